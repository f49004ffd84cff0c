/*
 * Prints the asset increase or decrease table, either by department or in total. The choice is
 * loaded from the data database in FormShow, which the constructor calls. It is saved back in
 * FormClose, which done calls on every close. print builds the options, runs the preview, then
 * accepts, so each print closes the form and the choice is saved.
 */
#include "reports/forms/TPrintsettei.h"

#include "platform/forms/ModalForms.h"
#include "platform/forms/RadioGroup.h"
#include "platform/report/ReportFonts.h"
#include "reports/PrintChoice.h"
#include "reports/forms/ReportRunner.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace qpn {

TPrintsettei::TPrintsettei(ReportContext context, int reportKind, const QString &reportTitle, QWidget *parent)
    : QDialog(parent), m_context(std::move(context)), m_reportKind(reportKind)
{
    setObjectName(QStringLiteral("Printsettei"));
    setWindowTitle(reportTitle);
    RadioGroup1 = new RadioGroup(QString(), {QStringLiteral("部門別印刷"), QStringLiteral("合計印刷")}, this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    // This default lasts only until FormShow, at the end of the constructor, replaces it with the
    // stored choice.
    RadioGroup1->setItemIndex(PrintChoice::Total);
    Button1 = new QPushButton(reportTitle + QStringLiteral("印刷"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("一部除却"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    // The partial disposals belong to the decrease table only.
    Button2->setEnabled(reportKind == 2);
    CancelButton = new QPushButton(QStringLiteral("キャンセル"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(RadioGroup1);
    layout->addWidget(Button1);
    layout->addWidget(Button2);
    layout->addWidget(CancelButton);

    connect(Button1, &QPushButton::clicked, this, &TPrintsettei::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TPrintsettei::Button2Click);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // This is called last, once the radio group exists, so the stored choice is what the form
    // shows first.
    FormShow();
}

void TPrintsettei::Execute(ReportContext context, int reportKind, const QString &reportTitle, QWidget *parent)
{
    TPrintsettei form(std::move(context), reportKind, reportTitle, parent);
    ExecModal(form);
}

void TPrintsettei::FormShow()
{
    RadioGroup1->setItemIndex(PrintChoice::read(m_context.dataDatabase));
}

void TPrintsettei::print(MovementKind kind)
{
    // Only the ByDepartment index prints by department. Total and no choice both print in total.
    const MovementOptions options{kind, RadioGroup1->itemIndex() == PrintChoice::ByDepartment};
    const ReportHeader header = m_context.header(-1);
    const QString database = m_context.dataDatabase;
    ReportRunner::preview(
        windowTitle() + QStringLiteral("を作成中"),
        [=](const report::ReportPageSetup *setup, const report::ReportProgress &progress) {
            report::ReportTemplate t = MovementTables::makeTemplate(options);
            if (setup)
                t.page = *setup;
            report::ReportFonts fonts;
            // The template gets the options, while the fetch gets only the kind and the progress.
            // Cancelling can therefore stop the fetch.
            return report::ReportLayout::run(t, MovementTables::fetch(database, header, kind, progress), fonts,
                                             progress);
        },
        this);
    // The form accepts once the preview returns, whether or not the report was cancelled or
    // failed. Accepting goes through done, which saves the choice.
    accept();
}

void TPrintsettei::Button1Click()
{
    // Kind 2 prints decreases, and every other kind prints increases.
    print(m_reportKind == 2 ? MovementKind::Decrease : MovementKind::Increase);
}

void TPrintsettei::Button2Click()
{
    // The button is only enabled for kind 2, and this check repeats that rule for direct calls.
    if (m_reportKind == 2)
        print(MovementKind::PartialDisposal);
}

void TPrintsettei::FormClose()
{
    // Any index other than ByDepartment, including -1, is stored as Total, so a later FormShow
    // always finds one of the two values.
    PrintChoice::write(m_context.dataDatabase, RadioGroup1->itemIndex() == PrintChoice::ByDepartment
                                                   ? PrintChoice::ByDepartment
                                                   : PrintChoice::Total);
}

// accept and reject both end here, whether from a print, Cancel or closing the window. The choice
// is written on every path before the dialog closes.
void TPrintsettei::done(int result)
{
    FormClose();
    QDialog::done(result);
}

} // namespace qpn
