/*
 * Makes sure the destination ends in a separator and creates it. The copier, driven by the current
 * dialogs, copies into it under a progress dialog. The result only reports whether the destination
 * folder exists.
 */
#include "app/forms/CopyFolder.h"

#include "app/Mylib.h"
#include "lib/Dialogs.h"
#include "platform/FolderCopier.h"
#include "platform/forms/CopyProgressDialog.h"

#include <QDir>
#include <QFileInfo>

namespace qpn {

bool CopyFolder(QWidget *window, const QString &source, const QString &destination)
{
    QString target = destination;
    // An empty destination becomes just a separator; "out" becomes "out" plus the separator.
    if (target.isEmpty() || (target.back() != QLatin1Char('/') && target.back() != QDir::separator()))
        target += QDir::separator();
    ForceFolder(target);
    CopyProgressDialog progress(window);
    FolderCopier(CurrentDialogs(), &progress).copy(source, target);
    return QFileInfo(target).isDir();
}

} // namespace qpn
