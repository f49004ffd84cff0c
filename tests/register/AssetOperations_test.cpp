/*
 * Exercises AssetOperations on a real schema in a temporary directory: proposing and copying
 * assets, registering and refusing them, deleting, searching and writing back, jumping, CSV export
 * and import, and editing year rows. The fixture sets today to 2024-06-10 and the fiscal year to
 * April 2024 through March 2025, builds the tables with SchemaMaker, and gives AssetOperations a
 * ShownNotices whose dialogs ScriptedDialogs answers, so a test queues an answer before any call
 * that asks and reads back every text shown. Helpers write and count rows through their own
 * tables, apart from the operations' datasets, and registerAll runs a Register for every asset so
 * daicyoB holds year rows. AssetYearRowsTest adds a subsidised, registered asset and reads its
 * stored year rows by Nendo.
 */
#include "engine/Field.h"
#include "engine/Query.h"
#include "engine/Table.h"
#include "export/DatasetCsvExport.h"
#include "lib/AppOptions.h"
#include "lib/DateValue.h"
#include "lib/Error.h"
#include "lib/ShowFailure.h"
#include "lib/ShownNotices.h"
#include "tests/support/ScriptedDialogs.h"
#include "register/AssetLayouts.h"
#include "register/AssetOperations.h"
#include "store/SchemaMaker.h"
#include "tests/support/SupportPrinters.h"

#include <QDate>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace qpn {
namespace {

class AssetOperationsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // An ASSERT in SetUp stops the test before its body runs when the temporary directory
        // could not be made.
        ASSERT_TRUE(m_dir.isValid());
        // A set today keeps the proposed purchase date and the current year, 2024, the same on
        // every run; TearDown puts back an empty provider.
        SetTodayProvider([] { return EncodeDate(2024, 6, 10); });
        AppOptions().setFiscalStart(EncodeDate(2024, 4, 1));
        AppOptions().FiscalEnd = EncodeDate(2025, 3, 31);
        m_data = QDir(m_dir.path()).filePath("QPNdata");
        QDir().mkpath(m_data);
        // Queued before MakeTBL, so the question asked while the schema is built finds its answer
        // waiting.
        m_dialogs.answer(DialogButton::Yes); // the account list question
        // Schema notices go to a local ShownNotices; m_notices is handed only to the operations.
        ShownNotices schemaNotices;
        SchemaMaker(schemaNotices).MakeTBL(m_data);
        // Built only once the schema exists; each test still calls open() itself.
        m_ops = std::make_unique<AssetOperations>(m_notices, m_data);
    }
    void TearDown() override { SetTodayProvider({}); }

    // An asset straight into daicyoA: ID, name, purchase date, price (yen), life, residual rate.
    void addAsset(int id, const QString &name, const QDate &bought, qint64 price, double life, double residual = 0,
                  const QDate &disposed = QDate()) const
    {
        // Each call opens its own table and posts one row, so the row is stored before the
        // operations open theirs.
        engine::Table table;
        table.setDatabaseName(m_data);
        table.setTableName("daicyoA");
        table.open();
        table.append();
        table.fieldByName("ID").setAsInteger(id);
        table.fieldByName("品名").setAsString(name);
        table.fieldByName("購入日").setValue(bought);
        table.fieldByName("購入価格").setAsCurrency(Currency::fromYen(price));
        table.fieldByName("償却年数").setAsFloat(life);
        table.fieldByName("残率").setAsFloat(residual);
        // houhou_ID, houhou2_ID, 数量 and yobi3_ID get the same values in every row this helper
        // adds.
        table.fieldByName("houhou_ID").setAsInteger(0);
        table.fieldByName("houhou2_ID").setAsInteger(0);
        table.fieldByName("数量").setAsInteger(1);
        table.fieldByName("yobi3_ID").setAsInteger(1);
        // The default QDate() is invalid, so 廃棄日 stays null unless a disposal date is passed.
        if (disposed.isValid())
            table.fieldByName("廃棄日").setValue(disposed);
        table.post();
    }
    int count(const QString &tableName) const
    {
        // A fresh table reads what is stored, untouched by any edit pending in the operations' own
        // datasets.
        engine::Table table;
        table.setDatabaseName(m_data);
        table.setTableName(tableName);
        table.open();
        return table.recordCount();
    }
    void registerAll()
    {
        // Each registered asset is found again by ID so that next() carries on from it wherever
        // the Register left the cursor.
        m_ops->open();
        for (m_ops->assets().first(); !m_ops->assets().eof(); m_ops->assets().next()) {
            const int id = m_ops->assets().fieldByName("ID").asInteger();
            // ASSERT_EQ in a void helper only returns from the helper; the calling test goes on.
            ASSERT_EQ(m_ops->registerAsset({}), AssetOperations::RegisterResult::Calculated) << id;
            m_ops->assets().findKey({id});
        }
    }

    QTemporaryDir m_dir;
    QString m_data;
    ScriptedDialogs m_dialogs;
    ShownNotices m_notices; // through the scripted seam
    // Members are destroyed in reverse order, so m_ops goes first and the temporary directory is
    // removed last.
    std::unique_ptr<AssetOperations> m_ops;
};

