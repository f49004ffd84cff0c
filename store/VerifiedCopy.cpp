/*
 * Copies a register folder with everything below it into a same-named subfolder of the
 * destination, then proves the copy by reading it back. run first builds a sorted plan of entries,
 * sums their sizes for the progress display and collects the table files. It copies while a
 * TableFileSnapshot is held: table files are read through the snapshot, every other file directly.
 * copyFile hashes the source bytes as it writes them to a part file and records size and hash in
 * the plan's Entry; verify later rereads only the entries marked written and compares them.
 * Problems collect in Result in the order met, and a cancel ends the loop and skips the hook and
 * verification.
 */
#include "store/VerifiedCopy.h"

#include "engine/EngineError.h"
#include "engine/TableFileSnapshot.h"
#include "lib/Dialogs.h"
#include "platform/CopyProgress.h"
#include "platform/FolderCopier.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <xxhash.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>

namespace qpn {

namespace {

// One mebibyte (1,048,576 bytes), the read size for both the copy and the reread; a streaming hash
// gives the same digest however the bytes are split, so the two passes need not chunk alike.
constexpr qint64 ChunkSize = 1 << 20;

// A 128-bit content hash fed chunk by chunk (xxHash's XXH3: fast enough that
// hashing costs little beside reading the file).
class ContentHash
{
public:
    // The state is created and reset once; the unique_ptr's deleter frees it when the hash goes
    // out of scope.
    ContentHash() : m_state(XXH3_createState(), &XXH3_freeState) { XXH3_128bits_reset(m_state.get()); }
    void add(QByteArrayView bytes) { XXH3_128bits_update(m_state.get(), bytes.data(), size_t(bytes.size())); }
    QByteArray result() const
    {
        XXH128_canonical_t canonical;
        XXH128_canonicalFromHash(&canonical, XXH3_128bits_digest(m_state.get()));
        // The canonical form is a fixed 16-byte big-endian encoding, so two results compare equal
        // as byte arrays exactly when the hashes match.
        return QByteArray(reinterpret_cast<const char *>(canonical.digest), sizeof(canonical.digest));
    }

private:
    std::unique_ptr<XXH3_state_t, decltype(&XXH3_freeState)> m_state;
};

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

QString canonical(const QString &path)
{
    // Resolves symbolic links and . or .. components, and is empty when the path does not exist.
    return QFileInfo(path).canonicalFilePath();
}

// Files SQLite keeps only while a transaction is in progress. Under the
// snapshot's read lock none of them belongs to a committed state.
bool isTransient(const QString &name)
{
    // The "-mj" test matches anywhere in the name, as SQLite's master-journal names carry a suffix
    // after it; folders are never tested, since plan calls this only for files.
    return name.endsWith(QLatin1String("-journal"), Qt::CaseInsensitive)
           || name.endsWith(QLatin1String("-wal"), Qt::CaseInsensitive)
           || name.endsWith(QLatin1String("-shm"), Qt::CaseInsensitive) || name.contains(QLatin1String("-mj"));
}

// The table files of the register: the header table beside the program and
// every table of the data folder.
bool isTableFile(const QString &relative)
{
    // Case-insensitive on both the suffix and the folder name; for example "HeadM.DAT" and
    // "qpndata/kamoku.dat" qualify, while "QPNdata/old/kamoku.DAT" (three parts) and
    // "Other/kamoku.DAT" do not.
    if (!relative.endsWith(QLatin1String(".DAT"), Qt::CaseInsensitive))
        return false;
    const QStringList parts = relative.split(QLatin1Char('/'));
    return parts.size() == 1 || (parts.size() == 2 && parts.first().compare(QLatin1String("QPNdata"), Qt::CaseInsensitive) == 0);
}

// A file written beside its target and renamed over it once complete, so a
// failed or stopped copy never leaves half a file in place of a good one.
class PartFile
{
public:
    // The part file sits beside the target with ".qpn-part" appended, so the rename stays within
    // one folder.
    explicit PartFile(const QString &target) : m_target(target), m_file(target + QStringLiteral(".qpn-part")) {}
    ~PartFile()
    {
        // Without a commit the part file is closed and deleted, which also covers a stopped copy
        // or an early return from copyFile.
        if (!m_committed) {
            m_file.close();
            QFile::remove(m_file.fileName());
        }
    }
    PartFile(const PartFile &) = delete;
    PartFile &operator=(const PartFile &) = delete;

