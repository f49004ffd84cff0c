#include "lib/ShownNotices.h"

#include "lib/Dialogs.h"

namespace qpn {

void ShownNotices::notice(const QString &text)
{
    ShowMessage(text);
}

bool ShownNotices::confirm(const QString &question, Answers answers)
{
    QList<DialogButton> buttons{DialogButton::Yes, DialogButton::No};
    if (answers == Answers::YesNoCancel)
        buttons << DialogButton::Cancel;
    return MessageDlg(question, DialogKind::Warning, buttons) == DialogButton::Yes;
}

} // namespace qpn
