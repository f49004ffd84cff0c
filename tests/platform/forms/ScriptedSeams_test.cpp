/*
 * Checks the scripted replacements for the dialog seams and one filter helper. While a
 * ScriptedDialogs object is alive, ShowMessage and MessageDlg go to it. It answers questions from
 * a queue of scripted buttons and records every message it is shown. Prompts and the folder, open
 * and save pickers each take answers from their own queue, and anything unscripted throws
 * ScriptError. ScriptedModals does the same for ExecModal: an expected form name is paired with a
 * step that drives the shown form, and the form's result comes back to the caller. The last test
 * checks how WidgetDialogs::pickerFilter rewrites bar-separated filter pairs into Qt's ";;" form.
 */
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/ScriptedModals.h"
#include "platform/forms/WidgetDialogs.h"
#include "tests/support/SupportPrinters.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace qpn {
namespace {

using B = DialogButton;

// Boxes that offer only Ok take no queued answer. The two queued answers go to the two real
// questions in the order they are asked, so pending() ends at zero.
TEST(ScriptedDialogs, OkBoxesNeedNoScriptAndQuestionsTakeAnswersInOrder)
{
    ScriptedDialogs dialogs;
    // answer returns the object itself, so answers chain: No is for the first question that needs
    // one, and Cancel for the second.
    dialogs.answer(B::No).answer(B::Cancel);
    ShowMessage(QStringLiteral("one"));
    EXPECT_EQ(MessageDlg(QStringLiteral("two"), DialogKind::Warning, {B::Yes, B::No, B::Cancel}), B::No);
    // An Ok-only box answers Ok by itself, so Cancel is still queued for the next question.
    EXPECT_EQ(MessageDlg(QStringLiteral("three"), DialogKind::Error, {B::Ok}), B::Ok);
    EXPECT_EQ(MessageDlg(QStringLiteral("four"), DialogKind::Confirmation, {B::Ok, B::Cancel}), B::Cancel);
    // Every message is recorded in order, including the ones that took no scripted answer.
    EXPECT_EQ(dialogs.texts(), (QStringList{"one", "two", "three", "four"}));
    EXPECT_EQ(dialogs.messages().at(1).kind, DialogKind::Warning);
    EXPECT_EQ(dialogs.messages().at(1).buttons, (QList<B>{B::Yes, B::No, B::Cancel}));
    EXPECT_EQ(dialogs.pending(), 0);
}

TEST(ScriptedDialogs, UnforeseenQuestionsFailLoudly)
{
    ScriptedDialogs dialogs;
    // With nothing queued, a question throws instead of falling back to a default button.
    EXPECT_THROW(MessageDlg(QStringLiteral("q"), DialogKind::Confirmation, {B::Yes, B::No}), ScriptError);
    dialogs.answer(B::YesToAll);
    // YesToAll is not among the offered buttons {Yes, No}, so the scripted answer is refused with
    // ScriptError.
    EXPECT_THROW(MessageDlg(QStringLiteral("q"), DialogKind::Confirmation, {B::Yes, B::No}), ScriptError);
    QString value;
    // A queued button does not feed prompts or pickers. Each of them has an empty queue here, so
    // each one throws.
    EXPECT_THROW(dialogs.prompt(QStringLiteral("c"), QStringLiteral("l"), value), ScriptError);
    EXPECT_THROW(dialogs.chooseFolder(QStringLiteral("c"), QString()), ScriptError);
    EXPECT_THROW(dialogs.chooseOpenFile(QStringLiteral("c"), QString(), QString()), ScriptError);
    EXPECT_THROW(dialogs.chooseSaveFile(QStringLiteral("c"), QString(), QString()), ScriptError);
}

TEST(ScriptedDialogs, ClosingABoxIsAlwaysAnAnswer)
{
    ScriptedDialogs dialogs;
    // Close is accepted even though the box offers only Yes and No.
    dialogs.answer(B::Close);
    EXPECT_EQ(MessageDlg(QStringLiteral("q"), DialogKind::Warning, {B::Yes, B::No}), B::Close);
}

TEST(ScriptedDialogs, PromptsAndPickersAnswerFromTheirOwnQueues)
{
    ScriptedDialogs dialogs;
    dialogs.answerPrompt(QStringLiteral("typed")).cancelPrompt();
    dialogs.answerFolder(QStringLiteral("/tmp/x")).answerOpenFile(QStringLiteral("/tmp/in.csv"));
    // An empty path is a valid scripted answer and is returned unchanged.
    dialogs.answerSaveFile(QString());
    QString value = QStringLiteral("before");
    EXPECT_TRUE(dialogs.prompt(QStringLiteral("c"), QStringLiteral("l"), value));
    EXPECT_EQ(value, QStringLiteral("typed"));
    EXPECT_FALSE(dialogs.prompt(QStringLiteral("c"), QStringLiteral("l"), value));
    EXPECT_EQ(value, QStringLiteral("typed"));
    EXPECT_EQ(dialogs.chooseFolder(QStringLiteral("c"), QString()), QStringLiteral("/tmp/x"));
    EXPECT_EQ(dialogs.chooseOpenFile(QStringLiteral("c"), QString(), QString()), QStringLiteral("/tmp/in.csv"));
    EXPECT_EQ(dialogs.chooseSaveFile(QStringLiteral("c"), QString(), QString()), QString());
}

TEST(ScriptedDialogs, RestoresThePreviousSeam)
{
    ScriptedDialogs outer;
    {
        // The inner object takes over the seam, so the "inner" message never reaches outer. When
        // inner is destroyed, outer receives messages again, so the seams nest like a stack.
        ScriptedDialogs inner;
        ShowMessage(QStringLiteral("inner"));
    }
    ShowMessage(QStringLiteral("outer"));
    EXPECT_EQ(outer.texts(), QStringList{"outer"});
}

// A small form that refuses to close on an empty edit, as registration forms do.
class NameForm : public QDialog
{
public:
    // The button accepts only when the edit holds text, so a click on an empty edit leaves the
    // form open. The step test depends on this.
    NameForm()
    {
        setObjectName(QStringLiteral("NameForm"));
        edit = new QLineEdit(this);
        ok = new QPushButton(this);
        connect(ok, &QPushButton::clicked, this, [this] {
            if (!edit->text().isEmpty())
                accept();
        });
    }
    // The widgets are public so that a scripted step can reach them after casting the QDialog back
    // to NameForm. Both are parented to the form, which owns them.
    QLineEdit *edit;
    QPushButton *ok;
};

// ExecModal shows the form, runs the step registered under its objectName while the form is
// visible, and returns the form's result code.
TEST(ScriptedModals, StepDrivesTheShownFormAndItsResultIsReturned)
{
    ScriptedModals modals;
    bool visibleDuringStep = false;
    modals.expect(QStringLiteral("NameForm"), [&](QDialog &dialog) {
        // The static_cast is sound only because this step is registered for "NameForm" and only a
        // NameForm is executed.
        auto &form = static_cast<NameForm &>(dialog);
        visibleDuringStep = form.isVisible();
        form.ok->click();
        // The first click was made on an empty edit, so the form must still be open.
        EXPECT_TRUE(form.isVisible());
        form.edit->setText(QStringLiteral("x"));
        form.ok->click();
    });
    NameForm form;
    EXPECT_EQ(ExecModal(form), QDialog::Accepted);
    EXPECT_TRUE(visibleDuringStep);
    // Once it is accepted, the form is hidden again.
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(modals.shown(), QStringList{"NameForm"});
}

// Three failures and one success: no step at all, a step registered for another name, and a step
// that leaves the form open all throw, while close() ends the form as Rejected.
TEST(ScriptedModals, UnscriptedMisnamedOrUnclosedFormsThrow)
{
    NameForm form;
    {
        ScriptedModals modals;
        EXPECT_THROW(ExecModal(form), ScriptError);
    }
    {
        ScriptedModals modals;
        modals.expect(QStringLiteral("OtherForm"), [](QDialog &dialog) { dialog.accept(); });
        EXPECT_THROW(ExecModal(form), ScriptError);
    }
    {
        ScriptedModals modals;
        modals.expect(QStringLiteral("NameForm"), [](QDialog &) {});
        EXPECT_THROW(ExecModal(form), ScriptError);
        // Even when the step fails to close the form, ExecModal does not leave it showing.
        EXPECT_FALSE(form.isVisible());
    }
    {
        ScriptedModals modals;
        modals.expect(QStringLiteral("NameForm"), [](QDialog &dialog) { dialog.close(); });
        EXPECT_EQ(ExecModal(form), QDialog::Rejected);
    }
}

// Each "description|pattern" pair becomes "description (pattern)", and the pairs are joined with
// ";;". Semicolons inside a pattern become spaces, so "表|*.xls;*.xlsx" gives "表 (*.xls *.xlsx)". A
// description that already has parentheses keeps them, and a string with no bar passes through
// unchanged.
TEST(WidgetDialogs, PickerFilterAcceptsPairsSeparatedByBars)
{
    EXPECT_EQ(WidgetDialogs::pickerFilter(QStringLiteral("CSV (*.csv)|*.csv|すべて|*.*")),
              QStringLiteral("CSV (*.csv) (*.csv);;すべて (*.*)"));
    EXPECT_EQ(WidgetDialogs::pickerFilter(QStringLiteral("表|*.xls;*.xlsx")), QStringLiteral("表 (*.xls *.xlsx)"));
    EXPECT_EQ(WidgetDialogs::pickerFilter(QStringLiteral("CSV (*.csv)")), QStringLiteral("CSV (*.csv)"));
}

} // namespace
} // namespace qpn
