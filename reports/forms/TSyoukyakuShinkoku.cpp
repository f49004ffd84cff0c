/*
 * Runs the depreciable-asset return. The dialog takes a year, a municipality and which form to
 * print, and can print, export CSV or mark the year as filed. FormShow loads a
 * DepreciableReturnChoices into m_choices and fills the municipality list. While m_choices is
 * empty, each handler returns at once. ChoiceChange runs on every change of year, municipality or
 * form, and again after filing. It refreshes the warning, the filed notice and whether CSV export
 * is allowed.
 */
#include "reports/forms/TSyoukyakuShinkoku.h"

#include "lib/Dialogs.h"
#include "lib/ShowFailure.h"
#include "platform/forms/ModalForms.h"
#include "platform/forms/RadioGroup.h"
#include "platform/report/ReportFonts.h"
#include "reports/DepreciableReturnFiling.h"
#include "reports/forms/ReportRunner.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

namespace qpn {

namespace {

QPushButton *NamedButton(const QString &name, const QString &caption, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    // Without auto-default, pressing Enter in the spin box or combo box does not click one of
    // these buttons as the dialog's default.
    button->setAutoDefault(false);
    return button;
}

} // namespace

TSyoukyakuShinkoku::TSyoukyakuShinkoku(ReportContext context, QWidget *parent)
    : QDialog(parent), SpinEdit1(new QSpinBox(this)), ComboBox1(new QComboBox(this)),
      RadioGroup1(new RadioGroup(QStringLiteral("帳票"), DepreciableReturnChoices::PrintNames(), this)),
      LabelWarning(new QLabel(this)), Button1(NamedButton(QStringLiteral("Button1"), QStringLiteral("印刷実行"), this)),
      Button2(NamedButton(QStringLiteral("Button2"), QStringLiteral("ＣＳＶ出力"), this)),
      Button3(NamedButton(QStringLiteral("Button3"), QStringLiteral("申告済みにする"), this)),
      LabelFiled(new QLabel(QStringLiteral("この年度は申告済みです（申告済みの内容のとおりに印刷します）。"), this)),
      CancelButton(NamedButton(QStringLiteral("CancelButton"), QStringLiteral("閉じる"), this)),
      m_context(std::move(context))
{
    setObjectName(QStringLiteral("TSyoukyakuShinkoku"));
    setWindowTitle(QStringLiteral("償却資産申告"));
    SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
    SpinEdit1->setRange(DepreciableReturnChoices::FirstYear, DepreciableReturnChoices::LastYear);
    SpinEdit1->setSuffix(QStringLiteral(" 年度"));
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    RadioGroup1->setItemIndex(DepreciableReturnChoices::AllAssets);
    LabelWarning->setObjectName(QStringLiteral("LabelWarning"));
    LabelWarning->setWordWrap(true);
    LabelWarning->setStyleSheet(QStringLiteral("QLabel { color: red; }"));

    LabelFiled->setObjectName(QStringLiteral("LabelFiled"));
    LabelFiled->setStyleSheet(QStringLiteral("QLabel { color: #000080; }"));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("申告年度（1月1日現在）"), SpinEdit1);
    form->addRow(QStringLiteral("市町村"), ComboBox1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    buttons->addWidget(Button3);
    buttons->addStretch();
    buttons->addWidget(CancelButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(RadioGroup1);
    layout->addWidget(LabelFiled);
    layout->addWidget(LabelWarning);
    layout->addLayout(buttons);

    connect(SpinEdit1, &QSpinBox::valueChanged, this, &TSyoukyakuShinkoku::ChoiceChange);
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, &TSyoukyakuShinkoku::ChoiceChange);
    connect(RadioGroup1, &RadioGroup::clicked, this, &TSyoukyakuShinkoku::ChoiceChange);
    connect(Button1, &QPushButton::clicked, this, &TSyoukyakuShinkoku::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TSyoukyakuShinkoku::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TSyoukyakuShinkoku::Button3Click);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // This runs last, after every signal is connected, so its own ChoiceChange call finds all the
    // widgets in place.
    FormShow();
}

TSyoukyakuShinkoku::~TSyoukyakuShinkoku() = default;

void TSyoukyakuShinkoku::Execute(ReportContext context, QWidget *parent)
{
    TSyoukyakuShinkoku form(std::move(context), parent);
    ExecModal(form);
}

void TSyoukyakuShinkoku::FormShow()
{
    // read is false when loading the choices or the municipalities fails. The three action buttons
    // are then disabled and the year and labels are left as they are.
    const bool read = Guarded([this] {
        m_choices = std::make_unique<DepreciableReturnChoices>(m_context.dataDatabase);
        // The blocker stops clear and addItem from calling ChoiceChange while the list is half
        // filled.
        const QSignalBlocker blocker(ComboBox1);
        ComboBox1->clear();
        // The first entry stands for all municipalities and carries an empty code. The entries
        // after it carry each municipality's code as item data.
        ComboBox1->addItem(DepreciableReturnChoices::AllMunicipalities(), QString());
        for (const DepreciableReturnChoices::Municipality &m :
             DepreciableReturnChoices::Municipalities(m_context.dataDatabase))
            ComboBox1->addItem(m.caption(), m.code);
    });
    for (QPushButton *button : {Button1, Button2, Button3})
        button->setEnabled(read);
    if (!read)
        return;
    // The blocker keeps setValue from calling ChoiceChange, so the explicit call below refreshes
    // everything exactly once.
    const QSignalBlocker blocker(SpinEdit1);
    SpinEdit1->setValue(DepreciableReturnChoices::DefaultYear(Today()));
    ChoiceChange();
}

DepreciableReturnChoices::Print TSyoukyakuShinkoku::print() const
{
    // No selection (-1) is clamped to 0, so print always returns a valid enum value.
    return static_cast<DepreciableReturnChoices::Print>(std::max(0, RadioGroup1->itemIndex()));
}

QString TSyoukyakuShinkoku::municipality() const
{
    // This is the code stored with the chosen entry. It is empty for the all-municipalities entry,
    // and also when the list is empty.
    return ComboBox1->currentData().toString();
}

void TSyoukyakuShinkoku::ChoiceChange()
{
    if (!m_choices)
        return;
    Guarded([this] {
        const QString warning = m_choices->warning(print(), SpinEdit1->value(), municipality());
        LabelWarning->setText(warning);
        LabelWarning->setVisible(!warning.isEmpty());
        LabelFiled->setVisible(m_choices->isFiled(SpinEdit1->value()));
    });
    // This runs outside Guarded, so CSV export is disabled for the summary form even if the
    // warning could not be computed.
    Button2->setEnabled(print() != DepreciableReturnChoices::Summary);
}

void TSyoukyakuShinkoku::Button1Click()
{
    if (!m_choices)
        return;
    const DepreciableReturnChoices::Print chosen = print();
    const int year = SpinEdit1->value();
    const QString code = municipality();
    const ReportHeader header = m_context.header(-1);
    // The layout closure captures these locals by reference. preview returns only when the preview
    // closes, so they outlive every relayout it asks for.
    const DepreciableReturnChoices &choices = *m_choices;
    Guarded([&] {
        ReportRunner::preview(
            DepreciableReturnChoices::PrintTitle(chosen) + QStringLiteral("を作成中"),
            [&](const report::ReportPageSetup *setup, const report::ReportProgress &progress) {
                report::ReportFonts fonts;
                // The choices object lays out the report itself, including applying the page setup
                // when one is given.
                return choices.layout(chosen, year, code, header, fonts, setup, progress);
            },
            this);
    });
}

void TSyoukyakuShinkoku::Button2Click()
{
    if (!m_choices || print() == DepreciableReturnChoices::Summary)
        return;
    // The suggested file name carries the year from the spin box. An empty path means the user
    // cancelled, and nothing is written.
    const QString path = CurrentDialogs().chooseSaveFile(
        QStringLiteral("ＣＳＶ出力"), QStringLiteral("償却資産%1.csv").arg(SpinEdit1->value()),
        QStringLiteral("CSV (*.csv)"));
    if (path.isEmpty())
        return;
    Guarded([&] {
        // writeCsv returns the number of rows it wrote, and the message shows that count.
        const int rows = m_choices->writeCsv(print(), SpinEdit1->value(), municipality(), path);
        ShowMessage(QStringLiteral("%1 件を出力しました。").arg(rows));
    });
}

void TSyoukyakuShinkoku::Button3Click()
{
    if (!m_choices)
        return;
    const int year = SpinEdit1->value();
    if (MessageDlg(DepreciableReturnChoices::FileQuestion(year), DialogKind::Confirmation,
                   {DialogButton::Yes, DialogButton::No})
        != DialogButton::Yes)
        return;
    Guarded([&] {
        bool wrote = false;
        try {
            // The first try does not overwrite. A FiledYearDiffers exception leads to a second
            // question, and only a Yes calls file again with overwrite set.
            wrote = m_choices->file(year, false);
        } catch (const FiledYearDiffers &) {
            if (MessageDlg(DepreciableReturnFiling::RefileQuestion(year), DialogKind::Warning,
                           {DialogButton::Yes, DialogButton::No})
                != DialogButton::Yes)
                return;
            wrote = m_choices->file(year, true);
        }
        // wrote is false when there was nothing new to file, and the message then says the year
        // already matches what was filed.
        ShowMessage(wrote ? DepreciableReturnChoices::FiledMessage(year)
                          : DepreciableReturnChoices::SameAsFiledMessage(year));
    });
    // The form is refreshed after any filing attempt, so the filed notice shows the year's new
    // state.
    ChoiceChange();
}

} // namespace qpn
