/*
 * Tests ManualBook, which reads numbered chapter files and lays them out as a PDF, and PdfOutline,
 * which adds bookmarks to that PDF. The first test writes three chapters and one file that isn't a
 * chapter. It renders them, bookmarks each chapter at the start page WritePdf returned, and checks
 * the bookmarks read back. It also checks the text QPdfDocument extracts from the title page, the
 * contents page and the pages around each chapter start. The second test expects Error both for a
 * picture link with no file and for a chapter without a leading heading.
 */
#include "docs/manual/render/ManualBook.h"
#include "docs/manual/render/PdfOutline.h"
#include "lib/Error.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPdfDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qpn {
namespace {

// ASSERT_TRUE in a void helper only returns from the helper, so the calling test carries on after
// a failed open.
void write(const QString &path, const QString &text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
}

// simplified() folds line breaks and runs of blanks into single spaces, so text can be compared
// however the page wrapped it.
QString pageText(QPdfDocument &pdf, int page)
{
    return pdf.getAllText(page).text().simplified();
}

TEST(ManualBook, EachChapterStartsAPageTheContentsNameAndABookmarkOpens)
{
    QTemporaryDir dir;
    const QString chapters = dir.filePath(QStringLiteral("ja"));
    const QString pictures = dir.filePath(QStringLiteral("pictures"));
    QDir().mkpath(chapters);
    QDir().mkpath(pictures);
    QImage picture(400, 300, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(pictures + QStringLiteral("/main-menu-1.png")));
    QString longText;
    // 120 paragraphs make the second chapter run past one page.
    for (int i = 0; i < 120; ++i)
        longText += QStringLiteral("固定資産の台帳を年度ごとに更新します。第%1段落。\n\n").arg(i);
    write(chapters + QStringLiteral("/01-first.md"),
          QStringLiteral("# はじめに\n\n短い章です。\n\n![メインメニュー](pictures/main-menu-1.png)\n"));
    write(chapters + QStringLiteral("/02-long.md"), QStringLiteral("# 長い章\n\n") + longText);
    write(chapters + QStringLiteral("/03-last.md"), QStringLiteral("# 最後の章\n\n`qpn calc` を実行します。\n"));
    // notes.md has no NN- prefix, so ReadChapters skips it; the size check below expects only
    // three chapters.
    write(chapters + QStringLiteral("/notes.md"), QStringLiteral("not a chapter"));

    const QList<ManualChapter> read = ManualBook::ReadChapters(chapters);
    ASSERT_EQ(read.size(), 3);
    EXPECT_EQ(read.at(1).title, QStringLiteral("長い章"));

    ManualBook::Options options;
    options.picturesFolder = pictures;
    options.version = QStringLiteral("9.8.7");
    const QString pdfFile = dir.filePath(QStringLiteral("guide.pdf"));
    // WritePdf returns 1-based start pages, one per chapter. The title page and the contents page
    // come first, so chapter one starts on page 3.
    const QList<int> pages = ManualBook::WritePdf(read, options, pdfFile);
    ASSERT_EQ(pages.size(), 3);
    EXPECT_EQ(pages.at(0), 3) << "title page, contents, then the first chapter";
    // A start-page gap of at least 2 between chapters two and three shows the long chapter broke
    // across pages.
    EXPECT_GE(pages.at(2) - pages.at(1), 2) << "the long chapter fills more than a page";

    QList<PdfOutline::Entry> outline;
    for (int i = 0; i < 3; ++i)
        outline.push_back({read.at(i).title, pages.at(i)});
    PdfOutline::Add(pdfFile, outline);
    const QList<PdfOutline::Entry> bookmarks = PdfOutline::Read(pdfFile);
    ASSERT_EQ(bookmarks.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(bookmarks.at(i).title, read.at(i).title);
        EXPECT_EQ(bookmarks.at(i).page, pages.at(i));
    }

    QPdfDocument pdf;
    ASSERT_EQ(pdf.load(pdfFile), QPdfDocument::Error::None);
    // The last chapter is short enough for one page, so the page count equals its start page.
    EXPECT_EQ(pdf.pageCount(), pages.at(2));
    EXPECT_TRUE(pageText(pdf, 0).contains(QStringLiteral("バージョン 9.8.7")));
    const QString contents = pageText(pdf, 1);
    // Start pages are 1-based but QPdfDocument pages are 0-based. Hence pages.at(i) - 1 is a
    // chapter's first page and pages.at(i) - 2 is the page before it.
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(contents.contains(QStringLiteral("%1 %2").arg(read.at(i).title).arg(pages.at(i))))
            << contents.toStdString();
        EXPECT_TRUE(pageText(pdf, pages.at(i) - 1).startsWith(read.at(i).title));
        if (i > 0) { // the page before a chapter ends the one before it
            EXPECT_FALSE(pageText(pdf, pages.at(i) - 2).contains(read.at(i).title));
        }
    }
}

TEST(ManualBook, RefusesAMissingPictureAndAChapterWithoutItsTitle)
{
    QTemporaryDir dir;
    // The error message must name the link as the chapter wrote it.
    write(dir.filePath(QStringLiteral("01-a.md")), QStringLiteral("# 章\n\n![無い図](pictures/none.png)\n"));
    ManualBook::Options options;
    options.picturesFolder = dir.path();
    try {
        ManualBook::WritePdf(ManualBook::ReadChapters(dir.path()), options, dir.filePath(QStringLiteral("a.pdf")));
        ADD_FAILURE() << "a missing picture was left out silently";
    } catch (const Error &error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("pictures/none.png"))) << error.message().toStdString();
    }
    // A second chapter starting with body text makes ReadChapters itself throw, before any PDF is
    // written.
    write(dir.filePath(QStringLiteral("02-b.md")), QStringLiteral("本文から始まる章\n"));
    EXPECT_THROW(ManualBook::ReadChapters(dir.path()), Error);
}

} // namespace
} // namespace qpn
