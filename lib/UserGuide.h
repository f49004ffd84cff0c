#pragma once

#include <QString>
#include <QStringList>

namespace qpn {

// Where the user guide (操作説明書) is installed, and the pictures of the
// program's windows it shows. The guide is a PDF built with the program:
// the package installs it under /usr/share/qpn2/, a folder install keeps it
// beside the program file.
class UserGuide
{
public:
    static QString FileName();     // "qpn2-manual.pdf"
    static QString PackagedFile(); // "/usr/share/qpn2/qpn2-manual.pdf"

    // The guide of this installation: the copy beside the program file
    // first, then the package's; empty when there is none.
    static QString Find(const QString &programFolder, const QString &packagedFile = PackagedFile());

    // The windows QPN2 --screenshot saves, in the order it takes them; each
    // is a line of docs/manual/pictures.txt.
    static QStringList WindowPictures();
};

} // namespace qpn
