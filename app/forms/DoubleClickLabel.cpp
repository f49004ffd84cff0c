/*
 * Keeps QLabel's own double-click handling, then emits doubleClicked.
 */
#include "app/forms/DoubleClickLabel.h"

#include <QMouseEvent>

namespace qpn {

void DoubleClickLabel::mouseDoubleClickEvent(QMouseEvent *event)
{
    QLabel::mouseDoubleClickEvent(event);
    emit doubleClicked();
}

} // namespace qpn
