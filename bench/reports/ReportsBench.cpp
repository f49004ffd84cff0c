// Builds a register of ASSETS assets (default 20000) in 10 departments and 5
// accounts, then times the asset list report, style 0: the fetch, the layout,
// the PDF, and the preview's first page; and, as the floor, the same text
// cells and frames drawn straight onto a PDF writer without the engine.
//
//   qpn_bench_reports [ASSETS] [FOLDER]      (default: a temporary folder)
#include "bench/support/PeakMemory.h"
#include "engine/Database.h"
#include "engine/Field.h"
#include "engine/Query.h"
#include "engine/Session.h"
#include "engine/Table.h"
#include "lib/DateValue.h"
#include "platform/forms/ReportPreview.h"
#include "platform/report/ReportFiles.h"
#include "platform/report/ReportFonts.h"
#include "reports/AssetListReport.h"
#include "reports/FixedAssetSummary.h"
#include "reports/LedgerSheets.h"
#include "reports/SheetTemplates.h"
#include "store/SchemaMaker.h"
#include "lib/ShownNotices.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>

using namespace qpn;

namespace {

// Builds the head row and the assets like the other benches, but also stores the book figures
// directly, so the list has values without any calculation being run.
void fillRegister(const QString &base, const QString &data, int assets)
{
    ShownNotices schemaNotices;
    SchemaMaker maker(schemaNotices);
    maker.MakeHeadM(base);
    maker.MakeTBL(data);
    engine::Query head;
    head.setDatabaseName(base);
    head.setSql(QStringLiteral("INSERT INTO HeadM (meisyou, KisyuDate, KimatuDate) VALUES "
                               "('社会福祉法人ベンチ会', '2025-04-01', '2026-03-31')"));
    head.execSql();
    engine::Database database(engine::Session::defaultSession(), QStringLiteral("BENCH"), data);
    engine::Table table;
    table.setDatabaseName(data);
    table.setTableName(QStringLiteral("daicyoA"));
    table.open();
    engine::Transaction transaction(database);
    for (int id = 1; id <= assets; ++id) {
        // For id 7 the price is 107000, the opening book value 53500, depreciation 10700, the
        // closing book value 42800 and accumulated depreciation 107000 - 53500 + 10700 = 64200.
        const qint64 price = 100000 + 1000 * (id % 997);
        table.append();
        table.fieldByName(QStringLiteral("ID")).setAsInteger(id);
        table.fieldByName(QStringLiteral("品名")).setAsString(QStringLiteral("備品（第%1号）").arg(id));
        table.fieldByName(QStringLiteral("購入日")).setAsDateTime(EncodeDate(2000 + id % 25, 1 + id % 12, 1 + id % 28));
        table.fieldByName(QStringLiteral("購入価格")).setAsCurrency(Currency::fromYen(price));
        table.fieldByName(QStringLiteral("期首簿価")).setAsCurrency(Currency::fromYen(price / 2));
        table.fieldByName(QStringLiteral("償却額")).setAsCurrency(Currency::fromYen(price / 10));
        table.fieldByName(QStringLiteral("期末簿価")).setAsCurrency(Currency::fromYen(price / 2 - price / 10));
        table.fieldByName(QStringLiteral("期末償却累計")).setAsCurrency(Currency::fromYen(price - price / 2 + price / 10));
        table.fieldByName(QStringLiteral("償却年数")).setAsFloat(4 + id % 12);
        table.fieldByName(QStringLiteral("償却率")).setAsFloat(0.25);
        table.fieldByName(QStringLiteral("償却月数")).setAsInteger(12);
        table.fieldByName(QStringLiteral("houhou_ID")).setAsInteger(id % 5 == 0 ? 1 : 0);
        table.fieldByName(QStringLiteral("数量")).setAsInteger(1);
        // Account ids cycle 100, 110, 120, 130 and 140, the five accounts; id 7 gives 120.
        table.fieldByName(QStringLiteral("kamoku_ID")).setAsInteger(100 + 10 * (id % 5));
        table.fieldByName(QStringLiteral("bumon_ID")).setAsInteger(1 + id % 10);
        table.post();
    }
    transaction.commit();
}

// Year rows for the ledger sheets: the last few years of every asset.
void fillYears(const QString &data, int assets, int yearsPerAsset)
{
    // This Database object lives only for the fill and is released on return, like the one in
    // fillRegister.
    engine::Database database(engine::Session::defaultSession(), QStringLiteral("BENCHY"), data);
    engine::Table table;
    table.setDatabaseName(data);
    table.setTableName(QStringLiteral("daicyoB"));
    table.open();
    engine::Transaction transaction(database);
    for (int id = 1; id <= assets; ++id) {
        const qint64 price = 100000 + 1000 * (id % 997);
        // Each asset gets yearsPerAsset rows, Sub 1 to n, with Nendo ending at 2025; for n = 3 the
        // years are 2023, 2024 and 2025.
        for (int sub = 1; sub <= yearsPerAsset; ++sub) {
            table.append();
            table.fieldByName(QStringLiteral("ID")).setAsInteger(id);
            table.fieldByName(QStringLiteral("Sub")).setAsInteger(sub);
            table.fieldByName(QStringLiteral("Nendo")).setAsInteger(2025 - yearsPerAsset + sub);
            // Each year takes 1000 yen off. For price 107000 and Sub 2: 期首残高 105000, 期末残高 104000,
            // 期首償却累計 2000, 期末償却累計 3000.
            table.fieldByName(QStringLiteral("期首残高")).setAsCurrency(Currency::fromYen(price - 1000 * sub));
            table.fieldByName(QStringLiteral("当年償却額")).setAsCurrency(Currency::fromYen(1000));
            table.fieldByName(QStringLiteral("期末残高")).setAsCurrency(Currency::fromYen(price - 1000 * sub - 1000));
            table.fieldByName(QStringLiteral("期首償却累計")).setAsCurrency(Currency::fromYen(1000 * sub));
            table.fieldByName(QStringLiteral("期末償却累計")).setAsCurrency(Currency::fromYen(1000 * sub + 1000));
            table.post();
        }
    }
    transaction.commit();
}

double seconds(const QElapsedTimer &timer)
{
    // Seconds since the timer's last start or restart.
    return timer.nsecsElapsed() / 1e9;
}

// Processor time of this thread: the machine is shared, so wall-clock times
// swing with its load while this does not.
double cpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec + now.tv_nsec / 1e9;
}


