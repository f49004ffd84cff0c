#pragma once

#include "platform/report/ReportDocument.h"
#include "reports/ReportHeader.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qpn::test {

// An asset row as the reports read it; amounts in yen, dates ISO, empty: null.
struct Asset
{
    int id;
    int kamoku = 100;
    int bumon = 1;
    int method = 0;
    const char *name = "備品";
    const char *bought = "2020-04-01";
    qint64 price = 100000;
    qint64 opening = 50000; // 期首簿価
    qint64 closing = 40000; // 期末簿価
    const char *disposed = "";
    qint64 kin1 = 0;
    qint64 subsidy = 0;
    const char *memo = "";
};

// A register of its own: fiscal year 2025 (1 April 2025 to 31 March 2026),
// the corporation 「社会福祉法人テスト会」, accounts 100 建物 and 200 器具備品,
// departments 1 本部 and 2 保育園.
class ReportsTest : public ::testing::Test
{
protected:
    void SetUp() override;

    QString base() const { return m_dir.path(); }
    QString data() const { return m_dir.path() + QStringLiteral("/QPNdata"); }
    ReportHeader header(int mode = 0) const;
    void add(const Asset &asset) const;
    void sql(const QString &text) const;

    QTemporaryDir m_dir;
};

// The boxes of a laid-out report holding exactly the text.
std::vector<const report::ReportBox *> Boxes(const report::ReportDocument &document, const QString &text,
                                             int page = -1);
// The one box holding the text (a test failure when there is none).
report::ReportBox Box(const report::ReportDocument &document, const QString &text, int page = 0);
// Pages (1-based) on which the text appears.
std::vector<int> PagesOf(const report::ReportDocument &document, const QString &text);

} // namespace qpn::test
