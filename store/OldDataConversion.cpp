/*
 * Converts the previous version's Paradox tables into the current data folder. run first checks
 * the old installation (its Head.DB, then the Data folder's daicyo.DB), takes over the subsidy
 * option and asks the user. convert then works inside one transaction: it empties daicyoA and
 * daicyoB, refills daicyoA and the three list tables row by row, and recalculates every asset in
 * slices. The whole run is one bulk change-log operation, closed with the asset count. Any failure
 * inside convert becomes one Error ending with the abandonment notice, before the commit is
 * reached.
 */
#include "store/OldDataConversion.h"

#include "depreciation/AssetCalculator.h"
#include "depreciation/AssetStore.h"
#include "depreciation/HeaderOptionsStore.h"
#include "depreciation/CalculationStopped.h"
#include "depreciation/RateTable.h"
#include "engine/ChangeLogOperation.h"
#include "engine/Database.h"
#include "engine/EngineError.h"
#include "engine/Field.h"
#include "engine/Query.h"
#include "engine/Session.h"
#include "engine/Table.h"
#include "lib/AppOptions.h"
#include "lib/Notices.h"
#include "platform/ParadoxTable.h"

#include <QDate>
#include <QDir>

#include <algorithm>
#include <cmath>
#include <optional>

namespace qpn {

namespace {

// Assets loaded and calculated at a time.
constexpr size_t SliceSize = 256;

// Appended after a line break to every failure message run throws.
const QString Abandoned = QStringLiteral("データ変換を中止しました。現在のデータは変換前のままです。");

// A failure inside the conversion's transaction, in the user's words.
struct ConversionFailure
{
    QString message;
};

// The target columns of the old tables' fields, by position.
const QStringList &AssetColumns()
{
    // Field i of an old asset record goes to column i. Fields beyond this list are dropped; when
    // the record has fewer fields, the later columns are not set.
    static const QStringList columns{
        QStringLiteral("ID"),       QStringLiteral("品名"),      QStringLiteral("購入日"),
        QStringLiteral("廃棄日"),   QStringLiteral("kamoku_ID"), QStringLiteral("bumon_ID"),
        QStringLiteral("houhou_ID"), QStringLiteral("yobi1_ID"), QStringLiteral("flg"),
        QStringLiteral("flg2"),     QStringLiteral("購入価格"),  QStringLiteral("国補積立金"),
        QStringLiteral("償却年数"), QStringLiteral("残率"),      QStringLiteral("bikou"),
        QStringLiteral("期首簿価"), QStringLiteral("国補期首簿価"),
    };
    return columns;
}

struct ListTable
{
    QString oldName; // in the old Data folder
    QString table;
    QStringList columns;
};

const QList<ListTable> &ListTables()
{
    // Each old file is copied by position into its table's two columns, ID and the name.
    static const QList<ListTable> tables{
        {QStringLiteral("kamoku.DB"), QStringLiteral("kamoku"), {QStringLiteral("ID"), QStringLiteral("kamokumei")}},
        {QStringLiteral("syozoku.db"), QStringLiteral("Bumon"), {QStringLiteral("ID"), QStringLiteral("Bumon")}},
        {QStringLiteral("ukeire.db"), QStringLiteral("Ukeire"), {QStringLiteral("ID"), QStringLiteral("Ukeire")}},
    };
    return tables;
}

// The value as the old database layer gave it as text.
QString textOf(const QVariant &value)
{
    // Gives the text the target field is set from: a date as yyyy/MM/dd, a double with up to 15
    // significant digits, a bool as True or False.
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy/MM/dd"));
    case QMetaType::Double:
        return QString::number(value.toDouble(), 'g', 15);
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return value.toString();
    }
}

QString where(const ParadoxTable &source, int row, const QString &field)
{
    // The row is shown counting from 1.
    return QStringLiteral("旧データ %1 の %2 行目、項目 %3: ").arg(source.fileName()).arg(row + 1).arg(field);
}

std::unique_ptr<ParadoxTable> openOld(const QString &folder, const QString &name)
{
    const QString path = ParadoxTable::Locate(folder, name);
    // A file that cannot be located raises a ParadoxError naming the path where it was expected.
    if (path.isEmpty())
        throw ParadoxError(QStringLiteral("%1 が見つかりません。").arg(QDir::toNativeSeparators(QDir(folder).filePath(name))));
    return std::make_unique<ParadoxTable>(path);
}

QString subfolder(const QString &folder, const QString &name)
{
    // The subfolder is matched without regard to case. When none matches, the name as given is
    // returned, so opening a file there later reports it missing.
    for (const QString &entry : QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return QDir(folder).filePath(entry);
    }
    return QDir(folder).filePath(name);
}

// A table of the data folder opened in the conversion's session.
class Target
{
public:
    Target(const engine::Database &data, const QString &name)
    {
        m_table.setSessionName(data.session().name());
        // The database name when it has one, else its folder; emptyTable and convert choose the
        // same way.
        m_table.setDatabaseName(data.name().isEmpty() ? data.folder() : data.name());
        m_table.setTableName(name);
    }
    engine::Table &table() { return m_table; }

private:
    engine::Table m_table;
};

// Copies every row of the source by position into the target's columns; the
// hook sets what the row needs beyond them before it is posted.
void copyRows(const ParadoxTable &source, engine::Table &target, const QStringList &columns, int firstColumn,
              const std::function<void(int row, const QVariantList &values)> &hook)
{
    target.open();
    // Only columns that both the record and the column list have are copied.
    const int count = std::min<int>(static_cast<int>(source.fields().size()), static_cast<int>(columns.size()));
    for (int row = 0; row < source.recordCount(); ++row) {
        QVariantList values;
        try {
            values = source.record(row);
        } catch (const ParadoxError &error) {
            // An unreadable old record stops the conversion with the reader's message.
            throw ConversionFailure{error.message()};
        }
        target.append();
        // A firstColumn of 1 skips the ID column, which the hook then sets.
        for (int i = firstColumn; i < count; ++i) {
            engine::Field &field = target.fieldByName(columns.at(i));
            try {
                // An invalid (null) old value clears the field rather than writing text.
                if (values.at(i).isValid())
                    field.setAsString(textOf(values.at(i)));
                else
                    field.clear();
            } catch (const engine::EngineError &error) {
                // The appended row is cancelled before the failure leaves, and the message names
                // the old file, row and field.
                target.cancel();
                throw ConversionFailure{where(source, row, source.fields()[size_t(i)].name) + error.message()};
            }
        }
        // The hook runs after the copied columns and before post, so what it sets overrides the
        // copied values.
        if (hook)
            hook(row, values);
        try {
            target.post();
        } catch (const engine::EngineError &error) {
            target.cancel();
            // A post failure cannot be tied to one field, so the message names the record's first
            // field.
            throw ConversionFailure{where(source, row, source.fields().front().name) + error.message()};
        }
    }
    target.close();
}

void emptyTable(const engine::Database &data, const QString &table)
{
    engine::Query query;
    query.setSessionName(data.session().name());
    query.setDatabaseName(data.name().isEmpty() ? data.folder() : data.name());
    query.setSql(QStringLiteral("DELETE FROM %1").arg(table));
    query.execSql();
}

} // namespace

