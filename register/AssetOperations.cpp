/*
 * Carries out the asset entry form's data work over two tables: daicyoA holds the assets, and
 * daicyoB holds their year rows, linked by ID and filtered to years from the configured fiscal
 * year on. Entry moves between Browse and NewEntry; newAsset and copyAsset enter NewEntry, while
 * register, delete and close return to Browse. Registering posts the row, closes both tables, runs
 * the calculation on the database handle, then reopens and finds the asset again. Import and bulk
 * recalculation run as one change-log operation, their commits made through BatchTransactions, and
 * a stopped run is reported through Notices.
 */
#include "register/AssetOperations.h"

#include "depreciation/AssetCalculation.h"
#include "depreciation/BatchTransactions.h"
#include "depreciation/CalculationStopped.h"
#include "engine/ChangeLogOperation.h"
#include "engine/Database.h"
#include "engine/EngineError.h"
#include "engine/Field.h"
#include "engine/Query.h"
#include "engine/Session.h"
#include "engine/Table.h"
#include "export/CsvImport.h"
#include "lib/AppOptions.h"
#include "lib/Notices.h"
#include "lib/Error.h"
#include "register/AssetLayouts.h"
#include "register/AssetRowRules.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>

#include <cmath>
#include <optional>
#include <stdexcept>
#include <vector>

