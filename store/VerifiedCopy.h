#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace qpn {

class CopyProgress;
class Dialogs;
namespace engine {
class TableFileSnapshot;
}

// The backup copy of a register folder: the folder with everything below it
// is copied into a subfolder of the same name in the destination, while a
// read lock on every table file keeps any transaction from committing, so
// the copy is one consistent state of the register. Every file written is
// then read back and compared with what was read from the source (size and
// content hash). An existing file is replaced only after asking through the
// dialog seam; a file not replaced, a file that cannot be written or differs
// afterwards, and a copy the user stops are failures, collected in order.
class VerifiedCopy
{
public:
    struct Result
    {
        QString copyFolder;   // destination + "/" + the source folder's name
        QStringList problems; // in the order met, one line each
        bool cancelled = false;
        int filesCopied = 0;
        qint64 bytesCopied = 0;
        bool ok() const { return problems.isEmpty() && !cancelled; }
    };

    explicit VerifiedCopy(Dialogs &dialogs, CopyProgress *progress = nullptr);

    // Overwrite mode: existing files are replaced without asking (the
    // command line's --overwrite).
    void setReplaceWithoutAsking(bool on) { m_replaceAll = on; }
    // Runs between the copy and its verification (tests change a copied file here).
    void setAfterCopy(std::function<void(const QString &copyFolder)> hook) { m_afterCopy = std::move(hook); }

    Result run(const QString &sourceFolder, const QString &destination);

private:
    struct Entry
    {
        QString relative; // to the source folder
        bool folder = false;
        qint64 size = -1;
        QByteArray hash; // of the bytes read from the source
        bool written = false;
    };

    std::vector<Entry> plan(const QString &source, const QString &copyFolder) const;
    bool mayReplace(const QString &target, Result &result);
    // Returns false when the whole copy is to stop.
    bool copyFile(const engine::TableFileSnapshot &snapshot, const QString &from, const QString &target, Entry &entry,
                  Result &result);
    void verify(const QString &copyFolder, const std::vector<Entry> &entries, Result &result) const;

    Dialogs &m_dialogs;
    CopyProgress *m_progress;
    bool m_replaceAll = false;
    std::function<void(const QString &)> m_afterCopy;
};

} // namespace qpn
