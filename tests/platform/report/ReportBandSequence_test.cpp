/*
 * Checks the order of band steps that ReportBandSequence yields for rows grouped on one or more
 * nested keys. Each Case gives its rows as "outer/inner" key pairs, a number of group levels, and
 * the expected sequence. spell renders that sequence as short words, so a mismatch prints readably
 * next to the case name.
 */
#include "platform/report/ReportBandSequence.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace qpn::report {
namespace {

// Steps as short words: H0:1 is the header of level 0 at row 1, M2 the row 2,
// F1:3 the footer of level 1 reading row 3, S the summary.
QString spell(const std::vector<BandStep> &steps)
{
    QStringList words;
    for (const BandStep &step : steps) {
        switch (step.kind) {
        case BandKind::GroupHeader: words << QStringLiteral("H%1:%2").arg(step.level).arg(step.row); break;
        case BandKind::GroupFooter: words << QStringLiteral("F%1:%2").arg(step.level).arg(step.row); break;
        case BandKind::MasterData: words << QStringLiteral("M%1").arg(step.row); break;
        case BandKind::ReportSummary: words << QStringLiteral("S"); break;
        // Any other kind prints "?", so an unexpected band shows up in the failure message.
        default: words << QStringLiteral("?"); break;
        }
    }
    return words.join(QLatin1Char(' '));
}

struct Case
{
    const char *name;
    QStringList rows; // "department/account" per row
    // With zero levels no group bands appear, leaving only rows and the summary.
    int levels = 2;
    const char *expected;
};

TEST(ReportBandSequence, GroupsOpenAndCloseWhereTheirKeysChange)
{
    const Case cases[] = {
        {"no rows: the summary alone", {}, 2, "S"},
        {"one row opens and closes both groups", {"1/1"}, 2, "H0:0 H1:0 M0 F1:0 F0:0 S"},
        {"an inner change closes the inner group only",
         {"1/1", "1/2"},
         2,
         "H0:0 H1:0 M0 F1:0 H1:1 M1 F1:1 F0:1 S"},
        {"an outer change closes both, innermost first",
         {"1/1", "1/1", "2/1"},
         2,
         "H0:0 H1:0 M0 M1 F1:1 F0:1 H0:2 H1:2 M2 F1:2 F0:2 S"},
        {"the same inner key under a new outer key still breaks",
         {"1/5", "2/5"},
         2,
         "H0:0 H1:0 M0 F1:0 F0:0 H0:1 H1:1 M1 F1:1 F0:1 S"},
        {"no groups: rows and the summary", {"1/1", "2/2"}, 0, "M0 M1 S"},
    };
    for (const Case &c : cases) {
        // key(row, level) returns the level-th slash-separated field of the row: level 0 is the
        // department and level 1 the account. Cases never ask for more levels than their rows have
        // fields.
        const auto key = [&](int row, int level) { return c.rows.at(row).split(QLatin1Char('/')).at(level); };
        // For {"1/1", "1/2"} the account changes at row 1. Its footer therefore reads row 0 (F1:0)
        // and a new header opens at row 1 (H1:1), while the department stays open until F0:1 after
        // the last row.
        EXPECT_EQ(spell(ReportBandSequence(static_cast<int>(c.rows.size()), c.levels, key)).toStdString(),
                  std::string(c.expected))
            << c.name;
    }
}

} // namespace
} // namespace qpn::report
