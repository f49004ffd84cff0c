/*
 * Maps each notice and question onto one MessageDlg call, choosing the box kind from its tone.
 */
#include "lib/ShownNotices.h"

#include "lib/Dialogs.h"

namespace qpn {

void ShownNotices::notice(const QString &text, Tone tone)
{
    MessageDlg(text, tone == Tone::Warning ? DialogKind::Warning : DialogKind::Plain, {DialogButton::Ok});
}

bool ShownNotices::confirm(const QString &question, Answers answers, Tone tone)
{
    QList<DialogButton> buttons{DialogButton::Yes, DialogButton::No};
    if (answers == Answers::YesNoCancel)
        buttons << DialogButton::Cancel;
    const DialogKind kind = tone == Tone::Warning ? DialogKind::Warning : DialogKind::Confirmation;
    // Only Yes returns true; No, Cancel or any other result counts as No.
    return MessageDlg(question, kind, buttons) == DialogButton::Yes;
}

} // namespace qpn
