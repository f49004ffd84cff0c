/*
 * Converts the return's declarant between typed texts, the HeadM header row and report variables.
 * fromTexts checks and normalises what was entered. texts and columnTexts give the values back for
 * the form and the header row. applyTo fills the 総括表's variables, and read loads the first HeadM
 * row. Columns() fixes the order all of these share, with the postal code, address and phone kept
 * outside it.
 */
#include "reports/DepreciableDeclarant.h"

#include "engine/Field.h"
#include "engine/Table.h"
#include "lib/DateFormat.h"
#include "lib/Error.h"
#include "lib/Jcode.h"
#include "platform/report/ReportTable.h"

#include <QRegularExpression>

namespace qpn {

namespace {

Error refused(const QString &message)
{
    return Error(message, {}, Error::Kind::Refusal);
}

QString normalised(const QString &text)
{
    return ToHankaku(text).trimmed();
}

// "2001/4", "2001/04", "2001年4月", "2001-04"; 0 for an empty text.
DateTime readYearMonth(const QString &text)
{
    // An empty text means no start date and gives 0, which texts() and businessStartText show as
    // empty.
    if (text.isEmpty())
        return 0;
    // Takes the year and month separated by "/", "-", "." or 年, with an optional 月 and spaces
    // around each part. The caller has already converted the text to half-width.
    static const QRegularExpression pattern(QStringLiteral("^(\\d{4})\\s*[/\\-.年]\\s*(\\d{1,2})\\s*月?$"));
    const QRegularExpressionMatch match = pattern.match(text);
    const int year = match.hasMatch() ? match.captured(1).toInt() : 0;
    const int month = match.hasMatch() ? match.captured(2).toInt() : 0;
    // A text that fails the pattern leaves year 0 and is refused like an out-of-range value.
    // Accepted years run from 1868 to 2100.
    if (year < 1868 || year > 2100 || month < 1 || month > 12)
        throw refused(QStringLiteral("【事業開始年月】「%1」は正しい年月ではありません。（例：2001/04）").arg(text));
    // The stored day is always the first of the month.
    return EncodeDate(year, month, 1);
}

} // namespace

const QStringList &DepreciableDeclarant::Columns()
{
    static const QStringList columns{QStringLiteral("代表者"), QStringLiteral("法人番号"),
                                     QStringLiteral("事業種目"), QStringLiteral("事業開始年月"),
                                     QStringLiteral("担当者"), QStringLiteral("担当者電話")};
    return columns;
}

QString DepreciableDeclarant::corporateNumberProblem(const QString &digits)
{
    static const QRegularExpression thirteen(QStringLiteral("^\\d{13}$"));
    if (!thirteen.match(digits).hasMatch())
        return QStringLiteral("法人番号は13桁の数字で入力してください。");
    // The first digit checks the other twelve: 9 − (Σ digit × (1 or 2)) mod 9,
    // counting the weights from the last digit, odd places 1, even places 2.
    int sum = 0;
    // Example: for 7123456789012, the weighted sum of 123456789012 is 74, 74 mod 9 is 2, and 9 − 2
    // = 7 matches the first digit. A sum divisible by 9 asks for a check digit of 9.
    for (int place = 1; place <= 12; ++place)
        sum += digits.at(13 - place).digitValue() * (place % 2 == 1 ? 1 : 2);
    if (digits.at(0).digitValue() != 9 - sum % 9)
        return QStringLiteral("法人番号「%1」は正しくありません（検査用数字が合いません）。").arg(digits);
    return QString();
}

DepreciableDeclarant DepreciableDeclarant::fromTexts(const QStringList &texts)
{
    // at() converts to half-width and trims, and gives an empty text past the end of a short list.
    // The free-text items at 0, 2 and 4 are only trimmed.
    const auto at = [&texts](int index) { return index < texts.size() ? normalised(texts.at(index)) : QString(); };
    DepreciableDeclarant d;
    d.representative = texts.value(0).trimmed();
    // Hyphens and spaces are dropped before the check, so "7-1234-5678-9012" is read as
    // 7123456789012. An empty number skips the check altogether.
    d.corporateNumber = at(1).remove(QLatin1Char('-')).remove(QLatin1Char(' '));
    if (!d.corporateNumber.isEmpty()) {
        const QString problem = corporateNumberProblem(d.corporateNumber);
        if (!problem.isEmpty())
            throw refused(problem);
    }
    d.business = texts.value(2).trimmed();
    d.businessStart = readYearMonth(at(3));
    d.contact = texts.value(4).trimmed();
    d.contactPhone = at(5);
    return d;
}

QStringList DepreciableDeclarant::texts() const
{
    return {representative, corporateNumber, business,
            businessStart == 0 ? QString() : FormatDateTime(QStringLiteral("yyyy/mm"), businessStart), contact,
            contactPhone};
}

QStringList DepreciableDeclarant::columnTexts() const
{
    QStringList values = texts();
    // Only 事業開始年月 differs from texts(): the header row's column takes a full date, with day 01.
    values[3] = businessStart == 0 ? QString() : FormatDateTime(QStringLiteral("yyyy/mm/dd"), businessStart);
    return values;
}

QString DepreciableDeclarant::businessStartText(bool era) const
{
    if (businessStart == 0)
        return QString();
    return FormatDateTime(era ? QStringLiteral("ggee年mm月") : QStringLiteral("yyyy年mm月"), businessStart);
}

void DepreciableDeclarant::applyTo(report::ReportTable &table, bool era) const
{
    // values follows the order of Columns(), so values[i] goes to the variable named Columns()[i].
    // The corporation's postal code, address and phone use their own column names.
    const QString values[] = {representative, corporateNumber, business, businessStartText(era), contact, contactPhone};
    for (int i = 0; i < Columns().size(); ++i)
        table.setVariable(Columns().at(i), values[i]);
    table.setVariable(QStringLiteral("yuubin"), postalCode);
    table.setVariable(QStringLiteral("jyuusyo"), address);
    table.setVariable(QStringLiteral("denwa"), phone);
}

DepreciableDeclarant DepreciableDeclarant::read(const QString &baseDatabase)
{
    engine::Table head;
    head.setDatabaseName(baseDatabase);
    head.setTableName(QStringLiteral("HeadM"));
    head.open();
    // Only the first row of HeadM is used.
    head.first();
    DepreciableDeclarant d;
    const auto text = [&head](const QString &column) {
        const engine::Field *field = head.findField(column);
        // A missing column or an empty table gives an empty text rather than an error.
        return field && !head.isEmpty() ? field->asString().trimmed() : QString();
    };
    d.representative = text(Columns().at(0));
    d.corporateNumber = text(Columns().at(1));
    d.business = text(Columns().at(2));
    const engine::Field *start = head.findField(Columns().at(3));
    // The start date needs its column, a row and a non-null value; otherwise it stays 0.
    d.businessStart = start && !head.isEmpty() && !start->isNull() ? start->asDateTime() : 0;
    d.contact = text(Columns().at(4));
    d.contactPhone = text(Columns().at(5));
    d.postalCode = text(QStringLiteral("yuubin"));
    d.address = text(QStringLiteral("jyuusyo"));
    d.phone = text(QStringLiteral("denwa"));
    return d;
}

} // namespace qpn
