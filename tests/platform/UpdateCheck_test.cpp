/*
 * Tests the update check, which compares a program file's Last-Modified date on a server with the
 * date of the local copy. chkUpdate answers directly. UpdateCheck runs in the event loop under a
 * time limit and emits finished with its answer. LocalServer serves the canned responses and
 * counts requests for each file. WriteProgramFile gives the local copy a set date. The first case
 * expects local time nine hours ahead of UTC while the JapanTime object is held.
 */
#include "platform/UpdateCheck.h"
#include "tests/support/SupportClock.h"
#include "tests/support/SupportLocalServer.h"

#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace qpn {
namespace {

using test::LastModified;
using test::LocalServer;
using Response = LocalServer::Response;

using test::April1st2019;
using test::JapanTime;
using test::WriteProgramFile;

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
    // Dates are compared in two-second steps. Local 10:00:00 against 01:00:00 GMT is equal, so not
    // newer, while 01:00:02 is newer. A local 10:00:01 reads as 10:00:00, so 01:00:01 counts as
    // newer.
    const Case cases[] = {
        {"nine hours ahead of UTC reads as equal", April1st2019(10, 0, 0), "Mon, 01 Apr 2019 01:00:00 GMT", false},
        {"two seconds newer", April1st2019(10, 0, 0), "Mon, 01 Apr 2019 01:00:02 GMT", true},
        {"an odd local second reads one earlier", April1st2019(10, 0, 1), "Mon, 01 Apr 2019 01:00:01 GMT", true},
        {"published file older", April1st2019(10, 0, 0), "Mon, 01 Apr 2019 00:59:58 GMT", false},
        {"no Last-Modified", April1st2019(10, 0, 0), nullptr, false},
        {"unreadable Last-Modified", April1st2019(10, 0, 0), "soon", false},
        {"not found, however new", April1st2019(10, 0, 0), "Fri, 01 Jan 2100 00:00:00 GMT", false, 404},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        WriteProgramFile(folder.path(), c.local);
        LocalServer server;
        Response response{c.status, "new program body"};
        if (c.lastModified)
            response.headers << LastModified(c.lastModified);
        server.serve(QStringLiteral("QPN2"), response);

        EXPECT_EQ(chkUpdate(server.root(), QStringLiteral("QPN2"), folder.path()), c.newer);
        // Each check makes exactly one request.
        EXPECT_EQ(server.requests(QStringLiteral("QPN2")), 1);
    }
}

TEST(UpdateCheck, DateConversions)
{
    const JapanTime zone;
    // ToDateTime turns a UTC time into a day count in local time. 01:00 UTC is 10:00 local, that
    // is EncodeDate's midnight plus 10/24 of a day. An invalid time and a missing file both give
    // 0.0.
    EXPECT_EQ(ToDateTime(QDateTime(QDate(2019, 4, 1), QTime(1, 0), Qt::UTC)), EncodeDate(2019, 4, 1) + 10.0 / 24);
    EXPECT_EQ(ToDateTime(QDateTime()), 0.0);
    EXPECT_EQ(PackedFileDate(QStringLiteral("/no/such/file")), 0.0);
}

// Unreachable, silent and missing-file cases all answer no, and a silent
// server is given up at the time limit rather than waited for.
TEST(UpdateCheck, FailuresAnswerNo)
{
    QTemporaryDir folder;
    WriteProgramFile(folder.path(), April1st2019(10, 0, 0));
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
        // The 300 passed here is the time limit the silent server must run into, well before the
        // 5000 ms guard timer below.
        UpdateCheck check(300);
        QList<bool> answers;
        QEventLoop loop;
        QObject::connect(&check, &UpdateCheck::finished, &loop, [&](bool newer) {
            answers << newer;
            loop.quit();
        });
        QTimer::singleShot(5000, &loop, &QEventLoop::quit); // a check that never answers fails here
        check.start(c.root, c.file, folder.path());
        // The answer must not arrive inside start(), so a listener connected just before the call
        // still receives it.
        EXPECT_TRUE(answers.isEmpty()); // never answered inside start
        loop.exec();
        // Exactly one emission, and it must be false.
        EXPECT_EQ(answers, QList<bool>{false});
        EXPECT_FALSE(check.running());
    }
    // With no local program file, the check gives up without asking the server.
    EXPECT_EQ(silent.requests(missing), 0);
}

} // namespace
} // namespace qpn
