/*
 * Tests the register backup. BackupDestination works out where a copy goes and which base folders
 * it refuses. DataBackUp runs a VerifiedCopy of the register folder to that place and reports an
 * Outcome. The Backup fixture builds a register with an executable program file and fifty assets.
 * Each test pairs a ScriptedDialogs with a VerifiedCopy, sometimes adding a CopyProgress that
 * stops the copy or acts in the middle of it. Results are checked through the Outcome's flags and
 * message, and by comparing file counts, data snapshots and table rows of the copy with the
 * source.
 */
#include "tests/store/StoreFixture.h"

#include "engine/Database.h"
#include "engine/EngineError.h"
#include "engine/Session.h"
#include "engine/Table.h"
#include "platform/CopyProgress.h"
#include "store/DataBackUp.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace qpn;
using namespace qpn::test;

namespace {

// Prefix shared by the write and verification failure messages. The tests expect it to be followed
// by CRLF and the specific reason.
const QString Failure = QStringLiteral("データパス名が間違っていますので、バックアップコピーが出来ませんでした。");

TEST(BackupDestination, FollowsTheModeAndRefusesWhatIsNoAbsoluteFolder)
{
    // Seconds are dropped, not rounded: 14:05:59 gives the folder name ending in 14時05分, not 06分.
    const QDateTime at(QDate(2019, 4, 8), QTime(14, 5, 59));
    struct Case { const char *base; BackupDestination::Mode mode; const char *destination; bool refused = false; };
    // A refused base still gets a destination from For: a blank base has the time-series folder
    // appended just the same. Refused is therefore checked on its own.
    const Case cases[] = {
        {"/media/usb/固定資産保存/", BackupDestination::TimeSeries, "/media/usb/固定資産保存/2019年04月08日14時05分"},
        {"/media/usb/固定資産保存", BackupDestination::TimeSeries, "/media/usb/固定資産保存/2019年04月08日14時05分"},
        {"/mnt/BK/", BackupDestination::Overwrite, "/mnt/BK"},
        {"/mnt/server/share/bk", BackupDestination::Overwrite, "/mnt/server/share/bk"},
        {"", BackupDestination::Overwrite, "", true},
        {"/", BackupDestination::Overwrite, "/", true},
        {"bk/固定資産保存", BackupDestination::Overwrite, "bk/固定資産保存", true},
        {"  ", BackupDestination::TimeSeries, "  /2019年04月08日14時05分", true},
    };
    // The cases show that a trailing slash is stripped in both modes and that Overwrite uses the
    // base as it is. Empty, root-only, relative and blank bases are refused.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.base);
        const QString base = QString::fromUtf8(c.base);
        EXPECT_EQ(BackupDestination::For(base, c.mode, at), QString::fromUtf8(c.destination));
        EXPECT_EQ(BackupDestination::Refused(base), c.refused);
    }
    // The default base keeps its trailing slash, which For strips, as the first case shows.
    EXPECT_EQ(BackupDestination::DefaultBase(), QDir::homePath() + QStringLiteral("/固定資産保存/"));
}

// A register folder with a program file and some assets, and a place to copy it to.
class Backup : public ::testing::Test
{
protected:
    // The owner-execute bit lets the copy test check that permissions are carried over. The fifty
    // rows give daicyoA.DAT enough content for the verification test to overwrite a byte ten bytes
    // before its end.
    void SetUp() override
    {
        MakeRegister(m_register);
        QFile program(m_register.base() + QStringLiteral("/QPN2"));
        ASSERT_TRUE(program.open(QIODevice::WriteOnly));
        program.write("program");
        program.close();
        program.setPermissions(program.permissions() | QFile::ExeOwner);
        for (int id = 1; id <= 50; ++id)
            AppendRow(m_register.data(), QStringLiteral("daicyoA"), {QStringLiteral("ID"), QStringLiteral("品名")},
                      {id, QStringLiteral("資産%1").arg(id)});
    }

    // The backup places the register folder inside the destination under its own folder name. A
    // base ending in /reg with destination /x/bk gives /x/bk/reg.
    QString copyOf(const QString &destination) const
    {
        return destination + QLatin1Char('/') + QDir(m_register.base()).dirName();
    }

    // The same destination is passed for both destination arguments of run.
    DataBackUp::Outcome backUp(VerifiedCopy &copier, const QString &destination)
    {
        return DataBackUp(copier).run(m_register.base(), destination, destination);
    }

    RegisterFolder m_register;
    QTemporaryDir m_target;
};

// An unreadable file yields "missing", so a comparison with expected content fails instead of
// matching empty data.
QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("missing");
}