namespace qpn {

namespace {

// Builds the WHERE tail that the row query and the sums query share, so both cover the same rows.
// Each clause starts with "and" to follow the fixed ID>0. disposedOnly wins over includeDisposed;
// with neither set, disposed assets are left out.
QString conditions(const AssetOperations::SearchCriteria &criteria)
{
    QString sql;
    if (criteria.bumon)
        sql += QStringLiteral(" and bumon_ID=:BUMON");
    if (criteria.kamoku)
        sql += QStringLiteral(" and kamoku_ID=:KAMOKU");
    if (criteria.disposedOnly)
        sql += QStringLiteral(" and \"廃棄日\" is not null");
    else if (!criteria.includeDisposed)
        sql += QStringLiteral(" and \"廃棄日\" is null");
    // The name is a parameter: a quote in it searches for a quote.
    if (!criteria.name.isEmpty())
        sql += QStringLiteral(" and \"品名\" like :NAME");
    return sql;
}

// Sets only the parameters whose clauses conditions() added, so the two functions must test the
// same fields. The name is wrapped in %, so 机 becomes %机% and matches anywhere in 品名.
void bind(engine::Query &query, const AssetOperations::SearchCriteria &criteria)
{
    if (criteria.bumon)
        query.setParam(QStringLiteral("BUMON"), *criteria.bumon);
    if (criteria.kamoku)
        query.setParam(QStringLiteral("KAMOKU"), *criteria.kamoku);
    if (!criteria.name.isEmpty())
        query.setParam(QStringLiteral("NAME"), QStringLiteral("%") + criteria.name + QStringLiteral("%"));
}

// A year row still being typed in is saved before the asset moves or the
// tables close: a detail in editing would neither follow its asset nor keep
// the typed amount.
void saveEdits(engine::Table &years, engine::Table &assets)
{
    // Year rows are saved before the asset, the detail before its master, and only while the year
    // table is open.
    if (years.active())
        years.checkBrowseMode();
    assets.checkBrowseMode();
}

} // namespace

// AppOptions is read once here, so a fiscal year changed later does not reach this object's year
// filter.
AssetOperations::AssetOperations(Notices &notices, const QString &database)
    : m_notices(notices)
    , m_database(database)
    , m_assets(std::make_unique<engine::Table>())
    , m_years(std::make_unique<engine::Table>())
{
    m_assets->setDatabaseName(database);
    m_assets->setTableName(QStringLiteral("daicyoA"));
    m_years->setDatabaseName(database);
    m_years->setTableName(QStringLiteral("daicyoB"));
    m_years->setFilter(QStringLiteral("nendo>=%1").arg(AppOptions().FiscalYear));
}

AssetOperations::~AssetOperations() = default;

// Prefers a database already registered under the name. Otherwise it creates one on the default
// session, once, and keeps it for the object's lifetime.
engine::Database &AssetOperations::database()
{
    if (engine::Database *found = engine::Database::find(m_database))
        return *found;
    if (!m_ownDatabase)
        m_ownDatabase = std::make_unique<engine::Database>(engine::Session::defaultSession(),
                                                           QStringLiteral("__asset_operations"), m_database);
    return *m_ownDatabase;
}

void AssetOperations::open()
{
    m_assets->open();
    // The master link is set after the assets open, so the year rows follow the current asset by
    // ID.
    m_years->setMasterSource(m_assets.get(), QStringLiteral("ID"), QStringLiteral("ID"));
    m_years->open();
}

void AssetOperations::close()
{
    // The detail closes before its master, and whatever mode entry was in ends as Browse.
    m_years->close();
    m_assets->close();
    m_mode = Mode::Browse;
}

QString AssetOperations::showAsset()
{
    engine::Table &a = *m_assets;
    // yobi2_ID holds a pending memorandum switch: 0 sets yobi3_ID to 1, and any other value sets
    // it to 0. The switch is then cleared and posted, so it applies once. It is skipped while a
    // row is being inserted or edited.
    if (!a.isEmpty() && a.state() == engine::DatasetState::Browse && !a.fieldByName(QStringLiteral("yobi2_ID")).isNull()) {
        a.edit();
        const int switchValue = a.fieldByName(QStringLiteral("yobi2_ID")).asInteger();
        a.fieldByName(QStringLiteral("yobi3_ID")).setAsInteger(switchValue == 0 ? 1 : 0);
        a.fieldByName(QStringLiteral("yobi2_ID")).clear();
        a.post();
    }
    // A row being inserted counts as one past the end. With 12 stored assets a new entry shows
    // 00013/00013, and the fifth asset in browse shows 00005/00012.
    const int position = a.state() == engine::DatasetState::Insert ? a.recordCount() + 1 : a.recNo();
    const int count = a.recordCount() + (a.state() == engine::DatasetState::Insert ? 1 : 0);
    return QStringLiteral("%1/%2").arg(position, 5, 10, QLatin1Char('0')).arg(count, 5, 10, QLatin1Char('0'));
}

void AssetOperations::newAsset()
{
    engine::Table &a = *m_assets;
    a.checkBrowseMode();
    int id = 0, kamoku = 0, bumon = 0, method = 0, firstYear = 0, life = 0;
    // These are the defaults for an empty table: ID 1, codes and life 0, and today as the purchase
    // date.
    DateTime purchased = Today();
    if (!a.isEmpty()) {
        // The last asset in key order supplies the defaults, and its ID plus one is the new
        // number: a last ID of 57 gives 58.
        a.last();
        id = a.fieldByName(QStringLiteral("ID")).asInteger();
        kamoku = a.fieldByName(QStringLiteral("kamoku_ID")).asInteger();
        bumon = a.fieldByName(QStringLiteral("bumon_ID")).asInteger();
        method = a.fieldByName(QStringLiteral("houhou_ID")).asInteger();
        firstYear = a.fieldByName(QStringLiteral("houhou2_ID")).asInteger();
        if (!a.fieldByName(QStringLiteral("購入日")).isNull())
            purchased = a.fieldByName(QStringLiteral("購入日")).asDateTime();
        life = static_cast<int>(std::nearbyint(a.fieldByName(QStringLiteral("償却年数")).asFloat())); // halves to even
    }
    a.append();
    a.fieldByName(QStringLiteral("ID")).setAsInteger(id + 1);
    // A new row starts with residual rate 0, yobi3_ID 1 and quantity 1, whatever the last asset
    // had.
    a.fieldByName(QStringLiteral("残率")).setAsFloat(0);
    a.fieldByName(QStringLiteral("yobi3_ID")).setAsInteger(1);
    a.fieldByName(QStringLiteral("償却年数")).setAsFloat(life);
    a.fieldByName(QStringLiteral("kamoku_ID")).setAsInteger(kamoku);
    a.fieldByName(QStringLiteral("bumon_ID")).setAsInteger(bumon);
    a.fieldByName(QStringLiteral("houhou_ID")).setAsInteger(method);
    a.fieldByName(QStringLiteral("houhou2_ID")).setAsInteger(firstYear);
    a.fieldByName(QStringLiteral("購入日")).setAsDateTime(purchased);
    a.fieldByName(QStringLiteral("数量")).setAsInteger(1);
    m_mode = Mode::NewEntry;
}

void AssetOperations::copyAsset()
{
    engine::Table &a = *m_assets;
    QList<std::pair<QString, QVariant>> values;
    // Values are read before newAsset, which moves to the last asset and appends.
    for (const QString &name : AssetLayouts::copyFields()) {
        if (name != QLatin1String("ID"))
            values << std::pair{name, a.fieldByName(name).value()};
    }
    newAsset();
    for (const auto &[name, value] : values)
        a.fieldByName(name).setValue(value);
}

// Text that is only whitespace counts as blank. A parse failure becomes a refusal Error that
// carries the typed text.
std::optional<Currency> AssetOperations::parseChange(const QString &text)
{
    if (text.trimmed().isEmpty())
        return std::nullopt;
    try {
        return ParseCurrency(text);
    } catch (const std::exception &error) {
        throw Error(QString::fromUtf8(error.what()), ErrorContext{{}, {}, 0, {}, text}, Error::Kind::Refusal);
    }
}

AssetOperations::RegisterResult AssetOperations::registerAsset(const RegisterInput &input)
{
    engine::Table &a = *m_assets;
    // The rules are checked before anything is saved; a broken rule shows its message and leaves
    // the row unposted.
    if (const std::optional<AssetRuleFailure> failure = AssetRowRules::check(a)) {
        m_notices.notice(failure->message);
        return RegisterResult::Refused;
    }
    // Year-row edits are saved first. A row already in Insert or Edit is posted as it stands.
    m_years->checkBrowseMode();
    if (a.state() == engine::DatasetState::Browse)
        a.edit();
    if (input.method)
        a.fieldByName(QStringLiteral("houhou_ID")).setAsInteger(*input.method);
    if (input.firstYear)
        a.fieldByName(QStringLiteral("houhou2_ID")).setAsInteger(*input.firstYear);
    a.post(); // a duplicate ID throws here and the row stays in editing
    const int id = a.fieldByName(QStringLiteral("ID")).asInteger();
    // The mode is kept before close(), which sets Browse, so a failure can restore it.
    const Mode before = m_mode;

    // The change texts are parsed only after the post, so an amount that does not parse leaves the
    // asset saved but not calculated.
    close();
    try {
        const std::optional<Currency> book = parseChange(input.bookValueChange);
        const std::optional<Currency> subsidy = parseChange(input.subsidyValueChange);
        AssetCalculation calculation(database(), m_notices);
        calculation.calculate(id, ChoiceAt<CalcMode>(input.protection), book, subsidy);
    } catch (...) {
        // The saved row stays and the entry goes on where it was; the form
        // shows why the calculation did not run.
        open();
        // The reopened tables are moved back to the saved asset by its ID before the error is
        // passed on.
        a.findKey({id});
        m_mode = before;
        throw;
    }
    open();
    a.findKey({id});
    m_mode = Mode::Browse;
    return RegisterResult::Calculated;
}

bool AssetOperations::deleteAsset()
{
    // Declining returns before anything is touched, the mode included.
    if (!m_notices.confirm(QStringLiteral("レコード（データ）を削除します。"), Notices::Answers::YesNo))
        return false;
    engine::Table &a = *m_assets;
    // An unsaved new row is only cancelled; no year rows are looked up for it.
    if (m_mode == Mode::NewEntry && a.state() == engine::DatasetState::Insert) {
        a.cancel();
    } else if (!a.isEmpty()) {
        a.checkBrowseMode();
        const int id = a.fieldByName(QStringLiteral("ID")).asInteger();
        // This table has no year filter and no master link, so it reaches all of the asset's year
        // rows, including those before the fiscal year.
        engine::Table years;
        years.setDatabaseName(m_database);
        years.setTableName(QStringLiteral("daicyoB"));
        years.open();
        years.findNearest({id});
        // Rows are removed from the first one at this ID or above while the ID still matches, so
        // finding a higher ID first removes nothing.
        while (!years.isEmpty() && years.fieldByName(QStringLiteral("ID")).asInteger() == id && !years.eof())
            years.remove();
        years.close();
        // The asset goes after its year rows, and m_years is refreshed to match the new current
        // asset.
        a.remove();
        m_years->refresh();
    }
    // Every path that gets here, the cancel included, ends in Browse.
    leaveNewEntry();
    return true;
}

void AssetOperations::jump(int id)
{
    saveEdits(*m_years, *m_assets);
    m_assets->findNearest({id});
}

void AssetOperations::setListChoice(int choice)
{
    // Choice 0 turns the fiscal-year filter on; any other value shows every year.
    m_years->setFiltered(choice == 0);
}

void AssetOperations::toggleFixed()
{
    engine::Table &y = *m_years;
    if (y.isEmpty())
        return;
    y.edit();
    engine::Field &mark = y.fieldByName(QStringLiteral("F1"));
    // F1 toggles between 1 and null and is never set to 0. Any value other than 1, null included,
    // becomes 1.
    if (mark.asInteger() == 1)
        mark.clear();
    else
        mark.setAsInteger(1);
    y.post();
}

AssetOperations::SearchSums AssetOperations::search(const SearchCriteria &criteria, engine::Query &result) const
{
    result.close();
    result.setDatabaseName(m_database);
    // The result is live so that rows edited in its grid can be copied back by writeBack.
    result.setRequestLive(true);
    // ID>0 anchors the and-clauses, and rows are ordered by purchase date.
    result.setSql(QStringLiteral(" Select * From daicyoA  Where ID>0 ") + conditions(criteria)
                  + QStringLiteral(" Order By \"購入日\""));
    bind(result, criteria);
    result.open();

    engine::Query sums;
    sums.setDatabaseName(m_database);
    // The sums use the same conditions and parameters, so they are over exactly the listed rows.
    // The column order fixes the indexes 0 to 6 read below.
    sums.setSql(QStringLiteral(" Select Sum(購入価格),Sum(期首簿価),Sum(期末簿価),Sum(償却額),Sum(国補期首簿価),"
                               "Sum(国補期末簿価),Sum(国補取崩額) From daicyoA  Where ID>0 ")
                + conditions(criteria));
    bind(sums, criteria);
    sums.open();
    const auto sum = [&sums](int i) { return sums.field(i).asCurrency(); };
    // Indexes map in order to price, opening book, closing book, depreciation, subsidy opening,
    // subsidy closing and subsidy drawdown.
    SearchSums out{sum(0), sum(1), sum(2), sum(3), sum(4), sum(5), sum(6)};
    sums.close();
    return out;
}

void AssetOperations::writeBack(const engine::Query &result)
{
    engine::Table &a = *m_assets;
    saveEdits(*m_years, a);
    // When the ID is no longer in the table, nothing is written.
    if (!a.findKey({result.fieldByName(QStringLiteral("ID")).value()}))
        return;
    a.edit();
    // Only result fields with a same-named asset field are copied; the rest are ignored.
    for (int i = 0; i < result.fieldCount(); ++i) {
        const engine::Field &from = result.field(i);
        if (engine::Field *to = a.findField(from.fieldName()))
            to->setValue(from.value());
    }
    a.post();
}

AssetOperations::ImportResult AssetOperations::importCsv(const QString &path)
{
    // Tables that were open are reopened at the first asset afterwards; tables that were closed
    // stay closed.
    const bool wasOpen = m_assets->active();
    if (wasOpen)
        saveEdits(*m_years, *m_assets); // a change being typed is kept, as on leaving the asset
    // The tables close before the import writes to daicyoA through its own table.
    close();
    ImportResult result;
    // The load and the recalculation are one run in the change log: opened
    // with the load, closed with the recalculation's last commit (or with the
    // load when there is nothing to recalculate).
    engine::ChangeLogOperation logged(QString(), engine::ChangeLogOperation::Kind::Bulk,
                                      QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()));
    // Builds the log's closing text from the imported count and the count passed in.
    const auto counts = [&](int calculated) {
        return QStringLiteral("%1 件を取り込み、%2 件の資産を計算しました。").arg(result.imported).arg(calculated);
    };
    {
        engine::Table table;
        table.setDatabaseName(m_database);
        table.setTableName(QStringLiteral("daicyoA"));
        // Every line is checked as Register checks an asset before anything is kept.
        const CsvImportResult imported = CsvImport::run(
            path, table, CsvImport::KeyMode::FirstItem, AssetLayouts::importFieldNames(), AssetRowRules::importCheck(),
            [&](const CsvImportResult &loaded) {
                // With no line added or updated, the log closes here, because recalculate will not
                // run.
                if (loaded.appended + loaded.updated == 0)
                    logged.close(counts(0));
            });
        result.imported = imported.appended + imported.updated;
    }
    // With nothing imported there is only a notice: no recalculation, and calculated stays 0.
    if (result.imported == 0) {
        m_notices.notice(QStringLiteral("取り込むデータがありません。"));
    } else {
        // recalculate is handed counts as its closing text, so the log reports both the import and
        // the calculation.
        result.calculated = recalculate(counts);
        result.stoppedAssetId = m_stoppedAssetId;
        if (result.stoppedAssetId != 0)
            m_notices.notice(QStringLiteral("取り込んだデータは登録されましたが、登録番号【%1】以降の資産は計算されていません。"
                                            "確認してから一括更新計算を実行してください。")
                                 .arg(result.stoppedAssetId));
    }
    if (wasOpen) {
        open();
        m_assets->first();
    }
    return result;
}

