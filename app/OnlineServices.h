#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

namespace qpn {

// The programs and documents the main menu fetches from the maker's site:
// the updater (fetched every time), the remote-support tool (fetched once and
// kept), and the addresses of the PDF documents. A program is written under a
// temporary name beside its target, renamed only when the whole body arrived
// with a success status, and only then made executable; nothing is started
// from a file that did not arrive whole.
class OnlineServices
{
public:
    enum class Outcome {
        Started,
        DownloadFailed,
        StartFailed,
    };

    enum class Document { Manual, Revision19, Revision23, Attachment3 };

    // The site root ends in "/"; programs go to and start from downloadFolder.
    OnlineServices(QString siteRoot, QString downloadFolder, bool updaterAllowed = true);
    // The site root of this run, this installation's download folder and rule.
    static OnlineServices forThisInstallation();

    const QString &siteRoot() const { return m_siteRoot; }
    // The user guide installed with the program (shown by 操作説明書 without
    // a network); empty when there is none and the maker's copy is fetched.
    const QString &userGuide() const { return m_userGuide; }
    void setUserGuide(QString file) { m_userGuide = std::move(file); }
    const QString &downloadFolder() const { return m_downloadFolder; }
    bool updaterAllowed() const { return m_updaterAllowed; }

    // Downloads the updater over any earlier copy and starts it with the
    // address of the published program file and an empty second argument.
    Outcome RunUpdater(const QString &programFile);
    // Starts the kept copy of the remote-support tool, downloading it first
    // when there is none.
    Outcome RunRemoteSupport();

    QUrl documentAddress(Document document) const;
    static QString DocumentPath(Document document);
    static QString UpdaterFileName();       // "dload"
    static QString RemoteSupportFileName(); // "TeamViewerQS"

    // Why the last run failed, for engineers (not shown to the user).
    const QString &lastError() const { return m_lastError; }

private:
    bool downloadProgram(const QString &fileName);
    bool start(const QString &fileName, const QStringList &arguments);
    QString pathOf(const QString &fileName) const;

    QString m_siteRoot;
    QString m_downloadFolder;
    bool m_updaterAllowed;
    QString m_userGuide;
    QString m_lastError;
};

// The texts of the online services' questions and messages.
namespace OnlineMessages {
QString HomePageQuestion();          // "インターネットへ接続して、HPを開きます。"
QString UpdateQuestion();            // "バージョンアップを実行しますか。"
QString UpdateFailed();              // "バージョンアップが正常に出来ませんでした。"
QString RemoteSupportQuestion();     // "リモートメンテナンスが出来ます。..."
QString RemoteToolDownloadFailed();  // "メンテナンスツールが正常に出来ませんでした。"
QString RemoteSupportFailed();       // "リモートメンテナンスが出来ませんでした。"
} // namespace OnlineMessages

} // namespace qpn