TEST_F(AssetOperationsTest, NewProposesTheNextNumberAndTheLastAssetsValues)
{
    struct Case { const char *name; double lastLife; int id; int life; };
    // A last life of -1 means no asset is added. The proposed life is the last one made whole, 8.5
    // giving 8 and 9.5 giving 10, halves going to the even number; the proposed number is the last
    // ID plus one, 57 + 1 = 58, or 1 on an empty table.
    const Case cases[] = {{"empty table", -1, 1, 0}, {"after 57 with 8.5", 8.5, 58, 8}, {"after 57 with 9.5", 9.5, 58, 10}};
    for (const auto &c : cases) {
        if (c.lastLife >= 0)
            addAsset(57, "机", QDate(2020, 5, 1), 100000, c.lastLife);
        m_ops->open();
        m_ops->newAsset();
        engine::Table &a = m_ops->assets();
        EXPECT_EQ(m_ops->mode(), AssetOperations::Mode::NewEntry);
        EXPECT_EQ(a.state(), engine::DatasetState::Insert) << c.name;
        EXPECT_EQ(a.fieldByName("ID").asInteger(), c.id) << c.name;
        EXPECT_EQ(a.fieldByName("償却年数").asFloat(), c.life) << c.name;
        EXPECT_EQ(a.fieldByName("数量").asInteger(), 1);
        EXPECT_EQ(a.fieldByName("残率").asFloat(), 0);
        EXPECT_EQ(a.fieldByName("yobi3_ID").asInteger(), 1);
        // On an empty table the proposed date is today, 2024-06-10; otherwise it is the last
        // asset's purchase date.
        EXPECT_EQ(a.fieldByName("購入日").asDateTime(),
                  c.lastLife < 0 ? EncodeDate(2024, 6, 10) : EncodeDate(2020, 5, 1));
        // The insert row is counted: one stored asset plus the new one gives 00002/00002.
        EXPECT_EQ(m_ops->showAsset(), c.lastLife < 0 ? QStringLiteral("00001/00001") : QStringLiteral("00002/00002"));
        // Cancelling discards the proposal, and emptying daicyoA lets the next case add asset 57
        // again without a duplicate ID.
        a.cancel();
        m_ops->close();
        engine::Table table;
        table.setDatabaseName(m_data);
        table.setTableName("daicyoA");
        table.emptyTable();
    }
}

TEST_F(AssetOperationsTest, CopyOfADisposedAssetKeepsItsDateAndFigures)
{
    // Disposed on 2024-05-31, inside the fiscal year; registerAll calculates it so 期末簿価 holds a
    // figure to compare.
    addAsset(1, "机", QDate(2020, 4, 1), 1000000, 8, 0, QDate(2024, 5, 31));
    registerAll();
    engine::Table &a = m_ops->assets();
    a.findKey({1});
    // Read before copying, because copyAsset moves the same dataset onto the new row.
    const Currency closing = a.fieldByName("期末簿価").asCurrency();
    m_ops->copyAsset();
    // The copy takes the next number, 2, while keeping the source's disposal date, closing book
    // value and name.
    EXPECT_EQ(a.fieldByName("ID").asInteger(), 2);
    EXPECT_EQ(a.fieldByName("廃棄日").asDateTime(), EncodeDate(2024, 5, 31));
    EXPECT_EQ(a.fieldByName("期末簿価").asCurrency(), closing);
    EXPECT_EQ(a.fieldByName("品名").asString(), QStringLiteral("机"));
}

TEST_F(AssetOperationsTest, RegisterRefusesAResidualRateOfOne)
{
    struct Case { double residual; AssetOperations::RegisterResult result; int rows; };
    // A rate of exactly 1.0 is refused and stores nothing; 0.999, just below it, is calculated and
    // stored.
    const Case cases[] = {{1.0, AssetOperations::RegisterResult::Refused, 0},
                          {0.999, AssetOperations::RegisterResult::Calculated, 1}};
    for (const auto &c : cases) {
        m_ops->open();
        m_ops->newAsset();
        m_ops->assets().fieldByName("品名").setAsString("机");
        m_ops->assets().fieldByName("購入価格").setAsCurrency(Currency::fromYen(100000));
        m_ops->assets().fieldByName("償却年数").setAsFloat(5);
        m_ops->assets().fieldByName("残率").setAsFloat(c.residual);
        EXPECT_EQ(m_ops->registerAsset({}), c.result) << c.residual;
        // After a Calculated result the asset is already stored, so the count reads 1.
        m_ops->assets().cancel();
        m_ops->close();
        EXPECT_EQ(count("daicyoA"), c.rows) << c.residual;
    }
    EXPECT_TRUE(m_dialogs.texts().contains("【償却残存率】が正しい値ではありませんので、確認してください。"));
    // Only the 0.999 case can have written year rows, since the refused case stores nothing.
    EXPECT_GT(count("daicyoB"), 0);
}

TEST_F(AssetOperationsTest, RegisterRefusesWhatTheImportRefuses)
{
    // The entry window keeps the same rules as the CSV import.
    struct Case { const char *column; QVariant value; const char *message; };
    // Each case spoils one field of an otherwise valid new asset: a price of -1 yen, a subsidy of
    // 200 000 over a price of 100 000, a disposal on 2020-01-01 before the purchase date, which on
    // an empty table is today, 2024-06-10, and a name holding a tab.
    const Case cases[] = {
        {"購入価格", QVariant::fromValue(Currency::fromYen(-1)), "【購入価格】が正しい値ではありませんので、確認してください。"},
        {"国補積立金", QVariant::fromValue(Currency::fromYen(200000)), "国庫補助金の額が購入価格を超えていますので、確認してください。"},
        {"廃棄日", QVariant(QDate(2020, 1, 1)), "廃棄日が購入日より前になっていますので、確認してください。"},
        {"品名", QVariant(QStringLiteral("机\t")), "【品名】に使えない制御文字が含まれていますので、確認してください。"},
    };
    for (const auto &c : cases) {
        m_ops->open();
        m_ops->newAsset();
        m_ops->assets().fieldByName("品名").setAsString("机");
        m_ops->assets().fieldByName("購入価格").setAsCurrency(Currency::fromYen(100000));
        m_ops->assets().fieldByName("償却年数").setAsFloat(5);
        // setValue takes a QVariant, so a Currency, a date and a string all go through one call.
        m_ops->assets().fieldByName(QString::fromUtf8(c.column)).setValue(c.value);
        EXPECT_EQ(m_ops->registerAsset({}), AssetOperations::RegisterResult::Refused) << c.column;
        // The refusal's text is the last one shown, and no case stores a row.
        EXPECT_EQ(m_dialogs.texts().last(), QString::fromUtf8(c.message));
        m_ops->assets().cancel();
        m_ops->close();
        EXPECT_EQ(count("daicyoA"), 0) << c.column;
    }
}

