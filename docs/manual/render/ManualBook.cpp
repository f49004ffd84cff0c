/*
 * Prints the user-guide chapters as an A4 PDF using Qt's text layout. One QTextDocument holds a
 * title page, a contents table and each chapter's Markdown. Pictures are then loaded and scaled
 * and code is set in the fixed font, after which the pages are painted one by one with a number in
 * the footer. The contents' page numbers change the layout they sit in, so WritePdf builds the
 * whole document again with the pages found by the last pass until they stop changing.
 * ReadChapters supplies the chapters in file-name order.
 */
#include "docs/manual/render/ManualBook.h"

#include "lib/Error.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include <memory>

namespace qpn {

namespace {

// The writer's resolution. All lengths here are device pixels, so Dpi * 0.4 is 0.4 inch, which is
// 120 pixels.
constexpr int Dpi = 300;
const QString BodyFont = QStringLiteral("IPAPGothic");
const QString FixedFont = QStringLiteral("IPAGothic");

// The book's page: A4 with its text area, less a line at the foot for the
// page number.
struct PageGeometry
{
    QSizeF text;  // where the document is laid out, in device pixels
    qreal footer; // height of the page-number line below it
};

// A block format that always starts a new page.
QTextBlockFormat pageBreakBefore()
{
    QTextBlockFormat format;
    format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    return format;
}

// Character format in the body font at the given point size.
QTextCharFormat font(qreal points, bool bold = false)
{
    QTextCharFormat format;
    format.setFontFamilies({BodyFont});
    format.setFontPointSize(points);
    format.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    return format;
}

// Writes into the cursor's current block, the first of the document. The subtitle and the version
// line each start a new centred block, 0.4 inch below the one before.
void insertTitlePage(QTextCursor &cursor, const ManualBook::Options &options)
{
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    centred.setTopMargin(Dpi * 2.5); // about a third down the page
    cursor.setBlockFormat(centred);
    cursor.insertText(options.title, font(28, true));
    centred.setTopMargin(Dpi * 0.4);
    cursor.insertBlock(centred);
    cursor.insertText(QStringLiteral("社会福祉法人・学校法人・公益法人のための固定資産台帳"), font(14));
    cursor.insertBlock(centred);
    cursor.insertText(QStringLiteral("バージョン %1").arg(options.version), font(14));
}

void insertContents(QTextCursor &cursor, const QList<ManualChapter> &chapters, const QList<int> &pages)
{
    // The contents start on a new page after the title.
    QTextBlockFormat heading = pageBreakBefore();
    heading.setBottomMargin(Dpi * 0.2);
    cursor.insertBlock(heading);
    cursor.insertText(QStringLiteral("目次"), font(20, true));

    // A borderless table across the full width: titles take 88 per cent and page numbers 12 per
    // cent.
    QTextTableFormat table;
    table.setBorder(0);
    table.setCellPadding(Dpi * 0.03);
    table.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    table.setColumnWidthConstraints({QTextLength(QTextLength::PercentageLength, 88),
                                     QTextLength(QTextLength::PercentageLength, 12)});
    // One row per chapter.
    QTextTable *contents = cursor.insertTable(int(chapters.size()), 2, table);
    QTextBlockFormat right;
    right.setAlignment(Qt::AlignRight);
    for (int row = 0; row < chapters.size(); ++row) {
        QTextCursor title = contents->cellAt(row, 0).firstCursorPosition();
        title.insertText(chapters.at(row).title, font(12));
        QTextCursor page = contents->cellAt(row, 1).firstCursorPosition();
        page.setBlockFormat(right);
        // Before the first pass the pages are unknown; the placeholder keeps the width.
        page.insertText(pages.value(row) > 0 ? QString::number(pages.at(row)) : QStringLiteral("00"), font(12));
    }
    // The cursor is left in the table's last cell; moving to the end puts the chapters after the
    // table instead of inside it.
    cursor.movePosition(QTextCursor::End);
}

// Every picture as wide as the text (a tall one as high as the page), read
// from the pictures folder.
void placePictures(QTextDocument &document, const QString &picturesFolder, const PageGeometry &page)
{
    struct Found
    {
        int position;
        QTextImageFormat format;
    };
    // All image fragments are collected first and changed afterwards.
    QList<Found> found;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                found.push_back({it.fragment().position(), it.fragment().charFormat().toImageFormat()});

    for (Found &picture : found) {
        const QString name = picture.format.name();
        // Only the file name of the Markdown's path is used, so "pictures/main.png" is looked up
        // as main.png in picturesFolder.
        const QString file = QDir(picturesFolder).filePath(QFileInfo(name).fileName());
        const QImage image(file);
        if (image.isNull())
            throw Error(QStringLiteral("図 %1 がありません（%2）。").arg(name, file));
        // Registered under the name the Markdown uses, so the image fragment shows this image.
        document.addResource(QTextDocument::ImageResource, QUrl(name), image);
        // The picture is scaled to the text width, keeping its aspect ratio. With a text area of
        // 2000 by 3000 pixels, an 800x600 picture becomes 2000x1500. A 600x1200 picture would be
        // 4000 high, above the 2550 limit, so it becomes 1275x2550.
        qreal width = page.text.width();
        qreal height = width * image.height() / image.width();
        const qreal tallest = page.text.height() * 0.85;
        if (height > tallest) {
            width *= tallest / height;
            height = tallest;
        }
        // The text layout measures pictures in pixels of 96 dpi and scales
        // them to the device itself.
        picture.format.setWidth(width * 96 / Dpi);
        picture.format.setHeight(height * 96 / Dpi);
        // Selects the single character that is the image and gives it the resized format.
        QTextCursor cursor(&document);
        cursor.setPosition(picture.position);
        cursor.setPosition(picture.position + 1, QTextCursor::KeepAnchor);
        cursor.setCharFormat(picture.format);
    }
}

// Code spans and blocks in the fixed-width Gothic, which holds the Japanese
// characters the system's fixed font may lack.
void useFixedFont(QTextDocument &document)
{
    // Fragments with a fixed-pitch format, which is how the Markdown import marks code, get the
    // fixed family. Their size and weight are kept. Images are left as they are.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            QTextCharFormat format = it.fragment().charFormat();
            if (!format.fontFixedPitch() || format.isImageFormat())
                continue;
            format.setFontFamilies({FixedFont});
            QTextCursor cursor(&document);
            cursor.setPosition(it.fragment().position());
            cursor.setPosition(it.fragment().position() + it.fragment().length(), QTextCursor::KeepAnchor);
            cursor.setCharFormat(format);
        }
}

// One laid-out document and the 1-based page on which each chapter starts.
struct Laid
{
    std::unique_ptr<QTextDocument> document;
    QList<int> chapterPages; // 1-based
};

// Builds the book from scratch. pages is what the contents table shows; it is empty on the first
// pass.
Laid layOut(const QList<ManualChapter> &chapters, const ManualBook::Options &options, const QList<int> &pages,
            const PageGeometry &page, QPagedPaintDevice &device)
{
    Laid laid{std::make_unique<QTextDocument>(), {}};
    QTextDocument &document = *laid.document;
    // Fonts are measured in the writer's 300-dpi pixels. The page size is the text area, so the
    // document breaks into pages of that height itself.
    document.documentLayout()->setPaintDevice(&device);
    // With no margin, page n of the layout starts exactly at (n - 1) times the text height, which
    // both the chapter page count and paint rely on.
    document.setDocumentMargin(0);
    QFont body(BodyFont);
    body.setPointSizeF(10.5);
    document.setDefaultFont(body);
    document.setPageSize(page.text);

    QTextCursor cursor(&document);
    insertTitlePage(cursor, options);
    insertContents(cursor, chapters, pages);
    QList<int> starts;
    for (const ManualChapter &chapter : chapters) {
        cursor.insertBlock(pageBreakBefore());
        // Position of the block each chapter starts in, kept to mark and measure it later.
        starts << cursor.position();
        cursor.insertMarkdown(chapter.markdown);
        cursor.movePosition(QTextCursor::End);
    }
    // The Markdown's first heading takes over its block's format: the page
    // break is set again on each chapter's first block.
    for (const int start : starts) {
        QTextCursor first(&document);
        first.setPosition(start);
        first.mergeBlockFormat(pageBreakBefore());
    }
    // Pictures and fonts are set before measuring, because they change the heights of the blocks.
    placePictures(document, options.picturesFolder, page);
    useFixedFont(document);

    QAbstractTextDocumentLayout *layout = document.documentLayout();
    for (const int start : starts) {
        // Each chapter starts at the top of a page, so whole text heights give the page. A top of
        // 9100 with a text height of 3000 gives page 4.
        const qreal top = layout->blockBoundingRect(document.findBlock(start)).top();
        laid.chapterPages << int(top / page.text.height()) + 1;
    }
    return laid;
}

// Paints the document one page-height slice at a time, shifted up so the slice for each page lands
// at the page's top, and writes the page number in the footer below the text area.
void paint(QTextDocument &document, QPdfWriter &writer, const PageGeometry &page)
{
    QPainter painter(&writer);
    const int pageCount = document.pageCount();
    QFont footer(BodyFont);
    footer.setPointSizeF(9);
    for (int index = 0; index < pageCount; ++index) {
        // The writer already has a first page; every later page needs a new one.
        if (index > 0)
            writer.newPage();
        // Saving and restoring keeps the shift and clip from moving or hiding the footer text.
        painter.save();
        const QRectF shown(0, index * page.text.height(), page.text.width(), page.text.height());
        painter.translate(0, -shown.top());
        painter.setClipRect(shown);
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = shown;
        document.documentLayout()->draw(&painter, context);
        painter.restore();
        if (index == 0)
            continue; // the title page carries no number
        painter.setFont(footer);
        painter.drawText(QRectF(0, page.text.height(), page.text.width(), page.footer), Qt::AlignCenter,
                         QString::number(index + 1));
    }
}

} // namespace

