/*
 * Locates the user guide file and lists the window screenshots it uses; every member is static and
 * nothing is kept between calls.
 */
#include "lib/UserGuide.h"

#include <QDir>
#include <QFileInfo>

namespace qpn {

QString UserGuide::FileName()
{
    return QStringLiteral("qpn2-manual.pdf");
}

QString UserGuide::PackagedFile()
{
    return QStringLiteral("/usr/share/qpn2/qpn2-manual.pdf");
}

QString UserGuide::Find(const QString &programFolder, const QString &packagedFile)
{
    // An empty folder skips the beside-the-program check and goes straight to the packaged file.
    if (!programFolder.isEmpty()) {
        const QFileInfo beside(QDir(programFolder).filePath(FileName()));
        // A zero-byte file counts as missing, so an empty file beside the program falls through to
        // the packaged copy.
        if (beside.isFile() && beside.size() > 0)
            return beside.absoluteFilePath();
    }
    const QFileInfo packaged(packagedFile);
    if (!packagedFile.isEmpty() && packaged.isFile() && packaged.size() > 0)
        return packaged.absoluteFilePath();
    // Empty when neither path names a non-empty regular file; callers must check for that.
    return {};
}

QStringList UserGuide::WindowPictures()
{
    // Bare file names with no folder, one per window; a new window's picture is added here at its
    // place in the sequence.
    return {
        QStringLiteral("password.png"),     QStringLiteral("corporation-name.png"), QStringLiteral("main-menu-1.png"),
        QStringLiteral("main-menu-2.png"),  QStringLiteral("settings.png"),         QStringLiteral("accounts.png"),
        QStringLiteral("departments.png"),  QStringLiteral("suppliers.png"),        QStringLiteral("categories.png"),
        QStringLiteral("repair.png"),       QStringLiteral("conversion.png"),       QStringLiteral("entry-data.png"),
        QStringLiteral("entry-years.png"),  QStringLiteral("entry-list.png"),       QStringLiteral("entry-search.png"),
        QStringLiteral("entry-csv.png"),    QStringLiteral("batch-run.png"),        QStringLiteral("print-menu.png"),
        QStringLiteral("preview.png"),      QStringLiteral("ledger-print.png"),     QStringLiteral("labels-print.png"),
        QStringLiteral("backup.png"),       QStringLiteral("declarant.png"),        QStringLiteral("depreciable-return.png"),
        QStringLiteral("change-log.png"),
    };
}

} // namespace qpn