TEST_F(AssetOperationsTest, ChangeFieldsReadBlankAsNoneAndZeroAsZero)
{
    // Blank and whitespace-only text read as no change, while a typed 0 is a change to zero.
    EXPECT_EQ(AssetOperations::parseChange(""), std::nullopt);
    EXPECT_EQ(AssetOperations::parseChange(" "), std::nullopt);
    EXPECT_EQ(AssetOperations::parseChange("-1"), Currency::fromYen(-1)); // an amount, not "none"
    EXPECT_EQ(AssetOperations::parseChange("0"), Currency::fromYen(0));
    // Amounts keep four decimals as whole units: 1234.56789 is 12345678.9 units and comes out
    // 12345679, while 0.00005 is half a unit and comes out 0.
    EXPECT_EQ(AssetOperations::parseChange("1234.56789"), Currency::fromUnits(12345679));
    EXPECT_EQ(AssetOperations::parseChange("1,000"), Currency::fromYen(1000)); // read as typed amounts are
    EXPECT_EQ(AssetOperations::parseChange("0.00005"), Currency::fromUnits(0)); // exact: no float on the way
    // ADD_FAILURE fires only when nothing is thrown; the catch checks that the Error is a refusal
    // quoting the text.
    try {
        AssetOperations::parseChange("1e3");
        ADD_FAILURE() << "1e3 read as an amount";
    } catch (const Error &error) {
        EXPECT_EQ(error.message(), QStringLiteral("'1e3' は正しい金額ではありません。"));
        EXPECT_EQ(error.kind(), Error::Kind::Refusal);
    }
}

// A Register whose calculation cannot run keeps the saved row and the entry
// where it was, and its reason reaches the user exactly once: the operation
// only throws, the form's handler shows.
TEST_F(AssetOperationsTest, RegisterFailureReachesTheUserOnce)
{
    struct Case { const char *name; const char *bookChange; const char *message; };
    // One case fails while reading the book value change, which is not a plain number; the other
    // fails the name check, whose message names the asset by its number.
    const Case cases[] = {
        {"机改", "1000円", "'1000円' は正しい金額ではありません。"},
        {"", "", "品名がありませんので、確認してください。登録番号【1】"},
    };
    addAsset(1, "机", QDate(2020, 4, 1), 1000000, 8);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        // Texts shown so far, so only those this case adds are compared.
        const qsizetype shownBefore = m_dialogs.texts().size();
        m_ops->open();
        m_ops->assets().findKey({1});
        m_ops->assets().edit();
        m_ops->assets().fieldByName("品名").setAsString(QString::fromUtf8(c.name));
        AssetOperations::RegisterInput input;
        input.bookValueChange = QString::fromUtf8(c.bookChange);
        // Called directly, the operation throws and shows nothing.
        EXPECT_THROW(m_ops->registerAsset(input), Error);
        EXPECT_EQ(m_dialogs.texts().size(), shownBefore); // nothing shown by the operation itself
        // Run again under Guarded, the same failure returns false and adds exactly one text, the
        // message.
        EXPECT_FALSE(Guarded([&] { m_ops->registerAsset(input); }));
        EXPECT_EQ(m_dialogs.texts().mid(shownBefore), QStringList{QString::fromUtf8(c.message)});
        // The typed name is stored even though the calculation did not run.
        EXPECT_EQ(m_ops->assets().fieldByName("品名").asString(), QString::fromUtf8(c.name)); // saved
        EXPECT_EQ(m_ops->mode(), AssetOperations::Mode::Browse);
        EXPECT_EQ(count("daicyoB"), 0);
        // Closing lets the next case reopen and find asset 1 afresh.
        m_ops->close();
    }
}

TEST_F(AssetOperationsTest, DeleteRemovesEveryYearRowOrDiscardsANewAsset)
{
    addAsset(1, "机", QDate(2018, 4, 1), 1000000, 8);
    addAsset(2, "椅子", QDate(2019, 4, 1), 500000, 5);
    registerAll();
    // Counted with list choice 1, which shows every year of asset 2; the lambda runs at once.
    const int yearsOfTwo = [&] {
        m_ops->assets().findKey({2});
        m_ops->setListChoice(1);
        return m_ops->yearRows().recordCount();
    }();
    const int before = count("daicyoB");
    m_ops->assets().findKey({1});
    m_ops->setListChoice(0); // 当年度以降: past years hidden, deleted all the same
    // With choice 0 asset 1 shows fewer rows than it has stored, that is before − yearsOfTwo.
    EXPECT_LT(m_ops->yearRows().recordCount(), before - yearsOfTwo);
    m_dialogs.answer(DialogButton::No);
    // Answering No keeps both assets.
    EXPECT_FALSE(m_ops->deleteAsset());
    EXPECT_EQ(count("daicyoA"), 2);
    m_dialogs.answer(DialogButton::Yes);
    // Yes removes asset 1 and all its year rows, shown or hidden, leaving only asset 2's.
    EXPECT_TRUE(m_ops->deleteAsset());
    EXPECT_EQ(count("daicyoA"), 1);
    EXPECT_EQ(count("daicyoB"), yearsOfTwo);

    // A new, unsaved asset is only discarded: nothing stored changes and the mode returns to
    // Browse.
    m_ops->newAsset();
    m_dialogs.answer(DialogButton::Yes);
    EXPECT_TRUE(m_ops->deleteAsset());
    EXPECT_EQ(m_ops->mode(), AssetOperations::Mode::Browse);
    EXPECT_EQ(count("daicyoA"), 1);
    EXPECT_EQ(count("daicyoB"), yearsOfTwo);
    // Each of the three deletes asks once, the declined one included.
    EXPECT_EQ(m_dialogs.texts().count("レコード（データ）を削除します。"), 3);
}