// Counts files only, hidden ones included, in every subfolder. Folders themselves add nothing,
// which is what the comparison with filesCopied relies on.
int filesIn(const QString &folder)
{
    int count = 0;
    QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        files.next();
        ++count;
    }
    return count;
}

TEST_F(Backup, CopiesTheWholeFolderAndSaysWhere)
{
    ScriptedDialogs dialogs;
    VerifiedCopy copier(dialogs);
    const QString destination = m_target.path() + QStringLiteral("/固定資産保存/2019年04月08日14時05分");
    const DataBackUp::Outcome outcome = backUp(copier, destination);
    ASSERT_TRUE(outcome.ok) << outcome.message.toStdString();
    EXPECT_EQ(outcome.message, QStringLiteral("データのバックアップは終わりました。\r\n保存先は　") + destination
                                   + QStringLiteral("　のフォルダの中です。"));
    // A fresh destination has nothing to overwrite, so no question may be asked.
    EXPECT_TRUE(dialogs.shown().isEmpty());

    const QString copy = copyOf(destination);
    EXPECT_EQ(outcome.copy.filesCopied, filesIn(m_register.base()));
    EXPECT_EQ(filesIn(copy), filesIn(m_register.base()));
    EXPECT_EQ(Snapshot(copy + QStringLiteral("/QPNdata")), Snapshot(m_register.data()));
    EXPECT_EQ(RowsOf(copy, QStringLiteral("HeadM")), RowsOf(m_register.base(), QStringLiteral("HeadM")));
    EXPECT_EQ(contentOf(copy + QStringLiteral("/QPN2")), QByteArray("program"));
    // The executable bit must survive the copy, not just the bytes.
    EXPECT_TRUE(QFile::permissions(copy + QStringLiteral("/QPN2")) & QFile::ExeOwner);
}

