/*
 * Tests the main menu's online buttons against a local server. It covers site-root parsing,
 * fetching and starting the updater and the remote-support tool, the failure messages, declined
 * questions, the home page, the document panels shown in TWebview, the installed guide and the
 * start-up update notice. OnlineRig wires OnlineServices to the server root and a downloads
 * folder. RecordingProgram's argument file and start log show whether and how a download was
 * started. ScriptedDialogs and ScriptedModals answer the questions and modal windows that the
 * buttons raise.
 */
#include "app/InstallLocation.h"
#include "app/OnlineServices.h"
#include "app/StartUp.h"
#include "app/forms/Program.h"
#include "app/forms/TMain.h"
#include "app/forms/TWebview.h"
#include "platform/OnlineSite.h"
#include "platform/UpdateCheck.h"
#include "tests/app/forms/AppFixture.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/ScriptedModals.h"
#include "tests/support/SupportClock.h"
#include "tests/support/SupportLocalServer.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace qpn {
namespace {

using test::LocalServer;
using Response = LocalServer::Response;

// A program that writes its arguments, one a line, beside itself and adds a
// line to its start log each time it runs.
const QByteArray RecordingProgram = "#!/bin/sh\n"
                                    "printf '%s\\n' \"$@\" > \"$0.args\"\n"
                                    "echo started >> \"$0.log\"\n";

QString readAll(const QString &path)
{
    QFile file(path);
    // Gives an empty string when the file cannot be opened, so a program that never ran reads as
    // zero starts.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

int startsLogged(const QString &program)
{
    // Counts the lines the script appended; two runs give 2.
    return static_cast<int>(readAll(program + QStringLiteral(".log")).count(QStringLiteral("started")));
}

// The main menu reaching a local site, downloading into a temporary folder.
struct OnlineRig
{
    // Members are built in declaration order, so server and downloads already exist when online
    // takes their root and path here. updaterAllowed decides whether the updater may be fetched.
    explicit OnlineRig(bool updaterAllowed = true)
        : online(server.root(), downloads.path() + QLatin1Char('/'), updaterAllowed)
    {
        // Showing the menu lets tests see whether a button hides it.
        main.setOnlineServices(&online, &webview);
        main.show();
    }
    QString downloaded(const QString &file) const { return downloads.filePath(file); }

    LocalServer server;
    // Beside the test program, so the downloaded programs may run even where
    // the temporary folder forbids it.
    QTemporaryDir downloads{QCoreApplication::applicationDirPath() + QStringLiteral("/downloads-XXXXXX")};
    OnlineServices online;
    TWebview webview;
    TMain main;
};

// ParseSiteRoot trims blanks and adds a missing trailing slash. Any scheme other than http or
// https, a missing scheme, a query or empty input gives an empty root.
TEST(OnlineSite, SiteRootGivenForOneRun)
{
    const struct
    {
        const char *given;
        const char *root; // empty: refused
    } cases[] = {
        {"https://mirror.example.jp/qpn", "https://mirror.example.jp/qpn/"},
        {"http://127.0.0.1:8080/", "http://127.0.0.1:8080/"},
        {"  https://mirror.example.jp/  ", "https://mirror.example.jp/"},
        {"ftp://mirror.example.jp/", ""},
        {"mirror.example.jp", ""},
        {"https://mirror.example.jp/?a=1", ""},
        {"", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.given);
        QString error;
        EXPECT_EQ(ParseSiteRoot(QString::fromLatin1(c.given), &error), QString::fromLatin1(c.root));
        // The error is filled exactly when the root is refused.
        EXPECT_EQ(error.isEmpty(), *c.root != 0);
    }
    // The built-in root is https and ends in a slash.
    EXPECT_TRUE(SiteRoot().startsWith(QStringLiteral("https://")));
    EXPECT_TRUE(SiteRoot().endsWith(QLatin1Char('/')));
}

// The names come from OnlineServices, so the server serves exactly what it will request.
const QString Updater = OnlineServices::UpdaterFileName();
const QString RemoteTool = OnlineServices::RemoteSupportFileName();

TEST(OnlineServices, UpdaterIsDownloadedEveryTimeStartedWithTheProgramAddressAndTheMenuCloses)
{
    OnlineRig rig;
    rig.server.serve(Updater, Response{200, RecordingProgram});
    const QString updater = rig.downloaded(Updater);
    // The menu is shown again before each click because starting the updater hides it. The request
    // count reaching 2 shows the updater is fetched anew every time.
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        rig.main.show();
        ScriptedDialogs dialogs;
        dialogs.answer(DialogButton::Yes);
        rig.main.BtnUP->click();

        EXPECT_EQ(dialogs.messages().size(), 1);
        EXPECT_EQ(dialogs.messages().constFirst().text, QStringLiteral("バージョンアップを実行しますか。"));
        EXPECT_EQ(dialogs.messages().constFirst().kind, DialogKind::Information);
        EXPECT_EQ(rig.server.requests(Updater), run);
        // The download must be marked executable before it is started.
        EXPECT_TRUE(QFileInfo(updater).isExecutable());
        EXPECT_FALSE(rig.main.isVisible());
        // The script starts asynchronously, so the test waits for its log line.
        ASSERT_TRUE(QTest::qWaitFor([&] { return startsLogged(updater) == run; }, 5000));
        // The address of the published program file, then an empty argument.
        EXPECT_EQ(readAll(updater + QStringLiteral(".args")), rig.server.root() + QStringLiteral("QPN2\n\n"));
    }
}

TEST(OnlineServices, RemoteSupportToolIsDownloadedOnceAndTheStoredCopyStartedAfter)
{
    OnlineRig rig;
    rig.server.serve(RemoteTool, Response{200, RecordingProgram});
    const QString tool = rig.downloaded(RemoteTool);
    // The request count stays at 1 while the start count reaches 2, showing the second click
    // starts the stored copy.
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        ScriptedDialogs dialogs;
        dialogs.answer(DialogButton::Yes);
        rig.main.BtnREM->click();

        ASSERT_EQ(dialogs.messages().size(), 1);
        EXPECT_EQ(dialogs.messages().constFirst().text,
                  QStringLiteral("リモートメンテナンスが出来ます。\r\n①　セキュリティーの警告が出たら”許可”を選んでください。"
                                 "\r\n②　使用中のIDとパスワードを連絡してください。"));
        EXPECT_EQ(rig.server.requests(RemoteTool), 1);
        ASSERT_TRUE(QTest::qWaitFor([&] { return startsLogged(tool) == run; }, 5000));
        // A file holding only a newline means the script ran with no arguments.
        EXPECT_EQ(readAll(tool + QStringLiteral(".args")), QStringLiteral("\n")); // no arguments
        EXPECT_TRUE(rig.main.isVisible());
    }
}

