/*
 * Fetches and starts the updater and the remote-support tool, and builds document addresses from
 * one site root and one download folder. A program is fetched from the site root plus its file
 * name into the download folder under that same name. It is then made executable and started
 * detached from the current working directory. forThisInstallation takes the site root and
 * download policy from the platform and policy functions, and looks up the user guide in the
 * resolved program folder. Each Run method clears m_lastError first, so after a failure it holds
 * only that run's reason.
 */
#include "app/OnlineServices.h"

#include "app/DownloadPolicy.h"
#include "app/InstallLocation.h"
#include "lib/UserGuide.h"
#include "platform/OnlineSite.h"
#include "platform/Downloader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace qpn {

OnlineServices::OnlineServices(QString siteRoot, QString downloadFolder, bool updaterAllowed)
    : m_siteRoot(std::move(siteRoot)), m_downloadFolder(std::move(downloadFolder)), m_updaterAllowed(updaterAllowed)
{
}

OnlineServices OnlineServices::forThisInstallation()
{
    OnlineServices services(SiteRoot(), DownloadFolder(), UpdaterDownloadAllowed());
    // InstallLocation() with no arguments resolves the process's own file, so the user guide is
    // looked for in the program's real folder even when it was started through a link.
    services.setUserGuide(UserGuide::Find(InstallLocation().ExeFolder()));
    return services;
}

QString OnlineServices::UpdaterFileName()
{
    return ProgramFileName(QStringLiteral("dload"));
}

QString OnlineServices::RemoteSupportFileName()
{
    return ProgramFileName(QStringLiteral("TeamViewerQS"));
}

QString OnlineServices::DocumentPath(Document document)
{
    switch (document) {
    case Document::Manual:
        return QStringLiteral("QPN/QPN_manual.pdf");
    case Document::Revision19:
        return QStringLiteral("QPN/about19nen.pdf");
    case Document::Revision23:
        return QStringLiteral("QPN/about23nen.pdf");
    case Document::Attachment3:
        return QStringLiteral("QPN/besshi3kyotenkubun.pdf");
    }
    // Reached only for a value outside the four enumerators; the empty path makes documentAddress
    // give the bare site root.
    return {};
}

QUrl OnlineServices::documentAddress(Document document) const
{
    // Plain concatenation, so the site root must end in "/": a root ending in "/" plus
    // "QPN/QPN_manual.pdf" gives the manual's address.
    return QUrl(m_siteRoot + DocumentPath(document));
}

OnlineServices::Outcome OnlineServices::RunUpdater(const QString &programFile)
{
    m_lastError.clear();
    // No check for an existing copy here, so each run replaces whatever updater the folder already
    // held.
    if (!downloadProgram(UpdaterFileName()))
        return Outcome::DownloadFailed;
    // The updater fetches the new program file from this address; its second
    // argument stays empty.
    if (!start(UpdaterFileName(), {m_siteRoot + programFile, QString()}))
        return Outcome::StartFailed;
    return Outcome::Started;
}

OnlineServices::Outcome OnlineServices::RunRemoteSupport()
{
    m_lastError.clear();
    // Downloads only when no regular file is there yet; a kept copy is started as it is, and if it
    // cannot start the result is StartFailed with no fresh download.
    if (!QFileInfo(pathOf(RemoteSupportFileName())).isFile() && !downloadProgram(RemoteSupportFileName()))
        return Outcome::DownloadFailed;
    if (!start(RemoteSupportFileName(), {}))
        return Outcome::StartFailed;
    return Outcome::Started;
}

QString OnlineServices::pathOf(const QString &fileName) const
{
    // QDir::filePath joins with a single separator whether or not the folder ends in one.
    return QDir(m_downloadFolder).filePath(fileName);
}

bool OnlineServices::downloadProgram(const QString &fileName)
{
    const QString path = pathOf(fileName);
    Downloader downloader;
    // Source and target share the file name: the site root plus "dload" is written to the download
    // folder's "dload".
    if (!downloader.download(QUrl(m_siteRoot + fileName), path)) {
        m_lastError = downloader.errorString();
        return false;
    }
    // Executable only now that the whole file is in place under its name.
    const QFile::Permissions execute = QFile::ExeOwner | QFile::ExeUser | QFile::ExeGroup | QFile::ExeOther;
    // Adds the four execute bits to the file's existing permissions instead of replacing them; a
    // file that cannot be made executable counts as a failed download.
    if (!QFile::setPermissions(path, QFile::permissions(path) | execute)) {
        m_lastError = QStringLiteral("cannot make %1 executable").arg(path);
        return false;
    }
    return true;
}

bool OnlineServices::start(const QString &fileName, const QStringList &arguments)
{
    const QString path = pathOf(fileName);
    // Detached, so the started program outlives this process and is not waited for; its working
    // directory is this process's current one, not the download folder.
    if (!QProcess::startDetached(path, arguments, QDir::currentPath())) {
        m_lastError = QStringLiteral("cannot start %1").arg(path);
        return false;
    }
    return true;
}

namespace OnlineMessages {

QString HomePageQuestion()
{
    return QStringLiteral("インターネットへ接続して、HPを開きます。");
}

QString UpdateQuestion()
{
    return QStringLiteral("バージョンアップを実行しますか。");
}

QString UpdateFailed()
{
    return QStringLiteral("バージョンアップが正常に出来ませんでした。");
}

QString RemoteSupportQuestion()
{
    return QStringLiteral("リモートメンテナンスが出来ます。\r\n①　セキュリティーの警告が出たら”許可”を選んでください。\r\n"
                          "②　使用中のIDとパスワードを連絡してください。");
}

QString RemoteToolDownloadFailed()
{
    return QStringLiteral("メンテナンスツールが正常に出来ませんでした。");
}

QString RemoteSupportFailed()
{
    return QStringLiteral("リモートメンテナンスが出来ませんでした。");
}

} // namespace OnlineMessages

} // namespace qpn