TEST_F(Backup, WhatCannotBeWrittenIsAFailureNamingTheFolder)
{
    // A plain file where a folder is needed makes creating file/bk fail whatever the process
    // permissions are.
    QFile blocker(m_target.path() + QStringLiteral("/file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ScriptedDialogs dialogs;
    VerifiedCopy copier(dialogs);
    const DataBackUp::Outcome outcome = backUp(copier, blocker.fileName() + QStringLiteral("/bk"));
    EXPECT_FALSE(outcome.ok);
    // Only the prefix and the reason heading are fixed. The rest of the text names the folder.
    EXPECT_TRUE(outcome.message.startsWith(Failure + QStringLiteral("\r\nフォルダを作成できません: ")))
        << outcome.message.toStdString();
}

TEST_F(Backup, RefusedDestinationCopiesNothing)
{
    ScriptedDialogs dialogs;
    VerifiedCopy copier(dialogs);
    // An empty base is refused before anything is copied. The refused flag separates this case
    // from a copy failure, and its message does not start with Failure.
    const DataBackUp::Outcome outcome = DataBackUp(copier).run(m_register.base(), QString(), QString());
    EXPECT_TRUE(outcome.refused);
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.message, QStringLiteral("保存先のデータパス名が正しくないので、確かめてください。"));
}

TEST_F(Backup, VerificationCatchesAFileChangedInTheCopy)
{
    ScriptedDialogs dialogs;
    VerifiedCopy copier(dialogs);
    // The hook runs on the finished copy before verification. Overwriting one byte keeps the file
    // size, so only a content comparison can catch the change.
    copier.setAfterCopy([](const QString &copy) {
        QFile file(copy + QStringLiteral("/QPNdata/daicyoA.DAT"));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.seek(file.size() - 10);
        file.write("x"); // same size, other content
    });
    const QString destination = m_target.path() + QStringLiteral("/bk");
    const DataBackUp::Outcome outcome = backUp(copier, destination);
    EXPECT_FALSE(outcome.ok);
    // The message names the file in the copy, not the source file.
    EXPECT_EQ(outcome.message, Failure + QStringLiteral("\r\nコピーが元のファイルと一致しません: ")
                                   + copyOf(destination) + QStringLiteral("/QPNdata/daicyoA.DAT"));
}

// Stops the copy at its first report, or runs a step there.
class StoppingProgress final : public CopyProgress
{
public:
    explicit StoppingProgress(std::function<bool()> step) : m_step(std::move(step)) {}
    void start(qint64) override {}
    // The step's answer is the copy's answer: false at any report stops the copy, and true lets it
    // go on.
    bool advance(qint64, const QString &) override { return m_step(); }
    void finish() override {}

private:
    std::function<bool()> m_step;
};

TEST_F(Backup, CancelledCopyIsAFailure)
{
    ScriptedDialogs dialogs;
    // Returning false at the first report cancels the copy before it completes.
    StoppingProgress stop([] { return false; });
    VerifiedCopy copier(dialogs, &stop);
    const DataBackUp::Outcome outcome = backUp(copier, m_target.path() + QStringLiteral("/bk"));
    EXPECT_FALSE(outcome.ok);
    EXPECT_TRUE(outcome.copy.cancelled);
    // A cancel is reported through the cancelled flag and the message ending, not through the
    // Failure prefix.
    EXPECT_TRUE(outcome.message.endsWith(QStringLiteral("コピーは中止されました。")));
}

TEST_F(Backup, OverwriteAsksBeforeReplacingAndADeclinedFileFails)
{
    // This destination is reused by every later run. The first backup fills it, so each later run
    // finds existing files to replace.
    const QString destination = m_target.path() + QStringLiteral("/BK");
    {
        ScriptedDialogs dialogs;
        VerifiedCopy copier(dialogs);
        ASSERT_TRUE(backUp(copier, destination).ok);
    }
    // The new row makes daicyoA differ from its copy, so that file must be overwritten.
    AppendRow(m_register.data(), QStringLiteral("daicyoA"), {QStringLiteral("ID")}, {99});
    struct Case { const char *name; QList<DialogButton> answers; bool ok; int questions; };
    // Answers are used in order, one per question. In the first case, No declines one file and
    // YesToAll then covers the rest: two questions and a failure. Cancel stops at the first
    // question.
    const Case cases[] = {
        {"declined", {DialogButton::No, DialogButton::YesToAll}, false, 2},
        {"yes to all", {DialogButton::YesToAll}, true, 1},
        {"cancelled", {DialogButton::Cancel}, false, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedDialogs dialogs(c.answers);
        VerifiedCopy copier(dialogs);
        const DataBackUp::Outcome outcome = backUp(copier, destination);
        EXPECT_EQ(outcome.ok, c.ok) << outcome.message.toStdString();
        EXPECT_EQ(dialogs.shown().size(), c.questions);
        if (!c.ok) {
            EXPECT_TRUE(outcome.message.startsWith(Failure));
        }
    }
    // The yes-to-all case replaced daicyoA, and the cancelled case after it left that intact, so
    // the copy holds row 99.
    EXPECT_EQ(RowsOf(copyOf(destination) + QStringLiteral("/QPNdata"), QStringLiteral("daicyoA")),
              RowsOf(m_register.data(), QStringLiteral("daicyoA")));
}

TEST_F(Backup, NoTransactionCommitsWhileTheTablesAreCopied)
{
    const QStringList before = Snapshot(m_register.data());
    engine::Session session(QStringLiteral("backup-writer"));
    // Two retries 10 ms apart make a blocked commit give up quickly instead of stalling the copy.
    session.setLockRetryCount(2);
    session.setLockWaitMs(10);
    engine::Database data(session, QString(), m_register.data());
    bool refused = false;
    bool tried = false;
    // Only the first report attempts the write. Every report returns true, so the copy runs to the
    // end.
    StoppingProgress writer([&] {
        if (tried)
            return true;
        tried = true;
        // A transaction over two tables that tries to commit mid-copy.
        try {
            engine::Transaction transaction(data);
            engine::Table assets, years;
            for (auto [table, name] : {std::pair{&assets, "daicyoA"}, std::pair{&years, "daicyoB"}}) {
                table->setSessionName(session.name());
                table->setDatabaseName(m_register.data());
                table->setTableName(QString::fromLatin1(name));
                table->open();
                table->append();
                table->fieldByName(QStringLiteral("ID")).setAsInteger(500);
                // Rows in daicyoB also need their Sub field set before posting.
                if (table == &years)
                    table->fieldByName(QStringLiteral("Sub")).setAsInteger(1);
                table->post();
            }
            transaction.commit();
        } catch (const engine::EngineError &) {
            refused = true;
        }
        return true;
    });
    ScriptedDialogs dialogs;
    VerifiedCopy copier(dialogs, &writer);
    const QString destination = m_target.path() + QStringLiteral("/bk");
    const DataBackUp::Outcome outcome = backUp(copier, destination);
    ASSERT_TRUE(outcome.ok) << outcome.message.toStdString();
    EXPECT_TRUE(tried);
    EXPECT_TRUE(refused);
    // Neither the copy nor the source may hold row 500 in either table, so the two-table
    // transaction left no trace.
    EXPECT_EQ(Snapshot(copyOf(destination) + QStringLiteral("/QPNdata")), before);
    EXPECT_EQ(Snapshot(m_register.data()), before);
}

} // namespace
