/*
 * Turns a laid-out ReportDocument into a PDF file or a folder of PNG pages, drawing every page
 * through ReportPainter at a dots-per-millimetre scale derived from the output's resolution. Both
 * methods tell the installed recorder once the destination is ready and before any page is drawn.
 * They report progress after each page and throw ReportCancelled when progress answers false. The
 * PDF goes through a QSaveFile committed only after the last page. The PNG pages are drawn in a
 * temporary subfolder and moved in at the end.
 */
#include "platform/report/ReportFiles.h"

#include "platform/report/ReportFileRecorder.h"
#include "platform/report/ReportPainter.h"

#include <QDir>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTemporaryDir>

#include <stdexcept>

namespace qpn::report {

namespace {

constexpr int PdfDpi = 1200;

std::runtime_error writeError(const QString &path)
{
    return std::runtime_error(QStringLiteral("ファイル %1 に書き込めません。").arg(QDir::toNativeSeparators(path)).toStdString());
}

// No margins, because the layout has already shifted box positions by the template's left and top
// margins, so the page coordinates already include them.
QPageLayout layoutOf(const ReportPage &page)
{
    return QPageLayout(QPageSize(page.size, QPageSize::Millimeter), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Millimeter);
}

} // namespace

void ReportFiles::writePdf(const ReportDocument &document, const QString &path, const ReportProgress &progress)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw writeError(path);
    // Told only after the file opened. An exception from the recorder leaves the QSaveFile
    // uncommitted, so its destructor discards the output and the destination keeps its old
    // contents.
    RecordReportFile(QStringLiteral("PDF出力"), path);
    {
        QPdfWriter writer(&file);
        writer.setResolution(PdfDpi);
        writer.setTitle(document.title());
        writer.setCreator(QStringLiteral("QPN2"));
        // The first page's layout must be set before the painter begins. Later pages set theirs
        // just before newPage, so each page keeps its own size.
        if (document.pageCount() > 0)
            writer.setPageLayout(layoutOf(document.page(0)));
        QPainter painter(&writer);
        const double dotsPerMm = PdfDpi / 25.4;
        for (int index = 0; index < document.pageCount(); ++index) {
            if (index > 0) {
                writer.setPageLayout(layoutOf(document.page(index)));
                writer.newPage();
            }
            ReportPainter::paint(painter, document.page(index), dotsPerMm);
            if (progress && !progress(index + 1, document.pageCount())) {
                // The painter is ended and the save file cancelled before throwing, so commit is
                // never reached and the destination is left as it was.
                painter.end();
                file.cancelWriting();
                throw ReportCancelled();
            }
        }
        painter.end();
    }
    // The temporary file replaces the destination only here. A failure at this point is reported
    // with the destination path.
    if (!file.commit())
        throw writeError(path);
}

void ReportFiles::writePng(const ReportDocument &document, const QString &folder, int dpi,
                           const ReportProgress &progress)
{
    if (!QDir().mkpath(folder))
        throw writeError(folder);
    // The pages are drawn into a work folder beside them and moved in at the
    // end, so a failure or a cancel leaves no page of this run behind, and a
    // finished run replaces the pictures of an earlier one.
    QTemporaryDir work(QDir(folder).filePath(QStringLiteral(".pages-XXXXXX")));
    if (!work.isValid())
        throw writeError(folder);
    RecordReportFile(QStringLiteral("PNG出力"), folder);
    const double dotsPerMm = dpi / 25.4;
    QStringList names;
    for (int index = 0; index < document.pageCount(); ++index) {
        const ReportPage &page = document.page(index);
        // At the default 150 dpi this is 150 / 25.4 ≈ 5.906 dots per mm, so a 210 × 297 mm page
        // becomes a 1240 × 1754 pixel image.
        QImage image(qRound(page.size.width() * dotsPerMm), qRound(page.size.height() * dotsPerMm),
                     QImage::Format_RGB32);
        // 150 / 0.0254 = 5905.5 rounds to 5906 dots per metre, so the saved picture reads back as
        // about 150 dpi.
        const int dotsPerMeter = qRound(dpi / 0.0254);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        // RGB32 has no transparency, so the page is filled white before the painter draws on it.
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setRenderHint(QPainter::TextAntialiasing);
            ReportPainter::paint(painter, page, dotsPerMm);
        }
        // Zero-padded to three digits, so page 7 is page-007.png. The same three-digit pattern
        // clears an earlier run's pages below.
        const QString name = QStringLiteral("page-%1.png").arg(index + 1, 3, 10, QLatin1Char('0'));
        if (!image.save(QDir(work.path()).filePath(name), "PNG"))
            throw writeError(QDir(folder).filePath(name));
        names << name;
        // Cancelling throws before anything is moved. QTemporaryDir removes itself and the pages
        // drawn so far when work leaves scope.
        if (progress && !progress(index + 1, document.pageCount()))
            throw ReportCancelled();
    }
    QDir target(folder);
    // Old pictures are removed only once every new page exists, so a shorter run leaves none of
    // the earlier run's extra pages behind.
    for (const QString &old : target.entryList({QStringLiteral("page-[0-9][0-9][0-9].png")}, QDir::Files))
        target.remove(old);
    for (const QString &name : names)
        if (!QFile::rename(QDir(work.path()).filePath(name), target.filePath(name)))
            throw writeError(target.filePath(name));
}

} // namespace qpn::report