TEST_F(AssetOperationsTest, MemorandumSwitchTurnsIntoTheKeptValue)
{
    addAsset(1, "机", QDate(2020, 4, 1), 1000000, 8);
    {
        // Edits the only row of daicyoA, asset 1, directly, storing 0 in both yobi2_ID and
        // yobi3_ID.
        engine::Table table;
        table.setDatabaseName(m_data);
        table.setTableName("daicyoA");
        table.open();
        table.edit();
        table.fieldByName("yobi2_ID").setAsInteger(0);
        table.fieldByName("yobi3_ID").setAsInteger(0);
        table.post();
    }
    m_ops->open();
    // Showing the asset is what turns yobi3_ID into 1 and yobi2_ID into null.
    EXPECT_EQ(m_ops->showAsset(), QStringLiteral("00001/00001"));
    EXPECT_EQ(m_ops->assets().fieldByName("yobi3_ID").asInteger(), 1);
    EXPECT_TRUE(m_ops->assets().fieldByName("yobi2_ID").isNull());
}

TEST_F(AssetOperationsTest, SearchFiltersSumsAndBindsTheName)
{
    addAsset(1, "机", QDate(2020, 4, 1), 1000000, 8);
    // The name holds both quote characters, so the name criterion has to reach the query bound
    // rather than pasted into its text.
    addAsset(2, "机'A\"", QDate(2021, 4, 1), 300000, 8, 0, QDate(2024, 5, 1));
    addAsset(3, "椅子", QDate(2019, 4, 1), 200000, 8, 0, QDate(2024, 6, 1));
    m_ops->open();
    struct Case { const char *name; AssetOperations::SearchCriteria criteria; QList<int> ids; qint64 price; };
    AssetOperations::SearchCriteria held, all, disposedOnly, quoted;
    all.includeDisposed = true;
    disposedOnly.disposedOnly = true;
    quoted.includeDisposed = true;
    quoted.name = "'A\"";
    // Default criteria list only assets without a disposal date. With disposed ones included, rows
    // come by purchase date, 2019, 2020, 2021, giving 3, 1, 2 and a price sum of 1 500 000;
    // disposed only gives 3, 2 and 500 000.
    const Case cases[] = {{"held only", held, {1}, 1000000},
                          {"with disposed, by purchase date", all, {3, 1, 2}, 1500000},
                          {"disposed only", disposedOnly, {3, 2}, 500000},
                          {"quotes in the name", quoted, {2}, 300000}};
    for (const auto &c : cases) {
        engine::Query result;
        // search fills the query it is given and returns the sums over its rows.
        const auto sums = m_ops->search(c.criteria, result);
        QList<int> ids;
        for (result.first(); !result.eof(); result.next())
            ids << result.fieldByName("ID").asInteger();
        EXPECT_EQ(ids, c.ids) << c.name;
        EXPECT_EQ(sums.price, Currency::fromYen(c.price)) << c.name;
    }
}

TEST_F(AssetOperationsTest, CsvRoundTripKeepsTheAssetsAndRecalculates)
{
    // The name and, below, bikou hold commas, double quotes, a line break and characters outside
    // ASCII, all of which have to survive a CSV write and read.
    addAsset(1, "①㈱ 机, \"特\"", QDate(2020, 4, 1), 1000000, 8);
    addAsset(2, "椅子", QDate(2023, 10, 1), 500000, 5, 0, QDate(2024, 5, 1));
    {
        engine::Table table;
        table.setDatabaseName(m_data);
        table.setTableName("daicyoA");
        table.open();
        table.edit();
        table.fieldByName("bikou").setAsString("メモ,\"引用\"\r\n二行目");
        table.fieldByName("SubID").setAsString("A-1");
        table.post();
    }
    const QString file = QDir(m_dir.path()).filePath("assets.csv");
    // Writes every daicyoA row with the export layout the import reads.
    const auto exportAll = [&](const QString &path) {
        engine::Table table;
        table.setDatabaseName(m_data);
        table.setTableName("daicyoA");
        DatasetCsvExport::write(table, path, AssetLayouts::exportFields());
    };
    exportAll(file);
    engine::Table table;
    table.setDatabaseName(m_data);
    table.setTableName("daicyoA");
    // Emptying first makes the import the only source of the rows read back.
    table.emptyTable();
    // Both imported assets are recalculated, which also writes year rows.
    EXPECT_EQ(m_ops->importCsv(file).calculated, 2);
    EXPECT_GT(count("daicyoB"), 0);
    table.open();
    EXPECT_EQ(table.fieldByName("品名").asString(), QStringLiteral("①㈱ 机, \"特\""));
    EXPECT_EQ(table.fieldByName("bikou").asString(), QStringLiteral("メモ,\"引用\"\r\n二行目"));
    // A closing book value above zero shows asset 1 was calculated, not just stored.
    EXPECT_GT(table.fieldByName("期末簿価").asCurrency(), Currency());
    table.next();
    EXPECT_EQ(table.fieldByName("廃棄日").asDateTime(), EncodeDate(2024, 5, 1));
}

