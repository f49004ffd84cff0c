/*
 * Tests OldDataConversion, which brings an old installation written by WriteOldInstallation into
 * the register after a confirmation question. It either keeps the old asset numbers or gives new
 * ones. The Conversion fixture sets the fiscal year and subsidy options through AppOptions. Its
 * convert runs one conversion with scripted answers and maps the outcome, or a thrown Error, onto
 * Ended, showing the error as the form would. Tests read back daicyoA, daicyoB, HeadM and the
 * change log. They compare data-folder snapshots to show that a declined question, a refusal, a
 * number clash, a failed check or a killed process leaves the register data as it was.
 */
#include "tests/store/ParadoxFixture.h"
#include "tests/store/StoreFixture.h"
#include "tests/support/SupportPrinters.h"

#include "engine/Database.h"
#include "engine/Field.h"
#include "engine/Session.h"
#include "engine/Table.h"
#include "lib/AppOptions.h"
#include "lib/Currency.h"
#include "lib/ShowFailure.h"
#include "lib/ShownNotices.h"
#include "store/ChangeLog.h"
#include "store/OldDataConversion.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace qpn;
using namespace qpn::test;

namespace {

// The question the conversion asks first, brackets included.
const QString Confirmation = QStringLiteral("「データ変換を実行してもよいですか？」");

// How a run ended, as the conversion form sees it: a stop is an Error it shows.
enum class Ended { Converted, Declined, Refused, Failed };

// A register with fiscal year 2006 from 1 April and one asset of its own, and
// an old installation beside it.
class Conversion : public ::testing::Test
{
protected:
    // Asset 77 exists only in the register, and no expected asset list after a conversion contains
    // it, so conversion replaces the register's assets. DownToZero is the value the old
    // installation's subsidy option is expected to replace.
    void SetUp() override
    {
        MakeRegister(m_register);
        AppendRow(m_register.data(), QStringLiteral("daicyoA"), {QStringLiteral("ID"), QStringLiteral("品名")},
                  {77, QStringLiteral("今の資産")});
        AppOptions().setFiscalStart(EncodeDate(2006, 4, 1));
        AppOptions().FiscalEnd = EncodeDate(2007, 3, 31);
        AppOptions().SubsidyResidual = SubsidyResidualChoice::DownToZero;
        m_old = m_dir.filePath(QStringLiteral("ほどほど固定資産台帳"));
    }

    // The ScopedDialogs scope sends dialogs to the scripted answers only while convert runs, so
    // the shown boxes are copied out before returning. ShowFailure adds the error text as the last
    // box shown, which later tests compare with m_message.
    Ended convert(OldDataConversion::Numbering numbering, QList<DialogButton> answers,
                  ScriptedDialogs *shown = nullptr)
    {
        ScriptedDialogs dialogs(std::move(answers));
        const ScopedDialogs scope(dialogs);
        engine::Database data(engine::Session::defaultSession(), QString(), m_register.data());
        ShownNotices notices;
        OldDataConversion conversion(data, m_register.base(), notices);
        Ended ended = Ended::Failed;
        m_message.clear();
        try {
            ended = conversion.run(m_old, numbering) == OldDataConversion::Outcome::Converted ? Ended::Converted
                                                                                               : Ended::Declined;
        } catch (const Error &error) {
            ShowFailure(error);
            m_message = error.message();
            // Only an Error of kind Refusal counts as Refused; every other Error is Failed.
            ended = error.kind() == Error::Kind::Refusal ? Ended::Refused : Ended::Failed;
        }
        if (shown)
            *shown = dialogs;
        return ended;
    }

    // "ID|品名|数量|yobi3_ID|houhou_ID" per asset in key order, one line each.
    QString assets() const
    {
        engine::Table table;
        table.setDatabaseName(m_register.data());
        table.setTableName(QStringLiteral("daicyoA"));
        table.open();
        QStringList rows;
        for (table.first(); !table.eof(); table.next()) {
            QStringList values;
            for (const char *name : {"ID", "品名", "数量", "yobi3_ID", "houhou_ID"})
                values << table.fieldByName(QString::fromUtf8(name)).asString();
            rows << values.join(QLatin1Char('|'));
        }
        return rows.join(QLatin1Char('\n'));
    }

    // HeadM lives in the base folder, outside the data folder. Data snapshots do not cover it, so
    // PM3 is read separately here.
    int pm3() const
    {
        engine::Table head;
        head.setDatabaseName(m_register.base());
        head.setTableName(QStringLiteral("HeadM"));
        head.open();
        head.first();
        return head.fieldByName(QStringLiteral("PM3")).asInteger();
    }

