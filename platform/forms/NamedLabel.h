#pragma once

#include <QLabel>
#include <QString>

namespace qpn {

// A label carrying its control name as objectName, so tests and the seam find it.
inline QLabel *NamedLabel(const QString &name, const QString &text, QWidget *parent)
{
    auto *result = new QLabel(text, parent);
    result->setObjectName(name);
    return result;
}

} // namespace qpn