TEST_F(AssetOperationsTest, ImportRecalculationStopsAtTheAssetThatFailsItsCheckSayingSoOnce)
{
    addAsset(1, "机", QDate(2020, 4, 1), 1000000, 8);
    // A life of 0 fails the check made before calculating, while assets 1 and 3 are valid.
    addAsset(2, "椅子", QDate(2020, 4, 1), 500000, 0); // no life
    addAsset(3, "棚", QDate(2020, 4, 1), 300000, 5);
    const QString file = QDir(m_dir.path()).filePath("assets.csv");
    {
        engine::Table table;
        table.setDatabaseName(m_data);
        table.setTableName("daicyoA");
        DatasetCsvExport::write(table, file, AssetLayouts::exportFields());
        table.emptyTable();
    }
    const qsizetype shownBefore = m_dialogs.texts().size(); // the new register's question
    const AssetOperations::ImportResult result = m_ops->importCsv(file);
    // All three rows are imported but only asset 1, the one before the stop, is calculated; asset
    // 3 is never reached.
    EXPECT_EQ(result.imported, 3);
    EXPECT_EQ(result.calculated, 1);
    EXPECT_EQ(result.stoppedAssetId, 2);
    // Exactly two texts: the check failure naming asset 2, then the note that assets from 2 on are
    // uncalculated.
    EXPECT_EQ(m_dialogs.texts().mid(shownBefore),
              (QStringList{QStringLiteral("法定耐用年数がありませんので、確認してください。登録番号【2】"),
                           QStringLiteral("取り込んだデータは登録されましたが、登録番号【2】以降の資産は計算されていません。"
                                          "確認してから一括更新計算を実行してください。")}));
    EXPECT_EQ(count("daicyoA"), 3); // the imported rows stay
    engine::Query rows;
    rows.setDatabaseName(m_data);
    // Distinct IDs in daicyoB show which assets got year rows.
    rows.setSql("select distinct ID from daicyoB order by ID");
    rows.open();
    EXPECT_EQ(rows.recordCount(), 1); // only the asset before the stop has its years
    EXPECT_EQ(rows.fieldByName("ID").asInteger(), 1);
}

// A change being typed on the shown asset is saved before the import closes the tables.
TEST_F(AssetOperationsTest, CsvImportKeepsAChangeBeingTyped)
{
    addAsset(1, "机", QDate(2020, 4, 1), 100000, 5);
    addAsset(2, "椅子", QDate(2020, 4, 1), 200000, 5);
    const QString file = QDir(m_dir.path()).filePath("one.csv");
    {
        engine::Table table;
        table.setDatabaseName(m_data);
        table.setTableName("daicyoA");
        // Only asset 2 goes into the file.
        table.setFilter("ID=2");
        table.setFiltered(true);
        DatasetCsvExport::write(table, file, AssetLayouts::exportFields());
    }
    m_ops->open();
    // Asset 1 is shown with an unsaved change in progress when the import starts.
    m_ops->jump(1);
    m_ops->assets().edit();
    m_ops->assets().fieldByName("品名").setAsString(QStringLiteral("書架"));
    // calculated counts 2 even though the file holds one asset.
    EXPECT_EQ(m_ops->importCsv(file).calculated, 2);
    engine::Query stored;
    stored.setDatabaseName(m_data);
    stored.setSql("Select 品名 From daicyoA Where ID=1");
    stored.open();
    // Asset 1 keeps the name typed before the import rather than the stored 机.
    EXPECT_EQ(stored.field(0).asString(), QStringLiteral("書架"));
}

// The import's recalculation of a new asset partly disposed this year: its
// blank opening values change nothing, so the previous year keeps its balance
// and the disposal takes its share of it, under either subsidy rule.
TEST_F(AssetOperationsTest, RecalculationOfANewPartlyDisposedAssetKeepsItsBalances)
{
    const SubsidyResidualChoice rules[] = {SubsidyResidualChoice::DownToZero, SubsidyResidualChoice::Proportional};
    for (const SubsidyResidualChoice choice : rules) {
        // The rule's integer value also gives each rule its own ID, rule + 1, so both assets share
        // one table.
        const int rule = static_cast<int>(choice);
        SCOPED_TRACE(rule);
        AppOptions().SubsidyResidual = choice;
        addAsset(rule + 1, "空調設備", QDate(2020, 4, 1), 1000000, 8);
        {
            engine::Table table;
            table.setDatabaseName(m_data);
            table.setTableName("daicyoA");
            table.open();
            ASSERT_TRUE(table.findKey({rule + 1}));
            table.edit();
            table.fieldByName("国補積立金").setAsCurrency(Currency::fromYen(400000));
            table.fieldByName("一部除却日").setValue(QDate(2024, 10, 31));
            table.fieldByName("一部除却額").setAsCurrency(Currency::fromYen(250000));
            table.post();
        }
        // Recalculates every stored asset, the one from the earlier rule included.
        m_ops->recalculateAll();
        engine::Query stored;
        stored.setDatabaseName(m_data);
        stored.setSql(QStringLiteral("Select 期首簿価, 一部除却期首額, 期末簿価, 国補期首簿価 From daicyoA Where ID=%1")
                          .arg(rule + 1));
        stored.open();
        // 125 000 a year for four years, a quarter of the 500 000 left removed,
        // and 2024 depreciated on the remaining 750 000.
        EXPECT_EQ(stored.field(0).asCurrency(), Currency::fromYen(500000));
        // 250 000 of the 1 000 000 price is a quarter, and a quarter of 500 000 is 125 000.
        EXPECT_EQ(stored.field(1).asCurrency(), Currency::fromYen(125000));
        // 500 000 − 125 000 leaves 375 000; 2024's depreciation is 750 000 / 8 = 93 750, and 375
        // 000 − 93 750 = 281 250.
        EXPECT_EQ(stored.field(2).asCurrency(), Currency::fromYen(281250));
        // The 400 000 subsidy less 50 000 a year for four years leaves 200 000, under either rule.
        EXPECT_EQ(stored.field(3).asCurrency(), Currency::fromYen(200000));
    }
    // AppOptions outlives the test and SetUp does not set this choice, so it is put back for the
    // tests that follow.
    AppOptions().SubsidyResidual = SubsidyResidualChoice::DownToZero;
}