OldDataConversion::OldDataConversion(engine::Database &data, QString headerDatabase, Notices &notices)
    : m_data(data), m_headerDatabase(std::move(headerDatabase)), m_notices(notices)
{
}

QString OldDataConversion::DefaultFolder()
{
    return QDir::homePath() + QStringLiteral("/ほどほど固定資産台帳");
}

int OldDataConversion::RecodedMethod(int oldCode)
{
    // Codes not listed, 3 among them, pass through unchanged: old 0 becomes 2, old 3 stays 3.
    switch (oldCode) {
    case 0:
        return 2; // not depreciated
    case 1:
        return 0; // straight-line
    case 2:
        return 1; // declining-balance
    case 4:
        return 3; // consumable fixtures
    default:
        return oldCode;
    }
}

OldDataConversion::Outcome OldDataConversion::run(const QString &installationFolder, Numbering numbering)
{
    m_assets = 0;
    // The run's entries are grouped as one bulk operation labelled with the installation folder;
    // convert closes it with the count.
    engine::ChangeLogOperation logged(QString(), engine::ChangeLogOperation::Kind::Bulk,
                                      QDir::toNativeSeparators(installationFolder));
    try {
        // The subsidy option is written before the data folder is checked and before the user is
        // asked. A Head.DB problem becomes a refusal naming the installation folder.
        takeOverSubsidyOption(installationFolder);
    } catch (const ParadoxError &error) {
        throw Error(error.message(), ErrorContext{{}, installationFolder, 0, {}, {}}, Error::Kind::Refusal);
    }
    const QString dataPath = subfolder(installationFolder, QStringLiteral("Data"));
    try {
        // Opened only to prove daicyo.DB exists; the handle is dropped at once, and convert opens
        // the file again.
        openOld(dataPath, QStringLiteral("daicyo.DB"));
    } catch (const ParadoxError &error) {
        throw Error(QStringLiteral("データパス名が正しくないので中断します。"),
                    ErrorContext{{}, dataPath, 0, {}, error.message()}, Error::Kind::Refusal);
    }
    // A No answer returns Declined with nothing converted.
    if (!m_notices.confirm(QStringLiteral("「データ変換を実行してもよいですか？」"), Notices::Answers::YesNo))
        return Outcome::Declined;
    QString message;
    ErrorContext context{{}, dataPath, 0, {}, {}};
    try {
        convert(dataPath, numbering, logged);
        return Outcome::Converted;
    } catch (const ConversionFailure &failure) {
        message = failure.message;
    } catch (const ParadoxError &error) {
        message = error.message();
    } catch (const CalculationStopped &stop) {
        // What is wrong with the asset first, then where the conversion ended.
        m_notices.notice(stop.message());
        // The asset's own problem goes out as a notice first, then this names the asset where the
        // conversion stopped.
        message = QStringLiteral("登録番号【%1】の計算で中断しました。").arg(stop.assetId());
        context = stop.context();
    } catch (const engine::EngineError &error) {
        message = error.message();
        context = error.context();
    }
    // No partial asset count is left after a failed run.
    m_assets = 0;
    throw Error(message + QStringLiteral("\r\n") + Abandoned, context);
}

