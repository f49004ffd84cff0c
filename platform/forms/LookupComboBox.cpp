/*
 * Combo box that lists a dataset's name field as item texts, with the key field's values as item
 * data. setList rewires to the list's row changes so reload rebuilds the items while keeping the
 * held code. code reads the current item's data, and setCode selects an item by comparing codes as
 * strings.
 */
#include "platform/forms/LookupComboBox.h"

#include "engine/Dataset.h"
#include "engine/Field.h"

namespace qpn {

LookupComboBox::LookupComboBox(QWidget *parent) : QComboBox(parent)
{
    // activated fires only on user choice, so setCode and reload never emit codeChosen.
    connect(this, &QComboBox::activated, this, [this](int index) { emit codeChosen(itemData(index)); });
}

void LookupComboBox::setList(engine::Dataset *list, const QString &keyField, const QString &nameField)
{
    // Drops every connection from the previous list.
    if (m_list)
        disconnect(m_list, nullptr, this, nullptr);
    m_list = list;
    m_keyField = keyField;
    m_nameField = nameField;
    if (list)
        connect(list, &engine::Dataset::rowsChanged, this, &LookupComboBox::reload);
    reload();
}

void LookupComboBox::reload()
{
    const QVariant current = code();
    // Blocks signals while the items are cleared and refilled, so those index changes go
    // unreported.
    const QSignalBlocker blocker(this);
    clear();
    if (!m_list || !m_list->active())
        return;
    const engine::Field *key = m_list->findField(m_keyField);
    const engine::Field *name = m_list->findField(m_nameField);
    if (!key || !name)
        return;
    for (int row = 0; row < m_list->recordCount(); ++row)
        addItem(m_list->valueAt(row, name->index()).toString(), m_list->valueAt(row, key->index()));
    // Restores the held code; if that code is gone the index becomes -1 and the name shows empty.
    setCode(current);
}

QVariant LookupComboBox::code() const
{
    return currentIndex() >= 0 ? currentData() : QVariant();
}

void LookupComboBox::setCode(const QVariant &code)
{
    int found = -1;
    if (code.isValid()) {
        for (int i = 0; i < count() && found < 0; ++i) {
            // Codes compare as strings, so 3 matches "3"; the first match wins.
            if (itemData(i).toString() == code.toString())
                found = i;
        }
    }
    const QSignalBlocker blocker(this);
    setCurrentIndex(found);
}

} // namespace qpn
