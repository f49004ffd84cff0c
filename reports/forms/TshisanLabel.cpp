/*
 * A dialog for printing fixed-asset labels. The user enters a range of registration numbers and
 * top and left margin adjustments, then presses the button for one of two label sheets. Each
 * button turns the edits into a LabelRun through run(), which refuses adjustments that are not
 * whole numbers. print() then hands that run to a preview that lays out either the labels or only
 * their frames. The work table is recreated when the dialog is shown and again after each preview.
 */
#include "reports/forms/TshisanLabel.h"

#include "lib/Dialogs.h"
#include "platform/forms/ModalForms.h"
#include "platform/report/ReportFonts.h"
#include "reports/forms/ReportRunner.h"

#include <QCheckBox>
#include <QFont>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace qpn {

namespace {

// Builds a right-aligned edit that starts at "0". The max length bounds the digits: 9 for each end
// of the range, 3 for the top adjustment, 2 for the left. The input hints only favour digits and
// do not reject other text, so run() still has to parse it.
QLineEdit *numberEdit(const char *name, int maxLength, QWidget *parent)
{
    auto *edit = new QLineEdit(QStringLiteral("0"), parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMaxLength(maxLength);
    edit->setInputMethodHints(Qt::ImhPreferNumbers | Qt::ImhLatinOnly); // half-width input
    edit->setAlignment(Qt::AlignRight);
    return edit;
}

} // namespace

TshisanLabel::TshisanLabel(ReportContext context, QWidget *parent) : QDialog(parent), m_context(std::move(context))
{
    setObjectName(QStringLiteral("shisanLabel"));
    setWindowTitle(QStringLiteral("固定資産ラベルの印刷"));
    REdit1 = numberEdit("REdit1", 9, this);
    REdit2 = numberEdit("REdit2", 9, this);
    REdit4 = numberEdit("REdit4", 3, this);
    REdit5 = numberEdit("REdit5", 2, this);
    CheckBox1 = new QCheckBox(QStringLiteral("枠のみ印刷（ラベル位置の確認用）"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    Button1 = new QPushButton(QStringLiteral("実行(A-ONE2列6段　品番28311)"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("実行(A-ONE3列10段　品番72230)"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    CloseButton = new QPushButton(QStringLiteral("閉じる"), this);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));

    // The grid has four columns. The two range edits sit on row 1 and the two margin edits on row
    // 3. The check box and the three buttons span all four columns.
    auto *layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("印刷範囲の指定"), this), 0, 0, 1, 4);
    layout->addWidget(REdit1, 1, 0);
    layout->addWidget(new QLabel(QStringLiteral("～"), this), 1, 1);
    layout->addWidget(REdit2, 1, 2);
    auto *margins = new QLabel(QStringLiteral("余白調整"), this);
    QFont bold = margins->font();
    bold.setBold(true);
    margins->setFont(bold);
    layout->addWidget(margins, 2, 0, 1, 4);
    layout->addWidget(new QLabel(QStringLiteral("上端"), this), 3, 0);
    layout->addWidget(REdit4, 3, 1);
    layout->addWidget(new QLabel(QStringLiteral("左端"), this), 3, 2);
    layout->addWidget(REdit5, 3, 3);
    layout->addWidget(CheckBox1, 4, 0, 1, 4);
    layout->addWidget(Button1, 5, 0, 1, 4);
    layout->addWidget(Button2, 6, 0, 1, 4);
    layout->addWidget(CloseButton, 7, 0, 1, 4);

    // qOverload picks the setFocus slot with no arguments, so Enter in the start edit moves the
    // caret to the end edit.
    connect(REdit1, &QLineEdit::returnPressed, REdit2, qOverload<>(&QWidget::setFocus));
    connect(Button1, &QPushButton::clicked, this, &TshisanLabel::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TshisanLabel::Button2Click);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
}

void TshisanLabel::Execute(ReportContext context, QWidget *parent)
{
    TshisanLabel form(std::move(context), parent);
    ExecModal(form);
}

// The base class handles the event first. FormActivate then rebuilds the work table each time the
// dialog appears.
void TshisanLabel::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormActivate();
}

void TshisanLabel::FormActivate()
{
    AssetLabels::recreateWorkTable(m_context.dataDatabase);
}

void TshisanLabel::Button1Click()
{
    print(LabelSheet::Sheet28311);
}

void TshisanLabel::Button2Click()
{
    print(LabelSheet::Sheet72230);
}

// The range ends are not checked: an empty or non-numeric edit becomes 0. Only the adjustments can
// refuse. For example, "1.5" in the top edit leaves topOk false, the message quotes "1.5" and the
// result is empty.
std::optional<LabelRun> TshisanLabel::run(LabelSheet sheet) const
{
    LabelRun run;
    run.sheet = sheet;
    run.from = REdit1->text().trimmed().toInt(); // 0 for what is no number
    run.to = REdit2->text().trimmed().toInt();
    bool topOk = false, leftOk = false;
    run.top = REdit4->text().trimmed().toInt(&topOk);
    run.left = REdit5->text().trimmed().toInt(&leftOk);
    if (!topOk || !leftOk) {
        // When both adjustments fail, the message names the top edit's text.
        const QString text = (!topOk ? REdit4 : REdit5)->text();
        MessageDlg(QStringLiteral("'%1' は整数ではありません。").arg(text), DialogKind::Error, {DialogButton::Ok});
        return std::nullopt;
    }
    return run;
}

void TshisanLabel::print(LabelSheet sheet)
{
    const std::optional<LabelRun> labels = run(sheet);
    if (!labels)
        return;
    const bool outline = CheckBox1->isChecked();
    const QString database = m_context.dataDatabase;
    // header is a callable that may be unset, in which case the corporation name stays empty.
    const QString corporation = m_context.header ? m_context.header(-1).meisyou : QString();
    // The run, flag, database and name are captured by value, so the layout does not read the
    // dialog's widgets or context while it runs.
    ReportRunner::preview(
        QStringLiteral("固定資産ラベルを作成中"),
        [labels = *labels, outline, database, corporation](const report::ReportPageSetup *,
                                                            const report::ReportProgress &progress) {
            // The page-setup argument is ignored.
            report::ReportFonts fonts;
            // The sheet's layout is fixed: a page setup of the preview does not change it.
            return outline ? AssetLabels::outline(labels, fonts)
                           : AssetLabels::layout(database, corporation, labels, fonts, progress);
        },
        this);
    FormActivate(); // the form becomes active again when the preview closes
}

} // namespace qpn
