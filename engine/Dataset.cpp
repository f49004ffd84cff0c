/*
 * Implements the cursor that tables and queries share, on top of the pure virtual do* layer that
 * subclasses supply. open moves the state from Inactive to Browse. append, insert and edit move it
 * to Insert or Edit, where values set go into a buffer; post writes them back and cancel drops
 * them. Navigation, bookmarks and refresh first post any pending edit through checkBrowseMode.
 * m_row is a 0-based position, or -1 when there are no rows, and each move sets the eof and bof
 * flags.
 */
#include "engine/Dataset.h"

#include "engine/EngineError.h"
#include "engine/EngineText.h"
#include "engine/ValueCodec.h"

#include <algorithm>

namespace qpn::engine {

Dataset::Dataset(QObject *parent)
    : QObject(parent)
{
}

// Subclasses close themselves in their destructors, while their overrides still exist.
Dataset::~Dataset() = default;

void Dataset::ensureActive() const
{
    if (m_state == DatasetState::Inactive)
        throw EngineError(EngineMessage(text::NotOpen));
}

void Dataset::ensureModifiable() const
{
    ensureActive();
    if (!doCanModify())
        throw EngineError(EngineMessage(text::ReadOnlyDataset));
}

// doOpen is expected to call setFields. m_row is set to -1 before setPosition(0) so that the first
// row always fires currentChanged.
void Dataset::open()
{
    if (active())
        return;
    doOpen();
    m_messageName = displayName();
    m_state = DatasetState::Browse;
    m_row = -1;
    setPosition(0);
    emit stateChanged();
    emit rowsChanged();
}

void Dataset::close()
{
    if (!active())
        return;
    // A pending edit is dropped, not posted. Its lock is released, and a failed unlock is ignored
    // so that close always completes.
    if (m_state == DatasetState::Edit) {
        try {
            doUnlock(m_editRow);
        } catch (const EngineError &) {
        }
    }
    m_buffer.clear();
    m_changed.clear();
    m_setFields.clear();
    m_editRow = -1;
    doClose();
    clearFields();
    m_state = DatasetState::Inactive;
    m_row = -1;
    m_eof = m_bof = true;
    emit stateChanged();
    emit rowsChanged();
    emit currentChanged();
}

// Clamps into 0..count-1, or -1 when there are no rows, and sets eof and bof only when the set is
// empty. Example: count 5 and row 9 give m_row 4 with both flags false; count 0 gives -1 with both
// flags true. currentChanged fires when the row changes, and on every call while the set is empty.
void Dataset::setPosition(int row)
{
    const int count = active() ? doRecordCount() : 0;
    const int old = m_row;
    m_row = count == 0 ? -1 : std::clamp(row, 0, count - 1);
    m_eof = m_bof = count == 0;
    if (m_row != old || count == 0)
        emit currentChanged();
}

void Dataset::first()
{
    ensureActive();
    checkBrowseMode();
    setPosition(0);
    // setPosition has just cleared bof on a non-empty set; first sets it again.
    m_bof = true;
}

void Dataset::next()
{
    ensureActive();
    checkBrowseMode();
    const int count = doRecordCount();
    // At the last row the cursor stays where it is and only eof is set.
    if (m_row + 1 < count) {
        setPosition(m_row + 1);
        m_bof = false;
    } else {
        m_eof = true;
    }
}

void Dataset::prior()
{
    ensureActive();
    checkBrowseMode();
    if (m_row > 0) {
        setPosition(m_row - 1);
        m_eof = false;
    } else {
        m_bof = true;
    }
}

void Dataset::last()
{
    ensureActive();
    checkBrowseMode();
    // On an empty set this asks for -1, which setPosition keeps as -1 with both flags set.
    setPosition(doRecordCount() - 1);
    m_eof = true;
}

// Stops at either end and returns the rows actually moved; eof and bof show whether the target lay
// past an end. Example: 5 rows, at row 3, distance 4 gives target 7, reached 4, returns 1, eof
// true and bof false.
int Dataset::moveBy(int distance)
{
    ensureActive();
    checkBrowseMode();
    const int count = doRecordCount();
    // An empty set or a zero distance returns 0 and leaves the flags as they were.
    if (count == 0 || distance == 0)
        return 0;
    const int target = m_row + distance;
    const int reached = std::clamp(target, 0, count - 1);
    const int moved = reached - m_row;
    setPosition(reached);
    m_eof = target > count - 1;
    m_bof = target < 0;
    return moved;
}

int Dataset::recordCount() const
{
    return active() ? doRecordCount() : 0;
}

int Dataset::recNo() const
{
    return active() && m_row >= 0 ? m_row + 1 : 0;
}

Field &Dataset::fieldByName(const QString &name) const
{
    if (Field *field = findField(name))
        return *field;
    throw EngineError(EngineMessage(text::InvalidField, {name, displayName()}));
}

// The exact name is tried first, so two columns whose names differ only in case each keep their
// own field. When two names fold alike, the folded index holds the later column, because insert
// replaces the earlier entry.
Field *Dataset::findField(const QString &name) const
{
    const auto exact = m_fieldIndex.constFind(name);
    if (exact != m_fieldIndex.constEnd())
        return m_fields[size_t(*exact)].get();
    const auto folded = m_fieldIndexFolded.constFind(name.toCaseFolded());
    if (folded != m_fieldIndexFolded.constEnd())
        return m_fields[size_t(*folded)].get();
    return nullptr;
}

void Dataset::setFields(const QList<ColumnDef> &columns)
{
    clearFields();
    for (const ColumnDef &column : columns) {
        const int index = int(m_fields.size());
        m_fields.push_back(std::make_unique<Field>(*this, column, index));
        m_fieldIndex.insert(column.name, index);
        m_fieldIndexFolded.insert(column.name.toCaseFolded(), index);
    }
}

void Dataset::clearFields()
{
    m_fields.clear();
    m_fieldIndex.clear();
    m_fieldIndexFolded.clear();
}

// A changed field count resizes the buffer to all nulls. Otherwise only the slots listed in
// m_setFields are reset.
void Dataset::clearBuffer()
{
    // Only the values set are held: the rest of the buffer is null already.
    if (m_buffer.size() != m_fields.size()) {
        m_buffer.assign(m_fields.size(), QVariant());
        m_changed.assign(m_fields.size(), false);
        m_setFields.clear();
    }
    for (const size_t i : m_setFields) {
        m_buffer[i] = QVariant();
        m_changed[i] = false;
    }
    m_setFields.clear();
}

// Each index is listed once, however often the field is set.
void Dataset::markSet(size_t fieldIndex)
{
    if (!m_changed[fieldIndex]) {
        m_changed[fieldIndex] = true;
        m_setFields.push_back(fieldIndex);
    }
}

void Dataset::startEditing(DatasetState state)
{
    m_state = state;
    emit stateChanged();
    emit currentChanged();
}

void Dataset::finishEditing()
{
    m_editRow = -1;
    m_state = DatasetState::Browse;
    emit stateChanged();
}

// The new-row buffer starts all null. Values that doInitNewRow filled count as set, so post sends
// them. The cursor row is remembered, and cancel returns to it.
void Dataset::append()
{
    ensureModifiable();
    checkBrowseMode();
    clearBuffer();
    if (doInitNewRow(m_buffer)) {
        for (size_t i = 0; i < m_buffer.size(); ++i) {
            if (m_buffer[i].isValid())
                markSet(i);
        }
    }
    m_editRow = m_row;
    startEditing(DatasetState::Insert);
}

void Dataset::insert()
{
    append();
}

void Dataset::edit()
{
    ensureModifiable();
    if (m_state == DatasetState::Edit || m_state == DatasetState::Insert)
        return;
    // With no rows there is nothing to edit, so an insert starts instead.
    if (doRecordCount() == 0) {
        insert();
        return;
    }
    // The lock comes first: if doLock throws, the dataset stays in Browse with its buffer
    // untouched.
    doLock(m_row); // re-reads the row
    // The buffer holds only the values set; the others are read from the row
    // as it was read under the lock, when they are asked for.
    clearBuffer();
    m_editRow = m_row;
    startEditing(DatasetState::Edit);
}

void Dataset::post()
{
    ensureActive();
    if (m_state != DatasetState::Edit && m_state != DatasetState::Insert)
        return;
    const bool inserting = m_state == DatasetState::Insert;
    const int row = doPost(m_editRow, inserting, m_buffer, m_changed);
    // Only Edit took a lock; an insert has none to release.
    if (!inserting)
        doUnlock(row);
    finishEditing();
    m_row = -2; // force the change signal: the row's values are new
    setPosition(row);
    emit rowsChanged();
}

void Dataset::cancel()
{
    ensureActive();
    // Cancelling returns to the row that was edited, or to the row the cursor was on when the
    // insert started.
    if (m_state == DatasetState::Edit)
        doUnlock(m_editRow);
    if (m_state == DatasetState::Edit || m_state == DatasetState::Insert) {
        const int row = m_editRow;
        finishEditing();
        m_row = -2;
        setPosition(row);
    }
}

void Dataset::remove()
{
    ensureModifiable();
    // During an insert, dropping the unposted row is the whole deletion.
    if (m_state == DatasetState::Insert) {
        cancel();
        return;
    }
    if (doRecordCount() == 0)
        throw EngineError(EngineMessage(text::NoCurrentRecord, {displayName()}));
    const bool editing = m_state == DatasetState::Edit;
    const int row = editing ? m_editRow : m_row;
    if (!editing)
        doLock(row);
    // A lock taken here is released if doDelete throws. A lock held by an open edit is kept on
    // failure.
    try {
        doDelete(row);
    } catch (...) {
        if (!editing)
            doUnlock(row);
        throw;
    }
    doUnlock(row);
    if (editing)
        finishEditing();
    m_row = -2;
    // setPosition clamps, so deleting the last row lands on the new last row.
    setPosition(row);
    emit rowsChanged();
}

void Dataset::checkBrowseMode()
{
    if (m_state == DatasetState::Edit || m_state == DatasetState::Insert)
        post();
}

// Gives an invalid bookmark (rowId -1) when the dataset is inactive or has no row.
Bookmark Dataset::bookmark() const
{
    if (!active() || m_row < 0)
        return {};
    return {doRowId(m_row)};
}

void Dataset::gotoBookmark(const Bookmark &bookmark)
{
    ensureActive();
    checkBrowseMode();
    const int row = bookmark.isValid() ? doRowOf(bookmark.rowId) : -1;
    if (row < 0)
        throw EngineError(EngineMessage(text::RecordNotFound, {displayName()}));
    setPosition(row);
}

void Dataset::refresh()
{
    ensureActive();
    checkBrowseMode();
    // The cursor follows its row's id across the reload. If that row is gone, it falls back to the
    // old position, clamped.
    const qint64 rowId = m_row >= 0 ? doRowId(m_row) : -1;
    const int old = m_row;
    doRefresh();
    const int found = rowId >= 0 ? doRowOf(rowId) : -1;
    m_row = -2;
    setPosition(found >= 0 ? found : old);
    emit rowsChanged();
}

// Insert reads only the buffer. Edit reads the buffer for fields set and the locked row for the
// rest. Browse reads the current row. The at() calls throw std::out_of_range for a bad index.
QVariant Dataset::currentValue(int fieldIndex) const
{
    if (m_state == DatasetState::Insert)
        return m_buffer.at(size_t(fieldIndex));
    if (m_state == DatasetState::Edit)
        return m_changed.at(size_t(fieldIndex)) ? m_buffer[size_t(fieldIndex)] : doValue(m_editRow, fieldIndex);
    if (m_state == DatasetState::Inactive || m_row < 0)
        return QVariant();
    return doValue(m_row, fieldIndex);
}

void Dataset::setCurrentValue(int fieldIndex, const QVariant &value)
{
    if (m_state != DatasetState::Edit && m_state != DatasetState::Insert)
        throw EngineError(EngineMessage(text::NotEditing));
    // The value is normalized against the field's definition. m_messageName names the table in any
    // message.
    m_buffer[size_t(fieldIndex)] = codec::Normalize(field(fieldIndex).definition(), value, m_messageName);
    markSet(size_t(fieldIndex));
    emit currentChanged();
}

} // namespace qpn::engine
