/*
 * Holds a report's fetched rows in column order with a name-to-column index, and gives template
 * rules a read-only view of one row whose lookups return an empty value instead of failing when
 * the row or the field is absent.
 */
#include "platform/report/ReportTable.h"

#include <stdexcept>

namespace qpn::report {

ReportTable::ReportTable(std::vector<ReportColumn> columns) : m_columns(std::move(columns))
{
    // With two columns of one name, the later insert replaces the earlier index, so lookups by
    // name find the last of them.
    for (int i = 0; i < static_cast<int>(m_columns.size()); ++i)
        m_index.insert(m_columns[static_cast<size_t>(i)].name, i);
}

void ReportTable::appendRow(std::vector<ReportValue> values)
{
    if (values.size() != m_columns.size())
        throw std::logic_error("report row does not match its columns");
    m_rows.push_back(std::move(values));
}

const ReportValue &ReportTable::value(int row, int column) const
{
    return m_rows.at(static_cast<size_t>(row)).at(static_cast<size_t>(column));
}

const ReportValue *ReportRowView::find(const QString &field) const
{
    // Checking the row first keeps value() from throwing std::out_of_range for a view before the
    // first or after the last row.
    if (!hasRow())
        return nullptr;
    const int column = m_table.columnIndex(field);
    return column < 0 ? nullptr : &m_table.value(m_row, column);
}

QString ReportRowView::text(const QString &field) const
{
    const ReportValue *value = find(field);
    return value ? value->text : QString();
}

Currency ReportRowView::amount(const QString &field) const
{
    const ReportValue *value = find(field);
    return value ? value->amount : Currency();
}

QString ReportRowView::key(const QString &field) const
{
    const ReportValue *value = find(field);
    return value ? value->key : QString();
}

} // namespace qpn::report
