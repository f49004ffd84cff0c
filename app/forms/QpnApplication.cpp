#include "app/forms/QpnApplication.h"

#include "lib/Error.h"
#include "lib/Dialogs.h"

#include <exception>

namespace qpn {

QpnApplication::QpnApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool QpnApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        showCurrentException();
    }
    return false;
}

void QpnApplication::showCurrentException()
{
    const QString text = CurrentErrorMessage();
    try {
        MessageDlg(text, DialogKind::Error, {DialogButton::Ok});
    } catch (...) {
        // A failing error box must not take the program down with it.
    }
}

} // namespace qpn
