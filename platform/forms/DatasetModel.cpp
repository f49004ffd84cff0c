/*
 * Adapts an engine Dataset to a Qt table model. The dataset's row, state and current-row signals
 * all run datasetChanged. It resets the view when the row count changes, otherwise repaints every
 * cell, and emits currentRowChanged when the cursor moves. Cells are read through rawValue: the
 * row being edited or inserted shows the field's live value, and other rows read stored values by
 * position. Edits go from setData to writeCell, which moves the cursor there, puts the dataset
 * into editing and sets m_modified. postOrCancel later uses that flag to choose between post and
 * cancel.
 */
#include "platform/forms/DatasetModel.h"

#include "engine/Dataset.h"
#include "engine/EngineError.h"
#include "engine/Field.h"
#include "lib/ShowFailure.h"
#include "lib/DateFormat.h"
#include "lib/Dialogs.h"
#include "lib/DisplayFormat.h"

#include <QDateTime>

#include <exception>

namespace qpn {

using engine::DatasetState;
using engine::FieldType;

namespace {

// Numeric types are right-aligned in data's alignment role.
bool isNumber(FieldType type)
{
    return type == FieldType::SmallInt || type == FieldType::Integer || type == FieldType::Float
        || type == FieldType::Money;
}

// Turns a date into a day number plus the fraction of the day. For example, 12:00 adds 43,200,000
// / 86,400,000 = 0.5, and a plain date gives a whole day.
DateTime dateOf(const QVariant &value)
{
    if (value.typeId() == QMetaType::QDateTime) {
        const QDateTime at = value.toDateTime();
        return FromQDate(at.date()) + at.time().msecsSinceStartOfDay() / 86400000.0;
    }
    return FromQDate(value.toDate());
}

} // namespace

DatasetModel::DatasetModel(engine::Dataset &dataset, QObject *parent)
    : QAbstractTableModel(parent)
    , m_dataset(dataset)
{
    connect(&m_dataset, &engine::Dataset::rowsChanged, this, &DatasetModel::datasetChanged);
    connect(&m_dataset, &engine::Dataset::stateChanged, this, &DatasetModel::datasetChanged);
    connect(&m_dataset, &engine::Dataset::currentChanged, this, &DatasetModel::datasetChanged);
    // Snapshots that datasetChanged compares against to tell a row-count change or a cursor move.
    m_rowCount = rowCount();
    m_lastCurrent = currentRow();
}

DatasetModel::~DatasetModel() = default;

void DatasetModel::setColumns(const QList<Column> &columns)
{
    // A reset is needed because the number and meaning of the columns change.
    beginResetModel();
    m_columns = columns;
    for (const Column &column : m_columns) {
        // Row changes in a lookup dataset repaint the names. UniqueConnection keeps repeated
        // setColumns calls from connecting the same dataset twice.
        if (column.lookupDataset)
            connect(column.lookupDataset, &engine::Dataset::rowsChanged, this, &DatasetModel::datasetChanged,
                    Qt::UniqueConnection);
    }
    endResetModel();
}

QList<DatasetModel::Column> DatasetModel::columns() const
{
    // With no columns set, the list is rebuilt on every call from the visible fields, with an
    // empty title and each field's own read-only flag.
    if (!m_columns.isEmpty())
        return m_columns;
    QList<Column> all;
    for (int i = 0; i < m_dataset.fieldCount(); ++i) {
        const engine::Field &field = m_dataset.field(i);
        if (field.visible())
            all << Column(field.fieldName(), QString(), field.readOnly());
    }
    return all;
}

int DatasetModel::currentRow() const
{
    if (!m_dataset.active())
        return -1;
    // The row being inserted sits after the last stored row. With 5 records it is row 5.
    if (m_dataset.state() == DatasetState::Insert)
        return m_dataset.recordCount();
    // recNo is 1-based, so recNo 3 is row 2.
    return m_dataset.recNo() - 1;
}

void DatasetModel::setCurrentRow(int row)
{
    if (row == currentRow() || row < 0)
        return;
    // Leaving a pending edit posts or cancels it first; a failed post throws, and the cursor then
    // stays.
    if (m_dataset.state() == DatasetState::Insert || m_dataset.state() == DatasetState::Edit)
        postOrCancel();
    // Checked again because posting or cancelling can change the current row and the record count;
    // rows past the stored records cannot be reached.
    if (row == currentRow() || row >= m_dataset.recordCount())
        return;
    // The move is relative: from row 2 to row 5 is moveBy(3).
    m_dataset.moveBy(row - currentRow());
}

void DatasetModel::postOrCancel()
{
    const DatasetState state = m_dataset.state();
    if (state != DatasetState::Edit && state != DatasetState::Insert)
        return;
    // An edit in which nothing was typed is cancelled, so merely entering edit state writes
    // nothing.
    if (m_modified)
        m_dataset.post();
    else
        m_dataset.cancel();
    m_modified = false;
}

void DatasetModel::setUpdatesSuspended(bool suspended)
{
    m_suspended = suspended;
    if (!suspended) {
        beginResetModel();
        m_rowCount = rowCount();
        m_lastCurrent = currentRow();
        endResetModel();
        // Emitted even when the row did not change, so views resynchronise after the suspension.
        emit currentRowChanged(m_lastCurrent);
    }
}

void DatasetModel::datasetChanged()
{
    if (m_suspended)
        return;
    const DatasetState state = m_dataset.state();
    // Once the dataset leaves editing, through a post or a cancel, the typed flag no longer
    // applies.
    if (state != DatasetState::Edit && state != DatasetState::Insert)
        m_modified = false;
    const int count = rowCount();
    // A change in count, such as the extra insert row appearing, needs a reset; with the same
    // count every cell is repainted, since any value may have changed.
    if (count != m_rowCount) {
        beginResetModel();
        m_rowCount = count;
        endResetModel();
    } else if (count > 0) {
        emit dataChanged(index(0, 0), index(count - 1, columnCount() - 1));
    }
    const int current = currentRow();
    if (current != m_lastCurrent) {
        m_lastCurrent = current;
        emit currentRowChanged(current);
    }
}

engine::Field *DatasetModel::fieldOf(const Column &column) const
{
    // Null when the dataset is closed or the column names no field; callers then show an empty
    // cell.
    return m_dataset.active() ? m_dataset.findField(column.fieldName) : nullptr;
}

bool DatasetModel::isEditRow(int row) const
{
    const DatasetState state = m_dataset.state();
    return (state == DatasetState::Edit || state == DatasetState::Insert) && row == currentRow();
}

QVariant DatasetModel::rawValue(int row, const engine::Field &field) const
{
    // The edit row reads the field's buffer, so typed values show before posting; the insert row's
    // index is past the stored rows.
    if (isEditRow(row))
        return field.value();
    // Out-of-range rows give an invalid value, which textOf shows as empty.
    if (row < 0 || row >= m_dataset.recordCount())
        return {};
    return m_dataset.valueAt(row, field.index());
}

QString DatasetModel::textOf(const engine::Field &field, const QVariant &value) const
{
    if (!value.isValid())
        return QString();
    // An empty display format means the type's default text.
    const QString format = field.displayFormat();
    switch (field.dataType()) {
    case FieldType::SmallInt:
    case FieldType::Integer:
        return format.isEmpty() ? QString::number(value.toInt()) : FormatNumber(format, qint64(value.toInt()));
    case FieldType::Float:
        return format.isEmpty() ? PlainText(value.toDouble()) : FormatNumber(format, value.toDouble());
    case FieldType::Money:
        return format.isEmpty() ? CurrencyText(value.value<Currency>()) : FormatNumber(format, value.value<Currency>());
    case FieldType::Date:
        return format.isEmpty() ? DateToText(dateOf(value)) : FormatDateTime(format, dateOf(value));
    case FieldType::DateTime:
        // With no format, DateTime values use the short date pattern followed by a time pattern.
        return FormatDateTime(format.isEmpty() ? ShortDatePattern() + QStringLiteral(" hh:nn:ss") : format,
                              dateOf(value));
    case FieldType::Boolean:
        return PlainText(value.toBool());
    case FieldType::Char:
    case FieldType::Memo:
        break;
    }
    // Char, Memo and any other type fall through to the plain string form.
    return value.toString();
}

QString DatasetModel::lookupName(const Column &column, const QVariant &code) const
{
    // A pick list takes precedence over the lookup dataset. Codes match by string, so code "2"
    // matches item value 2, and no match gives an empty name.
    if (!column.pickList.isEmpty()) {
        for (const auto &[value, name] : column.pickList)
            if (code.isValid() && code.toString() == QString::number(value))
                return name;
        return QString();
    }
    engine::Dataset *lookup = column.lookupDataset;
    if (!code.isValid() || !lookup || !lookup->active())
        return QString();
    const engine::Field *key = lookup->findField(column.lookupKeyField);
    const engine::Field *result = lookup->findField(column.lookupResultField);
    if (!key || !result)
        return QString();
    const QString wanted = code.toString();
    // Linear scan; the first row whose key matches wins.
    for (int row = 0; row < lookup->recordCount(); ++row) {
        const QVariant candidate = lookup->valueAt(row, key->index());
        if (candidate.isValid() && candidate.toString() == wanted)
            return lookup->valueAt(row, result->index()).toString();
    }
    return QString();
}

QVariant DatasetModel::lookupCode(const Column &column, const QString &name) const
{
    // The reverse of lookupName, trying the pick list first. Among duplicate names the first
    // entry's code wins, and an unknown or empty name gives an invalid value.
    for (const auto &[value, itemName] : column.pickList)
        if (itemName == name)
            return value;
    engine::Dataset *lookup = column.lookupDataset;
    if (name.isEmpty() || !lookup || !lookup->active())
        return {};
    const engine::Field *key = lookup->findField(column.lookupKeyField);
    const engine::Field *result = lookup->findField(column.lookupResultField);
    if (!key || !result)
        return {};
    for (int row = 0; row < lookup->recordCount(); ++row) {
        if (lookup->valueAt(row, result->index()).toString() == name)
            return lookup->valueAt(row, key->index());
    }
    return {};
}

QStringList DatasetModel::lookupNames(int column) const
{
    // A column with both a pick list and a lookup dataset offers the pick-list names first, then
    // the dataset's names.
    const Column c = this->column(column);
    QStringList names;
    for (const auto &item : c.pickList)
        names << item.second;
    if (!c.lookupDataset || !c.lookupDataset->active())
        return names;
    if (const engine::Field *result = c.lookupDataset->findField(c.lookupResultField)) {
        for (int row = 0; row < c.lookupDataset->recordCount(); ++row)
            names << c.lookupDataset->valueAt(row, result->index()).toString();
    }
    return names;
}

QString DatasetModel::cellText(int row, int column) const
{
    const Column c = this->column(column);
    const engine::Field *field = fieldOf(c);
    if (!field)
        return QString();
    const QVariant value = rawValue(row, *field);
    // Lookup columns show the looked-up name; other columns show the field's formatted text.
    return c.isLookup() ? lookupName(c, value) : textOf(*field, value);
}

QString DatasetModel::currentText(int column) const
{
    return cellText(currentRow(), column);
}

int DatasetModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !m_dataset.active())
        return 0;
    // Plus one for the row being inserted.
    return m_dataset.recordCount() + (m_dataset.state() == DatasetState::Insert ? 1 : 0);
}

int DatasetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(columns().size());
}

QVariant DatasetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return cellText(index.row(), index.column());
    // The editor's text. Money and Float values skip the display format and give plain text.
    case Qt::EditRole: {
        const Column c = column(index.column());
        const engine::Field *field = fieldOf(c);
        if (!field)
            return {};
        const QVariant value = rawValue(index.row(), *field);
        if (c.isLookup())
            return lookupName(c, value);
        if (!value.isValid())
            return QString();
        if (field->dataType() == FieldType::Money)
            return PlainText(value.value<Currency>());
        if (field->dataType() == FieldType::Float)
            return PlainText(value.toDouble());
        return textOf(*field, value);
    }
    case Qt::TextAlignmentRole: {
        const Column c = column(index.column());
        const engine::Field *field = fieldOf(c);
        // Lookup columns stay left-aligned even when their codes are numeric.
        if (field && !c.isLookup() && isNumber(field->dataType()))
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    }
    default:
        return {};
    }
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // The vertical header marks only the current row.
    if (orientation == Qt::Vertical)
        return section == currentRow() ? QStringLiteral("▶") : QString();
    const Column c = column(section);
    // A column title wins, then the field's display label, then the bare field name.
    if (!c.title.isEmpty())
        return c.title;
    const engine::Field *field = fieldOf(c);
    return field ? field->displayLabel() : c.fieldName;
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (!index.isValid())
        return flags;
    const Column c = column(index.column());
    const engine::Field *field = fieldOf(c);
    // Editable only when neither the column nor the field is read-only.
    if (field && !c.readOnly && !field->readOnly())
        flags |= Qt::ItemIsEditable;
    return flags;
}

void DatasetModel::writeCell(int row, int column, const QString &text)
{
    const Column c = this->column(column);
    engine::Field *field = fieldOf(c);
    if (!field)
        return;
    QString typed = text;
    // The check runs before any move or edit, so a refusal leaves the dataset untouched.
    if (c.check) {
        const QString problem = c.check(typed);
        if (!problem.isEmpty())
            throw Error(problem, {}, Error::Kind::Refusal);
    }
    // Moving first may post another row's pending edit, which can throw.
    setCurrentRow(row);
    // Edit or Insert state is kept; only a browsing dataset is put into edit.
    if (m_dataset.state() == DatasetState::Browse)
        m_dataset.edit();
    if (c.isLookup())
        field->setValue(lookupCode(c, typed));
    else
        field->setAsString(typed);
    // Set after any write, even one that stores the same value.
    m_modified = true;
}

bool DatasetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    // Refusals and engine errors are shown to the user and answered with false.
    try {
        writeCell(index.row(), index.column(), value.toString());
    } catch (const std::exception &) {
        ShowCurrentFailure();
        return false;
    }
    // The whole row is repainted, not just the edited cell.
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
    return true;
}

} // namespace qpn
