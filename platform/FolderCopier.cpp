/*
 * Copies in two passes: plan walks the source and builds a flat list of folder and file items with
 * byte sizes before anything is written; copy then creates each folder and hands each file to
 * copyFile, which asks about replacing, streams the file in chunks through a QSaveFile and reports
 * progress. m_done and m_replaceAll belong to one copy call and are reset at its start. Each
 * failure is counted and shown by report, and only a cancel stops the run.
 */
#include "platform/FolderCopier.h"

#include "platform/CopyProgress.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace qpn {

namespace {

// 1 << 20 is 1,048,576 bytes per read; progress advances once per chunk.
constexpr qint64 ChunkSize = 1 << 20;

bool hasWildcard(const QString &name)
{
    return name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?'));
}

QString canonical(const QString &path)
{
    // Empty when the path does not exist or a link leads nowhere.
    return QFileInfo(path).canonicalFilePath();
}

} // namespace

FolderCopier::FolderCopier(Dialogs &dialogs, CopyProgress *progress) : m_dialogs(dialogs), m_progress(progress) {}

QString FolderCopier::overwriteQuestion(const QString &file)
{
    return QStringLiteral("コピー先には既に同じ名前のファイルがあります。\n%1\n\nこのファイルを置き換えますか？")
        .arg(QDir::toNativeSeparators(file));
}

void FolderCopier::report(const QString &text, Result &result)
{
    ++result.errors;
    m_dialogs.message(DialogKind::Error, text, {DialogButton::Ok});
}

FolderCopier::Result FolderCopier::copy(const QString &source, const QString &destinationFolder)
{
    Result result;
    // Reset per call so a yes to all from an earlier copy is not reused.
    m_replaceAll = false;
    m_done = 0;
    const QList<Item> items = plan(source, destinationFolder, result);
    qint64 total = 0;
    for (const Item &item : items)
        total += item.size;
    if (m_progress)
        m_progress->start(total);
    for (const Item &item : items) {
        if (item.folder) {
            if (!QDir().mkpath(item.to))
                report(QStringLiteral("フォルダを作成できません。\n%1").arg(QDir::toNativeSeparators(item.to)), result);
            continue;
        }
        // Only a cancel returns false; every other failure has already been reported and the loop
        // moves on.
        if (!copyFile(item, result))
            break;
    }
    if (m_progress)
        m_progress->finish();
    return result;
}

QList<FolderCopier::Item> FolderCopier::plan(const QString &source, const QString &destinationFolder,
                                             Result &result)
{
    QList<Item> items;
    const QDir destination(destinationFolder);
    // Created up front because canonical() of a missing folder is empty, and skipRoot must name
    // it.
    QDir().mkpath(destination.absolutePath());
    const QString skipRoot = canonical(destination.absolutePath());

    QString cleaned = QDir::fromNativeSeparators(source);
    // Trailing slashes would leave fileName() empty: "data/" becomes "data", while a lone "/" is
    // kept.
    while (cleaned.size() > 1 && cleaned.endsWith(QLatin1Char('/')))
        cleaned.chop(1);
    const QFileInfo info(cleaned);

    QFileInfoList entries;
    if (hasWildcard(info.fileName())) {
        // "*.*" means every entry, dotted or not.
        const QString pattern = info.fileName() == QLatin1String("*.*") ? QStringLiteral("*") : info.fileName();
        // A pattern that matches nothing gives an empty list and no report.
        entries = QDir(info.path()).entryInfoList({pattern}, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden
                                                                  | QDir::System, QDir::Name);
    } else if (info.exists()) {
        entries << info;
    } else {
        report(QStringLiteral("コピー元が見つかりません。\n%1").arg(QDir::toNativeSeparators(source)), result);
        return items;
    }

    for (const QFileInfo &entry : entries) {
        const QString target = destination.absoluteFilePath(entry.fileName());
        const QString from = canonical(entry.absoluteFilePath());
        if (entry.isDir() && from == skipRoot)
            continue; // the destination itself, matched by a pattern
        if (from == canonical(target)) {
            report(QStringLiteral("コピー元とコピー先が同じです。\n%1").arg(QDir::toNativeSeparators(target)), result);
        } else if (entry.isDir()) {
            addTree(entry.absoluteFilePath(), target, skipRoot, items);
        } else {
            items.append({entry.absoluteFilePath(), target, false, entry.size()});
        }
    }
    return items;
}