// Year rows after a Register: the fixed marks of the past years and the
// figures of every year, read from the stored table.
struct StoredYear
{
    // Key of the map storedYears builds.
    int nendo = 0;
    int f1 = 0; // 0 for an open row
    // From 当年償却額, as drawdown below is from 国補当年取崩額.
    Currency depreciation;
    Currency drawdown;
};

class AssetYearRowsTest : public AssetOperationsTest
{
protected:
    // A straight-line asset bought in 2020 with a subsidy, registered once
    // (the years before 2024 come out fixed).
    void addRegisteredAsset(int id, const QDate &bought = QDate(2020, 4, 1), qint64 subsidy = 400000)
    {
        // Closed so the direct write below does not meet the operations' open datasets;
        // registerAsset reopens them.
        m_ops->close();
        addAsset(id, "机", bought, 1000000, 8);
        engine::Table table;
        table.setDatabaseName(m_data);
        table.setTableName("daicyoA");
        table.open();
        ASSERT_TRUE(table.findKey({id}));
        table.edit();
        // addAsset has no subsidy parameter, so the amount is set in a second edit.
        table.fieldByName("国補積立金").setAsCurrency(Currency::fromYen(subsidy));
        table.post();
        table.close();
        registerAsset(id, 0);
    }
    // protection goes into RegisterInput; the year-row cases show 0 keeping the figures of fixed
    // past years and 1 letting amounts typed on them act.
    void registerAsset(int id, int protection)
    {
        // Reopens only when the assets are closed, so an already open state is left as it is.
        if (!m_ops->assets().active())
            m_ops->open();
        ASSERT_TRUE(m_ops->assets().findKey({id}));
        AssetOperations::RegisterInput input;
        input.protection = protection;
        ASSERT_EQ(m_ops->registerAsset(input), AssetOperations::RegisterResult::Calculated) << id;
    }
    std::map<int, StoredYear> storedYears(int id) const
    {
        engine::Query query;
        query.setDatabaseName(m_data);
        // ID is bound as a parameter; the rows come back one per Nendo.
        query.setSql("Select Nendo, F1, 当年償却額, 国補当年取崩額 From daicyoB Where ID=:ID");
        query.setParam("ID", id);
        query.open();
        std::map<int, StoredYear> years;
        for (query.first(); !query.eof(); query.next()) {
            const int nendo = query.field(0).asInteger();
            // Keyed by Nendo, so at() on a missing year throws and fails the test.
            years[nendo] = {nendo, query.field(1).asInteger(), query.field(2).asCurrency(), query.field(3).asCurrency()};
        }
        return years;
    }
    // Moves the shown year rows to the year; false when it is not shown.
    bool goToYear(int nendo) const
    {
        // Leaves the cursor on the year found, or at the end when none matches.
        engine::Table &y = m_ops->yearRows();
        for (y.first(); !y.eof(); y.next()) {
            if (y.fieldByName("Nendo").asInteger() == nendo)
                return true;
        }
        return false;
    }
    QList<int> shownYears() const
    {
        QList<int> years;
        engine::Table &y = m_ops->yearRows();
        // Walks the whole set, leaving the cursor at its end.
        for (y.first(); !y.eof(); y.next())
            years << y.fieldByName("Nendo").asInteger();
        return years;
    }
};

TEST_F(AssetYearRowsTest, ListChoiceShowsTheCurrentAssetsYears)
{
    addRegisteredAsset(1);
    addRegisteredAsset(2, QDate(2022, 4, 1));
    m_ops->assets().findKey({1});
    // Choice 1 is in force from the start: an 8-year asset bought in 2020 shows 2020 to 2027.
    EXPECT_EQ(shownYears(), (QList<int>{2020, 2021, 2022, 2023, 2024, 2025, 2026, 2027})) << "購入時から at start";
    m_ops->setListChoice(0);
    // Choice 0 drops the years before the current one, 2024.
    EXPECT_EQ(shownYears(), (QList<int>{2024, 2025, 2026, 2027})) << "当年度以降";
    m_ops->assets().findKey({2});
    // Asset 2, bought 2022, runs to 2029; the choice made on asset 1 still applies.
    EXPECT_EQ(shownYears(), (QList<int>{2024, 2025, 2026, 2027, 2028, 2029})) << "the choice follows the asset";
    m_ops->setListChoice(1);
    EXPECT_EQ(shownYears(), (QList<int>{2022, 2023, 2024, 2025, 2026, 2027, 2028, 2029}));
}

TEST_F(AssetYearRowsTest, ToggleFixedFlipsTheMarkAndSavesTheRow)
{
    addRegisteredAsset(1);
    // Registering fixed 2022, a past year, and left the current year 2024 open.
    ASSERT_EQ(storedYears(1).at(2022).f1, 1);
    ASSERT_EQ(storedYears(1).at(2024).f1, 0);
    struct Case { int nendo; int after; };
    // Each year is flipped twice, so it ends with the mark it started with.
    const Case cases[] = {{2022, 0}, {2022, 1}, {2024, 1}, {2024, 0}};
    for (const auto &c : cases) {
        ASSERT_TRUE(goToYear(c.nendo));
        m_ops->toggleFixed();
        EXPECT_EQ(m_ops->yearRows().state(), engine::DatasetState::Browse);
        EXPECT_EQ(m_ops->yearRows().fieldByName("Nendo").asInteger(), c.nendo) << "stays on its row";
        EXPECT_EQ(storedYears(1).at(c.nendo).f1, c.after) << c.nendo;
        // An open mark is stored as null, which storedYears reads as 0.
        EXPECT_EQ(m_ops->yearRows().fieldByName("F1").isNull(), c.after == 0) << "cleared, not 0";
    }
    // A typed but unsaved amount on the row is saved with the mark.
    ASSERT_TRUE(goToYear(2023));
    m_ops->yearRows().edit();
    m_ops->yearRows().fieldByName("変更償却額").setAsCurrency(Currency::fromYen(1000));
    m_ops->toggleFixed();
    EXPECT_EQ(m_ops->yearRows().state(), engine::DatasetState::Browse);
    EXPECT_EQ(storedYears(1).at(2023).f1, 0);
    EXPECT_EQ(m_ops->yearRows().fieldByName("変更償却額").asCurrency(), Currency::fromYen(1000));
}

