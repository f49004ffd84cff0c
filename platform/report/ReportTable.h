#pragma once

#include "lib/Currency.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

namespace qpn::report {

// One field of a fetched row: the text it prints in its display format, the
// key its groups break on, and its amount when it is a number (for sums and
// for the workbook's number cells).
struct ReportValue
{
    QString text;
    QString key;
    Currency amount;
    bool isNumber = false;
};

// A column of the report's data and the display format its texts were made with.
struct ReportColumn
{
    QString name;
    QString displayFormat;
};

// The rows a report prints, fetched once before the layout, and the report
// variables (the header row's fields). Reading it never touches the database.
class ReportTable
{
public:
    ReportTable() = default;
    explicit ReportTable(std::vector<ReportColumn> columns);

    const std::vector<ReportColumn> &columns() const { return m_columns; }
    int columnIndex(const QString &name) const { return m_index.value(name, -1); }
    int rowCount() const { return static_cast<int>(m_rows.size()); }

    void appendRow(std::vector<ReportValue> values); // one per column, in order
    const ReportValue &value(int row, int column) const;

    void setVariable(const QString &name, const QString &text) { m_variables.insert(name, text); }
    QString variable(const QString &name) const { return m_variables.value(name); }

private:
    std::vector<ReportColumn> m_columns;
    QHash<QString, int> m_index;
    std::vector<std::vector<ReportValue>> m_rows;
    QHash<QString, QString> m_variables;
};

// The current row as rules of a template see it.
class ReportRowView
{
public:
    ReportRowView(const ReportTable &table, int row) : m_table(table), m_row(row) {}

    bool hasRow() const { return m_row >= 0 && m_row < m_table.rowCount(); }
    int row() const { return m_row; }
    // The field's printed text; empty without a row or for an unknown field.
    QString text(const QString &field) const;
    Currency amount(const QString &field) const;
    QString key(const QString &field) const;

private:
    const ReportValue *find(const QString &field) const;

    const ReportTable &m_table;
    int m_row;
};

} // namespace qpn::report
