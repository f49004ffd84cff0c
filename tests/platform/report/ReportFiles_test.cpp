/*
 * Writes a hand-built two-page document with ReportFiles and inspects the result. The PDF is read
 * back through the external pdfinfo, pdffonts and pdftotext tools to check its page count, page
 * size, embedded fonts and text per page. Other tests check that a failed or cancelled write
 * leaves no output. PNG export writes one numbered picture per page at the given resolution,
 * replaces the pages of an earlier run, and paints box fills at their laid-out position.
 */
#include "platform/report/ReportFiles.h"
#include "platform/report/ReportFonts.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qpn::report {
namespace {

// Two A5-landscape-sized pages with a framed text each, laid out by hand.
ReportDocument twoPages()
{
    std::vector<ReportPage> pages;
    for (const char *text : {"第一頁の文字", "第二頁 Page 2"}) {
        // Sizes are in millimetres. The page starts with no boxes and no lines.
        ReportPage page{QSizeF(210, 148), {}, {}};
        ReportBox box;
        box.rect = QRectF(20, 20, 100, 10);
        box.text = QString::fromUtf8(text);
        // The writers draw the prepared lines. No layout runs here, so the whole text is given as
        // its single line.
        box.lines = {box.text};
        box.lineHeight = 4;
        box.frame = FrameAll;
        // This grey is what the PNG test expects to find inside the box.
        box.fill = QColor(0xE8, 0xE8, 0xE8);
        page.boxes.push_back(box);
        pages.push_back(page);
    }
    return ReportDocument(QStringLiteral("試験"), {}, std::move(pages));
}

QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    // Waits up to 60 s and returns only standard output. If a tool is missing, the result is empty
    // and the assertions below fail while printing that output.
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

TEST(ReportFiles, ThePdfHasEveryPageAtItsSizeWithItsText)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.pdf"));
    ReportFiles::writePdf(twoPages(), path);
    const QString info = run(QStringLiteral("pdfinfo"), {path});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n")))) << info.toStdString();
    // 210 × 148 mm at 72 points per inch is 595.3 × 419.5 pt, which pdfinfo reports rounded as 595
    // x 420.
    EXPECT_TRUE(info.contains(QStringLiteral("595 x 420 pts"))) << info.toStdString();
    const QString fonts = run(QStringLiteral("pdffonts"), {path});
    // ReportFonts maps the design fonts to IPA families, so an IPA font must be embedded.
    EXPECT_TRUE(fonts.contains(QStringLiteral("IPA"))) << fonts.toStdString();
    const QString text = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    // pdftotext separates pages with form feeds.
    const QStringList pages = text.split(QLatin1Char('\f'));
    ASSERT_GE(pages.size(), 2);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("第一頁の文字"))) << text.toStdString();
    EXPECT_TRUE(pages[1].contains(QStringLiteral("第二頁 Page 2"))) << text.toStdString();
}

TEST(ReportFiles, AFileThatCannotBeWrittenIsReportedAndNothingIsLeft)
{
    QTemporaryDir dir;
    // The "missing" directory does not exist, so the write fails with runtime_error and no file is
    // left.
    const QString path = dir.filePath(QStringLiteral("missing/out.pdf"));
    EXPECT_THROW(ReportFiles::writePdf(twoPages(), path), std::runtime_error);
    EXPECT_FALSE(QFile::exists(path));
    int calls = 0;
    const QString cancelled = dir.filePath(QStringLiteral("cancelled.pdf"));
    // The callback returns ++calls < 1, which is false on its first call, so the writer stops at
    // once with ReportCancelled and removes the partial file.
    EXPECT_THROW(ReportFiles::writePdf(twoPages(), cancelled, [&](int, int) { return ++calls < 1; }), ReportCancelled);
    EXPECT_FALSE(QFile::exists(cancelled));
}

TEST(ReportFiles, PicturesAreOnePerPageAt150Dpi)
{
    QTemporaryDir dir;
    // A cancelled run leaves nothing; a finished one replaces an earlier run's pages.
    EXPECT_THROW(ReportFiles::writePng(twoPages(), dir.filePath(QStringLiteral("pages")), 150, [](int, int) { return false; }),
                 ReportCancelled);
    // After the cancelled run the directory holds nothing, hidden entries included.
    EXPECT_TRUE(QDir(dir.filePath(QStringLiteral("pages"))).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    // A page-003.png left over from a longer run must be gone once the new two-page run finishes.
    QFile stale(dir.filePath(QStringLiteral("pages/page-003.png")));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();
    ReportFiles::writePng(twoPages(), dir.filePath(QStringLiteral("pages")));
    const QStringList files = QDir(dir.filePath(QStringLiteral("pages"))).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(files, (QStringList{QStringLiteral("page-001.png"), QStringLiteral("page-002.png")}));
    const QImage image(dir.filePath(QStringLiteral("pages/page-001.png")));
    // At 150 dpi, 210 mm is 210 / 25.4 × 150 ≈ 1240.2 px and 148 mm is ≈ 874.0 px.
    EXPECT_EQ(image.size(), QSize(1240, 874));
    // The ground of the box is painted where the layout put it (30 mm, 25 mm).
    EXPECT_EQ(image.pixelColor(qRound(30 * 150 / 25.4), qRound(22 * 150 / 25.4)), QColor(0xE8, 0xE8, 0xE8));
    // The corner lies outside the box, on unpainted white ground.
    EXPECT_EQ(image.pixelColor(5, 5), QColor(Qt::white));
}

} // namespace
} // namespace qpn::report
