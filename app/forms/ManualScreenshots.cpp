/*
 * Takes the user guide's pictures by driving the real program. ShotDialogs answers every question
 * without changing anything. A modal handler replaces each form's exec: it shows the form, runs
 * the matching shot from a table keyed by class name, hides the form and rejects it. run waits for
 * the start-up, then clicks the menu buttons one by one. Each save records the file name only when
 * writing succeeds. Finally it compares those names with UserGuide::WindowPictures() and returns
 * what is missing.
 */
#include "app/forms/ManualScreenshots.h"

#include "app/StartUp.h"
#include "app/forms/Program.h"
#include "app/forms/TMain.h"
#include "app/forms/TSetUphoujinmei.h"
#include "lib/Dialogs.h"
#include "lib/UserGuide.h"
#include "platform/forms/ModalForms.h"
#include "platform/forms/RadioGroup.h"
#include "platform/forms/ReportPreview.h"
#include "platform/forms/WidgetDialogs.h"
#include "register/forms/THead.h"
#include "register/forms/Tinput.h"
#include "reports/forms/TIchiranhyouPrint.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTextStream>

#include <functional>
#include <map>

namespace qpn {

namespace {

// Answers every question with the choice that changes nothing and, while a
// picture is asked for, shows the box the user would see so it can be saved.
class ShotDialogs final : public Dialogs
{
public:
    std::function<void(QMessageBox &)> onBox;

