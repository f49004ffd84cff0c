/*
 * Turns the typed selection into a store filter. Bad dates, a reversed period or a bad
 * registration number are refused with an Error of kind Refusal that names the field. The same
 * selection is also rendered as one heading line. description() builds on filter(), so both refuse
 * the same input.
 */
#include "reports/ChangeLogSelection.h"

#include "lib/Error.h"

#include <QStringList>

namespace qpn {

namespace {

Error refused(const QString &field, const QString &text, const QString &what)
{
    return Error(QStringLiteral("【%1】「%2」は正しい%3ではありません。").arg(field, text, what), {}, Error::Kind::Refusal);
}

QString dayText(const std::optional<QDate> &day)
{
    return day ? day->toString(QStringLiteral("yyyy/MM/dd")) : QString();
}

} // namespace

std::optional<QDate> ChangeLogSelection::day(const QString &text, const QString &field)
{
    const QString typed = text.trimmed();
    if (typed.isEmpty())
        return std::nullopt;
    // Dashes become slashes, so "2025-4-1" and "2025/04/01" both split into three parts. The year
    // must be four characters, so "25/4/1" is refused.
    const QStringList parts = QString(typed).replace(QLatin1Char('-'), QLatin1Char('/')).split(QLatin1Char('/'));
    if (parts.size() == 3 && parts[0].size() == 4) {
        bool y = false, m = false, d = false;
        const QDate date(parts[0].toInt(&y), parts[1].toInt(&m), parts[2].toInt(&d));
        // A well-formed but impossible day such as 2025/02/30 fails isValid and is refused.
        if (y && m && d && date.isValid())
            return date;
    }
    throw refused(field, typed, QStringLiteral("日付"));
}

store::ChangeLogFilter ChangeLogSelection::filter() const
{
    store::ChangeLogFilter result;
    result.from = day(from, QStringLiteral("期間（自）"));
    result.to = day(to, QStringLiteral("期間（至）"));
    // A one-day period, with from equal to to, is accepted.
    if (result.from && result.to && *result.from > *result.to)
        throw Error(QStringLiteral("期間の終わりが始まりより前になっています。"), {}, Error::Kind::Refusal);
    const QString number = asset.trimmed();
    if (!number.isEmpty()) {
        bool ok = false;
        const int id = number.toInt(&ok);
        // Only a whole number of 1 or more is taken; "0", "-3" or "12a" is refused.
        if (!ok || id < 1)
            throw refused(QStringLiteral("登録番号"), number, QStringLiteral("登録番号"));
        result.asset = id;
    }
    result.operation = operation.trimmed();
    result.user = user.trimmed();
    return result;
}

QString ChangeLogSelection::description() const
{
    const store::ChangeLogFilter f = filter();
    QStringList parts;
    // With only one end set, the other side of ～ stays empty, as in "期間 2025/04/01 ～ ".
    if (f.from || f.to)
        parts << QStringLiteral("期間 %1 ～ %2").arg(dayText(f.from), dayText(f.to));
    if (f.asset)
        parts << QStringLiteral("登録番号 %1").arg(*f.asset);
    if (!f.operation.isEmpty())
        parts << QStringLiteral("操作 %1").arg(f.operation);
    if (!f.user.isEmpty())
        parts << QStringLiteral("利用者 %1").arg(f.user);
    return parts.isEmpty() ? QStringLiteral("全件") : parts.join(QStringLiteral("　"));
}

} // namespace qpn
