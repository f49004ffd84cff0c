/*
 * Group box of radio buttons held in a QButtonGroup whose button ids are the item indexes. The
 * buttons fill a grid column by column, and a user click emits clicked. setItemIndex with no
 * matching button clears the choice by briefly lifting exclusivity.
 */
#include "platform/forms/RadioGroup.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

namespace qpn
{

RadioGroup::RadioGroup(const QString &caption, const QStringList &items, QWidget *parent,
                       int columns)
    : QGroupBox(caption, parent), m_buttons(new QButtonGroup(this))
{
    auto *layout = new QGridLayout(this);
    // Ceiling division: 5 items in 2 columns gives 3 per column, so items 0–2 go in column 0 and
    // items 3–4 in column 1. qMax guards against a count of 0.
    const int perColumn = (int(items.size()) + columns - 1) / qMax(columns, 1);
    for (int i = 0; i < items.size(); ++i) {
        auto *button = new QRadioButton(items.at(i), this);
        button->setObjectName(QStringLiteral("Item%1").arg(i));
        m_buttons->addButton(button, i);
        layout->addWidget(button, i % qMax(perColumn, 1), i / qMax(perColumn, 1));
    }
    // Only user clicks reach here; setItemIndex does not emit.
    connect(m_buttons, &QButtonGroup::idClicked, this, [this] { emit clicked(); });
}

int RadioGroup::count() const
{
    return int(m_buttons->buttons().size());
}

QRadioButton *RadioGroup::item(int index) const
{
    return qobject_cast<QRadioButton *>(m_buttons->button(index));
}

int RadioGroup::itemIndex() const
{
    return m_buttons->checkedId();
}

void RadioGroup::setItemIndex(int index)
{
    // An out-of-range index or -1 finds no button and falls through to clearing.
    if (QAbstractButton *button = m_buttons->button(index)) {
        button->setChecked(true);
        return;
    }
    // An exclusive group keeps its checked button; lift that to clear it.
    m_buttons->setExclusive(false);
    if (QAbstractButton *checked = m_buttons->checkedButton())
        checked->setChecked(false);
    m_buttons->setExclusive(true);
}

} // namespace qpn
