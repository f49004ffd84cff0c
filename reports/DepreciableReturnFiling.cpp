/*
 * Keeps a filed year of the 償却資産申告 in the table Sinkoku, so that the year later prints exactly as
 * filed. Each filed year has one mark row (区分 0) that says it is filed. Rows with 区分 1 to 3 hold
 * the three lists and rows with 区分 4 hold the イ figures, all numbered in 行. computed() builds a
 * year from the register, and filed() reads a filed year back; year(), list() and summaries()
 * prefer the filed version whenever the mark row exists. File() replaces the year's rows in one
 * transaction, together with a bulk change-log run that counts rows per municipality.
 * FileUnlessChanged() refuses to overwrite a filing that differs.
 */
#include "reports/DepreciableReturnFiling.h"

#include "engine/ChangeLogOperation.h"
#include "engine/Field.h"
#include "engine/Query.h"
#include "engine/Table.h"
#include "reports/DataTransaction.h"

#include <QMap>

#include <algorithm>

namespace qpn {

// Every query below names Sinkoku literally, so this constant and that SQL must change together.
const QString DepreciableReturnFiling::TableName = QStringLiteral("Sinkoku");

namespace {

// 区分 of a kept row.
enum Section { Mark = 0, AllRows = 1, IncreaseRows = 2, DecreaseRows = 3, PreviousRows = 4 };

// Increase and Decrease get their own sections; All and any other value go to AllRows.
Section sectionOf(DepreciableList which)
{
    switch (which) {
    case DepreciableList::Increase: return IncreaseRows;
    case DepreciableList::Decrease: return DecreaseRows;
    case DepreciableList::All: break;
    }
    return AllRows;
}

QList<DepreciableRow> rowsIn(const QList<DepreciableRow> &rows, const QString &municipality)
{
    // An empty municipality means every municipality, so the rows come back unfiltered.
    if (municipality.isEmpty())
        return rows;
    QList<DepreciableRow> kept;
    std::copy_if(rows.begin(), rows.end(), std::back_inserter(kept),
                 [&municipality](const DepreciableRow &row) { return row.municipalityCode == municipality; });
    return kept;
}

void openQuery(engine::Query &query, const QString &database, const QString &sql, int year)
{
    query.setDatabaseName(database);
    query.setSql(sql);
    // Every query here takes the year as its only parameter, :PM1.
    query.setParam(QStringLiteral("PM1"), year);
    query.open();
}

// The kept rows of a filing per municipality (区分 > 0; the year's mark row
// belongs to none), for the change log's entries.
using RowsPerMunicipality = QMap<QString, qint64>;

RowsPerMunicipality filedRowsPerMunicipality(const QString &database, int year)
{
    // The mark row has no municipality, so 区分 > 0 leaves it out of the counts. += adds together
    // any groups whose codes read back as the same string.
    RowsPerMunicipality rows;
    engine::Query query;
    openQuery(query, database,
              QStringLiteral("SELECT 市町村コード, count(*) AS 行数 FROM Sinkoku WHERE 年度 = :PM1 AND 区分 > 0 "
                             "GROUP BY 市町村コード"),
              year);
    for (query.first(); !query.eof(); query.next())
        rows[query.fieldByName(QStringLiteral("市町村コード")).asString()] +=
            query.fieldByName(QStringLiteral("行数")).asInteger();
    query.close();
    return rows;
}

RowsPerMunicipality rowsPerMunicipality(const DepreciableReturnYear &year)
{
    // Counts exactly the rows File() writes per municipality: every row of the three lists plus
    // one per イ entry. This makes it comparable with filedRowsPerMunicipality for the same year
    // after the write.
    RowsPerMunicipality rows;
    for (const DepreciableList which : {DepreciableList::All, DepreciableList::Increase, DepreciableList::Decrease}) {
        for (const DepreciableRow &row : year.rows(which))
            ++rows[row.municipalityCode];
    }
    for (const DepreciablePrevious &previous : year.previous)
        ++rows[previous.municipalityCode];
    return rows;
}

// The filed rows go with the filing: counted per municipality, not listed
// ("Sinkoku", "0 行" -> "812 行"), one entry each, in the filing's commit.
void countFiledRows(engine::OwnEntries &log, int year, const RowsPerMunicipality &before,
                    const RowsPerMunicipality &after)
{
    // Builds the union of both key sets. The inserted 0 values are never read, because each entry
    // looks up before and after itself, and value() yields 0 for a missing code. For example,
    // before {A: 3} and after {A: 5, B: 2} log A as "3 行" -> "5 行" and B as "0 行" -> "2 行".
    RowsPerMunicipality codes = before;
    for (auto it = after.cbegin(); it != after.cend(); ++it)
        codes.insert(it.key(), 0);
    for (auto it = codes.cbegin(); it != codes.cend(); ++it) {
        // One entry per code, in QMap key order. A municipality that vanished from the filing
        // shows "n 行" -> "0 行".
        log.addEntry(DepreciableReturnFiling::TableName,
                     QStringLiteral("年度=%1,市町村コード=%2").arg(year).arg(it.key()),
                     DepreciableReturnFiling::TableName, QStringLiteral("%1 行").arg(before.value(it.key())),
                     QStringLiteral("%1 行").arg(after.value(it.key())));
    }
}

ErrorContext filingContext()
{
    // The context names only the table.
    ErrorContext context;
    context.table = DepreciableReturnFiling::TableName;
    return context;
}

} // namespace

const QList<DepreciableRow> &DepreciableReturnYear::rows(DepreciableList which) const
{
    // Returns a reference into this object, so it must not outlive the DepreciableReturnYear. All
    // and any other value give `all`.
    switch (which) {
    case DepreciableList::Increase: return increase;
    case DepreciableList::Decrease: return decrease;
    case DepreciableList::All: break;
    }
    return all;
}

QList<DepreciableSummary> DepreciableReturnYear::summaries() const
{
    // A filed year's 総括表 is rebuilt from its stored parts, not stored itself.
    return DepreciableReturn::summarise(previous, all, increase, decrease);
}

DepreciableReturnYear DepreciableReturnYear::only(const QString &municipality) const
{
    // An empty municipality returns a copy of the whole year.
    if (municipality.isEmpty())
        return *this;
    // `previous` starts empty and is filled with the matching イ entries just below.
    DepreciableReturnYear kept{rowsIn(all, municipality), rowsIn(increase, municipality),
                               rowsIn(decrease, municipality), {}};
    for (const DepreciablePrevious &p : previous)
        if (p.municipalityCode == municipality)
            kept.previous << p;
    return kept;
}

// A Refusal, raised when the year is already filed and the register now yields different rows.
FiledYearDiffers::FiledYearDiffers(int year)
    : Error(QStringLiteral("%1年度は申告済みです。申告済みの内容と現在の内容が異なるため、申告済みにし直しませんでした。")
                .arg(year),
            filingContext(), Kind::Refusal)
{
}

DepreciableReturnFiling::DepreciableReturnFiling(QString dataDatabase) : m_dataDatabase(std::move(dataDatabase)) {}

QString DepreciableReturnFiling::RefileQuestion(int year)
{
    return QStringLiteral("%1年度は申告済みです。申告済みの内容を現在の内容に置き換えますか？").arg(year);
}

bool DepreciableReturnFiling::tableExists() const
{
    // IsFiled() and FiledYears() treat a missing table as nothing filed, while File() throws.
    engine::Table table;
    table.setDatabaseName(m_dataDatabase);
    table.setTableName(TableName);
    return table.exists();
}

bool DepreciableReturnFiling::IsFiled(int year) const
{
    if (!tableExists())
        return false;
    engine::Query query;
    // A year counts as filed exactly when its mark row exists, whatever other rows it has.
    openQuery(query, m_dataDatabase, QStringLiteral("SELECT 年度 FROM Sinkoku WHERE 年度 = :PM1 AND 区分 = 0"), year);
    return !query.isEmpty();
}

QList<int> DepreciableReturnFiling::FiledYears() const
{
    QList<int> years;
    if (!tableExists())
        return years;
    engine::Query query;
    openQuery(query, m_dataDatabase,
              QStringLiteral("SELECT 年度 FROM Sinkoku WHERE 区分 = 0 AND 年度 > :PM1 ORDER BY 年度"), 0);
    const engine::Field &year = query.fieldByName(QStringLiteral("年度"));
    for (query.first(); !query.eof(); query.next())
        years << year.asInteger();
    return years;
}

DepreciableReturnYear DepreciableReturnFiling::computed(int year) const
{
    // Reads the register afresh on every call instead of using any cached copy.
    const QList<DepreciableAsset> assets = DepreciableReturn::read(m_dataDatabase);
    DepreciableReturnYear result;
    result.all = DepreciableReturn::list(assets, year, DepreciableList::All);
    result.increase = DepreciableReturn::list(assets, year, DepreciableList::Increase);
    result.decrease = DepreciableReturn::list(assets, year, DepreciableList::Decrease);
    // When last year is filed, イ is that filing's ニ, taken per municipality and kind. Otherwise イ
    // is derived from the assets as of last year's 1 January.
    result.previous = IsFiled(year - 1) ? DepreciableReturn::carriedForward(filed(year - 1).summaries())
                                        : DepreciableReturn::previous(assets, year);
    return result;
}

DepreciableReturnYear DepreciableReturnFiling::filed(int year) const
{
    engine::Query query;
    openQuery(query, m_dataDatabase,
              QStringLiteral("SELECT * FROM Sinkoku WHERE 年度 = :PM1 AND 区分 > 0 ORDER BY 区分, 行"), year);
    // The field references are taken once, before the loop, and read again after each next(), so
    // they track the current row.
    auto field = [&query](const char *name) -> const engine::Field & {
        return query.fieldByName(QString::fromUtf8(name));
    };
    const engine::Field &section = field("区分"), &code = field("市町村コード"), &municipality = field("市町村名"),
                        &kind = field("資産の種類"), &id = field("資産コード"), &name = field("資産の名称等"),
                        &quantity = field("数量"), &acquiredYear = field("取得年"), &acquiredMonth = field("取得月"),
                        &acquisition = field("取得価額"), &life = field("耐用年数"), &residual = field("減価残存率"),
                        &value = field("価額"), &numerator = field("特例率分子"), &denominator = field("特例率分母"),
                        &taxable = field("課税標準額"), &increase = field("増加事由"), &decrease = field("減少事由"),
                        &part = field("全部一部"), &remark = field("摘要");
    // Integer division truncates any fraction of a yen held in the currency units.
    auto yen = [](const engine::Field &f) { return f.asCurrency().units() / Currency::UnitsPerYen; };
    DepreciableReturnYear result;
    for (query.first(); !query.eof(); query.next()) {
        // イ rows carry only the code, the name, the kind and the 取得価額 column, which holds the yen.
        if (section.asInteger() == PreviousRows) {
            result.previous << DepreciablePrevious{code.asString(), municipality.asString(), kind.asInteger(),
                                                   yen(acquisition)};
            continue;
        }
        DepreciableRow row;
        row.kind = kind.asInteger();
        row.id = id.asInteger();
        row.name = name.asString();
        row.quantity = quantity.asInteger();
        row.acquiredYear = acquiredYear.asInteger();
        row.acquiredMonth = acquiredMonth.asInteger();
        row.acquisitionYen = yen(acquisition);
        row.life = life.asInteger();
        row.residualThousandths = residual.asInteger();
        row.valueYen = yen(value);
        row.rateNumerator = numerator.asInteger();
        row.rateDenominator = denominator.asInteger();
        row.taxableYen = yen(taxable);
        row.increaseReason = increase.asInteger();
        row.decreaseReason = decrease.asInteger();
        // 全部一部 goes back to Decrease through the same integer File() stored with static_cast<int>.
        row.decrease = static_cast<DepreciableRow::Decrease>(part.asInteger());
        row.municipalityCode = code.asString();
        row.municipalityName = municipality.asString();
        row.remark = remark.asString();
        // AllRows, and any section number other than 2 and 3, land in `all`.
        switch (section.asInteger()) {
        case IncreaseRows: result.increase << row; break;
        case DecreaseRows: result.decrease << row; break;
        default: result.all << row; break;
        }
    }
    return result;
}

DepreciableReturnYear DepreciableReturnFiling::year(int year) const
{
    // Prefers the filed version of the year over one computed from the register.
    return IsFiled(year) ? filed(year) : computed(year);
}

QList<DepreciableRow> DepreciableReturnFiling::list(int year, DepreciableList which, const QString &municipality) const
{
    // A filed year is filtered in memory. An unfiled one is computed from a fresh read of the
    // register, not from any cached copy.
    if (IsFiled(year))
        return rowsIn(filed(year).rows(which), municipality);
    return DepreciableReturn::list(DepreciableReturn::read(m_dataDatabase), year, which, municipality);
}

QList<DepreciableSummary> DepreciableReturnFiling::summaries(int year, const QString &municipality) const
{
    // this-> is needed because the parameter `year` hides the member function year().
    return this->year(year).only(municipality).summaries();
}

bool DepreciableReturnFiling::MatchesFiled(int year) const
{
    // The lists compare in order. File() numbers 行 in write order and filed() sorts by 区分 then 行,
    // so each list reads back in the order it was written.
    return IsFiled(year) && filed(year) == computed(year);
}

bool DepreciableReturnFiling::FileUnlessChanged(int year)
{
    // Already filed and identical answers false; already filed but different throws; not yet filed
    // is filed now and answers true.
    if (IsFiled(year)) {
        if (filed(year) == computed(year))
            return false;
        throw FiledYearDiffers(year);
    }
    File(year);
    return true;
}

void DepreciableReturnFiling::File(int year)
{
    // Without the table nothing can be kept, so filing stops before anything is written or logged.
    if (!tableExists())
        throw Error(QStringLiteral("申告済みの記録を残すテーブル %1 がありません。プログラムを起動するか qpn init で"
                                   "テーブルを更新してから、申告済みにしてください。")
                        .arg(TableName),
                    filingContext());
    // Computed before the transaction starts. When the year before is filed, its filing supplies イ
    // here.
    const DepreciableReturnYear rows = computed(year);
    // A bulk run in the change log: opening entry (the year), the rows
    // counted per municipality, closing entry, all in the one commit.
    engine::ChangeLogOperation logged(QString(), engine::ChangeLogOperation::Kind::Bulk,
                                      QStringLiteral("%1年度 全市町村").arg(year));

    engine::Table table;
    table.setDatabaseName(m_dataDatabase);
    table.setTableName(TableName);
    // Opened before the transaction starts, so its file is among those the
    // transaction attaches; the year's rows go and come back in one commit.
    table.open();
    DataTransaction transaction(m_dataDatabase);
    // Counted inside the transaction and before the DELETE, so the log's "before" side shows the
    // rows being replaced.
    const RowsPerMunicipality before = filedRowsPerMunicipality(m_dataDatabase, year);
    engine::OwnEntries counted(m_dataDatabase);
    engine::Query erase;
    erase.setDatabaseName(m_dataDatabase);
    // Removes every row of the year, the mark row included; the mark is written again first below.
    erase.setSql(QStringLiteral("DELETE FROM Sinkoku WHERE 年度 = :PM1"));
    erase.setParam(QStringLiteral("PM1"), year);
    erase.execSql();

    auto field = [&table](const char *name) -> engine::Field & {
        return table.fieldByName(QString::fromUtf8(name));
    };
    engine::Field &yearField = field("年度"), &section = field("区分"), &line = field("行"),
                  &code = field("市町村コード"), &municipality = field("市町村名"), &kind = field("資産の種類"),
                  &id = field("資産コード"), &name = field("資産の名称等"), &quantity = field("数量"),
                  &acquiredYear = field("取得年"), &acquiredMonth = field("取得月"), &acquisition = field("取得価額"),
                  &life = field("耐用年数"), &residual = field("減価残存率"), &value = field("価額"),
                  &numerator = field("特例率分子"), &denominator = field("特例率分母"),
                  &taxable = field("課税標準額"), &increase = field("増加事由"), &decrease = field("減少事由"),
                  &part = field("全部一部"), &remark = field("摘要");
    // 行 runs from 1 across the whole year: the mark row is 1 and the rows that follow take 2, 3, …
    // in write order.
    int number = 0;
    // Each row starts with its year, section and line. Fields a section does not set afterwards
    // keep whatever append() gives them, as for the mark row and the イ rows.
    auto start = [&](Section s) {
        table.append();
        yearField.setAsInteger(year);
        section.setAsInteger(s);
        line.setAsInteger(++number);
    };
    // The mark row gets only its year, section and line.
    start(Mark);
    table.post();
    for (const DepreciableList which : {DepreciableList::All, DepreciableList::Increase, DepreciableList::Decrease}) {
        for (const DepreciableRow &row : rows.rows(which)) {
            start(sectionOf(which));
            code.setAsString(row.municipalityCode);
            municipality.setAsString(row.municipalityName);
            kind.setAsInteger(row.kind);
            id.setAsInteger(row.id);
            name.setAsString(row.name);
            quantity.setAsInteger(row.quantity);
            acquiredYear.setAsInteger(row.acquiredYear);
            acquiredMonth.setAsInteger(row.acquiredMonth);
            acquisition.setAsCurrency(Currency::fromYen(row.acquisitionYen));
            life.setAsInteger(row.life);
            residual.setAsInteger(row.residualThousandths);
            value.setAsCurrency(Currency::fromYen(row.valueYen));
            numerator.setAsInteger(row.rateNumerator);
            denominator.setAsInteger(row.rateDenominator);
            taxable.setAsCurrency(Currency::fromYen(row.taxableYen));
            increase.setAsInteger(row.increaseReason);
            decrease.setAsInteger(row.decreaseReason);
            part.setAsInteger(static_cast<int>(row.decrease));
            remark.setAsString(row.remark);
            table.post();
        }
    }
    for (const DepreciablePrevious &p : rows.previous) {
        start(PreviousRows);
        code.setAsString(p.municipalityCode);
        municipality.setAsString(p.municipalityName);
        kind.setAsInteger(p.kind);
        acquisition.setAsCurrency(Currency::fromYen(p.yen));
        table.post();
    }
    // The "after" counts come from the rows just written, and go into the change-log entries
    // created for this database.
    countFiledRows(counted, year, before, rowsPerMunicipality(rows));
    // The closing entry records the row count of each of the four parts.
    logged.close(QStringLiteral("全資産用 %1 行、増加資産用 %2 行、減少資産用 %3 行、前年度 %4 行")
                     .arg(rows.all.size())
                     .arg(rows.increase.size())
                     .arg(rows.decrease.size())
                     .arg(rows.previous.size()));
    // The commit comes after the change-log entries, so the deletion, the new rows and the entries
    // land together in one commit.
    transaction.commit();
    // The table is closed only after the commit, having been opened before the transaction began.
    table.close();
}

} // namespace qpn