    RegisterFolder m_register;
    QTemporaryDir m_dir;
    QString m_old;
    QString m_message;
};

TEST_F(Conversion, NumbersAreKeptOrGivenAgainInTheOldTablesOrder)
{
    // The old table delivers its rows in key order: "10" before "2".
    const std::vector<OldAsset> old = {{QStringLiteral("1"), QStringLiteral("一")},
                                       {QStringLiteral("10"), QStringLiteral("十")},
                                       {QStringLiteral("2"), QStringLiteral("二")}};
    // The last argument is the old installation's subsidy option, read back at the end of the
    // loop.
    WriteOldInstallation(m_old, old, 2);
    struct Case { OldDataConversion::Numbering numbering; const char *assets; };
    const Case cases[] = {
        {OldDataConversion::KeepNumbers, "1|一|1|0|0\n2|二|1|0|0\n10|十|1|0|0"},
        {OldDataConversion::Renumber, "1|一|1|0|0\n2|十|1|0|0\n3|二|1|0|0"},
    };
    // The same register is converted twice. The second run again yields just the old assets, not a
    // doubled list.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.numbering);
        ScriptedDialogs dialogs;
        ASSERT_EQ(convert(c.numbering, {DialogButton::Yes}, &dialogs), Ended::Converted)
            << m_message.toStdString();
        ASSERT_EQ(dialogs.shown().size(), 1);
        EXPECT_EQ(dialogs.shown().first().text, Confirmation);
        EXPECT_EQ(assets(), QString::fromUtf8(c.assets));
        EXPECT_EQ(RowsOf(m_register.data(), QStringLiteral("kamoku")),
                  (QStringList{"210|建物|null|null", "250|器具及び備品|null|null"}));
        EXPECT_EQ(RowsOf(m_register.data(), QStringLiteral("Bumon")), (QStringList{"1|本部|null|null|null"}));
        EXPECT_EQ(RowsOf(m_register.data(), QStringLiteral("Ukeire")), (QStringList{"2|㈱備品商会"}));
        // The old option, 2, has replaced the DownToZero value set in SetUp.
        EXPECT_EQ(ItemIndex(AppOptions().SubsidyResidual), 2);
    }
}

TEST_F(Conversion, TheCurrentYearOpensWithTheOldOpeningValue)
{
    // One old asset with purchase price 100000 and opening value 43210.
    WriteOldInstallation(m_old, {{QStringLiteral("5"), QStringLiteral("机"), 1, 100000, 43210}});
    ASSERT_EQ(convert(OldDataConversion::KeepNumbers, {DialogButton::Yes}), Ended::Converted);
    engine::Table table;
    table.setDatabaseName(m_register.data());
    table.setTableName(QStringLiteral("daicyoA"));
    table.open();
    ASSERT_TRUE(table.findKey({5}));
    EXPECT_EQ(table.fieldByName(QStringLiteral("期首簿価")).asCurrency(), Currency::fromYen(43210));
    EXPECT_EQ(table.fieldByName(QStringLiteral("購入価格")).asCurrency(), Currency::fromYen(100000));
    EXPECT_EQ(table.fieldByName(QStringLiteral("yobi1_ID")).asInteger(), 2);
    // Every year from the purchase (fiscal 2001); the year before the current
    // one closes at the old opening value and the current year opens with it.
    const QStringList years = RowsOf(m_register.data(), QStringLiteral("daicyoB"));
    // Counting from the 2001 purchase at index 0, index 4 is fiscal 2005 and index 5 is fiscal
    // 2006.
    ASSERT_GE(years.size(), 6);
    // Amounts appear in the rows as yen times 10000 with a u suffix: 43210 yen is 432100000u. The
    // 2005 row closes at the old opening value. The 2006 row opens with it and closes at
    // 332100000u, 10000 yen lower.
    EXPECT_TRUE(years.at(4).startsWith(QStringLiteral("5|4|2005|600000000u|432100000u|"))) << years.at(4).toStdString();
    EXPECT_TRUE(years.at(5).startsWith(QStringLiteral("5|5|2006|432100000u|332100000u|"))) << years.at(5).toStdString();
}