TEST(OnlineServices, EachFailureShowsItsMessageAndStartsNothing)
{
    enum Button { Update, Remote };
    struct Case
    {
        const char *name;
        Button button;
        Response response;
        const char *message;
        bool storedUnstartableTool = false;
    };
    const Case cases[] = {
        {"updater not found", Update, Response{404, "gone"}, "バージョンアップが正常に出来ませんでした。"},
        {"updater cut short", Update, Response{200, RecordingProgram, {}, Response::Delivery::CutShort},
         "バージョンアップが正常に出来ませんでした。"},
        {"updater not startable", Update, Response{200, QByteArray("\x7f" "ELF garbage", 15)},
         "バージョンアップが正常に出来ませんでした。"},
        {"tool not found", Remote, Response{404, "gone"}, "メンテナンスツールが正常に出来ませんでした。"},
        {"tool cut short", Remote, Response{200, RecordingProgram, {}, Response::Delivery::CutShort},
         "メンテナンスツールが正常に出来ませんでした。"},
        {"stored tool not startable", Remote, Response{200, RecordingProgram}, "リモートメンテナンスが出来ませんでした。",
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case uses a fresh rig. The first message is the question, answered Yes, and the
        // second is the failure text.
        OnlineRig rig;
        const QString file = c.button == Update ? Updater : RemoteTool;
        rig.server.serve(file, c.response);
        if (c.storedUnstartableTool) {
            QFile stored(rig.downloaded(file));
            ASSERT_TRUE(stored.open(QIODevice::WriteOnly));
            stored.write(RecordingProgram);
            stored.close();
            // Owner read and write only, so the stored copy cannot be executed when the button
            // tries to start it.
            stored.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        }
        ScriptedDialogs dialogs;
        dialogs.answer(DialogButton::Yes);
        (c.button == Update ? rig.main.BtnUP : rig.main.BtnREM)->click();

        ASSERT_EQ(dialogs.messages().size(), 2);
        EXPECT_EQ(dialogs.messages().at(1).text, QString::fromUtf8(c.message));
        EXPECT_TRUE(rig.main.isVisible());
        // A short wait gives any program that was wrongly started time to write its log.
        QTest::qWait(100);
        EXPECT_EQ(startsLogged(rig.downloaded(file)), 0);
        // A refused or cut-short download must leave the folder empty. The unstartable cases may
        // keep their file.
        if (c.response.status != 200 || c.response.delivery == Response::Delivery::CutShort) {
            // Neither the file nor a part of it is left behind.
            EXPECT_EQ(QDir(rig.downloads.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
        }
    }
}

// Declining a question fetches, opens and starts nothing; an installation
// that may not fetch the updater (the package) says how to update instead of
// asking, and fetches nothing.
TEST(OnlineServices, DecliningOrAForbiddenUpdaterDoesNothing)
{
    struct Case
    {
        const char *name;
        const char *control;
        DialogButton answer;
        bool updaterAllowed = true;
    };
    const Case cases[] = {
        {"home page", "BtnHP", DialogButton::Cancel},
        {"update", "BtnUP", DialogButton::No},
        {"remote support", "BtnREM", DialogButton::No},
        {"update not allowed here", "BtnUP", DialogButton::None, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        OnlineRig rig(c.updaterAllowed);
        rig.server.serve(Updater, Response{200, RecordingProgram});
        rig.server.serve(RemoteTool, Response{200, RecordingProgram});
        ScriptedDialogs dialogs;
        // Where the updater is not allowed, no answer is scripted: the packaged message appears
        // without a question being asked.
        if (c.answer != DialogButton::None)
            dialogs.answer(c.answer);
        rig.main.findChild<QPushButton *>(QString::fromLatin1(c.control))->click();

        ASSERT_EQ(dialogs.messages().size(), 1);
        if (!c.updaterAllowed) {
            EXPECT_EQ(dialogs.messages().front().text, InstallLocation::PackagedUpdateMessage());
        }
        EXPECT_EQ(dialogs.pending(), 0);
        // LibMail1 records an opened page. The home-page test below expects it to become true.
        EXPECT_FALSE(rig.main.LibMail1.opened());
        // Neither file may be requested in any of these cases.
        EXPECT_EQ(rig.server.requests(Updater) + rig.server.requests(RemoteTool), 0);
        EXPECT_EQ(QDir(rig.downloads.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
        EXPECT_TRUE(rig.main.isVisible());
    }
}

// Receives the addresses the desktop would open.
class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> opened;

public slots:
    // This is the slot setUrlHandler looks up by the name "open", so it must remain a slot with
    // this name.
    void open(const QUrl &url) { opened << url; }
};

TEST(OnlineServices, HomePageOpensTheSiteRootAfterTheWarning)
{
    OnlineRig rig;
    UrlCatcher catcher;
    // Registers for http only, matching the local server's scheme, and is removed right after the
    // click so later code reaches the real desktop.
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &catcher, "open");
    ScriptedDialogs dialogs;
    dialogs.answer(DialogButton::Yes);
    rig.main.BtnHP->click();
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));

    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.messages().constFirst().text, QStringLiteral("インターネットへ接続して、HPを開きます。"));
    EXPECT_EQ(dialogs.messages().constFirst().kind, DialogKind::Warning);
    // The warning offers Yes and Cancel, and Cancel is the answer the declining test uses for this
    // button.
    EXPECT_EQ(dialogs.messages().constFirst().buttons, (QList<DialogButton>{DialogButton::Yes, DialogButton::Cancel}));
    EXPECT_EQ(catcher.opened, QList<QUrl>{QUrl(rig.server.root())});
    EXPECT_TRUE(rig.main.LibMail1.opened());
}

QByteArray onePagePdf()
{
    // The writer and painter are scoped inside the block, so the PDF is finished in the buffer
    // before its data is taken.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        QPainter painter(&writer);
        painter.drawText(100, 100, QStringLiteral("操作説明書"));
    }
    return buffer.data();
}