void FolderCopier::addTree(const QString &path, const QString &target, const QString &skipRoot,
                           QList<Item> &items) const
{
    // The folder comes before its contents, and DirsLast puts files before subfolders, so each
    // target folder is created before anything goes into it.
    items.append({path, target, true, 0});
    const QFileInfoList entries = QDir(path).entryInfoList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name | QDir::DirsLast);
    for (const QFileInfo &entry : entries) {
        const QString to = QDir(target).absoluteFilePath(entry.fileName());
        if (entry.isDir() && !entry.isSymLink()) {
            // A destination below the source is not copied into itself.
            if (canonical(entry.absoluteFilePath()) != skipRoot)
                addTree(entry.absoluteFilePath(), to, skipRoot, items);
        } else if (entry.isDir()) {
            // A symlinked folder is not followed: it becomes an empty folder item at the target.
            items.append({entry.absoluteFilePath(), to, true, 0});
        } else {
            items.append({entry.absoluteFilePath(), to, false, entry.size()});
        }
    }
}

DialogButton FolderCopier::askToReplace(Dialogs &dialogs, const QString &file)
{
    return dialogs.message(DialogKind::Confirmation, overwriteQuestion(file),
                           {DialogButton::Yes, DialogButton::YesToAll, DialogButton::No, DialogButton::Cancel},
                           QStringLiteral("ファイルの置き換え"));
}

bool FolderCopier::mayReplace(const QString &target, Result &result)
{
    // After yes to all, no further question is asked for the rest of this copy.
    if (m_replaceAll)
        return true;
    const DialogButton answer = askToReplace(m_dialogs, target);
    switch (answer) {
    case DialogButton::YesToAll:
        m_replaceAll = true;
        return true;
    case DialogButton::Yes:
        return true;
    case DialogButton::No:
        ++result.filesSkipped;
        return false;
    // Cancel and a box closed without a choice both cancel the run.
    default:
        result.cancelled = true;
        return false;
    }
}

// Returns false when the whole copy is to stop.
bool FolderCopier::copyFile(const Item &item, Result &result)
{
    const QFileInfo targetInfo(item.to);
    // isSymLink catches a dangling link, which exists() reports as missing.
    if (targetInfo.exists() || targetInfo.isSymLink()) {
        if (targetInfo.isDir()) {
            report(QStringLiteral("同じ名前のフォルダがあるためコピーできません。\n%1")
                       .arg(QDir::toNativeSeparators(item.to)),
                   result);
            // Skipped bytes still count as done so progress reaches the total.
            m_done += item.size;
            return true;
        }
        if (!mayReplace(item.to, result)) {
            m_done += item.size;
            // No goes on with the next file; a cancel stops the run.
            return !result.cancelled;
        }
    }
    QDir().mkpath(targetInfo.absolutePath());

    const auto fail = [&](const QString &why) {
        report(QStringLiteral("ファイルをコピーできません。\n%1\n%2").arg(QDir::toNativeSeparators(item.from), why),
               result);
    };
    QFile in(item.from);
    if (!in.open(QIODevice::ReadOnly)) {
        fail(in.errorString());
        m_done += item.size;
        return true;
    }
    // Written beside the target and renamed over it at the end, so a failed
    // or cancelled copy never leaves a half-written file in place of a good one.
    QSaveFile out(item.to);
    if (!out.open(QIODevice::WriteOnly)) {
        fail(out.errorString());
        m_done += item.size;
        return true;
    }
    // Kept so a failure part-way sets m_done to exactly this file's end: with 5,000 bytes done
    // before a 3,000-byte file it becomes 8,000, whatever was read.
    const qint64 start = m_done;
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(ChunkSize);
        // An empty read with an error is a read failure; the partial copy is discarded.
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError) {
            out.cancelWriting();
            fail(in.errorString());
            m_done = start + item.size;
            return true;
        }
        // A short write ends the loop; the commit below then fails and reports it.
        if (out.write(chunk) != chunk.size())
            break;
        m_done += chunk.size();
        // The progress sink returning false cancels: the partial file is discarded and the target
        // is left as it was.
        if (m_progress && !m_progress->advance(m_done, item.from)) {
            out.cancelWriting();
            result.cancelled = true;
            return false;
        }
    }
    if (!out.commit()) {
        fail(out.errorString());
        m_done = start + item.size;
        return true;
    }
    QFile written(item.to);
    // Permissions come from the source; setFileTime needs an open file, so the modification time
    // is set only when the copy opens for read-write.
    written.setPermissions(in.permissions());
    if (written.open(QIODevice::ReadWrite))
        written.setFileTime(QFileInfo(item.from).lastModified(), QFileDevice::FileModificationTime);
    ++result.filesCopied;
    return true;
}

} // namespace qpn
