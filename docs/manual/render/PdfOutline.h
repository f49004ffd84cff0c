#pragma once

#include <QList>
#include <QString>

namespace qpn {

// Bookmarks of a PDF: Qt's PDF writer makes none, so they are added to the
// written file afterwards with qpdf, one entry per chapter that opens its
// first page.
class PdfOutline
{
public:
    struct Entry
    {
        QString title;
        int page = 1; // 1-based
    };

    // Rewrites pdf with the entries as its outline (written beside it and
    // renamed over it). Throws when the file cannot be read or written or
    // an entry's page does not exist.
    static void Add(const QString &pdf, const QList<Entry> &entries);

    // The outline's titles and pages as qpdf reads them back.
    static QList<Entry> Read(const QString &pdf);
};

} // namespace qpn
