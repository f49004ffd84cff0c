#pragma once

#include "engine/Dataset.h"
#include "store/ChangeLog.h"

#include <vector>

namespace qpn {

// The change log's entries as a read-only dataset, so the program's grid shows
// them and its CSV and workbook exports write them: the columns 番号 … ハッシュ
// of ChangeLogText, rows in the order given.
class ChangeLogDataset : public engine::Dataset
{
public:
    explicit ChangeLogDataset(QObject *parent = nullptr);

    // Replaces the rows (reopening the dataset on its first row); the texts
    // are made as a grid or an export asks for them.
    void setEntries(std::vector<store::ChangeLogEntry> entries);

protected:
    void doOpen() override;
    void doClose() override {}
    int doRecordCount() const override { return static_cast<int>(m_rows.size()); }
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
    std::vector<store::ChangeLogEntry> m_rows;
};

} // namespace qpn
