/*
 * Turns text typed into an entry field into a QVariant for an engine field, chosen by the field's
 * data type, and turns a field's value back into text for editing. Each parser refuses bad input
 * by throwing InputError with a message that names the caption, so a refused value never reaches
 * the field. valueOf dispatches to the parsers, and editText produces text that valueOf reads back
 * (plain amounts, year/month/day dates).
 */
#include "register/EntryFieldText.h"

#include "engine/Field.h"
#include "lib/Cp932.h"
#include "lib/Currency.h"
#include "lib/DateFormat.h"

#include <QDate>
#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace qpn
{
namespace
{

// Being [[noreturn]] lets moneyOf end after its catch without a return.
[[noreturn]] void refuse(const QString &caption, const QString &text, const QString &what)
{
    throw EntryFieldText::InputError(
        QStringLiteral("【%1】「%2」は正しい%3ではありません。").arg(caption, text, what));
}

// Trims the text and drops every comma wherever it stands, so "1,234" and "1,2,34" both become
// "1234".
QString withoutSeparators(const QString &text)
{
    QString plain = text.trimmed();
    plain.remove(u',');
    return plain;
}

QVariant integerOf(const engine::Field &field, const QString &text, const QString &caption)
{
    bool ok = false;
    const qlonglong value = withoutSeparators(text).toLongLong(&ok);
    // SmallInt allows -32768..32767, and the other integer types allow the 32-bit int range. The
    // text is parsed as a 64-bit value, so an out-of-range number is refused here and never wraps:
    // "40,000" in a SmallInt gives 40000 > 32767 and is refused.
    const qlonglong limit =
        field.dataType() == engine::FieldType::SmallInt ? 32767 : std::numeric_limits<int>::max();
    if (!ok || value > limit || value < -limit - 1)
        refuse(caption, text, QStringLiteral("整数"));
    return QVariant(static_cast<int>(value));
}

QVariant floatOf(const QString &text, const QString &caption)
{
    bool ok = false;
    const double value = withoutSeparators(text).toDouble(&ok);
    // Infinite or NaN results are refused as well as text that does not parse.
    if (!ok || !std::isfinite(value))
        refuse(caption, text, QStringLiteral("数値"));
    return QVariant(value);
}

QVariant moneyOf(const QString &text, const QString &caption)
{
    try {
        // Only std::invalid_argument becomes a refusal; any other exception from ParseCurrency
        // passes through.
        return QVariant::fromValue(ParseCurrency(text));
    } catch (const std::invalid_argument &) {
        refuse(caption, text, QStringLiteral("金額"));
    }
}

QVariant dateOf(const QString &text, const QString &caption)
{
    // Accepts a four-digit year with '/' or '-' separators (which may be mixed) and a month and
    // day of one or two digits. A text that does not match gives a null QDate, and a matched day
    // that does not exist (31 in a 30-day month) gives an invalid one, so both cases are refused
    // below.
    static const QRegularExpression ymd(QStringLiteral("^(\\d{4})[/-](\\d{1,2})[/-](\\d{1,2})$"));
    const QRegularExpressionMatch m = ymd.match(text.trimmed());
    const QDate date =
        m.hasMatch() ? QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt())
                     : QDate();
    if (!date.isValid())
        refuse(caption, text, QStringLiteral("日付"));
    return QVariant(date);
}

QVariant textOf(const engine::Field &field, const QString &text, const QString &caption)
{
    // CanEncodeCp932 sets bad to the character it cannot encode, and the message shows that single
    // character.
    char32_t bad = 0;
    if (!CanEncodeCp932(text, &bad))
        throw EntryFieldText::InputError(QStringLiteral("【%1】「%2」は使えない文字です。")
                                             .arg(caption, QString::fromUcs4(&bad, 1)));
    // A size of 0 sets no limit. Length is counted in CP932 bytes, where full-width characters
    // take 2 and half-width ones take 1, so a 20-byte field allows 10 full-width or 20 half-width
    // characters, as the message says.
    if (field.size() > 0 && Cp932ByteLength(text) > field.size())
        throw EntryFieldText::InputError(
            QStringLiteral("【%1】は全角%2文字（半角%3文字）までです。")
                .arg(caption)
                .arg(field.size() / 2)
                .arg(field.size()));
    return QVariant(text);
}

} // namespace

QVariant EntryFieldText::valueOf(const engine::Field &field, const QString &text,
                                 const QString &caption)
{
    // Whitespace-only text gives null before the type is looked at, so even a text field stores
    // null rather than blanks.
    if (text.trimmed().isEmpty())
        return QVariant();
    switch (field.dataType()) {
    case engine::FieldType::SmallInt:
    case engine::FieldType::Integer:
        return integerOf(field, text, caption);
    case engine::FieldType::Float:
        return floatOf(text, caption);
    case engine::FieldType::Money:
        return moneyOf(text, caption);
    case engine::FieldType::Date:
    case engine::FieldType::DateTime:
        return dateOf(text, caption);
    // Any type not listed above, including the string types, is checked as text.
    default:
        return textOf(field, text, caption);
    }
}

QString EntryFieldText::shownText(const engine::Field &field)
{
    return field.displayText();
}

// Null gives empty text. Money is shown without separators so the typed value parses back through
// moneyOf.
QString EntryFieldText::editText(const engine::Field &field)
{
    if (field.isNull())
        return QString();
    switch (field.dataType()) {
    case engine::FieldType::Money:
        return CurrencyPlainText(field.asCurrency());
    case engine::FieldType::Date:
    case engine::FieldType::DateTime:
        return DateToText(field.asDateTime());
    default:
        return field.asString();
    }
}

} // namespace qpn
