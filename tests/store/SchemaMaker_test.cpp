/*
 * Tests SchemaMaker, which creates the header table in a register's base folder and the data
 * tables in its data folder, and upgrades older layouts in place. Each test builds a
 * RegisterFolder and runs the makers through makeAll with scripted dialog answers. It then
 * inspects the result with the StoreFixture helpers, which render rows as pipe-joined text with
 * "null" for empty fields. In these tests the account question appears when the account table is
 * empty and not otherwise. appliedSteps lists the upgrade steps that ran, so a repeat run must
 * report none.
 */
#include "tests/store/StoreFixture.h"
#include "tests/support/SupportPrinters.h"

#include "engine/EngineError.h"
#include "engine/Table.h"
#include "store/MissingTableRefused.h"
#include "store/SchemaMaker.h"
#include "lib/ShownNotices.h"
#include "store/SchemaScripts.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace qpn;
using namespace qpn::test;
using engine::FieldType;

namespace {

// The shown dialog is compared with this exact text, including the \n\r pair, so any change to the
// question must be made here too.
const QString AccountQuestion = QStringLiteral(
    "社会福祉法人の場合は はい[Y] を選択してください。それ以外の学校法人・公益法人等は いいえ[N] "
    "を選んでください。\n\r科目区分は後で修正が出来ます。");

// Runs both makers as start-up does, answering the account question with `answer`.
QList<ScriptedDialogs::Shown> makeAll(const RegisterFolder &folder, QList<DialogButton> answers,
                                      QList<int> *steps = nullptr)
{
    // ScopedDialogs routes the makers' dialogs to these scripted answers while scope lives; an
    // empty answer list behaves as a closed dialog, as the "closed" case below shows.
    ScriptedDialogs dialogs(std::move(answers));
    const ScopedDialogs scope(dialogs);
    ShownNotices schemaNotices;
    SchemaMaker maker(schemaNotices);
    maker.MakeHeadM(folder.base());
    maker.MakeTBL(folder.data());
    // steps is read after both calls, so it covers the header and the data tables together.
    if (steps)
        *steps = maker.appliedSteps();
    return dialogs.shown();
}

// Appends one "|null" per added column to each row, which is how an upgraded row shows columns it
// never had: withNulls({"1|ああああ"}, 2) gives {"1|ああああ|null|null"}.
QStringList withNulls(QStringList rows, int count)
{
    for (QString &row : rows)
        row += QStringLiteral("|null").repeated(count);
    return rows;
}

} // namespace

TEST(SchemaMaker, HeaderTableHasItsColumnsAndNoKey)
{
    const RegisterFolder folder;
    makeAll(folder, {DialogButton::Yes});

    const engine::TableSchema schema = SchemaOf(folder.base(), QStringLiteral("HeadM"));
    // The header has neither key nor index and lives only in the base folder, hence no HeadM.DAT
    // among the data files.
    EXPECT_EQ(schema.columns.size(), 33);
    EXPECT_TRUE(schema.primaryKey.isEmpty());
    EXPECT_TRUE(schema.indexes.isEmpty());
    EXPECT_EQ(schema.language, QStringLiteral("ANSI Standard"));
    EXPECT_EQ(schema.sort, QStringLiteral("Default Order"));
    EXPECT_FALSE(QFile::exists(folder.data() + QStringLiteral("/HeadM.DAT")));

    // Size is compared only for Char columns; the others keep the default 0, which is never
    // checked.
    struct Column { const char *name; FieldType type; int size = 0; };
    const Column columns[] = {
        {"meisyou", FieldType::Char, 50},  {"jyuusyo", FieldType::Char, 34},
        {"KisyuDate", FieldType::Date},    {"KimatuDate", FieldType::Date},
        {"Password", FieldType::Char, 10}, {"PathName2", FieldType::Char, 100},
        {"PM1", FieldType::Integer},       {"PM10", FieldType::Integer},
        {"年度", FieldType::Integer},      {"職印５", FieldType::Char, 6},
        // The declarant of the depreciable-asset return, added by an upgrade step.
        {"法人番号", FieldType::Char, 13}, {"事業開始年月", FieldType::Date},
    };
    for (const Column &c : columns) {
        const engine::ColumnDef *def = schema.column(QString::fromUtf8(c.name));
        ASSERT_NE(def, nullptr) << c.name;
        EXPECT_EQ(def->type, c.type) << c.name;
        if (c.type == FieldType::Char) {
            EXPECT_EQ(def->size, c.size) << c.name;
        }
    }
}

