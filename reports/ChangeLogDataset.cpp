#include "reports/ChangeLogDataset.h"

#include "engine/Field.h"
#include "reports/ChangeLogText.h"

namespace qpn {

ChangeLogDataset::ChangeLogDataset(QObject *parent) : engine::Dataset(parent) {}

void ChangeLogDataset::setEntries(std::vector<store::ChangeLogEntry> entries)
{
    close();
    m_rows = std::move(entries);
    open();
}

void ChangeLogDataset::doOpen()
{
    QList<engine::ColumnDef> columns;
    for (const QString &title : ChangeLogText::titles())
        columns.push_back({title, title == ChangeLogText::titles().first() ? engine::FieldType::Integer
                                                                           : engine::FieldType::Memo});
    setFields(columns);
    for (int i = 0; i < fieldCount(); ++i)
        field(i).setReadOnly(true);
}

QVariant ChangeLogDataset::doValue(int row, int fieldIndex) const
{
    if (row < 0 || static_cast<size_t>(row) >= m_rows.size())
        return {};
    const store::ChangeLogEntry &entry = m_rows[static_cast<size_t>(row)];
    if (fieldIndex == ChangeLogText::Number)
        return entry.number;
    return ChangeLogText::text(entry, fieldIndex);
}

int ChangeLogDataset::doRowOf(qint64 rowId) const
{
    return rowId >= 0 && rowId < static_cast<qint64>(m_rows.size()) ? static_cast<int>(rowId) : -1;
}

} // namespace qpn
