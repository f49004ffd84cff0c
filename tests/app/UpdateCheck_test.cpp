/*
 * Tests the update check, which compares the local program file's modification time with the
 * Last-Modified header served for it. It is tested three ways: through chkUpdate directly, through
 * the asynchronous UpdateCheck with a time limit, and through the program's start-up, where the
 * notice label appears once the answer arrives. JapanTime fixes the local zone so each header maps
 * to a known local time, and writeProgramFile stamps the local file. A LocalServer serves each
 * case and counts the requests.
 */
#include "app/OnlineSite.h"
#include "app/Program.h"
#include "app/StartUp.h"
#include "app/TMain.h"
#include "app/UpdateCheck.h"
#include "lib/AppOptions.h"
#include "platform/ScriptedDialogs.h"
#include "platform/ScriptedModals.h"
#include "tests/app/AppFixture.h"
#include "tests/app/LocalServerFixture.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <ctime>

namespace qpn {
namespace {

using test::LastModified;
using test::LocalServer;
using Response = LocalServer::Response;

// Japan time, nine hours ahead of UTC, for the length of a test whatever
// zone the machine keeps.
class JapanTime
{
public:
    // Records both the old TZ value and whether TZ was set at all. tzset makes the C library pick
    // up the new zone.
    JapanTime() : m_previous(qgetenv("TZ")), m_hadZone(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", "Asia/Tokyo");
        tzset();
    }
    // Restores the earlier TZ, or removes it, so later tests see the machine's own zone again.
    ~JapanTime()
    {
        if (m_hadZone)
            qputenv("TZ", m_previous);
        else
            qunsetenv("TZ");
        tzset();
    }
    JapanTime(const JapanTime &) = delete;
    JapanTime &operator=(const JapanTime &) = delete;

private:
    QByteArray m_previous;
    bool m_hadZone;
};

// A local time on the fixed day the header strings use. Under JapanTime, 10:00:00 local is
// 01:00:00 GMT.
QDateTime localTime(int hour, int minute, int second, int msec = 0)
{
    return QDateTime(QDate(2019, 4, 1), QTime(hour, minute, second, msec), Qt::LocalTime);
}

void writeProgramFile(const QString &folder, const QDateTime &modified)
{
    QFile file(QDir(folder).filePath(ProgramFileName(QStringLiteral("QPN2"))));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("program");
    ASSERT_TRUE(file.flush()); // the time is set after the last write
    ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
}

TEST(UpdateCheck, ComparesThePublishedDateWithTheLocalFileInTwoSecondSteps)
{
    struct Case
    {
        const char *name;
        QDateTime local;
        const char *lastModified; // nullptr: no such header
        bool newer;
        int status = 200;
    };
    const JapanTime zone;
    const Case cases[] = {
        {"nine hours ahead of UTC reads as equal", localTime(10, 0, 0), "Mon, 01 Apr 2019 01:00:00 GMT", false},
        {"two seconds newer", localTime(10, 0, 0), "Mon, 01 Apr 2019 01:00:02 GMT", true},
        {"an odd local second reads one earlier", localTime(10, 0, 1), "Mon, 01 Apr 2019 01:00:01 GMT", true},
        {"published file older", localTime(10, 0, 0), "Mon, 01 Apr 2019 00:59:58 GMT", false},
        {"no Last-Modified", localTime(10, 0, 0), nullptr, false},
        {"unreadable Last-Modified", localTime(10, 0, 0), "soon", false},
        {"not found, however new", localTime(10, 0, 0), "Fri, 01 Jan 2100 00:00:00 GMT", false, 404},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        writeProgramFile(folder.path(), c.local);
        LocalServer server;
        Response response{c.status, "new program body"};
        if (c.lastModified)
            response.headers << LastModified(c.lastModified);
        server.serve(QStringLiteral("QPN2"), response);

        EXPECT_EQ(chkUpdate(server.root(), QStringLiteral("QPN2"), folder.path()), c.newer);
        // Every case makes exactly one request, including the 404 and header-less ones.
        EXPECT_EQ(server.requests(QStringLiteral("QPN2")), 1);
    }
}

TEST(UpdateCheck, DateConversions)
{
    const JapanTime zone;
    // 01:00 UTC is 10:00 in Japan, so the value is the day's encoded date plus 10/24. An invalid
    // time and a missing file both give 0.
    EXPECT_EQ(ToDateTime(QDateTime(QDate(2019, 4, 1), QTime(1, 0), Qt::UTC)), EncodeDate(2019, 4, 1) + 10.0 / 24);
    EXPECT_EQ(ToDateTime(QDateTime()), 0.0);
    EXPECT_EQ(PackedFileDate(QStringLiteral("/no/such/file")), 0.0);
}

// Unreachable, silent and missing-file cases all answer no, and a silent
// server is given up at the time limit rather than waited for.
TEST(UpdateCheck, FailuresAnswerNo)
{
    QTemporaryDir folder;
    writeProgramFile(folder.path(), localTime(10, 0, 0));
    LocalServer silent;
    silent.serve(QStringLiteral("QPN2"), Response{200, {}, {}, Response::Delivery::NeverAnswer});
    const QString missing = QStringLiteral("QPN2-missing");
    silent.serve(missing, Response{200, "x", {LastModified("Fri, 01 Jan 2100 00:00:00 GMT")}});

    const struct
    {
        const char *name;
        QString root;
        QString file;
    } cases[] = {
        {"unreachable host", LocalServer::unreachableRoot(), QStringLiteral("QPN2")},
        {"server never answers", silent.root(), QStringLiteral("QPN2")},
        {"no local program file", silent.root(), missing},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The check is given a limit of 300, while the spy waits up to 5000 ms, so a silent server
        // must be abandoned long before the wait runs out.
        UpdateCheck check(300);
        QSignalSpy answered(&check, &UpdateCheck::finished);
        check.start(c.root, c.file, folder.path());
        EXPECT_TRUE(answered.isEmpty()); // never answered inside start
        ASSERT_TRUE(answered.wait(5000));
        // The first argument of the finished signal is the answer, and it is false in every
        // failure case.
        EXPECT_EQ(answered.constFirst().constFirst().toBool(), false);
        EXPECT_FALSE(check.running());
    }
    // With no local program file, nothing is ever requested for that name.
    EXPECT_EQ(silent.requests(missing), 0);
}

// The site root of one run: set for the test, the built-in one again after.
class SiteRootForTest
{
public:
    explicit SiteRootForTest(const QString &root) : m_previous(SiteRoot()) { SetSiteRoot(root); }
    ~SiteRootForTest() { SetSiteRoot(m_previous); }

private:
    QString m_previous;
};

// Start-up of the whole program with a register whose user types the
// default password.
void startProgram(Program &program)
{
    // Both scripted objects stay in scope for the whole start-up. The password window is answered
    // by clicking its BitBtn1.
    ScriptedDialogs dialogs;
    ScriptedModals modals;
    modals.expect(QStringLiteral("PW"), [](QDialog &dialog) {
        dialog.findChild<QPushButton *>(QStringLiteral("BitBtn1"))->click();
    });
    ASSERT_EQ(program.startUp().run(), StartUp::Outcome::Done);
}

TEST(UpdateCheck, StartUpShowsTheNoticeWhenTheAnswerArrivesAndNeverWaitsForIt)
{
    struct Case
    {
        const char *name;
        Response response;
        bool notice;
    };
    const JapanTime zone;
    const Case cases[] = {
        {"newer program published", Response{200, "x", {LastModified("Mon, 01 Apr 2019 01:00:02 GMT")}}, true},
        {"same program published", Response{200, "x", {LastModified("Mon, 01 Apr 2019 01:00:00 GMT")}}, false},
        {"server never answers", Response{200, {}, {}, Response::Delivery::NeverAnswer}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        test::WorkingFolder folder;
        test::MakeRegister(folder.path(), {{"meisyou", QStringLiteral("社会福祉法人　テスト会")}});
        writeProgramFile(folder.path(), localTime(10, 0, 0));
        LocalServer server;
        server.serve(QStringLiteral("QPN2"), c.response);
        const SiteRootForTest root(server.root());
        Program program;
        startProgram(program);

        // The menu is ready, and the notice hidden, while the check runs.
        EXPECT_TRUE(program.updateCheck().running());
        EXPECT_TRUE(program.main().Label7->isHidden());
        EXPECT_TRUE(program.main().BtnUP->isEnabled());
        // Waits for the request first, so running() is judged after the check has reached the
        // server.
        EXPECT_TRUE(QTest::qWaitFor([&] { return server.requests(QStringLiteral("QPN2")) == 1; }, 5000));
        if (c.response.delivery == Response::Delivery::NeverAnswer) {
            EXPECT_TRUE(program.updateCheck().running());
        } else {
            EXPECT_TRUE(QTest::qWaitFor([&] { return !program.updateCheck().running(); }, 5000));
            // Lets the finished answer reach the menu before Label7's visibility is read.
            QCoreApplication::processEvents();
        }
        EXPECT_EQ(!program.main().Label7->isHidden(), c.notice);
    }
}

} // namespace
} // namespace qpn