TEST(SchemaMaker, EmptyFolderGetsEveryTableWithItsKey)
{
    const RegisterFolder folder;
    makeAll(folder, {DialogButton::Yes});

    // compress defaults to true; only daicyoA and daicyoB are expected without key compression.
    struct Expected { const char *table; int columns; QStringList key; bool compress = true; };
    const Expected tables[] = {
        {"Bumon", 5, {"ID"}},
        {"daicyoA", 62, {"ID"}, false},
        {"daicyoB", 25, {"ID", "Sub"}, false},
        {"kamoku", 4, {"ID"}},
        {"Master1", 2, {"ID"}},
        {"Master2", 2, {"ID"}},
        {"Master3", 2, {"ID"}},
        {"Ukeire", 2, {"ID"}},
        {"Regist", 21, {"ID"}},
        {"kyoten", 4, {"kyotenID"}},
        {"Sinkoku", 22, {"年度", "区分", "行"}},
    };
    for (const Expected &e : tables) {
        const engine::TableSchema schema = SchemaOf(folder.data(), QString::fromUtf8(e.table));
        EXPECT_EQ(schema.columns.size(), e.columns) << e.table;
        EXPECT_EQ(schema.primaryKey, e.key) << e.table;
        EXPECT_EQ(schema.compressKey, e.compress) << e.table;
        EXPECT_EQ(schema.userMajorVersion, 1) << e.table;
        EXPECT_EQ(schema.language, QStringLiteral("ANSI Standard")) << e.table;
        EXPECT_EQ(schema.sort, QStringLiteral("Default Order")) << e.table;
    }
    // Eleven of the twelve files are the tables listed above; the twelfth is checked by name
    // below.
    QStringList files = QDir(folder.data()).entryList({QStringLiteral("*.DAT")}, QDir::Files, QDir::Name);
    // The data tables and the change log.
    EXPECT_EQ(files.size(), 12) << files.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(files.contains(QStringLiteral("Rireki.DAT")));

    const engine::TableSchema years = SchemaOf(folder.data(), QStringLiteral("daicyoB"));
    // daicyoB has exactly one secondary index, NendoInx over ID and Nendo, besides its ID and Sub
    // key.
    ASSERT_EQ(years.indexes.size(), 1);
    EXPECT_EQ(years.indexes.first().name, QStringLiteral("NendoInx"));
    EXPECT_EQ(years.indexes.first().fields, (QStringList{"ID", "Nendo"}));

    // Master names are the table's own; the name columns of the masters follow them.
    EXPECT_EQ(ColumnNamesOf(folder.data(), QStringLiteral("Master2")), (QStringList{"ID", "Master2"}));
    // ColumnsOf gives names with SQL types, so this also fixes kubun and 償却資産区分 as SMALLINT in a
    // fresh register.
    EXPECT_EQ(ColumnsOf(folder.data(), QStringLiteral("kamoku")),
              (QStringList{"ID SMALLINT", "kamokumei CHAR(30)", "kubun SMALLINT", "償却資産区分 SMALLINT"}));
}

TEST(SchemaMaker, ColumnSizesAreCp932Bytes)
{
    const RegisterFolder folder;
    makeAll(folder, {DialogButton::Yes});
    const QStringList fields = {QStringLiteral("ID"), QStringLiteral("品名")};

    // The rejected row differs only by one more repeat of the same character: 20 fit, 21 make the
    // engine throw, and the failed append leaves the first row alone in the table.
    AppendRow(folder.data(), QStringLiteral("daicyoA"), fields, {1, QString(20, QChar(0x6A5F))});
    EXPECT_THROW(AppendRow(folder.data(), QStringLiteral("daicyoA"), fields, {2, QString(21, QChar(0x6A5F))}),
                 engine::EngineError);
    EXPECT_EQ(RowsOf(folder.data(), QStringLiteral("daicyoA")).size(), 1);
}