    // Truncate discards any part file left from an earlier run; Unbuffered sends each chunk
    // straight to the file.
    bool open() { return m_file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered); }
    // True only when every byte of the chunk was accepted.
    bool write(QByteArrayView bytes) { return m_file.write(bytes.data(), bytes.size()) == bytes.size(); }
    QString errorString() const { return m_file.errorString(); }
    bool commit()
    {
        // Flush and close must both succeed before the rename, so an error that surfaces only at
        // close still keeps the old target in place.
        if (!m_file.flush())
            return false;
        m_file.close();
        if (m_file.error() != QFileDevice::NoError)
            return false;
        // rename() replaces an existing target in one step.
        m_committed = std::rename(QFile::encodeName(m_file.fileName()).constData(),
                                  QFile::encodeName(m_target).constData())
                      == 0;
        // False leaves m_committed unset, so the destructor removes the part file and the target
        // keeps its former content.
        return m_committed;
    }

private:
    QString m_target;
    QFile m_file;
    bool m_committed = false;
};

// Reads one source file chunk by chunk into one buffer, through the snapshot
// when it holds the file.
class SourceReader
{
public:
    // The buffer is allocated once here and reused for every chunk of this file.
    SourceReader(const engine::TableFileSnapshot &snapshot, const QString &path)
        : m_snapshot(snapshot), m_path(path), m_buffer(ChunkSize, Qt::Uninitialized)
    {
        // Files the snapshot holds are read from it by offset; any other file is opened directly,
        // and an open failure is kept in m_error so that next() returns nothing.
        if (!m_snapshot.holds(path)) {
            m_file.emplace(path);
            if (!m_file->open(QIODevice::ReadOnly | QIODevice::Unbuffered))
                m_error = m_file->errorString();
        }
    }
    QString error() const { return m_error; }
    // The next chunk, valid until the next call; empty at the end or on an error.
    QByteArrayView next()
    {
        if (!m_error.isEmpty())
            return {};
        qint64 got = 0;
        if (!m_file) {
            // m_offset advances by what the snapshot returned, so a read of 0 bytes ends the file.
            got = m_snapshot.read(m_path, m_offset, m_buffer.data(), ChunkSize);
            m_offset += got;
        } else {
            got = m_file->read(m_buffer.data(), ChunkSize);
            // A failed read becomes an error and an empty chunk, which ends the caller's loop; the
            // caller then finds the reason in error().
            if (got < 0) {
                m_error = m_file->errorString();
                got = 0;
            }
        }
        return QByteArrayView(m_buffer.constData(), got);
    }

private:
    const engine::TableFileSnapshot &m_snapshot;
    QString m_path;
    QByteArray m_buffer;
    std::optional<QFile> m_file;
    qint64 m_offset = 0;
    QString m_error;
};

} // namespace

VerifiedCopy::VerifiedCopy(Dialogs &dialogs, CopyProgress *progress) : m_dialogs(dialogs), m_progress(progress) {}