TEST_F(Conversion, MarksTheOneYenMemorandumAndRecodesTheMethods)
{
    // The expected string pairs the old third fields 0 to 4 with houhou_ID 2, 0, 1, 3 and 3.
    const std::vector<OldAsset> old = {
        {QStringLiteral("1"), QStringLiteral("a"), 0, 100000, 1},   {QStringLiteral("2"), QStringLiteral("b"), 1, 100000, 0},
        {QStringLiteral("3"), QStringLiteral("c"), 2, 100000, 2},   {QStringLiteral("4"), QStringLiteral("d"), 3, 100000, 1.5},
        {QStringLiteral("5"), QStringLiteral("e"), 4, 100000, 500},
    };
    WriteOldInstallation(m_old, old);
    // Both numberings give the same string because IDs 1 to 5 are already in key order.
    for (const auto numbering : {OldDataConversion::KeepNumbers, OldDataConversion::Renumber}) {
        SCOPED_TRACE(numbering);
        ASSERT_EQ(convert(numbering, {DialogButton::Yes}), Ended::Converted)
            << m_message.toStdString();
        // The straight-line pass writes its own memorandum flag (0 for b).
        EXPECT_EQ(assets(), QStringLiteral("1|a|1|1|2\n2|b|1|0|0\n3|c|1||1\n4|d|1|1|3\n5|e|1||3"));
    }
}

TEST_F(Conversion, NoAnswerChangesNothingButTheSubsidyOption)
{
    WriteOldInstallation(m_old, {{QStringLiteral("1")}}, 1);
    const QStringList before = Snapshot(m_register.data());
    EXPECT_EQ(convert(OldDataConversion::KeepNumbers, {DialogButton::No}), Ended::Declined);
    EXPECT_EQ(Snapshot(m_register.data()), before);
    // Even after the question is declined, PM3 holds the old value 1, so the option is written
    // regardless of the answer.
    EXPECT_EQ(pm3(), 1);
}

TEST_F(Conversion, OldNumbersThatClashLeaveTheRegisterAsItWas)
{
    struct Case { const char *name; QString second; const char *reason; };
    const Case cases[] = {
        {"same number", QStringLiteral("002"), "Duplicate key"},
        {"no number", QStringLiteral("A-2"), "not a valid number"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // "0002" and "002" both read as 2, so row 2 clashes; "A-2" cannot be read as a number. Row
        // 2 is the one reported in both cases.
        WriteOldInstallation(m_old, {{QStringLiteral("0002")}, {c.second}, {QStringLiteral("3")}});
        const QStringList before = Snapshot(m_register.data());
        ScriptedDialogs dialogs;
        EXPECT_EQ(convert(OldDataConversion::KeepNumbers, {DialogButton::Yes}, &dialogs),
                  Ended::Failed);
        EXPECT_TRUE(m_message.startsWith(QStringLiteral("旧データ daicyo.DB の 2 行目、項目 ID: ")))
            << m_message.toStdString();
        EXPECT_TRUE(m_message.contains(QString::fromUtf8(c.reason))) << m_message.toStdString();
        EXPECT_TRUE(m_message.endsWith(QStringLiteral("データ変換を中止しました。現在のデータは変換前のままです。")));
        // ShowFailure made the error text the last box shown.
        EXPECT_EQ(dialogs.shown().last().text, m_message);
        EXPECT_EQ(Snapshot(m_register.data()), before);
    }
    // Renumbering converts the same data.
    ASSERT_EQ(convert(OldDataConversion::Renumber, {DialogButton::Yes}), Ended::Converted);
    EXPECT_EQ(assets().count(QLatin1Char('\n')), 2);
}

TEST_F(Conversion, IsOneRunInTheChangeLogClosedOnlyWithItsCommit)
{
    WriteOldInstallation(m_old, {{QStringLiteral("0002")}, {QStringLiteral("002")}, {QStringLiteral("3")}});
    // "column:after" of the opening and closing entries a conversion adds,
    // then whether it logged assets.
    const auto run = [&](OldDataConversion::Numbering numbering) {
        // Entries from earlier runs are skipped, so only this run's entries are examined.
        const size_t before = store::ReadChangeLog(m_register.data(), {}).size();
        convert(numbering, {DialogButton::Yes});
        const auto entries = store::ReadChangeLog(m_register.data(), {});
        QStringList out;
        int assetEntries = 0;
        // Entries with no table are the run's opening and closing markers; daicyoA entries are
        // counted, not listed.
        for (size_t i = before; i < entries.size(); ++i) {
            if (entries[i].table == QStringLiteral("daicyoA"))
                ++assetEntries;
            else if (entries[i].table.isEmpty())
                out << entries[i].column + u':' + entries[i].after;
        }
        out << (assetEntries > 0 ? QStringLiteral("assets logged") : QStringLiteral("no asset logged"));
        return out;
    };
    // The opening entry records the old folder with native separators.
    const QString folder = QDir::toNativeSeparators(m_old);
    // Stopped by the clash: the opening entry, saved with the subsidy option, and nothing else.
    EXPECT_EQ(run(OldDataConversion::KeepNumbers), (QStringList{"開始:" + folder, "no asset logged"}));
    // Converted: the assets, then the closing entry in the same commit.
    EXPECT_EQ(run(OldDataConversion::Renumber),
              (QStringList{"開始:" + folder, "終了:3 件の資産を変換しました。", "assets logged"}));
    // The whole log, including the failed run's lone opening entry, must still verify.
    EXPECT_TRUE(store::VerifyChangeLog(m_register.data()).ok);
}

TEST_F(Conversion, MissingHeadOrDataFolderStops)
{
    WriteOldInstallation(m_old, {{QStringLiteral("1")}}, 2);
    const QStringList before = Snapshot(m_register.data());
    // Without daicyo.DB the run is refused before the confirmation question, so the refusal is the
    // only box shown.
    ASSERT_TRUE(QFile::remove(m_old + QStringLiteral("/Data/daicyo.DB")));
    ScriptedDialogs dialogs;
    EXPECT_EQ(convert(OldDataConversion::KeepNumbers, {DialogButton::Yes}, &dialogs),
              Ended::Refused);
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown().first().text, QStringLiteral("データパス名が正しくないので中断します。"));
    // The subsidy option from the old installation is written even though the run is refused.
    EXPECT_EQ(pm3(), 2);

    ASSERT_TRUE(QFile::remove(m_old + QStringLiteral("/Head.DB")));
    // dialogs is overwritten by this run, so the size counts only the second run's boxes.
    EXPECT_EQ(convert(OldDataConversion::KeepNumbers, {DialogButton::Yes}, &dialogs), Ended::Refused);
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_TRUE(dialogs.shown().first().text.contains(QStringLiteral("Head.DB")));
    EXPECT_EQ(Snapshot(m_register.data()), before);
}