TEST(SchemaMaker, AccountQuestionPicksTheList)
{
    // Each row is ID|name followed by two nulls, which fills the four kamoku columns.
    const QStringList socialWelfare = {
        "100|基本財産・建物|null|null",   "110|基本財産・土地|null|null", "120|基本財産・特定預金|null|null",
        "210|建物|null|null",             "220|構築物|null|null",         "230|機械及び装置|null|null",
        "240|車輌運搬具|null|null",       "250|器具及び備品|null|null",   "260|無形固定資産|null|null",
        "300|消耗備品|null|null",
    };
    const QStringList school = {
        "100|土地|null|null",         "110|建物|null|null", "120|構築物|null|null", "130|教育機器備品|null|null",
        "140|その他機器備品|null|null", "150|図書|null|null", "160|車輌|null|null",   "300|消耗備品|null|null",
    };
    struct Case { const char *name; QList<DialogButton> answers; QStringList accounts; };
    // Only Yes gives the social-welfare list; No, Cancel and a closed dialog all fall back to the
    // school list.
    const Case cases[] = {
        {"yes", {DialogButton::Yes}, socialWelfare},
        {"no", {DialogButton::No}, school},
        {"cancel", {DialogButton::Cancel}, school},
        {"closed", {}, school},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const RegisterFolder folder;
        const auto shown = makeAll(folder, c.answers);

        // Whatever the answer, exactly one dialog appears: the account question as a warning with
        // Yes, No and Cancel.
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown.first().kind, DialogKind::Warning);
        EXPECT_EQ(shown.first().text, AccountQuestion);
        EXPECT_EQ(shown.first().buttons,
                  (QList<DialogButton>{DialogButton::Yes, DialogButton::No, DialogButton::Cancel}));
        EXPECT_EQ(RowsOf(folder.data(), QStringLiteral("kamoku")), c.accounts);
        // Departments and suppliers get the same three seed rows regardless of the answer.
        EXPECT_EQ(RowsOf(folder.data(), QStringLiteral("Bumon")),
                  (QStringList{"1|ああああ|null|null|null", "2|いいいい|null|null|null", "3|ううううう|null|null|null"}));
        EXPECT_EQ(RowsOf(folder.data(), QStringLiteral("Ukeire")),
                  (QStringList{"1|ああああ", "2|いいいい", "3|ううううう"}));
    }
}

TEST(SchemaMaker, SecondRunChangesNothingAndAsksNothing)
{
    const RegisterFolder folder;
    makeAll(folder, {DialogButton::No});
    // A header row added between runs is part of the snapshot, so the second run must leave it
    // untouched as well.
    AppendRow(folder.base(), QStringLiteral("HeadM"), {QStringLiteral("meisyou")}, {QStringLiteral("法人")});
    const QStringList before = Snapshot(folder.data()) + RowsOf(folder.base(), QStringLiteral("HeadM"));

    // Starting from -1 makes the check prove that appliedSteps overwrote the list with an empty
    // one.
    QList<int> steps = {-1};
    EXPECT_TRUE(makeAll(folder, {}, &steps).isEmpty());
    EXPECT_TRUE(steps.isEmpty());
    EXPECT_EQ(Snapshot(folder.data()) + RowsOf(folder.base(), QStringLiteral("HeadM")), before);
}

