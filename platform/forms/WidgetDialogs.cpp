/*
 * Implements the Dialogs interface with Qt message boxes, input dialogs and file dialogs, each
 * owned by the active window. makeBox maps each requested DialogButton to a standard Qt button
 * relabelled with Japanese text and records which push button stands for which choice. message
 * shows that box modally and reads the clicked button back through the record. Filters written
 * with "|" separators are converted to Qt's ";;" form before they reach the file pickers.
 */
#include "platform/forms/WidgetDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

#include <utility>

namespace qpn {

namespace {

// None maps to NoButton. makeBox skips any button for which addButton returns null.
QMessageBox::StandardButton standardButton(DialogButton button)
{
    switch (button) {
    case DialogButton::Ok: return QMessageBox::Ok;
    case DialogButton::Cancel: return QMessageBox::Cancel;
    case DialogButton::Yes: return QMessageBox::Yes;
    case DialogButton::No: return QMessageBox::No;
    case DialogButton::YesToAll: return QMessageBox::YesToAll;
    case DialogButton::NoToAll: return QMessageBox::NoToAll;
    case DialogButton::Abort: return QMessageBox::Abort;
    case DialogButton::Retry: return QMessageBox::Retry;
    case DialogButton::Ignore: return QMessageBox::Ignore;
    case DialogButton::Close: return QMessageBox::Close;
    case DialogButton::None: break;
    }
    return QMessageBox::NoButton;
}

// Plain boxes get no icon; errors use the critical icon and confirmations the question icon.
QMessageBox::Icon icon(DialogKind kind)
{
    switch (kind) {
    case DialogKind::Warning: return QMessageBox::Warning;
    case DialogKind::Error: return QMessageBox::Critical;
    case DialogKind::Information: return QMessageBox::Information;
    case DialogKind::Confirmation: return QMessageBox::Question;
    case DialogKind::Plain: break;
    }
    return QMessageBox::NoIcon;
}

// Messages keep their line breaks as written (CR LF, LF CR or a lone CR);
// the box shows each as one line break.
QString displayText(QString text)
{
    // Order matters: CR LF and LF CR pairs are folded before lone CRs are replaced, so "a\r\nb"
    // gets one break, not two.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QStringLiteral("\n\r"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

} // namespace

QString WidgetDialogs::defaultCaption(DialogKind kind)
{
    switch (kind) {
    case DialogKind::Warning: return QStringLiteral("警告");
    case DialogKind::Error: return QStringLiteral("エラー");
    case DialogKind::Information: return QStringLiteral("情報");
    case DialogKind::Confirmation: return QStringLiteral("確認");
    case DialogKind::Plain: break;
    }
    // Plain boxes carry the application's display name, or a fixed program name when none is set.
    const QString title = QApplication::applicationDisplayName();
    return title.isEmpty() ? QStringLiteral("QPN2") : title;
}

QString WidgetDialogs::buttonText(DialogButton button)
{
    switch (button) {
    case DialogButton::Ok: return QStringLiteral("OK");
    case DialogButton::Cancel: return QStringLiteral("キャンセル");
    // The (&Y)-style suffix gives each button a keyboard mnemonic; OK and Cancel have none.
    case DialogButton::Yes: return QStringLiteral("はい(&Y)");
    case DialogButton::No: return QStringLiteral("いいえ(&N)");
    case DialogButton::YesToAll: return QStringLiteral("すべてはい(&A)");
    case DialogButton::NoToAll: return QStringLiteral("すべていいえ(&O)");
    case DialogButton::Abort: return QStringLiteral("中止(&A)");
    case DialogButton::Retry: return QStringLiteral("再試行(&R)");
    case DialogButton::Ignore: return QStringLiteral("無視(&I)");
    case DialogButton::Close: return QStringLiteral("閉じる(&C)");
    case DialogButton::None: break;
    }
    return {};
}

QString WidgetDialogs::pickerFilter(const QString &filter)
{
    // A filter with no "|" is taken as already being in Qt's form.
    if (!filter.contains(QLatin1Char('|')))
        return filter;
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    // Parts are read as description then patterns, so "Text|*.txt;*.csv|All|*.*" becomes "Text
    // (*.txt *.csv);;All (*.*)". A trailing description without patterns is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts.at(i + 1);
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        filters << QStringLiteral("%1 (%2)").arg(parts.at(i), patterns);
    }
    return filters.join(QStringLiteral(";;"));
}

QWidget *WidgetDialogs::owner()
{
    // This is null when no application window is active, and the dialogs then open without an
    // owner.
    return QApplication::activeWindow();
}

std::unique_ptr<QMessageBox> WidgetDialogs::makeBox(DialogKind kind, const QString &text,
                                                   const QList<DialogButton> &buttons, const QString &caption,
                                                   std::vector<std::pair<QAbstractButton *, DialogButton>> *map)
{
    // The box starts with no buttons; they are added one by one below so each can be relabelled
    // and recorded.
    auto box = std::make_unique<QMessageBox>(icon(kind), caption.isEmpty() ? defaultCaption(kind) : caption,
                                             displayText(text), QMessageBox::NoButton, owner());
    // Plain text keeps the message from being read as rich text.
    box->setTextFormat(Qt::PlainText);
    // An empty button list still yields a single OK button, so the box always has a way to close.
    const QList<DialogButton> offered = buttons.isEmpty() ? QList<DialogButton>{DialogButton::Ok} : buttons;
    for (const DialogButton button : offered) {
        QPushButton *pushButton = box->addButton(standardButton(button));
        if (!pushButton)
            continue;
        pushButton->setText(buttonText(button));
        if (map)
            map->emplace_back(pushButton, button);
    }
    return box;
}

DialogButton WidgetDialogs::message(DialogKind kind, const QString &text, const QList<DialogButton> &buttons,
                                    const QString &caption)
{
    std::vector<std::pair<QAbstractButton *, DialogButton>> map;
    const std::unique_ptr<QMessageBox> box = makeBox(kind, text, buttons, caption, &map);
    box->exec();
    // If the clicked button matches none of the recorded ones, the result is Close.
    for (const auto &[pushButton, button] : map) {
        if (box->clickedButton() == pushButton)
            return button;
    }
    return DialogButton::Close;
}

bool WidgetDialogs::prompt(const QString &caption, const QString &label, QString &value, bool password)
{
    QInputDialog dialog(owner());
    dialog.setWindowTitle(caption);
    dialog.setLabelText(label);
    dialog.setTextValue(value);
    dialog.setTextEchoMode(password ? QLineEdit::Password : QLineEdit::Normal);
    dialog.setOkButtonText(buttonText(DialogButton::Ok));
    dialog.setCancelButtonText(buttonText(DialogButton::Cancel));
    // On cancel the caller's value is left as it was; it is overwritten only on OK.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    value = dialog.textValue();
    return true;
}

QString WidgetDialogs::chooseFolder(const QString &caption, const QString &start)
{
    // Qt returns an empty string when the picker is cancelled.
    return QFileDialog::getExistingDirectory(owner(), caption, start);
}

QString WidgetDialogs::chooseOpenFile(const QString &caption, const QString &start, const QString &filter)
{
    return QFileDialog::getOpenFileName(owner(), caption, start, pickerFilter(filter));
}

QString WidgetDialogs::chooseSaveFile(const QString &caption, const QString &start, const QString &filter)
{
    // The callers ask their own overwrite question where one is wanted.
    return QFileDialog::getSaveFileName(owner(), caption, start, pickerFilter(filter), nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}

} // namespace qpn