TEST_F(Conversion, AnAssetThatFailsItsCheckIsNamedOnceBeforeTheRollBack)
{
    // Asset 2 has an empty name, so its check fails in the middle of the run.
    WriteOldInstallation(m_old, {{QStringLiteral("1")}, {QStringLiteral("2"), QString()}, {QStringLiteral("3")}});
    const QStringList before = Snapshot(m_register.data());
    ScriptedDialogs dialogs;
    EXPECT_EQ(convert(OldDataConversion::KeepNumbers, {DialogButton::Yes}, &dialogs), Ended::Failed);
    QStringList texts;
    for (const auto &box : dialogs.shown())
        texts << box.text;
    // The failed check names asset 2 once. The failure message then reports the stop at the same
    // asset.
    EXPECT_EQ(texts, (QStringList{Confirmation, QStringLiteral("品名がありませんので、確認してください。登録番号【2】"),
                                  QStringLiteral("登録番号【2】の計算で中断しました。\r\n"
                                                 "データ変換を中止しました。現在のデータは変換前のままです。")}));
    EXPECT_EQ(Snapshot(m_register.data()), before);
}

} // namespace

namespace {

// Rolls back what a killed process left in flight, as opening the register does.
void recover(const QString &folder)
{
    // Opening each DAT file and running a statement makes SQLite read it, which rolls back a hot
    // journal the killed process left behind.
    for (const QString &name : QDir(folder).entryList({QStringLiteral("*.DAT")}, QDir::Files)) {
        sqlite3 *db = nullptr;
        sqlite3_open_v2(QFile::encodeName(QDir(folder).filePath(name)).constData(), &db, SQLITE_OPEN_READWRITE,
                        nullptr);
        sqlite3_exec(db, "PRAGMA integrity_check", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
}

TEST_F(Conversion, KilledHalfwayLeavesTheRegisterAsItWas)
{
    std::vector<OldAsset> old;
    // Two hundred assets put index 100 well inside the run.
    for (int id = 1; id <= 200; ++id)
        old.emplace_back(QString::number(id));
    WriteOldInstallation(m_old, old);
    const QStringList before = Snapshot(m_register.data());

    // Forking lets the kill take only the child, while this process survives to inspect the files.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The process dies in the middle of the recalculation, inside the transaction.
        ScriptedDialogs dialogs({DialogButton::Yes});
        const ScopedDialogs scope(dialogs);
        engine::Database data(engine::Session::defaultSession(), QString(), m_register.data());
        ShownNotices notices;
        OldDataConversion conversion(data, m_register.base(), notices);
        // The child kills itself at index 100 during the recalculation. No destructor or rollback
        // code gets to run.
        conversion.setProgress([](int index, int) {
            if (index == 100)
                raise(SIGKILL);
        });
        conversion.run(m_old, OldDataConversion::KeepNumbers);
        // This line is reached only if the kill never happened. _exit skips the test framework's
        // teardown in the child, and the parent then fails on WIFSIGNALED.
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    // Recovery runs first, so the snapshot sees the rolled-back files instead of a pending
    // journal.
    recover(m_register.data());
    EXPECT_EQ(Snapshot(m_register.data()), before);
}

} // namespace
