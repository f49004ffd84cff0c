/*
 * Shows thrown failures through the dialog seam, each in the box its kind calls for.
 */
#include "lib/ShowFailure.h"

#include "lib/Dialogs.h"

namespace qpn {

void ShowFailure(const Error &error)
{
    if (error.kind() == Error::Kind::Refusal)
        ShowMessage(error.message());
    else
        MessageDlg(error.message(), DialogKind::Error, {DialogButton::Ok});
}

void ShowCurrentFailure()
{
    try {
        // Rethrows the active exception so its type can be matched; with none active this
        // terminates.
        throw;
    } catch (const Error &error) {
        ShowFailure(error);
    } catch (...) {
        MessageDlg(CurrentErrorMessage(), DialogKind::Error, {DialogButton::Ok});
    }
}

} // namespace qpn
