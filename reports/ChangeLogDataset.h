#pragma once

#include "engine/Dataset.h"
#include "store/ChangeLog.h"

#include <list>
#include <map>
#include <memory>
#include <vector>

namespace qpn::store {
class ChangeLogPager;
}

namespace qpn {

// The change log's entries as a read-only dataset, so the program's grid shows
// them and its CSV and workbook exports write them: the columns 番号 … ハッシュ
// of ChangeLogText, newest first. Rows are read a page at a time as the grid
// or an export reaches them, and only the pages last used are kept.
class ChangeLogDataset : public engine::Dataset
{
public:
    explicit ChangeLogDataset(QObject *parent = nullptr);
    ~ChangeLogDataset() override;

    // Shows the entries the filter selects in the log of the data folder
    // (reopening the dataset on its first row); the count is read, the rows
    // are not.
    void select(const QString &dataFolder, const store::ChangeLogFilter &filter);
    // Shows nothing (still open, with its columns).
    void clear();
    // The selection's reader; null when nothing is selected.
    const store::ChangeLogPager *pager() const { return m_pager.get(); }

    // Rows read into the program for one page.
    static constexpr int PageSize = 200;

protected:
    void doOpen() override;
    void doClose() override {}
    int doRecordCount() const override;
    QVariant doValue(int row, int fieldIndex) const override;
    qint64 doRowId(int row) const override { return row; }
    int doRowOf(qint64 rowId) const override;
    void doLock(int) override {}
    void doUnlock(int) override {}
    int doPost(int row, bool, const std::vector<QVariant> &, const std::vector<bool> &) override { return row; }
    void doDelete(int) override {}
    void doRefresh() override {}
    QString displayName() const override { return QStringLiteral("Rireki"); }
    bool doCanModify() const override { return false; }

private:
    const store::ChangeLogEntry *entry(int row) const;

    std::unique_ptr<store::ChangeLogPager> m_pager;
    mutable std::map<int, std::vector<store::ChangeLogEntry>> m_pages; // by page number
    mutable std::list<int> m_recent;                                   // page numbers, most recent first
};

} // namespace qpn