    DialogButton message(DialogKind kind, const QString &text, const QList<DialogButton> &buttons,
                         const QString &caption) override
    {
        // Every question's text also goes to stderr, so a run without pictures still shows what
        // was asked.
        QTextStream(stderr) << "QPN2: " << text << '\n';
        if (onBox) {
            // The box is shown and events are processed so it is painted before onBox grabs it; it
            // is hidden before the answer is returned.
            const std::unique_ptr<QMessageBox> box = WidgetDialogs::makeBox(kind, text, buttons, caption);
            box->show();
            QApplication::processEvents();
            onBox(*box);
            box->hide();
        }
        // The first of No, Cancel, Ok that the box offers wins. For {Yes, No} the answer is No;
        // for {Yes, Cancel} it is Cancel.
        for (const DialogButton safe : {DialogButton::No, DialogButton::Cancel, DialogButton::Ok})
            if (buttons.contains(safe))
                return safe;
        // A box with none of those buttons gets its first button, for example Yes for {Yes}; a box
        // with no buttons gets Ok.
        return buttons.isEmpty() ? DialogButton::Ok : buttons.first();
    }
    // Prompts are declined and file or folder choosers return an empty path, so nothing is chosen.
    bool prompt(const QString &, const QString &, QString &, bool) override { return false; }
    QString chooseFolder(const QString &, const QString &) override { return {}; }
    QString chooseOpenFile(const QString &, const QString &, const QString &) override { return {}; }
    QString chooseSaveFile(const QString &, const QString &, const QString &) override { return {}; }
};

// The asset shown in the entry window: the sample register's vehicle with a
// national subsidy, so both year tables have rows.
constexpr int EntryAssetId = 2;

} // namespace

ManualScreenshots::ManualScreenshots(QString folder) : m_folder(std::move(folder)) {}

// Five rounds allow for work that queues more work, for example a layout pass that triggers a lazy
// model fill.
void ManualScreenshots::settle() const
{
    // Layouts, lazy models and queued start-up steps run from the event loop.
    for (int round = 0; round < 5; ++round)
        QApplication::processEvents();
}

void ManualScreenshots::save(QWidget &widget, const QString &name)
{
    settle();
    // A name is recorded only when the image file was written, so a failed write shows up in the
    // missing list.
    if (widget.grab().save(QDir(m_folder).filePath(name)))
        m_saved << name;
}

QStringList ManualScreenshots::run(Program &program)
{
    ShotDialogs dialogs;
    // Installs the shot dialogs for the whole run; the scope object restores the previous dialogs
    // when run returns.
    const ScopedDialogs dialogScope(dialogs);
    TMain &main = program.main();

    // What each form shows before it is saved; a form not listed is closed unseen.
    using Shot = std::function<void(QDialog &)>;
    // Keys are full class names including the namespace, matching metaObject()->className(); each
    // lambda may cast the form to the class its key names.
    const std::map<QString, Shot> shots{
        {QStringLiteral("qpn::TPW"), [this](QDialog &form) { save(form, QStringLiteral("password.png")); }},
        {QStringLiteral("qpn::TSetUphoujinmei"),
         [this](QDialog &form) { save(form, QStringLiteral("corporation-name.png")); }},
        {QStringLiteral("qpn::THead"),
         [this](QDialog &dialog) {
             auto &form = static_cast<THead &>(dialog);
             save(form, QStringLiteral("settings.png"));
             form.ButtonDeclarantClick(); // the declarant form is saved on its way through the seam
         }},
        {QStringLiteral("qpn::TDeclarant"), [this](QDialog &form) { save(form, QStringLiteral("declarant.png")); }},
        {QStringLiteral("qpn::TSyoukyakuShinkoku"),
         [this](QDialog &form) { save(form, QStringLiteral("depreciable-return.png")); }},
        {QStringLiteral("qpn::TRireki"), [this](QDialog &form) { save(form, QStringLiteral("change-log.png")); }},
        {QStringLiteral("qpn::Tkamoku"), [this](QDialog &form) { save(form, QStringLiteral("accounts.png")); }},
        {QStringLiteral("qpn::TBumon"), [this](QDialog &form) { save(form, QStringLiteral("departments.png")); }},
        {QStringLiteral("qpn::Tukeire"), [this](QDialog &form) { save(form, QStringLiteral("suppliers.png")); }},
        {QStringLiteral("qpn::TMaster1"), [this](QDialog &form) { save(form, QStringLiteral("categories.png")); }},
        {QStringLiteral("qpn::TConvData"), [this](QDialog &form) { save(form, QStringLiteral("conversion.png")); }},
        {QStringLiteral("qpn::Tkoushin"), [this](QDialog &form) { save(form, QStringLiteral("batch-run.png")); }},
        {QStringLiteral("qpn::TDaicyoInsatu"),
         [this](QDialog &form) { save(form, QStringLiteral("ledger-print.png")); }},
        {QStringLiteral("qpn::TshisanLabel"), [this](QDialog &form) { save(form, QStringLiteral("labels-print.png")); }},
        {QStringLiteral("qpn::TdataBackUpB"), [this](QDialog &form) { save(form, QStringLiteral("backup.png")); }},
        {QStringLiteral("qpn::ReportPreview"),
         [this](QDialog &form) {
             // The page width is known once the window's layout has placed the page area.
             form.layout()->activate();
             settle();
             // Setting the zoom text only after the layout has activated lets the page width use
             // the real page area.
             static_cast<ReportPreview &>(form).setZoomText(QStringLiteral("ページ幅"));
             save(form, QStringLiteral("preview.png"));
         }},
        {QStringLiteral("qpn::Tinput"),
         [this](QDialog &dialog) {
             auto &form = static_cast<Tinput &>(dialog);
             // Typing the id and running the Enter handler loads that asset, so every tab shows
             // its data.
             form.Edit1->setText(QString::number(EntryAssetId));
             form.Edit1Enter();
             form.PageControl1->setCurrentIndex(0);
             save(form, QStringLiteral("entry-data.png"));
             // The second picture is only the year tab widget, not the whole form.
             save(*form.PageControl2, QStringLiteral("entry-years.png"));
             form.PageControl1->setCurrentIndex(1);
             save(form, QStringLiteral("entry-list.png"));
             form.PageControl1->setCurrentIndex(2);
             // The search is run so the search tab shows results rather than an empty list.
             form.ButtonSearchClick();
             save(form, QStringLiteral("entry-search.png"));
             form.PageControl1->setCurrentIndex(3);
             save(form, QStringLiteral("entry-csv.png"));
         }},
        {QStringLiteral("qpn::TIchiranhyouPrint"),
         [this](QDialog &dialog) {
             auto &form = static_cast<TIchiranhyouPrint &>(dialog);
             // Choosing the first report and enabling the button make the menu picture show a
             // ready state; the click then opens the preview, which the ReportPreview shot saves.
             form.RadioGroup1->setItemIndex(0);
             form.Button1->setEnabled(true);
             save(form, QStringLiteral("print-menu.png"));
             form.Button1Click(); // the preview is saved on its way through the seam
         }},
    };
    // The handler stands in for every modal exec while this scope lasts. Forms without a shot are
    // never shown. Every form is rejected, so none reports an acceptance to its caller.
    const ScopedModalHandler modalScope([&](QDialog &form) {
        const auto shot = shots.find(QString::fromLatin1(form.metaObject()->className()));
        if (shot != shots.end()) {
            // The form is shown so it has a real window and layout when it is grabbed.
            form.show();
            shot->second(form);
            form.hide();
        }
        return int(QDialog::Rejected);
    });

    // The start-up as on every start, without the update check's network.
    program.startUp().setUpdateCheck({});
    main.show();
    QElapsedTimer waited;
    waited.start();
    // The start-up is polled for up to ten seconds; each loop is one settle.
    while (program.startUp().armed() && waited.elapsed() < 10000)
        settle();
    // On a timeout the returned list holds this message instead of picture names.
    if (program.startUp().armed())
        return {QStringLiteral("the start-up did not finish")};

    // The name form is built directly, as a first start would show it, only when the start-up did
    // not already save it.
    if (!m_saved.contains(QStringLiteral("corporation-name.png"))) {
        // A register with a name skips this form at start-up; it is shown as a first start shows it.
        TSetUphoujinmei form(program.dm(), &main);
        form.show();
        save(form, QStringLiteral("corporation-name.png"));
    }

    // Page 0 is saved as main-menu-1.png and page 1 as main-menu-2.png.
    for (int page = 0; page < 2; ++page) {
        main.PageControl1->setCurrentIndex(page);
        save(main, QStringLiteral("main-menu-%1.png").arg(page + 1));
    }

    // A button name that the main window does not know is skipped, and its picture ends up in the
    // missing list.
    const auto open = [&](const char *button) {
        if (QPushButton *control = main.menuButton(QString::fromLatin1(button)))
            control->click();
        settle();
    };
    main.PageControl1->setCurrentIndex(0);
    for (const char *button : {"BitBtn2", "Button2", "Button3", "Button4", "Button10"})
        open(button);
    // Only the repair warning is pictured. ShotDialogs answers it with No, so the repair itself
    // does not run; onBox is cleared right after so later questions are not saved.
    dialogs.onBox = [this](QMessageBox &box) { save(box, QStringLiteral("repair.png")); };
    open("BitBtn5");
    dialogs.onBox = nullptr;
    open("BitBtn4");
    main.PageControl1->setCurrentIndex(1);
    for (const char *button : {"BitBtn1", "Button7", "Button1", "Button6", "Button8", "BitBtn8", "ButtonShinkoku", "BtnRireki"})
        open(button);
    main.hide();

    // Every guide picture not in m_saved is reported, including ones that were never opened.
    QStringList missing;
    for (const QString &name : UserGuide::WindowPictures())
        if (!m_saved.contains(name))
            missing << name;
    return missing;
}

} // namespace qpn