TEST_F(AssetYearRowsTest, TypedAmountsActOnOpenRowsAtTheNextRegister)
{
    // Keep leaves F1, Toggle flips it with toggleFixed, Delete clears it, and Type1 types 1 into
    // it.
    enum class Mark { Keep, Toggle, Delete, Type1 };
    struct Case
    {
        const char *name;
        int nendo;
        const char *column = "変更償却額";
        Mark mark = Mark::Keep;
        int protection = 0;
        // acts means the typed amount is what the Register leaves stored for the year.
        bool acts = true;
        bool leaveRow = true; // false: still typing when Register is pressed
    };
    const Case cases[] = {
        {"open current year", 2024},
        {"open current year, subsidy drawdown", 2024, "kin3"},
        {"fixed past year keeps its figures", 2022, "変更償却額", Mark::Keep, 0, false},
        {"fixed past year keeps its drawdown", 2022, "kin3", Mark::Keep, 0, false},
        {"past year opened by the toggle", 2022, "変更償却額", Mark::Toggle},
        {"past year opened by deleting the mark", 2021, "kin3", Mark::Delete},
        {"current year fixed by typing 1 is still recomputed", 2024, "変更償却額", Mark::Type1},
        {"fixed past year with protection off", 2022, "変更償却額", Mark::Keep, 1},
        {"row still in editing at Register", 2024, "変更償却額", Mark::Keep, 0, true, false},
        {"drawdown still in editing at Register", 2024, "kin3", Mark::Keep, 0, true, false},
    };
    // 12 345 yen, asserted to differ from the stored figure so that whether it acts can be seen.
    const Currency typed = Currency::fromYen(12345);
    int id = 0;
    for (const auto &c : cases) {
        // A fresh asset per case, numbered 1, 2, 3 and on, so no case sees another's year rows.
        addRegisteredAsset(++id);
        const StoredYear before = storedYears(id).at(c.nendo);
        const bool subsidy = QLatin1String(c.column) == QLatin1String("kin3");
        ASSERT_NE(subsidy ? before.drawdown : before.depreciation, typed);

        // Choice 1 so the past years are among the shown rows.
        m_ops->setListChoice(1);
        ASSERT_TRUE(goToYear(c.nendo)) << c.name;
        if (c.mark == Mark::Toggle)
            m_ops->toggleFixed();
        engine::Table &y = m_ops->yearRows();
        y.edit();
        if (c.mark == Mark::Delete)
            y.fieldByName("F1").clear();
        if (c.mark == Mark::Type1)
            y.fieldByName("F1").setAsInteger(1);
        y.fieldByName(c.column).setAsCurrency(typed);
        if (c.leaveRow) {
            y.next(); // leaving the row saves it
            EXPECT_EQ(y.state(), engine::DatasetState::Browse) << c.name;
            // The mark stored on leaving the row: unchanged for Keep, 1 for Type1, and 0 for
            // Toggle and Delete, both of which open the row.
            const int typedMark = c.mark == Mark::Keep ? before.f1 : c.mark == Mark::Type1 ? 1 : 0;
            EXPECT_EQ(storedYears(id).at(c.nendo).f1, typedMark) << c.name;
        }

        // In the last two cases the row is still in editing here, so the Register itself has to
        // save the typed amount.
        registerAsset(id, c.protection);
        const StoredYear after = storedYears(id).at(c.nendo);
        // Acting rows end with the typed amount; fixed past rows under protection 0 keep their
        // earlier figure.
        EXPECT_EQ(subsidy ? after.drawdown : after.depreciation, c.acts ? typed : (subsidy ? before.drawdown : before.depreciation))
            << c.name;
        // After the Register, years before 2024 are fixed and later ones open whatever mark was
        // typed, so Type1 on 2024 comes back 0.
        EXPECT_EQ(after.f1, c.nendo < 2024 ? 1 : 0) << c.name << ": past years fixed again";
        EXPECT_EQ(m_ops->mode(), AssetOperations::Mode::Browse);
    }
}

TEST_F(AssetYearRowsTest, JumpSavesATypedYearAmountAndShowsTheNewAssetsYears)
{
    addRegisteredAsset(1);
    addRegisteredAsset(2, QDate(2022, 4, 1));
    m_ops->assets().findKey({1});
    ASSERT_TRUE(goToYear(2024));
    m_ops->yearRows().edit();
    m_ops->yearRows().fieldByName("変更償却額").setAsCurrency(Currency::fromYen(777));
    // Jumping posts the pending year row before moving to asset 2.
    m_ops->jump(2);
    EXPECT_EQ(m_ops->yearRows().state(), engine::DatasetState::Browse);
    EXPECT_EQ(m_ops->yearRows().fieldByName("ID").asInteger(), 2);
    // Asset 2's rows start at its purchase year, 2022.
    EXPECT_EQ(shownYears().first(), 2022);
    engine::Query stored;
    stored.setDatabaseName(m_data);
    stored.setSql("Select 変更償却額 From daicyoB Where ID=1 and Nendo=2024");
    stored.open();
    EXPECT_EQ(stored.field(0).asCurrency(), Currency::fromYen(777));
}

