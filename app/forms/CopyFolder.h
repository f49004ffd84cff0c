#pragma once

#include <QString>

class QWidget;

namespace qpn {

// Copies the source (a folder with everything below it, a file or a pattern)
// into the destination folder, creating it first; asks before replacing files
// and shows progress on a long copy, owned by the window. Yes when the
// destination folder exists afterwards.
bool CopyFolder(QWidget *window, const QString &source, const QString &destination);

} // namespace qpn