void OldDataConversion::takeOverSubsidyOption(const QString &installationFolder)
{
    const auto head = openOld(installationFolder, QStringLiteral("Head.DB"));
    const int field = head->fieldIndex(QStringLiteral("PM3"));
    // A Head.DB without the field PM3 is refused; a Head.DB with no rows gives 0.
    if (field < 0)
        throw ParadoxError(QStringLiteral("%1 に項目 PM3 がありません。").arg(head->fileName()));
    const int pm3 = head->recordCount() > 0 ? head->record(0).at(field).toInt() : 0;
    const QString session = m_data.session().name();
    HeaderOptions options = LoadHeaderOptions(m_headerDatabase, session);
    options.SubsidyResidual = ChoiceAt<SubsidyResidualChoice>(pm3);
    WriteHeaderOptions(options, m_headerDatabase, HeaderColumns::SubsidyResidual, session);
    // The running options get the same choice as the stored header.
    AppOptions().SubsidyResidual = options.SubsidyResidual;
}

void OldDataConversion::convert(const QString &dataPath, Numbering numbering, engine::ChangeLogOperation &logged)
{
    // Every old table is opened before anything is written.
    const auto assets = openOld(dataPath, QStringLiteral("daicyo.DB"));
    std::vector<std::unique_ptr<ParadoxTable>> lists;
    for (const ListTable &list : ListTables())
        lists.push_back(openOld(dataPath, list.oldName));
    // -1 when the old table has no kisyuzan1; the memorandum check below is then skipped.
    const int openingField = assets->fieldIndex(QStringLiteral("kisyuzan1"));

    // Only the commit at the end keeps the emptied and refilled tables; any exception before it
    // skips the commit.
    engine::Transaction transaction(m_data);
    emptyTable(m_data, QStringLiteral("daicyoA"));
    emptyTable(m_data, QStringLiteral("daicyoB"));
    {
        Target daicyoA(m_data, QStringLiteral("daicyoA"));
        engine::Table &table = daicyoA.table();
        // With Renumber, the old ID is not copied and rows 0, 1, 2 get IDs 1, 2, 3; otherwise the
        // old IDs are kept.
        copyRows(*assets, table, AssetColumns(), numbering == Renumber ? 1 : 0,
                 [&](int row, const QVariantList &values) {
                     if (numbering == Renumber)
                         table.fieldByName(QStringLiteral("ID")).setAsInteger(row + 1);
                     engine::Field &method = table.fieldByName(QStringLiteral("houhou_ID"));
                     // The method code just copied from the old row is replaced by its recoded
                     // value.
                     method.setAsInteger(RecodedMethod(method.asInteger()));
                     table.fieldByName(QStringLiteral("数量")).setAsInteger(1);
                     // A one-yen opening value is the memorandum value the asset keeps.
                     if (openingField >= 0 && std::trunc(values.value(openingField).toDouble()) == 1.0)
                         table.fieldByName(QStringLiteral("yobi3_ID")).setAsInteger(1);
                 });
    }
    for (size_t i = 0; i < lists.size(); ++i) {
        // lists was filled in ListTables() order, so index i pairs each open file with its target.
        const ListTable &list = ListTables().at(qsizetype(i));
        emptyTable(m_data, list.table);
        Target target(m_data, list.table);
        copyRows(*lists[i], target.table(), list.columns, 0, {});
    }

    // Every asset twice: every year from the purchase, then the current year
    // again from the previous version's opening values.
    if (TheRateTable().value(0, RateTable::StraightLine) == 0)
        LoadRateTable();
    AssetStore store(m_data.name().isEmpty() ? m_data.folder() : m_data.name(), m_data.session().name());
    store.openTables();
    AssetCalculator calculator(m_notices, TheRateTable());
    calculator.setOptions(CalcOptions::fromAppOptions());
    const std::vector<int> ids = store.assetIds();
    const int count = static_cast<int>(ids.size());
    // Example: 600 ids load as three slices, positions 0–255, 256–511 and 512–599, each passed as
    // its first and last id.
    for (size_t first = 0; first < ids.size(); first += SliceSize) {
        const size_t last = std::min(first + SliceSize, ids.size()) - 1;
        for (AssetData &data : store.load(ids[first], ids[last])) {
            // Called before each asset with the number done so far and the total.
            if (m_progress)
                m_progress(m_assets, count);
            // store.save gets the asset both as loaded and as calculated.
            const AssetData before = data;
            const Currency opening = Nz(data.asset.期首簿価);
            const Currency subsidyOpening = Nz(data.asset.国補期首簿価);
            // Each pass runs Calc1A, then Calc1B; the second pair keeps the fixed years and starts
            // from the old opening values taken before the first pass.
            calculator.Calc1A(data, CalcMode::RecalculateAll, std::nullopt, std::nullopt);
            calculator.Calc1B(data, CalcMode::RecalculateAll, std::nullopt, std::nullopt);
            calculator.Calc1A(data, CalcMode::KeepFixedYears, opening, subsidyOpening);
            calculator.Calc1B(data, CalcMode::KeepFixedYears, opening, subsidyOpening);
            store.save(before, data);
            ++m_assets;
        }
    }
    // Reached only when every asset was calculated; the operation is closed with the count before
    // the commit.
    logged.close(QStringLiteral("%1 件の資産を変換しました。").arg(m_assets));
    transaction.commit();
}

} // namespace qpn
