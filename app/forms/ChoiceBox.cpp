/*
 * The first popup runs the filler once and then shows the list. std::exchange clears the filler
 * before calling it, so a filler that fails is not retried.
 */
#include "app/forms/ChoiceBox.h"

namespace qpn {

ChoiceBox::ChoiceBox(QWidget *parent) : QComboBox(parent)
{
    setEditable(true);
}

void ChoiceBox::showPopup()
{
    if (const auto filler = std::exchange(m_filler, {}))
        filler();
    QComboBox::showPopup();
}

} // namespace qpn