TEST(OnlineServices, DocumentPanelsShowTheServedDocumentOrAnErrorPage)
{
    OnlineRig rig;
    // about19nen is served with status 200 but holds HTML, so its error comes from reading the
    // document, not from the network. The last two paths are not served and give 404.
    rig.server.serve(QStringLiteral("QPN/QPN_manual.pdf"), Response{200, onePagePdf()});
    rig.server.serve(QStringLiteral("QPN/about19nen.pdf"), Response{200, "<html>not a document</html>"});
    const struct
    {
        const char *panel;
        const char *path;
        const char *errorReason; // nullptr: the document is shown
    } cases[] = {
        {"Panel2", "QPN/QPN_manual.pdf", nullptr},
        {"Panel3", "QPN/about19nen.pdf", "PDF の文書として読めません。"},
        {"Panel4", "QPN/about23nen.pdf", "404"},
        {"Panel5", "QPN/besshi3kyotenkubun.pdf", "404"},
    };
    const QRect screen = rig.webview.screen()->geometry();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.panel);
        ScriptedModals modals;
        modals.expect(QStringLiteral("Webview"), [&](QDialog &dialog) {
            auto &view = static_cast<TWebview &>(dialog);
            // The viewer is 60% of the screen width and the screen height less 50; on a 1920×1080
            // screen that is 1152×1030.
            EXPECT_EQ(view.size(), QSize(qRound(screen.width() * 0.6), screen.height() - 50));
            // Waits only while a load is still running, since a finished load will not emit
            // loadFinished again.
            if (view.loading())
                QSignalSpy(&view, &TWebview::loadFinished).wait(5000);
            EXPECT_EQ(view.showsDocument(), c.errorReason == nullptr);
            if (c.errorReason) {
                // The error page names the full address along with the reason.
                EXPECT_TRUE(view.pageText().contains(rig.server.root() + QString::fromLatin1(c.path)));
                EXPECT_TRUE(view.pageText().contains(QString::fromUtf8(c.errorReason))) << view.pageText().toStdString();
            } else {
                EXPECT_EQ(view.document()->pageCount(), 1);
            }
            view.close();
        });
        rig.main.findChild<QPushButton *>(QString::fromLatin1(c.panel))->click();
        EXPECT_EQ(modals.pending(), 0);
        // Each panel's address is checked after the viewer closes, and each path is fetched
        // exactly once.
        EXPECT_EQ(rig.webview.address(), QUrl(rig.server.root() + QString::fromLatin1(c.path)));
        EXPECT_EQ(rig.server.requests(QString::fromLatin1(c.path)), 1);
    }
}