// The floor: the document's text cells and frames drawn with plain QPainter
// calls, one PDF page per page, no engine in between.
void floorPdf(const report::ReportDocument &document, const QString &path)
{
    // Every page is printed with the size of page 0, so documents with mixed page sizes are not
    // reproduced exactly.
    QPdfWriter writer(path);
    writer.setResolution(1200);
    writer.setPageLayout(QPageLayout(QPageSize(document.page(0).size, QPageSize::Millimeter), QPageLayout::Portrait,
                                     QMarginsF()));
    QPainter painter(&writer);
    // Report boxes are in millimetres and the writer works at 1200 dots per inch, so one
    // millimetre is 1200 / 25.4 ≈ 47.24 dots; a 10 mm box is about 472 dots wide.
    const double dots = 1200 / 25.4;
    const QFont font = report::ReportFonts::qtFont({QStringLiteral("ＭＳ 明朝"), 9});
    painter.setFont(font);
    // The pen is 0.1 mm wide, converted to dots.
    painter.setPen(QPen(Qt::black, 0.1 * dots));
    for (int index = 0; index < document.pageCount(); ++index) {
        // The writer already starts with one page, so a new page is opened only before every page
        // after the first.
        if (index > 0)
            writer.newPage();
        for (const report::ReportBox &box : document.page(index).boxes) {
            const QRectF rect(box.rect.x() * dots, box.rect.y() * dots, box.rect.width() * dots, box.rect.height() * dots);
            // Every box gets a frame, and text is drawn only when it has some.
            painter.drawRect(rect);
            if (!box.text.isEmpty())
                painter.drawText(rect, Qt::AlignVCenter | Qt::AlignLeft, box.text);
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int assets = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 20000;
    QTemporaryDir temp;
    const QString base = argc > 2 ? QString::fromLocal8Bit(argv[2]) : temp.path();
    const QString data = QDir(base).filePath(QStringLiteral("QPNdata"));
    QDir().mkpath(data);

    QElapsedTimer timer;
    timer.start();
    fillRegister(base, data, assets);
    std::printf("register of %d assets filled in %.2f s\n", assets, seconds(timer));

    ReportHeader header = ReportHeader::read(base);
    header.setPeriodCaptions(0);
    // Default options; main reads only options.order and the template made from options.
    const AssetListOptions options; // style 0, by date, a page per department
    // Each step reads the processor clock and restarts the wall timer just before its work and
    // reads both just after, so the figures do not overlap.
    double cpu = cpuSeconds();
    timer.restart();
    const report::ReportTable table = AssetListReport::fetch(data, header, options.order);
    const double fetch = seconds(timer);
    const double fetchCpu = cpuSeconds() - cpu;
    cpu = cpuSeconds();
    report::ReportFonts fonts;
    timer.restart();
    const report::ReportDocument document =
        report::ReportLayout::run(AssetListReport::makeTemplate(options), table, fonts);
    const double layout = seconds(timer);
    const double layoutCpu = cpuSeconds() - cpu;
    // Cells are counted after the layout timing has been read, so the count is not part of any
    // figure.
    size_t boxes = 0;
    for (const report::ReportPage &page : document.pages())
        boxes += page.boxes.size();

    cpu = cpuSeconds();
    timer.restart();
    {
        ReportPreview preview(document);
        preview.resize(1000, 800);
        preview.show();
        QApplication::processEvents();
        // grab renders the shown widget into a pixmap, so the first page is really painted before
        // the timer is read.
        preview.grab();
    }
    const double preview = seconds(timer);
    const double previewCpu = cpuSeconds() - cpu;

    const QString pdf = QDir(base).filePath(QStringLiteral("list.pdf"));
    cpu = cpuSeconds();
    timer.restart();
    report::ReportFiles::writePdf(document, pdf);
    const double pdfSeconds = seconds(timer);
    const double pdfCpu = cpuSeconds() - cpu;
    // Read after the list PDF and before the floor, so this figure covers the fill, the fetch, the
    // layout, the preview and the PDF.
    const long peak = bench::PeakResidentKb();

    const QString floor = QDir(base).filePath(QStringLiteral("floor.pdf"));
    cpu = cpuSeconds();
    timer.restart();
    floorPdf(document, floor);
    const double floorSeconds = seconds(timer);
    const double floorCpu = cpuSeconds() - cpu;

    std::printf("                         wall s   cpu s\n");
    std::printf("query and fields:        %6.2f  %6.2f  (%d rows)\n", fetch, fetchCpu, table.rowCount());
    std::printf("layout:                  %6.2f  %6.2f  (%d pages, %zu cells)\n", layout, layoutCpu,
                document.pageCount(), boxes);
    std::printf("preview, first page:     %6.2f  %6.2f\n", preview, previewCpu);
    std::printf("PDF:                     %6.2f  %6.2f  (%lld bytes)\n", pdfSeconds, pdfCpu,
                static_cast<long long>(QFileInfo(pdf).size()));
    // The whole report adds the fetch, the layout and the PDF, and leaves out the preview.
    std::printf("whole report:            %6.2f  %6.2f  (query + layout + PDF)\n", fetch + layout + pdfSeconds,
                fetchCpu + layoutCpu + pdfCpu);
    std::printf("floor, plain QPainter:   %6.2f  %6.2f  (%lld bytes)\n", floorSeconds, floorCpu,
                static_cast<long long>(QFileInfo(floor).size()));
    // Above 1 means the report engine's PDF took longer than drawing the same cells directly.
    std::printf("PDF / floor:             %6.2f  %6.2f\n", pdfSeconds / floorSeconds, pdfCpu / floorCpu);
    std::printf("peak memory:             %ld MB\n", peak / 1024);

    // The ledger sheets of every asset and the summary table, to PDF.
    constexpr int yearsPerAsset = 3;
    timer.restart();
    // Year rows are added only after the list has been timed, so the list above ran with daicyoB
    // still empty.
    fillYears(data, assets, yearsPerAsset);
    std::printf("\n%d year rows filled in %.2f s\n", assets * yearsPerAsset, seconds(timer));
    ReportHeader sheetHeader = ReportHeader::read(base);
    // The sheets use captions 1, where the list used 0.
    sheetHeader.setPeriodCaptions(1);
    cpu = cpuSeconds();
    timer.restart();
    // LedgerRange{} is used as default-constructed.
    const report::ReportTable ledgerRows = LedgerSheets::fetch(data, sheetHeader, LedgerRange{});
    const double ledgerFetch = seconds(timer);
    const double ledgerFetchCpu = cpuSeconds() - cpu;
    cpu = cpuSeconds();
    timer.restart();
    const report::ReportDocument ledger = report::ReportLayout::run(templates::TPdaicyo(), ledgerRows, fonts);
    const double ledgerLayout = seconds(timer);
    const double ledgerLayoutCpu = cpuSeconds() - cpu;
    size_t ledgerBoxes = 0;
    for (const report::ReportPage &page : ledger.pages())
        ledgerBoxes += page.boxes.size();
    const QString ledgerPdf = QDir(base).filePath(QStringLiteral("ledger.pdf"));
    cpu = cpuSeconds();
    timer.restart();
    report::ReportFiles::writePdf(ledger, ledgerPdf);
    const double ledgerPdfSeconds = seconds(timer);
    const double ledgerPdfCpu = cpuSeconds() - cpu;
    const QString ledgerFloor = QDir(base).filePath(QStringLiteral("ledger-floor.pdf"));
    cpu = cpuSeconds();
    timer.restart();
    floorPdf(ledger, ledgerFloor);
    const double ledgerFloorSeconds = seconds(timer);
    const double ledgerFloorCpu = cpuSeconds() - cpu;

    cpu = cpuSeconds();
    timer.restart();
    // Uses the list's header date, and returns the number of lines the printout reports.
    const int lines = FixedAssetSummary::Calc(data, header.kisyuDate);
    const double calc = seconds(timer);
    const double calcCpu = cpuSeconds() - cpu;
    cpu = cpuSeconds();
    timer.restart();
    // The summary's layout and its PDF are timed together as one figure.
    const report::ReportDocument summary = FixedAssetSummary::layout(data, header, fonts);
    report::ReportFiles::writePdf(summary, QDir(base).filePath(QStringLiteral("summary.pdf")));
    const double summarySeconds = seconds(timer);
    const double summaryCpu = cpuSeconds() - cpu;

    std::printf("                         wall s   cpu s\n");
    std::printf("ledger query:            %6.2f  %6.2f  (%d rows)\n", ledgerFetch, ledgerFetchCpu,
                ledgerRows.rowCount());
    std::printf("ledger layout:           %6.2f  %6.2f  (%d pages, %zu cells)\n", ledgerLayout, ledgerLayoutCpu,
                ledger.pageCount(), ledgerBoxes);
    std::printf("ledger PDF:              %6.2f  %6.2f  (%lld bytes)\n", ledgerPdfSeconds, ledgerPdfCpu,
                static_cast<long long>(QFileInfo(ledgerPdf).size()));
    std::printf("ledger whole:            %6.2f  %6.2f\n", ledgerFetch + ledgerLayout + ledgerPdfSeconds,
                ledgerFetchCpu + ledgerLayoutCpu + ledgerPdfCpu);
    std::printf("ledger floor:            %6.2f  %6.2f\n", ledgerFloorSeconds, ledgerFloorCpu);
    std::printf("ledger PDF / floor:      %6.2f  %6.2f\n", ledgerPdfSeconds / ledgerFloorSeconds,
                ledgerPdfCpu / ledgerFloorCpu);
    std::printf("summary Calc:            %6.2f  %6.2f  (%d lines)\n", calc, calcCpu, lines);
    std::printf("summary Calc+layout+PDF: %6.2f  %6.2f\n", summarySeconds, summaryCpu);
    // Read again after the ledger and the summary, so this figure takes in those steps as well.
    std::printf("peak memory:             %ld MB\n", bench::PeakResidentKb() / 1024);
    return 0;
}
