/*
 * Maps the header settings to the columns of the HeadM row and back. ReadHeaderOptions turns the
 * current row into HeaderOptions, and the load functions open the table on its first row and read
 * it; LoadAppOptions also publishes the result. WriteHeaderOptions builds the column and value
 * pairs for the chosen columns and reads the stored row back through the same mapping. It drops
 * every pair equal to the stored one, then issues one parameterised update, or an insert when the
 * table has no row.
 */
#include "depreciation/HeaderOptionsStore.h"

#include "engine/Field.h"
#include "engine/Query.h"
#include "engine/Table.h"
#include "lib/AppOptions.h"

#include <QStringList>

#include <algorithm>

#include <utility>
#include <vector>

namespace qpn {

namespace {

const QString HeaderTable = QStringLiteral("HeadM");

// The columns a write stores, each with its parameter's value.
std::vector<std::pair<QString, QVariant>> ColumnValues(const HeaderOptions &options, HeaderColumns columns)
{
    std::vector<std::pair<QString, QVariant>> values;
    // PM3 alone returns before any other column, so nothing else is compared or written.
    if (columns == HeaderColumns::SubsidyResidual) {
        values.emplace_back(QStringLiteral("PM3"), ItemIndex(options.SubsidyResidual));
        return values;
    }
    // Only All carries the fiscal period. CalculationChoices yields exactly PM1, PM2, PM3 and PM4,
    // in that order.
    if (columns == HeaderColumns::All) {
        values.emplace_back(QStringLiteral("KisyuDate"), ToQDate(options.FiscalStart));
        values.emplace_back(QStringLiteral("KimatuDate"), ToQDate(options.FiscalEnd));
    }
    values.emplace_back(QStringLiteral("PM1"), ItemIndex(options.ResidualMethod));
    values.emplace_back(QStringLiteral("PM2"), ItemIndex(options.StraightLineBasis));
    values.emplace_back(QStringLiteral("PM3"), ItemIndex(options.SubsidyResidual));
    values.emplace_back(QStringLiteral("PM4"), ItemIndex(options.RoundingMode));
    if (columns == HeaderColumns::CalculationChoices)
        return values;
    values.emplace_back(QStringLiteral("PM6"), ItemIndex(options.EraDisplay));
    values.emplace_back(QStringLiteral("PM8"), ItemIndex(options.DisposalMonthly));
    values.emplace_back(QStringLiteral("年度"), options.TransitionYear);
    // PM7 is added only when PartialDisposal holds a value, so an empty one leaves the stored
    // column untouched.
    if (options.PartialDisposal)
        values.emplace_back(QStringLiteral("PM7"), ItemIndex(*options.PartialDisposal));
    return values;
}

// Opens the header table on its one row (or none, in a new register).
void OpenHeaderRow(engine::Table &head, const QString &headerDatabase, const QString &session = {})
{
    head.setDatabaseName(headerDatabase);
    if (!session.isEmpty())
        head.setSessionName(session);
    head.setTableName(HeaderTable);
    head.open();
    head.first();
}

} // namespace

HeaderOptions ReadHeaderOptions(const engine::Dataset &head)
{
    HeaderOptions options;
    // An empty dataset reads no field and gives the default-constructed settings.
    if (head.isEmpty())
        return options;
    const auto index = [&head](const char *column) {
        return head.fieldByName(QString::fromUtf8(column)).asInteger();
    };
    options.setFiscalStart(head.fieldByName(QStringLiteral("KisyuDate")).asDateTime());
    options.FiscalEnd = head.fieldByName(QStringLiteral("KimatuDate")).asDateTime();
    options.ResidualMethod = ChoiceAt<ResidualMethodChoice>(index("PM1"));
    options.StraightLineBasis = ChoiceAt<StraightLineBasisChoice>(index("PM2"));
    options.SubsidyResidual = ChoiceAt<SubsidyResidualChoice>(index("PM3"));
    options.RoundingMode = ChoiceAt<RoundingChoice>(index("PM4"));
    options.EraDisplay = ChoiceAt<EraDisplayChoice>(index("PM6"));
    options.DisposalMonthly = ChoiceAt<DisposalMonthsChoice>(index("PM8"));
    // A null PM7 leaves PartialDisposal empty, so ColumnValues later leaves PM7 out.
    if (!head.fieldByName(QStringLiteral("PM7")).isNull())
        options.PartialDisposal = ChoiceAt<PartialDisposalChoice>(index("PM7"));
    options.TransitionYear = index("年度");
    return options;
}

HeaderOptions LoadHeaderOptions(const QString &headerDatabase, const QString &session)
{
    engine::Table head;
    OpenHeaderRow(head, headerDatabase, session);
    const HeaderOptions options = ReadHeaderOptions(head);
    head.close();
    return options;
}

void PublishHeaderOptions(const HeaderOptions &options)
{
    // Assigns through the HeaderOptions base reference, so only that part of the process-wide
    // object changes; fields outside it, such as CorporationName, keep their values.
    static_cast<HeaderOptions &>(AppOptions()) = options;
}

void LoadAppOptions(const QString &headerDatabase)
{
    engine::Table head;
    OpenHeaderRow(head, headerDatabase);
    // An empty table leaves AppOptions as it was, the corporation name included.
    if (!head.isEmpty()) {
        AppOptions().CorporationName = head.fieldByName(QStringLiteral("meisyou")).asString();
        PublishHeaderOptions(ReadHeaderOptions(head));
    }
    head.close();
}

void WriteHeaderOptions(const HeaderOptions &options, const QString &headerDatabase, HeaderColumns columns,
                        const QString &session, NullColumns nulls)
{
    auto values = ColumnValues(options, columns);
    engine::Table head;
    OpenHeaderRow(head, headerDatabase, session);
    const bool hasRow = !head.isEmpty();
    if (hasRow) {
        // Both lists come from the same mapping, so a pair matches only when its column and its
        // value read back equal.
        const auto stored = ColumnValues(ReadHeaderOptions(head), columns);
        // PM7 is read only when it holds a value, so a column missing from
        // what is stored differs.
        const auto unchanged = [&](const std::pair<QString, QVariant> &value) {
            // With Fill, a null column always counts as changed, so a row just made gets every
            // value, even one equal to what null reads as.
            if (nulls == NullColumns::Fill && head.fieldByName(value.first).isNull())
                return false;
            return std::find(stored.begin(), stored.end(), value) != stored.end();
        };
        // What remains are the pairs whose stored value differs, or is missing, as with a stored
        // null PM7.
        values.erase(std::remove_if(values.begin(), values.end(), unchanged), values.end());
    }
    head.close();
    // With nothing left to write, no statement runs. Without a row, CalculationChoices also
    // returns, so those choices never create the header row.
    if (values.empty() || (!hasRow && columns == HeaderColumns::CalculationChoices))
        return;

    QStringList assignments;
    QStringList names;
    QStringList marks;
    for (size_t i = 0; i < values.size(); ++i) {
        // Each value gets a parameter numbered by its position. For example, PM1 and PM4 changed
        // give "PM1" = :P0, "PM4" = :P1.
        const QString column = QStringLiteral("\"%1\"").arg(values[i].first);
        const QString mark = QStringLiteral(":P%1").arg(i);
        assignments << column + QStringLiteral(" = ") + mark;
        names << column;
        marks << mark;
    }
    // Binds P0, P1, … in the same order as the names, so the update and the insert share one
    // binding.
    const auto bind = [&values](engine::Query &query) {
        for (size_t i = 0; i < values.size(); ++i)
            query.setParam(QStringLiteral("P%1").arg(i), values[i].second);
    };

    engine::Query header;
    header.setDatabaseName(headerDatabase);
    if (!session.isEmpty())
        header.setSessionName(session);
    if (hasRow) {
        // The update has no where clause and sets these columns in every row of HeadM.
        header.setSql(QStringLiteral("update HeadM set %1").arg(assignments.join(QStringLiteral(", "))));
        bind(header);
        header.execSql();
        return;
    }
    // A header table without its row gets one, as opening the settings form gives it.
    header.setSql(QStringLiteral("insert into HeadM (%1) values (%2)")
                      .arg(names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))));
    bind(header);
    header.execSql();
}

} // namespace qpn
