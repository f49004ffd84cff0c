/*
 * Keeps a QLineEdit in step with one field of a dataset row. m_typing marks text the user has
 * edited but not yet written, and while it is set refresh() leaves the text alone. commit() parses
 * the text through EntryFieldText and writes it inside Guarded. Leaving the edit commits it, and
 * entering it re-reads the field and selects the text. m_committing stops a focus-out that arrives
 * while commit() is running from starting a second commit.
 */
#include "register/forms/BoundEdit.h"

#include "engine/Dataset.h"
#include "engine/Field.h"
#include "lib/ShowFailure.h"
#include "register/EntryFieldText.h"

#include <QFocusEvent>
#include <QTimer>

namespace qpn
{

BoundEdit::BoundEdit(engine::Dataset &dataset, const QString &fieldName, const QString &caption,
                     QWidget *parent)
    : QLineEdit(parent), m_dataset(&dataset), m_fieldName(fieldName), m_caption(caption)
{
    // textEdited fires only for user edits, not for setText, so refresh() never sets m_typing.
    connect(this, &QLineEdit::textEdited, this, [this] {
        m_typing = true;
        emit typed();
    });
}

void BoundEdit::refresh()
{
    if (m_typing)
        return;
    // An empty dataset in Insert state still has a row, the one being appended; QPointer makes
    // m_dataset null if the dataset is destroyed.
    const bool hasRow =
        m_dataset && m_dataset->active() &&
        (!m_dataset->isEmpty() || m_dataset->state() == engine::DatasetState::Insert);
    const engine::Field *field = hasRow ? m_dataset->findField(m_fieldName) : nullptr;
    QString shown;
    if (field)
        shown = hasFocus() ? EntryFieldText::editText(*field) : EntryFieldText::shownText(*field);
    // Skipping an identical setText keeps the cursor and selection as they are.
    if (shown != text())
        setText(shown);
}

bool BoundEdit::commit()
{
    if (!m_typing || !m_dataset || !m_dataset->active())
        return true;
    m_committing = true;
    const bool taken = Guarded([this] {
        engine::Field &field = m_dataset->fieldByName(m_fieldName);
        const QVariant value = EntryFieldText::valueOf(field, text(), m_caption);
        // Only a browsing row is put into edit; a row being inserted or already edited stays in
        // its state.
        if (m_dataset->state() == engine::DatasetState::Browse)
            m_dataset->edit();
        field.setValue(value);
    });
    m_committing = false;
    if (taken) {
        m_typing = false;
        return true;
    }
    // The typed text stays for correcting; the focus comes back here.
    QTimer::singleShot(0, this, [this] {
        if (m_typing)
            setFocus(Qt::OtherFocusReason);
    });
    return false;
}

void BoundEdit::discard(bool show)
{
    m_typing = false;
    if (show)
        refresh();
}

void BoundEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    if (!m_typing) {
        refresh();
        // Selecting everything lets typing replace the whole value.
        selectAll();
    }
}

void BoundEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    if (m_committing || !m_dataset)
        return;
    // After a successful write the field is re-read to show its display text; after a refusal the
    // typed text stays.
    if (commit())
        refresh();
}

} // namespace qpn