int AssetOperations::recalculateAll()
{
    return recalculate([](int calculated) { return QStringLiteral("%1 件の資産を計算しました。").arg(calculated); });
}

int AssetOperations::recalculate(const std::function<QString(int calculated)> &closing)
{
    engine::ChangeLogOperation logged(QString(), engine::ChangeLogOperation::Kind::Bulk, QStringLiteral("再計算"));
    struct Opening { int id; std::optional<Currency> book; std::optional<Currency> subsidy; };
    // IDs and opening values are read, and the table closed, before any calculation runs.
    std::vector<Opening> assets;
    {
        engine::Table table;
        table.setDatabaseName(m_database);
        table.setTableName(QStringLiteral("daicyoA"));
        table.open();
        // A blank opening value (a new asset, or a file without one) changes
        // nothing; read as 0 it would write the previous year's balance off.
        const auto opening = [&table](const char *column) -> std::optional<Currency> {
            const engine::Field &field = table.fieldByName(QString::fromUtf8(column));
            return field.isNull() ? std::nullopt : std::optional<Currency>(field.asCurrency());
        };
        for (table.first(); !table.eof(); table.next())
            assets.push_back({table.fieldByName(QStringLiteral("ID")).asInteger(), opening("期首簿価"),
                              opening("国補期首簿価")});
        table.close();
    }
    // Reset before the run so an earlier stop is not reported again.
    m_stoppedAssetId = 0;
    AssetCalculation calculation(database(), m_notices);
    BatchTransactions batch(database());
    int done = 0;
    try {
        for (const Opening &asset : assets) {
            // done counts only assets whose calculation returned, so a stop leaves it at the
            // number finished before it.
            batch.asset([&] { calculation.calculate(asset.id, CalcMode::RecalculateAll, asset.book, asset.subsidy); });
            ++done;
        }
        // The closing text is built from the final count and given to finish.
        batch.finish([&] { logged.close(closing(done)); });
    } catch (const CalculationStopped &stop) {
        // The assets before it are kept and the rest of the run is abandoned,
        // reported once here.
        m_notices.notice(stop.message());
        m_stoppedAssetId = stop.assetId();
        // After a stop, the assets already calculated are handed to batch.stop and done is
        // returned as the count.
        batch.stop();
    } catch (...) {
        // Any other failure goes through batch.fail and is rethrown to the caller.
        batch.fail();
        throw;
    }
    return done;
}

} // namespace qpn
