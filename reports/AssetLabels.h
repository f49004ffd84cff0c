#pragma once

#include "platform/report/ReportDocument.h"
#include "platform/report/ReportLayout.h"
#include "platform/report/ReportTable.h"

#include <QString>

namespace qpn::report {
class ReportFonts;
}

namespace qpn {

// The two die-cut label sheets (A4 portrait) the labels print on.
enum class LabelSheet {
    Sheet28311, // 2 columns × 6 rows
    Sheet72230, // 3 columns × 10 rows
};

// One run of the labels: the registration numbers to print (both included)
// and the millimetres the whole grid moves down and to the right.
struct LabelRun
{
    LabelSheet sheet = LabelSheet::Sheet28311;
    int from = 0;
    int to = 0;
    int top = 0;
    int left = 0;
};

// The asset labels: one label per item of every asset, kept in the work table
// WKTBL of the data folder, printed in a range of registration numbers.
class AssetLabels
{
public:
    static const QString WorkTable; // "WKTBL"

    // Drops the work table and creates it empty.
    static void recreateWorkTable(const QString &dataDatabase);
    // Recreates the work table and fills it with one row per item of every
    // asset, in one transaction. Returns the labels written.
    static int build(const QString &dataDatabase, const report::ReportProgress &progress = {});
    // The labels of the run's range, by number and item, with the corporation name.
    static report::ReportTable fetch(const QString &dataDatabase, const QString &corporationName, int from, int to);
    // Builds the work table and lays the run's labels out on its sheet.
    static report::ReportDocument layout(const QString &dataDatabase, const QString &corporationName,
                                         const LabelRun &run, report::ReportFonts &fonts,
                                         const report::ReportProgress &progress = {});
    // A page of the sheet's label outlines, moved by the run's adjustments,
    // for a test print held against a sheet.
    static report::ReportDocument outline(const LabelRun &run, report::ReportFonts &fonts);

    // "［ 3 ］": the item number as the labels print it.
    static QString itemText(int sub);
};

} // namespace qpn
