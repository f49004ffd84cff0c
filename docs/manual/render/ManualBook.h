#pragma once

#include <QList>
#include <QString>

namespace qpn {

// One chapter of the user guide: a Markdown file named NN-name.md whose
// first line is "# title".
struct ManualChapter
{
    QString file;
    QString title;
    QString markdown;
};

// The user guide as a printed book: a title page with the program's version,
// a table of contents with page numbers, then each chapter from a new page,
// every picture as wide as the text. Laid out with Qt's own text layout on
// A4 in the IPA fonts and written as PDF.
class ManualBook
{
public:
    struct Options
    {
        QString picturesFolder; // where "pictures/NAME.png" of the chapters is found
        QString version;        // printed on the title page
        QString title = QStringLiteral("QPN2 操作説明書");
    };

    // The chapters of a folder in the order of their names; throws when a
    // chapter does not start with its "# title" line.
    static QList<ManualChapter> ReadChapters(const QString &folder);

    // Lays the book out and writes it to pdf. Returns the first page of each
    // chapter (1 for the title page). Throws naming a picture that is missing.
    static QList<int> WritePdf(const QList<ManualChapter> &chapters, const Options &options, const QString &pdf);
};

} // namespace qpn