TEST(SchemaMaker, UpgradesOlderLayoutsKeepingTheirRows)
{
    struct Case { const char *name; Layout layout; QList<int> steps; };
    // Steps are listed in the order applied, with 19 first in every case: "oldest" then runs steps
    // 1 to 18, while "yearTableWithoutIndex" needs only 13 to 18.
    const Case cases[] = {
        {"oldest", {38, 20, false, false}, {19, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}},
        {"classificationsButNoPartialDisposal", {43, 20, false, false}, {19, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}},
        {"onlyLocationsMissing", {54, 25, true, false}, {19, 11, 12, 13, 14, 15, 16, 17, 18}},
        {"yearTableBehind", {55, 20, true, true}, {19, 5, 8, 13, 14, 15, 16, 17, 18}},
        {"yearTableWithoutIndex", {55, 25, true, true, false}, {19, 13, 14, 15, 16, 17, 18}},
    };
    // The fresh register is the reference that every upgraded folder must match column for column.
    const RegisterFolder fresh;
    makeAll(fresh, {DialogButton::Yes});

    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const RegisterFolder folder;
        CreateLayout(folder.data(), c.layout);
        QMap<QString, QStringList> before;
        QMap<QString, int> oldColumns;
        // Row texts and column counts are taken before the upgrade, so afterwards each row can be
        // compared with one null per added column.
        for (const QString &table : QStringList{"daicyoA", "daicyoB", "kamoku", "Bumon", "Ukeire"}) {
            before[table] = RowsOf(folder.data(), table);
            oldColumns[table] = ColumnNamesOf(folder.data(), table).size();
        }

        QList<int> steps;
        // With rows already in every list, no account question is shown, so the answer list can
        // stay empty.
        EXPECT_TRUE(makeAll(folder, {}, &steps).isEmpty()); // every list holds rows
        EXPECT_EQ(steps, c.steps);

        // Names are compared for every data table, but names with types only for daicyoA and
        // daicyoB; the types in kamoku and Bumon depend on the layout, as checked next.
        for (const QString &table : DataTableNames())
            EXPECT_EQ(ColumnNamesOf(folder.data(), table), ColumnNamesOf(fresh.data(), table)) << table.toStdString();
        for (const QString &table : QStringList{"daicyoA", "daicyoB"})
            EXPECT_EQ(ColumnsOf(folder.data(), table), ColumnsOf(fresh.data(), table)) << table.toStdString();
        const engine::TableSchema kamoku = SchemaOf(folder.data(), QStringLiteral("kamoku"));
        const engine::TableSchema bumon = SchemaOf(folder.data(), QStringLiteral("Bumon"));
        // kubun is SMALLINT when the layout's kamokuKubun flag is set and INTEGER otherwise;
        // kyoten_ID follows bumonKyoten in the same way.
        EXPECT_EQ(kamoku.column(QStringLiteral("kubun"))->type,
                  c.layout.kamokuKubun ? FieldType::SmallInt : FieldType::Integer);
        EXPECT_EQ(bumon.column(QStringLiteral("kyoten_ID"))->type,
                  c.layout.bumonKyoten ? FieldType::SmallInt : FieldType::Integer);

        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            const int added = ColumnNamesOf(folder.data(), it.key()).size() - oldColumns[it.key()];
            EXPECT_EQ(RowsOf(folder.data(), it.key()), withNulls(it.value(), added)) << it.key().toStdString();
        }
        const engine::TableSchema years = SchemaOf(folder.data(), QStringLiteral("daicyoB"));
        ASSERT_EQ(years.indexes.size(), 1);
        EXPECT_EQ(years.indexes.first().name, QStringLiteral("NendoInx"));
        EXPECT_EQ(years.indexes.first().fields, (QStringList{"ID", "Nendo"}));

        // A repeat run over the upgraded folder must apply no step.
        QList<int> again = {-1};
        makeAll(folder, {}, &again);
        EXPECT_TRUE(again.isEmpty());
    }
}

TEST(SchemaMaker, AnOlderHeaderGetsTheDeclarantColumnsKeepingItsRow)
{
    const RegisterFolder folder;
    // The script's header lacks six columns; the upgrade appends them after the first 27, reaching
    // the 33 a fresh header has.
    ExecSql(folder.base(), HeadMScript());
    AppendRow(folder.base(), QStringLiteral("HeadM"), {QStringLiteral("meisyou"), QStringLiteral("jyuusyo")},
              {QStringLiteral("法人"), QStringLiteral("東京都千代田区")});
    const QStringList before = RowsOf(folder.base(), QStringLiteral("HeadM"));

    QList<int> steps;
    // Yes answers the account question, because the data folder is still empty at this point.
    makeAll(folder, {DialogButton::Yes}, &steps);
    ASSERT_FALSE(steps.isEmpty());
    EXPECT_EQ(steps.first(), 19);
    EXPECT_EQ(RowsOf(folder.base(), QStringLiteral("HeadM")), withNulls(before, 6));
    EXPECT_EQ(ColumnNamesOf(folder.base(), QStringLiteral("HeadM")).mid(27),
              (QStringList{"代表者", "法人番号", "事業種目", "事業開始年月", "担当者", "担当者電話"}));
}