QList<ManualChapter> ManualBook::ReadChapters(const QString &folder)
{
    QList<ManualChapter> chapters;
    const QDir dir(folder);
    // Files named two digits, a hyphen, then anything ending .md, sorted by name, so 02-…md comes
    // before 10-…md.
    for (const QString &name : dir.entryList({QStringLiteral("[0-9][0-9]-*.md")}, QDir::Files, QDir::Name)) {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            throw Error(QStringLiteral("%1 を読めません。").arg(file.fileName()));
        const QString text = QString::fromUtf8(file.readAll());
        const QString firstLine = text.section(QLatin1Char('\n'), 0, 0).trimmed();
        // An unreadable file or a first line without "# " throws. The title is the first line
        // without "# ".
        if (!firstLine.startsWith(QLatin1String("# ")))
            throw Error(QStringLiteral("%1 の1行目が「# 章の題」になっていません。").arg(name));
        // The file name without the folder, as used in the check's problem reports.
        chapters.push_back({name, firstLine.mid(2).trimmed(), text});
    }
    return chapters;
}

QList<int> ManualBook::WritePdf(const QList<ManualChapter> &chapters, const Options &options, const QString &pdf)
{
    QPdfWriter writer(pdf);
    writer.setResolution(Dpi);
    // A4 portrait with 20 mm left and right, 18 mm top and 12 mm bottom margins.
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(20, 18, 20, 12),
                                     QPageLayout::Millimeter));
    writer.setTitle(options.title);
    writer.setCreator(QStringLiteral("QPN2 %1").arg(options.version));
    // The printable area in 300-dpi pixels. Its bottom 0.4 inch is kept for the page number.
    const QRect area = writer.pageLayout().paintRectPixels(Dpi);
    const qreal footer = Dpi * 0.4;
    const PageGeometry page{QSizeF(area.width(), area.height() - footer), footer};

    // The contents' page numbers depend on the layout they are part of: lay
    // out again until the chapters stay on the pages the contents name.
    QList<int> pages;
    // First pass: the contents show "00" for every chapter.
    Laid laid = layOut(chapters, options, pages, page, writer);
    // At most five layouts in all. The loop stops when a layout puts the chapters on the pages its
    // own contents named.
    for (int pass = 0; pass < 4 && laid.chapterPages != pages; ++pass) {
        pages = laid.chapterPages;
        laid = layOut(chapters, options, pages, page, writer);
    }
    paint(*laid.document, writer, page);
    // The start pages of the layout that was painted.
    return laid.chapterPages;
}

} // namespace qpn