TEST(OnlineServices, ManualPanelShowsTheInstalledGuideWithoutTheNetworkAndTheOthersStillFetch)
{
    OnlineRig rig;
    QTemporaryDir installed;
    const QString guide = installed.filePath(QStringLiteral("qpn2-manual.pdf"));
    {
        QFile file(guide);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(onePagePdf());
    }
    // With a guide installed, Panel2 shows the local file. No load is running, the address is a
    // file URL, and the server's manual path receives no request.
    rig.online.setUserGuide(guide);
    rig.server.serve(QStringLiteral("QPN/about19nen.pdf"), Response{200, onePagePdf()});

    ScriptedModals modals;
    modals.expect(QStringLiteral("Webview"), [&](QDialog &dialog) {
        auto &view = static_cast<TWebview &>(dialog);
        EXPECT_FALSE(view.loading());
        EXPECT_TRUE(view.showsDocument());
        EXPECT_EQ(view.document()->pageCount(), 1);
        view.close();
    });
    rig.main.Panel2->click();
    EXPECT_EQ(modals.pending(), 0);
    EXPECT_EQ(rig.webview.address(), QUrl::fromLocalFile(guide));
    EXPECT_EQ(rig.server.requests(QStringLiteral("QPN/QPN_manual.pdf")), 0);

    // A damaged guide shows the reason instead of a blank window.
    {
        QFile file(guide);
        // The file is truncated so no bytes of the earlier PDF remain after the text.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("not a document");
    }
    modals.expect(QStringLiteral("Webview"), [&](QDialog &dialog) {
        auto &view = static_cast<TWebview &>(dialog);
        EXPECT_FALSE(view.showsDocument());
        EXPECT_TRUE(view.pageText().contains(QStringLiteral("PDF の文書として読めません。"))) << view.pageText().toStdString();
        view.close();
    });
    rig.main.Panel2->click();
    EXPECT_EQ(modals.pending(), 0);

    modals.expect(QStringLiteral("Webview"), [&](QDialog &dialog) {
        auto &view = static_cast<TWebview &>(dialog);
        if (view.loading())
            QSignalSpy(&view, &TWebview::loadFinished).wait(5000);
        EXPECT_TRUE(view.showsDocument());
        view.close();
    });
    rig.main.Panel3->click();
    EXPECT_EQ(modals.pending(), 0);
    // The other panels still fetch from the server while the guide is installed.
    EXPECT_EQ(rig.server.requests(QStringLiteral("QPN/about19nen.pdf")), 1);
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
    // The scripted objects cover the whole start-up, and the password window is accepted with its
    // BitBtn1.
    ScriptedDialogs dialogs;
    ScriptedModals modals;
    modals.expect(QStringLiteral("PW"), [](QDialog &dialog) {
        dialog.findChild<QPushButton *>(QStringLiteral("BitBtn1"))->click();
    });
    ASSERT_EQ(program.startUp().run(), StartUp::Outcome::Done);
}