// By the time plan runs, run has already created the copy folder, so its canonical path is known
// and the self-copy check is active.
std::vector<VerifiedCopy::Entry> VerifiedCopy::plan(const QString &source, const QString &copyFolder) const
{
    // A destination inside the source is not copied into itself.
    const QString skip = canonical(copyFolder);
    std::vector<Entry> entries;
    QStringList skippedFolders;
    QDirIterator it(source, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    const QDir root(source);
    while (it.hasNext()) {
        const QFileInfo info = it.nextFileInfo();
        const QString relative = root.relativeFilePath(info.absoluteFilePath());
        // Compares resolved paths, so the destination is found even through a link; for example
        // source C:/R and destination C:/R give copy folder C:/R/R, entry "R" adds "R/", and
        // "R/x.DAT" then matches that prefix and is skipped along with the folder itself.
        if (!skip.isEmpty() && (canonical(info.absoluteFilePath()) == skip))
            skippedFolders << relative + QLatin1Char('/');
        if (std::any_of(skippedFolders.cbegin(), skippedFolders.cend(),
                        [&](const QString &folder) { return (relative + QLatin1Char('/')).startsWith(folder); }))
            continue;
        // Transient SQLite files are dropped here, before their sizes could count toward the
        // progress total.
        if (!info.isDir() && isTransient(info.fileName()))
            continue;
        // A link to a folder is not marked as a folder, so it reaches copyFile instead of mkpath;
        // folders count 0 bytes, and hash and written stay empty until copyFile fills them.
        entries.push_back({relative, info.isDir() && !info.isSymLink(), info.isDir() ? 0 : info.size(), {}, false});
    }
    // Folders before what they hold.
    std::sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) { return a.relative < b.relative; });
    return entries;
}

// A YesToAll answer, like setReplaceWithoutAsking, stays set on this object for every later
// target, including later runs.
bool VerifiedCopy::mayReplace(const QString &target, Result &result)
{
    if (m_replaceAll)
        return true;
    const DialogButton answer = FolderCopier::askToReplace(m_dialogs, target);
    switch (answer) {
    case DialogButton::YesToAll:
        m_replaceAll = true;
        return true;
    case DialogButton::Yes:
        return true;
    case DialogButton::No:
        result.problems << QStringLiteral("置き換えなかったファイル: %1").arg(native(target));
        return false;
    // Any other answer, such as closing the question, cancels the whole copy; run stops at once.
    default:
        result.cancelled = true;
        return false;
    }
}

VerifiedCopy::Result VerifiedCopy::run(const QString &sourceFolder, const QString &destination)
{
    Result result;
    QString source = QDir::cleanPath(QDir::fromNativeSeparators(sourceFolder));
    const QString name = QFileInfo(source).fileName();
    result.copyFolder = QDir::cleanPath(destination + QLatin1Char('/') + name);
    if (!QFileInfo(source).isDir()) {
        result.problems << QStringLiteral("コピー元のフォルダがありません: %1").arg(native(source));
        return result;
    }
    // Created before plan so that the self-copy check can resolve the path.
    if (!QDir().mkpath(result.copyFolder)) {
        result.problems << QStringLiteral("フォルダを作成できません: %1").arg(native(result.copyFolder));
        return result;
    }
    std::vector<Entry> entries = plan(source, result.copyFolder);
    QStringList tables;
    qint64 total = 0;
    // The total counts planned file sizes only, as folders were planned with 0; each table file is
    // passed to the snapshot by its absolute source path.
    for (const Entry &entry : entries) {
        total += entry.size;
        if (!entry.folder && isTableFile(entry.relative))
            tables << source + QLatin1Char('/') + entry.relative;
    }

    if (m_progress)
        m_progress->start(total);
    try {
        // The snapshot lives only for this loop, so it is released before the hook and
        // verification run; an engine error from it or from a read ends the loop with that message
        // as a problem.
        const engine::TableFileSnapshot snapshot(tables);
        const QDir from(source);
        const QDir to(result.copyFolder);
        for (Entry &entry : entries) {
            const QString target = to.filePath(entry.relative);
            // Sorted order puts each folder before its contents, so parents exist when files are
            // written.
            if (entry.folder) {
                if (!QDir().mkpath(target))
                    result.problems << QStringLiteral("フォルダを作成できません: %1").arg(native(target));
                continue;
            }
            const QFileInfo existing(target);
            if (existing.isDir()) {
                result.problems << QStringLiteral("同じ名前のフォルダがあるためコピーできません: %1").arg(native(target));
                continue;
            }
            // A refused replacement moves on to the next entry, while a cancel from the question
            // ends the loop.
            if (existing.exists() && !mayReplace(target, result)) {
                if (result.cancelled)
                    break;
                continue;
            }
            // copyFile returns false only when the progress display was stopped; other copy
            // failures are recorded and the loop continues.
            if (!copyFile(snapshot, from.filePath(entry.relative), target, entry, result))
                break;
        }
    } catch (const engine::EngineError &error) {
        result.problems << error.message();
    }
    if (m_progress)
        m_progress->finish();
    // A cancelled copy is neither handed to the hook nor verified; files already written stay in
    // place.
    if (result.cancelled) {
        result.problems << QStringLiteral("コピーは中止されました。");
        return result;
    }
    if (m_afterCopy)
        m_afterCopy(result.copyFolder);
    // Verification runs even when problems were recorded, checking whatever was written.
    verify(result.copyFolder, entries, result);
    return result;
}

