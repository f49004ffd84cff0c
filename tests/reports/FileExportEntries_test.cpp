/*
 * Checks that each way the program writes a file for the user goes through the installed report
 * file recorder: report PDF, page pictures, report workbook, grid CSV, whole-table CSV, return CSV
 * and list workbook. Here the recorder appends to the register's change log through
 * store::RecordFileWritten. Each case writes to a fresh path under base(), and the log must then
 * have grown by exactly one verifiable entry. The same writer is then aimed below an existing
 * file, must throw, and must leave the count unchanged. The second test shows that nothing is
 * logged without a recorder, and that a recorder aimed at a folder with no log creates none.
 */
#include "tests/reports/ReportsFixture.h"

#include "engine/Field.h"
#include "engine/Table.h"
#include "export/DatasetCsvExport.h"
#include "export/GridCsvExport.h"
#include "platform/report/ReportFileRecorder.h"
#include "platform/report/ReportFiles.h"
#include "platform/report/ReportFonts.h"
#include "platform/report/ReportWorkbook.h"
#include "reports/AssetListReport.h"
#include "reports/ChangeLogReport.h"
#include "reports/DepreciableReturnReport.h"
#include "store/ChangeLog.h"

#include <QDir>
#include <QFileInfo>

#include <functional>

namespace qpn::test {
namespace {

class FileExportEntries : public ReportsTest
{
protected:
    // Counts every entry of the register's change log; the tests only compare counts before and
    // after a write, so entries left by the fixture do not matter.
    size_t entryCount() const { return store::ReadChangeLog(data(), {}).size(); }
    // All destinations share the fixture's base folder, so list.pdf, written by the first case, is
    // an existing file that every later blocked path runs into.
    QString file(const QString &name) const { return QDir(base()).filePath(name); }
};

// What each kind of file written for the user leaves in the change log: one
// entry, 項目 the output's caption, 変更後 the destination, committed before
// the file is there; a destination that cannot be created leaves none.
TEST_F(FileExportEntries, EachKindLeavesOneEntryNamingItsDestination)
{
    add({1});
    add({2, 200});
    report::ReportFonts fonts;
    const report::ReportDocument document = ChangeLogReport::layout(data(), header(), {}, fonts);
    // The two assets added above give the change-log report something to lay out; an empty
    // document would make the report cases meaningless, so the test stops here.
    ASSERT_GT(document.pageCount(), 0);

    // Exports only the 品名 column of daicyoA, each cell read through the captured field. A result
    // other than Failure::None becomes an exception, so EXPECT_ANY_THROW catches the blocked case
    // the same way as for the writers that throw themselves.
    const auto gridCsv = [this](const QString &path) {
        engine::Table table;
        table.setDatabaseName(data());
        table.setTableName(QStringLiteral("daicyoA"));
        table.open();
        const engine::Field &name = table.fieldByName(QStringLiteral("品名"));
        const GridCsvResult result =
            GridCsvExport::run(table, {GridCsvColumn{QStringLiteral("品名"), 64, [&name] { return name.displayText(); }}},
                               true, path, {}, {QStringLiteral("ＣＳＶ出力"), path});
        if (result.failure != GridCsvResult::Failure::None)
            throw std::runtime_error("grid export failed");
    };
    struct Case
    {
        const char *name;
        const char *caption;
        const char *destination;
        std::function<void(const QString &)> write;
    };
    // Each case pairs a writer with the caption its entry must carry and a file name under base();
    // the pictures case writes a folder named "pages" rather than a single file.
    const Case cases[] = {
        {"report PDF", "PDF出力", "list.pdf", [&](const QString &p) { report::ReportFiles::writePdf(document, p); }},
        {"report pictures", "PNG出力", "pages", [&](const QString &p) { report::ReportFiles::writePng(document, p, 30); }},
        {"report workbook", "エクセル出力", "list.xlsx",
         [&](const QString &p) { report::ReportWorkbook::write(document, p); }},
        {"grid CSV", "ＣＳＶ出力", "grid.csv", gridCsv},
        {"whole-table CSV", "ＣＳＶ出力", "table.csv",
         [&](const QString &p) {
             engine::Table table;
             table.setDatabaseName(data());
             table.setTableName(QStringLiteral("daicyoA"));
             DatasetCsvExport::write(table, p);
         }},
        {"depreciable-asset return CSV", "ＣＳＶ出力", "return.csv",
         [&](const QString &p) {
             DepreciableReturnOptions options;
             options.year = 2025;
             DepreciableReturnReport::writeCsv(data(), options, p);
         }},
        {"list workbook through the grid export", "エクセル出力", "assets.xlsx",
         [&](const QString &p) { AssetListReport::writeWorkbook(data(), header(), AssetListQuery::Order::ByDate, p); }},
    };
    // As the program installs it; notes whether the file was there when recorded.
    bool existedWhenRecorded = false;
    // Installed for the whole loop and removed at the end of the test. For the pictures folder a
    // bare existence check would already be true, so the flag looks for its first page,
    // page-001.png, instead.
    const report::ScopedReportFileRecorder recorder([&](const QString &caption, const QString &destination) {
        // The pictures' folder is made first; its pages come after.
        existedWhenRecorded = QFileInfo(destination).isFile()
                              || QFileInfo::exists(destination + QStringLiteral("/page-001.png"));
        store::RecordFileWritten(data(), caption, destination);
    });
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const size_t before = entryCount();
        const QString destination = file(QString::fromUtf8(c.destination));
        c.write(destination);
        EXPECT_TRUE(QFileInfo::exists(destination));
        // Recording must come before the output exists; a file at the destination, or a first page
        // inside the pictures folder, at that moment would set the flag.
        EXPECT_FALSE(existedWhenRecorded);
        const std::vector<store::ChangeLogEntry> entries = store::ReadChangeLog(data(), {});
        ASSERT_EQ(entries.size(), before + 1);
        // A file entry names no table; the caption goes in column and the path, with native
        // separators, goes in after.
        EXPECT_EQ(entries.back().table, QString());
        EXPECT_EQ(entries.back().column, QString::fromUtf8(c.caption));
        EXPECT_EQ(entries.back().after, QDir::toNativeSeparators(destination));
        // Appending the entry must leave the whole log passing VerifyChangeLog.
        EXPECT_TRUE(store::VerifyChangeLog(data()).ok);

        // A destination inside a file cannot be created: nothing is recorded.
        const QString blocked = file(QStringLiteral("list.pdf/") + QString::fromUtf8(c.destination));
        // The blocked path is list.pdf/<name>, and list.pdf is a file by now, so no writer can
        // create it; the count still equal to before + 1 shows the failed write recorded nothing.
        EXPECT_ANY_THROW(c.write(blocked));
        EXPECT_EQ(entryCount(), before + 1);
    }
}

TEST_F(FileExportEntries, NothingIsRecordedWithoutARecorderOrForARegisterWithoutALog)
{
    report::ReportFonts fonts;
    const report::ReportDocument document = ChangeLogReport::layout(data(), header(), {}, fonts);
    // No recorder is installed yet, so writing a PDF must leave the count unchanged.
    const size_t before = entryCount();
    report::ReportFiles::writePdf(document, file(QStringLiteral("plain.pdf")));
    EXPECT_EQ(entryCount(), before);

    QTemporaryDir elsewhere;
    // This recorder points at an empty temporary folder with no log; the PDF is still written, and
    // no Rireki.DAT appears there.
    const report::ScopedReportFileRecorder recorder([&](const QString &caption, const QString &destination) {
        store::RecordFileWritten(elsewhere.path(), caption, destination);
    });
    report::ReportFiles::writePdf(document, file(QStringLiteral("other.pdf")));
    EXPECT_TRUE(QFileInfo::exists(file(QStringLiteral("other.pdf"))));
    EXPECT_FALSE(QFileInfo::exists(QDir(elsewhere.path()).filePath(QStringLiteral("Rireki.DAT"))));
}

} // namespace
} // namespace qpn::test