TEST(OnlineServices, StartUpShowsTheUpdateNoticeWhenTheAnswerArrivesAndNeverWaitsForIt)
{
    struct Case
    {
        const char *name;
        Response response;
        bool notice;
    };
    const test::JapanTime zone;
    const Case cases[] = {
        {"newer program published", Response{200, "x", {test::LastModified("Mon, 01 Apr 2019 01:00:02 GMT")}}, true},
        {"same program published", Response{200, "x", {test::LastModified("Mon, 01 Apr 2019 01:00:00 GMT")}}, false},
        {"server never answers", Response{200, {}, {}, Response::Delivery::NeverAnswer}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        test::WorkingFolder folder;
        test::MakeRegister(folder.path(), {{"meisyou", QStringLiteral("社会福祉法人　テスト会")}});
        // The local file is stamped 10:00:00 Japan time, which is 01:00:00 GMT. The :02 header is
        // therefore newer and the :00 header the same.
        test::WriteProgramFile(folder.path(), test::April1st2019(10, 0, 0));
        LocalServer server;
        server.serve(QStringLiteral("QPN2"), c.response);
        const SiteRootForTest root(server.root());
        Program program;
        startProgram(program);

        // The menu is ready, and the notice hidden, while the check runs.
        EXPECT_TRUE(program.updateCheck().running());
        EXPECT_TRUE(program.main().Label7->isHidden());
        EXPECT_TRUE(program.main().BtnUP->isEnabled());
        // Waiting for the request confirms the check reached the server before running() is
        // judged.
        EXPECT_TRUE(QTest::qWaitFor([&] { return server.requests(QStringLiteral("QPN2")) == 1; }, 5000));
        if (c.response.delivery == Response::Delivery::NeverAnswer) {
            EXPECT_TRUE(program.updateCheck().running());
        } else {
            EXPECT_TRUE(QTest::qWaitFor([&] { return !program.updateCheck().running(); }, 5000));
            // Delivers the finished answer to the menu before Label7's visibility is read.
            QCoreApplication::processEvents();
        }
        EXPECT_EQ(!program.main().Label7->isHidden(), c.notice);
    }
}

} // namespace
} // namespace qpn

#include "OnlineServices_test.moc"