bool VerifiedCopy::copyFile(const engine::TableFileSnapshot &snapshot, const QString &from, const QString &target,
                            Entry &entry, Result &result)
{
    // A source or part file that cannot be opened is recorded and the copy moves on; the entry
    // stays unwritten, so verify skips it.
    SourceReader in(snapshot, from);
    PartFile out(target);
    if (!in.error().isEmpty() || !out.open()) {
        result.problems << QStringLiteral("コピーできません: %1（%2）")
                               .arg(native(target), in.error().isEmpty() ? out.errorString() : in.error());
        return true;
    }
    ContentHash hash;
    qint64 size = 0;
    // The loop ends on an empty chunk, at the end of the file or after a read error; each chunk is
    // hashed before it is written, so the hash describes the bytes read from the source.
    for (QByteArrayView chunk = in.next(); !chunk.isEmpty(); chunk = in.next()) {
        hash.add(chunk);
        size += chunk.size();
        // bytesCopied counts a chunk even when its write then falls short.
        result.bytesCopied += chunk.size();
        if (!out.write(chunk))
            break;
        // A stop from the progress display returns at once; the part file is then removed and any
        // existing target is left as it was.
        if (m_progress && !m_progress->advance(result.bytesCopied, from)) {
            result.cancelled = true;
            return false;
        }
    }
    // The target is replaced only if reading ended cleanly and the commit succeeded; the reason
    // shown is the reader's when it has one.
    if (!in.error().isEmpty() || !out.commit()) {
        result.problems << QStringLiteral("コピーできません: %1（%2）")
                               .arg(native(target), in.error().isEmpty() ? out.errorString() : in.error());
        return true;
    }
    QFile written(target);
    // Permissions and modification time follow the source; setting the time needs the file open,
    // and a failure of either is not reported.
    written.setPermissions(QFile::permissions(from));
    if (written.open(QIODevice::ReadWrite))
        written.setFileTime(QFileInfo(from).lastModified(), QFileDevice::FileModificationTime);
    // The size actually read replaces the planned one, so verify compares against what was copied
    // even if the source changed size after planning.
    entry.size = size;
    entry.hash = hash.result();
    entry.written = true;
    ++result.filesCopied;
    return true;
}

void VerifiedCopy::verify(const QString &copyFolder, const std::vector<Entry> &entries, Result &result) const
{
    const QDir to(copyFolder);
    for (const Entry &entry : entries) {
        if (entry.folder || !entry.written)
            continue;
        const QString target = to.filePath(entry.relative);
        QFile copy(target);
        if (!copy.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
            result.problems << QStringLiteral("コピーがありません: %1").arg(native(target));
            continue;
        }
        ContentHash hash;
        QByteArray buffer(ChunkSize, Qt::Uninitialized);
        bool readable = true;
        // read returns 0 at the end of the file and a negative value on an error, which marks the
        // copy unreadable.
        for (qint64 got = copy.read(buffer.data(), ChunkSize); got != 0; got = copy.read(buffer.data(), ChunkSize)) {
            readable = got > 0;
            if (!readable)
                break;
            hash.add(QByteArrayView(buffer.constData(), got));
        }
        // Size, readability and hash must all match; any one failing gives a single line for the
        // file.
        if (copy.size() != entry.size || !readable || hash.result() != entry.hash)
            result.problems << QStringLiteral("コピーが元のファイルと一致しません: %1").arg(native(target));
    }
}

} // namespace qpn
