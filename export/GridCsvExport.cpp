/*
 * Writes a grid's rows to a CSV work file as the grid shows them. run needs a browsing dataset and
 * proves that both the work file and the entry's destination can be created. It then records the
 * entry and walks from the first row, collecting titleLine and one rowLine per row while calling
 * progress. The file is written once, and failures and cancelling come back in GridCsvResult.
 */
#include "export/GridCsvExport.h"

#include "engine/ChangeLogOperation.h"
#include "engine/Database.h"
#include "engine/Dataset.h"
#include "export/CsvError.h"
#include "export/CsvFile.h"
#include "export/CsvText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <exception>

namespace qpn {

namespace {

// Whether the file can be written, leaving an existing one as it is.
bool canCreate(const QString &path)
{
    QFile file(path);
    const bool existed = file.exists();
    // Append opens without truncating, so an existing file keeps its content; a file created by
    // this test is removed.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    file.close();
    if (!existed)
        file.remove();
    return true;
}

} // namespace

QString GridCsvExport::titleLine(const QList<GridCsvColumn> &columns)
{
    QString line;
    for (int k = 0; k < columns.size(); ++k) {
        if (columns[k].width <= 0)
            continue;
        if (k > 0)
            line += QLatin1Char(',');
        line += QuoteGridTitle(columns[k].title);
    }
    return line;
}

QString GridCsvExport::rowLine(const QList<GridCsvColumn> &columns, int line)
{
    QString text;
    for (int k = 0; k < columns.size(); ++k) {
        if (columns[k].width <= 0)
            continue;
        QString shown;
        try {
            shown = columns[k].text();
        } catch (const std::exception &) {
            continue; // an unreadable value is left out with its separator
        }
        CsvFile::checkEncodable(shown, line, columns[k].title);
        if (k > 0)
            text += QLatin1Char(',');
        text += QuoteGridItem(shown);
    }
    return text;
}

GridCsvResult GridCsvExport::run(engine::Dataset &dataset, const QList<GridCsvColumn> &columns, bool titleRow,
                                 const QString &path, const Progress &progress, const GridExportEntry &entry)
{
    GridCsvResult result;
    if (dataset.state() != engine::DatasetState::Browse) {
        result.failure = GridCsvResult::Failure::NoData;
        return result;
    }
    QStringList lines;
    try {
        // Writing no lines creates or empties the work file first, so a path that cannot be
        // created fails before the entry is recorded.
        CsvFile::write(path, lines);
    } catch (const CsvError &) {
        result.failure = GridCsvResult::Failure::CannotCreate;
        return result;
    }
    if (!entry.destination.isEmpty() && entry.destination != path && !canCreate(entry.destination)) {
        result.failure = GridCsvResult::Failure::CannotCreate;
        return result;
    }
    try {
        if (!entry.caption.isEmpty())
            engine::RecordProgramEntry(engine::Database::folderFor(dataset.databaseName()), QString(), entry.caption,
                                       QDir::toNativeSeparators(QFileInfo(entry.destination).absoluteFilePath()));
        if (titleRow) {
            for (const auto &column : columns)
                CsvFile::checkEncodable(column.title, 1, column.title);
            lines << titleLine(columns);
            ++result.count;
        }
        // The walk always starts at the first row, whatever the current one, and the dataset is
        // put back on the first row afterwards.
        dataset.first();
        const int total = dataset.recordCount();
        int done = 0;
        bool cancelled = false;
        while (!dataset.eof()) {
            // Progress is asked before each row, so a cancel skips the row it was asked about.
            if (progress && !progress(done, total)) {
                cancelled = true;
                break;
            }
            ++done;
            lines << rowLine(columns, result.count + 1);
            ++result.count;
            dataset.next();
        }
        // The closing call with done equal to total lets the caller show completion; it is skipped
        // after a cancel.
        if (progress && !cancelled)
            progress(done, total);
        dataset.first();
        // A cancelled export still writes the lines made so far: a title and four rows give a
        // five-line file and a count of -5.
        CsvFile::write(path, lines);
        if (cancelled)
            result.count = -result.count;
    } catch (const std::exception &error) {
        // Nothing of a failed export reaches the work file, and the negative
        // count keeps a spreadsheet export from opening an older file.
        result.failure = GridCsvResult::Failure::Error;
        const auto *csv = dynamic_cast<const CsvError *>(&error);
        result.detail = csv ? csv->message() : QString::fromUtf8(error.what());
        result.count = -result.count;
    }
    return result;
}

} // namespace qpn
