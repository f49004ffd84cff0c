#pragma once

#include <QString>

namespace qpn {

// The maker's web site as the online services reach it: the home page, the
// published program file, the updater, the remote-support tool and the PDF
// documents all lie below one root address.

// The root address, ending in "/": the built-in https:// address unless this
// run was given another.
QString SiteRoot();
// Replaces the root for this run only (QPN2 --site-root URL); the text must
// have passed ParseSiteRoot.
void SetSiteRoot(const QString &root);
// Reads an address given for the root: an absolute http:// or https:// address
// with a host, without query or fragment; a missing final "/" is added. Plain
// http:// is accepted here because the user named it; the built-in root is
// https://. Returns the empty text and sets error when the address is refused.
QString ParseSiteRoot(const QString &text, QString *error = nullptr);

// The folder of the running program file, with a trailing separator. It can
// differ from the register folder the program was started in.
QString ExeFolder();

// A program file's name on this platform: the base name and the platform's
// suffix of programs (none here), as in "QPN2", "dload", "TeamViewerQS".
QString ProgramFileName(const QString &baseName);

} // namespace qpn