TEST_F(AssetOperationsTest, JumpSavesThePendingEditAndLandsOnTheNumberOrTheNextHigher)
{
    for (const int id : {3, 7, 10})
        addAsset(id, QStringLiteral("資産%1").arg(id), QDate(2020, 4, 1), 100000, 5);
    m_ops->open();
    struct Case { int typed; int lands; };
    // IDs are 3, 7 and 10. A stored number is landed on; 5 goes to the next higher, 7; 0, 1 and -4
    // go to 3; 11, above every number, goes to the last, 10.
    const Case cases[] = {{7, 7}, {5, 7}, {1, 3}, {10, 10}, {0, 3}, {11, 10}, {-4, 3}};
    for (const auto &c : cases) {
        m_ops->jump(c.typed);
        EXPECT_EQ(m_ops->assets().fieldByName("ID").asInteger(), c.lands) << c.typed;
    }
    m_ops->jump(10);
    m_ops->assets().edit();
    m_ops->assets().fieldByName("購入価格").setAsCurrency(Currency::fromYen(123456));
    // The pending price edit on asset 10 is posted by the jump.
    m_ops->jump(3);
    EXPECT_EQ(m_ops->assets().state(), engine::DatasetState::Browse);
    EXPECT_EQ(m_ops->assets().fieldByName("ID").asInteger(), 3);
    engine::Query stored;
    stored.setDatabaseName(m_data);
    stored.setSql("Select 購入価格 From daicyoA Where ID=10");
    stored.open();
    EXPECT_EQ(stored.field(0).asCurrency(), Currency::fromYen(123456)) << "saved unchanged, not recalculated";
    // No year rows: the jump saves without calculating.
    EXPECT_EQ(count("daicyoB"), 0);
}

TEST_F(AssetOperationsTest, JumpOnAnEmptyTableStaysPut)
{
    m_ops->open();
    // With no rows there is nothing to land on, and the table stays empty.
    EXPECT_NO_THROW(m_ops->jump(5));
    EXPECT_TRUE(m_ops->assets().isEmpty());
}

TEST_F(AssetOperationsTest, SearchEditWritesTheResultRowBackIntoItsAsset)
{
    addAsset(1, "机", QDate(2020, 4, 1), 1000000, 8);
    addAsset(2, "椅子", QDate(2021, 4, 1), 300000, 5);
    addAsset(3, "棚", QDate(2019, 4, 1), 200000, 8);
    m_ops->open();
    m_ops->assets().findKey({3});
    m_ops->assets().edit(); // a pending edit of the shown asset is saved as it is
    m_ops->assets().fieldByName("bikou").setAsString("表示中の変更");

    AssetOperations::SearchCriteria criteria;
    criteria.name = "椅子";
    engine::Query result;
    // Searching by 椅子 finds only asset 2; the pending edit of asset 3 is stored by the time rows
    // are read back.
    m_ops->search(criteria, result);
    ASSERT_EQ(result.recordCount(), 1);
    // The result row is edited and posted in the query only; writeBack carries it into daicyoA.
    result.edit();
    result.fieldByName("品名").setAsString("椅子（改）");
    result.fieldByName("購入価格").setAsCurrency(Currency::fromYen(350000));
    result.fieldByName("廃棄日").setValue(QDate(2024, 5, 1));
    // A cleared SubID is written back like any other value.
    result.fieldByName("SubID").clear();
    result.post();
    m_ops->writeBack(result);

    engine::Table &a = m_ops->assets();
    EXPECT_EQ(a.state(), engine::DatasetState::Browse);
    EXPECT_EQ(a.fieldByName("ID").asInteger(), 2) << "the entry page follows the written asset";
    EXPECT_EQ(a.fieldByName("品名").asString(), QStringLiteral("椅子（改）"));
    EXPECT_EQ(a.fieldByName("購入価格").asCurrency(), Currency::fromYen(350000));
    EXPECT_EQ(a.fieldByName("廃棄日").asDateTime(), EncodeDate(2024, 5, 1));

    engine::Table stored;
    stored.setDatabaseName(m_data);
    stored.setTableName("daicyoA");
    stored.open();
    struct Row { int id; const char *name; qint64 price; const char *memo = ""; };
    // Asset 1 is untouched, asset 2 has the result's values, and asset 3 has the memo that was
    // pending.
    const Row rows[] = {{1, "机", 1000000}, {2, "椅子（改）", 350000}, {3, "棚", 200000, "表示中の変更"}};
    for (const auto &r : rows) {
        ASSERT_TRUE(stored.findKey({r.id}));
        EXPECT_EQ(stored.fieldByName("品名").asString(), QString::fromUtf8(r.name)) << r.id;
        EXPECT_EQ(stored.fieldByName("購入価格").asCurrency(), Currency::fromYen(r.price)) << r.id;
        EXPECT_EQ(stored.fieldByName("bikou").asString(), QString::fromUtf8(r.memo)) << r.id;
    }
    EXPECT_EQ(stored.recordCount(), 3);
    EXPECT_EQ(count("daicyoB"), 0) << "no recalculation";

    // A result row whose asset has gone meanwhile brings nothing back.
    a.findKey({2});
    m_dialogs.answer(DialogButton::Yes);
    ASSERT_TRUE(m_ops->deleteAsset());
    // The outdated row is neither written nor brought back as a new asset: daicyoA keeps only 1
    // and 3.
    EXPECT_NO_THROW(m_ops->writeBack(result));
    EXPECT_EQ(count("daicyoA"), 2);
}

} // namespace
} // namespace qpn