TEST(SchemaMaker, SeedsOnlyTheEmptyLists)
{
    struct Case { const char *name; bool accounts; bool departments; bool suppliers; };
    const Case cases[] = {
        {"accountsKeptDepartmentsSeeded", true, false, true},
        {"deletedAccountsAreAskedForAgain", false, true, true},
        {"suppliersOnly", true, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const RegisterFolder folder;
        makeAll(folder, {DialogButton::Yes});
        // When keep is true, the list is left with one row whose only set field is ID 7; when
        // false, it stays empty for the second run to seed.
        struct List { QString table; bool keep; };
        const List lists[] = {
            {QStringLiteral("kamoku"), c.accounts},
            {QStringLiteral("Bumon"), c.departments},
            {QStringLiteral("Ukeire"), c.suppliers},
        };
        for (const List &list : lists) {
            engine::Table t;
            t.setDatabaseName(folder.data());
            t.setTableName(list.table);
            t.emptyTable();
            if (list.keep)
                AppendRow(folder.data(), list.table, {QStringLiteral("ID")}, {7});
        }

        // The second run answers No, and the question appears only in the case where kamoku was
        // emptied.
        const auto shown = makeAll(folder, {DialogButton::No});
        EXPECT_EQ(shown.size(), c.accounts ? 0 : 1);
        for (const List &list : lists) {
            const QStringList rows = RowsOf(folder.data(), list.table);
            if (list.keep) {
                ASSERT_EQ(rows.size(), 1) << list.table.toStdString();
                EXPECT_TRUE(rows.first().startsWith(QStringLiteral("7|null"))) << rows.first().toStdString();
            } else {
                // Emptied lists are seeded again: eight accounts from the school list for the No
                // answer, and three rows each for departments and suppliers.
                EXPECT_EQ(rows.size(), list.table == QStringLiteral("kamoku") ? 8 : 3) << list.table.toStdString();
            }
        }
    }
}

TEST(SchemaMaker, EngineFailureReachesTheCaller)
{
    const RegisterFolder folder;
    // A file of 4096 'x' bytes under the account table's name is something the engine cannot open
    // as a table.
    QFile foreign(folder.data() + QStringLiteral("/kamoku.DAT"));
    ASSERT_TRUE(foreign.open(QIODevice::WriteOnly));
    foreign.write(QByteArray(4096, 'x'));
    foreign.close();

    ScriptedDialogs dialogs;
    const ScopedDialogs scope(dialogs);
    ShownNotices schemaNotices;
    SchemaMaker maker(schemaNotices);
    try {
        // MakeTBL runs here without the header. Its error must name the table and arrive before
        // any dialog, which the empty shown list checks.
        maker.MakeTBL(folder.data());
        FAIL() << "a foreign kamoku.DAT was accepted";
    } catch (const engine::EngineError &error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("kamoku"))) << error.message().toStdString();
    }
    EXPECT_TRUE(dialogs.shown().isEmpty());
}

// A register whose asset table was deleted while the year table still holds
// rows: the table is not silently recreated empty.
TEST(SchemaMaker, AMissingTableBesideRowsIsCreatedOnlyWhenAllowed)
{
    using Policy = SchemaMaker::MissingTables;
    // created says whether daicyoA.DAT must exist after MakeTBL; when it must not, a
    // MissingTableRefused carries the message checked below.
    struct Case { const char *name; Policy policy; QList<DialogButton> answers; bool created; };
    const Case cases[] = {
        {"asked, Yes", Policy::Ask, {DialogButton::Yes}, true},
        {"asked, No", Policy::Ask, {DialogButton::No}, false},
        {"refused (qpn init)", Policy::Refuse, {}, false},
        {"created (qpn init --create-missing)", Policy::Create, {}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const RegisterFolder folder;
        makeAll(folder, {DialogButton::Yes});
        {
            engine::Table years;
            years.setDatabaseName(folder.data());
            years.setTableName(QStringLiteral("daicyoB"));
            years.open();
            years.append();
            years.fieldByName(QStringLiteral("ID")).setAsInteger(1);
            years.fieldByName(QStringLiteral("Sub")).setAsInteger(0);
            years.post();
        }
        const QString file = folder.data() + QStringLiteral("/daicyoA.DAT");
        // Only the asset table's file is removed, so daicyoA is missing while daicyoB still holds
        // its row.
        ASSERT_TRUE(QFile::remove(file));

        ScriptedDialogs dialogs(c.answers);
        const ScopedDialogs scope(dialogs);
        ShownNotices schemaNotices;
        SchemaMaker maker(schemaNotices);
        // Ask shows a question and creates the table only on Yes; Refuse throws without asking;
        // Create recreates the table without a dialog.
        maker.setMissingTables(c.policy);
        QString refusal;
        try {
            maker.MakeTBL(folder.data());
        } catch (const MissingTableRefused &refused) {
            refusal = refused.message();
        }
        EXPECT_EQ(QFile::exists(file), c.created);
        // An empty refusal means no MissingTableRefused was thrown.
        EXPECT_EQ(refusal.isEmpty(), c.created);
        if (!c.created) {
            EXPECT_EQ(refusal, QDir::toNativeSeparators(file) + QStringLiteral("が見つかりません。"));
        }
        // Only Ask shows a dialog, and its text is the refusal message followed by the question.
        if (c.policy == Policy::Ask) {
            ASSERT_EQ(dialogs.shown().size(), 1);
            EXPECT_EQ(dialogs.shown().first().text,
                      QDir::toNativeSeparators(file) + QStringLiteral("が見つかりません。空のテーブルを作成して続けますか？"));
        } else {
            EXPECT_TRUE(dialogs.shown().isEmpty());
        }
    }
}
