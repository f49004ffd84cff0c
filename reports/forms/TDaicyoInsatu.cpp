/*
 * Lets the user choose a range of registration numbers and which years the schedule covers, then
 * prints the ledger sheets through TPdaicyo::Print. range turns the two edits and the radio choice
 * into a LedgerRange, or into nothing when an edit does not parse. Button1Click prints that range
 * and leaves the dialog open for another run.
 */
#include "reports/forms/TDaicyoInsatu.h"

#include "lib/Dialogs.h"
#include "platform/forms/ModalForms.h"
#include "platform/forms/RadioGroup.h"
#include "reports/forms/TPdaicyo.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace qpn {

namespace {

QLineEdit *numberEdit(const QString &name, const QString &text, QWidget *parent)
{
    auto *edit = new QLineEdit(text, parent);
    edit->setObjectName(name);
    // Ten characters can still hold a number too large for int. toInt then reports failure, and
    // range shows the not-an-integer message.
    edit->setMaxLength(10);
    edit->setAlignment(Qt::AlignRight);
    return edit;
}

} // namespace

TDaicyoInsatu::TDaicyoInsatu(ReportContext context, QWidget *parent) : QDialog(parent), m_context(std::move(context))
{
    setObjectName(QStringLiteral("DaicyoInsatu"));
    setWindowTitle(QStringLiteral("単票連続印刷"));
    REdit1 = numberEdit(QStringLiteral("REdit1"), QStringLiteral("1"), this);
    REdit2 = numberEdit(QStringLiteral("REdit2"), QStringLiteral("99999"), this);
    RadioGroup1 = new RadioGroup(QStringLiteral("選択"),
                                 {QStringLiteral("当年度以降の償却年次表"), QStringLiteral("購入年度からの償却年次表")}, this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    // Index 1 selects the schedule from the purchase year, so that is the default.
    RadioGroup1->setItemIndex(1);
    Button1 = new QPushButton(QStringLiteral("実　　行"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    CancelButton = new QPushButton(QStringLiteral("キャンセル"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));

    auto *rangeRow = new QHBoxLayout;
    rangeRow->addWidget(new QLabel(QStringLiteral("印刷の範囲"), this));
    rangeRow->addWidget(REdit1);
    rangeRow->addWidget(new QLabel(QStringLiteral("～"), this));
    rangeRow->addWidget(REdit2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(rangeRow);
    layout->addWidget(RadioGroup1);
    layout->addWidget(Button1);
    layout->addWidget(CancelButton);

    // Enter in the from edit goes on to the to edit.
    connect(REdit1, &QLineEdit::returnPressed, REdit2, [this] { REdit2->setFocus(); });
    connect(Button1, &QPushButton::clicked, this, &TDaicyoInsatu::Button1Click);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void TDaicyoInsatu::Execute(ReportContext context, QWidget *parent)
{
    // The form lives only for the modal run, and ExecModal returns when it closes.
    TDaicyoInsatu form(std::move(context), parent);
    ExecModal(form);
}

std::optional<LedgerRange> TDaicyoInsatu::range() const
{
    LedgerRange range;
    // The from edit is checked before the to edit. The first edit that fails shows its raw text in
    // the message and ends the check, so a bad from value is reported alone.
    for (const auto &[edit, value] : {std::pair{REdit1, &range.first}, std::pair{REdit2, &range.last}}) {
        bool whole = false;
        *value = edit->text().trimmed().toInt(&whole);
        if (!whole) {
            MessageDlg(QStringLiteral("'%1' は整数ではありません。").arg(edit->text()), DialogKind::Error,
                       {DialogButton::Ok});
            return std::nullopt;
        }
    }
    // Only index 0 means from the current year. Index 1, and no choice at all (-1), both give the
    // schedule from purchase.
    range.fromCurrentYear = RadioGroup1->itemIndex() == 0;
    return range;
}

void TDaicyoInsatu::Button1Click()
{
    const std::optional<LedgerRange> chosen = range();
    if (!chosen)
        return;
    // The button stays disabled while the preview is open. The scope guard enables it again
    // however Print returns, including by an exception.
    Button1->setEnabled(false);
    const auto enable = qScopeGuard([this] { Button1->setEnabled(true); });
    TPdaicyo::Print(m_context, *chosen, this);
}

} // namespace qpn
