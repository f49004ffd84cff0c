/*
 * Shows the change log in a grid bound to a ChangeLogBrowser's dataset, with filter fields above
 * and action buttons below. 表示, or Enter in a filter field, copies the typed filters into the
 * browser, which reads the matching entries and returns their count for LabelCount. Printing takes
 * the browser's selection, the one last shown, rather than what the fields hold now. Both exports
 * wrap the grid's own export in a ChangeLogOperation named by the window title. The lists of
 * operations and users are filled on first opening through a one-time filler.
 */
#include "app/forms/TRireki.h"

#include "app/forms/ChoiceBox.h"

#include "engine/ChangeLogOperation.h"
#include "export/forms/TLibXGrid.h"
#include "lib/Dialogs.h"
#include "lib/ShowFailure.h"
#include "platform/forms/ModalForms.h"
#include "platform/report/ReportFonts.h"
#include "reports/ChangeLogReport.h"
#include "reports/forms/ReportRunner.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qpn {

namespace {

// Sets the object name and hands back the same pointer, so creation and naming fit in one
// expression.
template <typename Widget>
Widget *named(Widget *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// Each list starts with an empty item, which as the current text selects no restriction.
ChoiceBox *choiceBox(const char *name, QWidget *parent)
{
    auto *box = named(new ChoiceBox(parent), name);
    box->setMinimumWidth(140);
    box->addItem(QString()); // any
    return box;
}

// Grid column widths in pixels, 番号 … ハッシュ.
constexpr int ColumnWidths[] = {56, 130, 80, 90, 110, 70, 90, 110, 160, 160, 420};

} // namespace

// m_browser is initialised from m_context.dataDatabase after the move; this is sound only because
// m_context is declared before m_browser and so is built first.
TRireki::TRireki(ReportContext context, QWidget *parent)
    : QDialog(parent), m_context(std::move(context)), m_browser(m_context.dataDatabase)
{
    setObjectName(QStringLiteral("Rireki"));
    setWindowTitle(QStringLiteral("変更履歴"));
    resize(1100, 640);

    EditFrom = named(new QLineEdit(this), "EditFrom");
    EditTo = named(new QLineEdit(this), "EditTo");
    EditAsset = named(new QLineEdit(this), "EditAsset");
    for (QLineEdit *edit : {EditFrom, EditTo}) {
        edit->setPlaceholderText(QStringLiteral("yyyy/mm/dd"));
        edit->setMaximumWidth(110);
    }
    EditAsset->setMaximumWidth(80);
    EditAsset->setAlignment(Qt::AlignRight);
    ComboOperation = choiceBox("ComboOperation", this);
    ComboUser = choiceBox("ComboUser", this);
    // The operations and users of the whole log are read when a list is
    // first opened, not with the window: at a million entries that read
    // takes a second, the window's first page a few milliseconds.
    for (ChoiceBox *box : {ComboOperation, ComboUser})
        box->setFiller([this] { Guarded([this] { fillChoices(); }); });
    ButtonShow = named(new QPushButton(QStringLiteral("表　示"), this), "ButtonShow");
    ButtonVerify = named(new QPushButton(QStringLiteral("検証"), this), "ButtonVerify");
    ButtonCsv = named(new QPushButton(QStringLiteral("ＣＳＶ出力"), this), "ButtonCsv");
    ButtonExcel = named(new QPushButton(QStringLiteral("エクセル出力"), this), "ButtonExcel");
    ButtonPrint = named(new QPushButton(QStringLiteral("印刷"), this), "ButtonPrint");
    ButtonClose = named(new QPushButton(QStringLiteral("閉じる"), this), "ButtonClose");
    LabelCount = named(new QLabel(this), "LabelCount");
    DBGrid1 = named(new TLibXGrid(this), "DBGrid1");
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->settings().ExportSheetName = QStringLiteral("変更履歴");
    DBGrid1->settings().ExportLandscape = true;
    // Without an opener from the context the grid keeps its own.
    if (m_context.openWorkbook)
        DBGrid1->setOpener(m_context.openWorkbook);

    auto *filters = new QHBoxLayout;
    filters->addWidget(new QLabel(QStringLiteral("期間"), this));
    filters->addWidget(EditFrom);
    filters->addWidget(new QLabel(QStringLiteral("～"), this));
    filters->addWidget(EditTo);
    filters->addSpacing(12);
    filters->addWidget(new QLabel(QStringLiteral("登録番号"), this));
    filters->addWidget(EditAsset);
    filters->addSpacing(12);
    filters->addWidget(new QLabel(QStringLiteral("操作"), this));
    filters->addWidget(ComboOperation);
    filters->addWidget(new QLabel(QStringLiteral("利用者"), this));
    filters->addWidget(ComboUser);
    filters->addWidget(ButtonShow);
    filters->addStretch(1);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(LabelCount);
    buttons->addStretch(1);
    for (QPushButton *button : {ButtonVerify, ButtonCsv, ButtonExcel, ButtonPrint, ButtonClose})
        buttons->addWidget(button);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(buttons);

    connect(ButtonShow, &QPushButton::clicked, this, &TRireki::ButtonShowClick);
    connect(ButtonVerify, &QPushButton::clicked, this, &TRireki::ButtonVerifyClick);
    connect(ButtonCsv, &QPushButton::clicked, this, &TRireki::ButtonCsvClick);
    connect(ButtonExcel, &QPushButton::clicked, this, &TRireki::ButtonExcelClick);
    connect(ButtonPrint, &QPushButton::clicked, this, &TRireki::ButtonPrintClick);
    connect(ButtonClose, &QPushButton::clicked, this, &QDialog::reject);
    for (QLineEdit *edit : {EditFrom, EditTo, EditAsset})
        connect(edit, &QLineEdit::returnPressed, this, &TRireki::ButtonShowClick);
    // Enter in a selection field shows the selection; it presses no button.
    for (QPushButton *button : {ButtonShow, ButtonVerify, ButtonCsv, ButtonExcel, ButtonPrint, ButtonClose})
        button->setAutoDefault(false);

    // The dataset is bound before the widths are set, because only columns the model already has
    // can be sized; the loop stops at the shorter count, so a model of 9 columns takes the first 9
    // of the 11 widths.
    DBGrid1->setDataset(m_browser.dataset());
    for (int c = 0; c < DBGrid1->model()->columnCount() && c < int(std::size(ColumnWidths)); ++c)
        DBGrid1->setColumnWidth(c, ColumnWidths[c]);
    // The whole log first, read as the grid shows it.
    Guarded([this] { LabelCount->setText(QStringLiteral("%1 件").arg(m_browser.show({}))); });
}

TRireki::~TRireki() = default;

// Builds the dialog on the stack with a copy of the context and runs it modally; it is destroyed
// on return.
void TRireki::Execute(const ReportContext &context, QWidget *parent)
{
    TRireki form(context, parent);
    ExecModal(form);
}

// Texts are passed as typed, unparsed; an empty field or list text leaves that criterion open.
ChangeLogSelection TRireki::typedSelection() const
{
    ChangeLogSelection selection;
    selection.from = EditFrom->text();
    selection.to = EditTo->text();
    selection.asset = EditAsset->text();
    selection.operation = ComboOperation->currentText();
    selection.user = ComboUser->currentText();
    return selection;
}

void TRireki::fillChoices()
{
    // Reads the operations and users of the whole log once.
    m_browser.loadChoices();
    for (auto [box, values] : {std::pair{ComboOperation, m_browser.operations()}, std::pair{ComboUser, m_browser.users()}}) {
        // The current text is kept and written back after the refill, so a value typed before the
        // list was first opened survives.
        const QString typed = box->currentText();
        // The filler is removed so later openings do not read the whole log again.
        box->setFiller({});
        box->clear();
        box->addItem(QString()); // any
        box->addItems(values);
        box->setEditText(typed);
    }
}

void TRireki::ButtonShowClick()
{
    // The count returned by show is the number of entries for the typed selection.
    Guarded([this] { LabelCount->setText(QStringLiteral("%1 件").arg(m_browser.show(typedSelection()))); });
}

void TRireki::ButtonVerifyClick()
{
    Guarded([this] {
        // The verification covers the whole log regardless of the filters; its ok flag chooses
        // between an information and an error box.
        const store::ChangeLogVerification result = m_browser.verify();
        MessageDlg(result.message, result.ok ? DialogKind::Information : DialogKind::Error, {DialogButton::Ok});
    });
}

void TRireki::ButtonCsvClick()
{
    const QString path = CurrentDialogs().chooseSaveFile(QStringLiteral("ＣＳＶ出力"), QStringLiteral("変更履歴.csv"),
                                                         QStringLiteral("CSV|*.CSV"));
    // An empty path means the save dialog was cancelled, and nothing is written.
    if (path.isEmpty())
        return;
    // The grid's own export (which records itself in the log), written to the
    // chosen file instead of its work file.
    const engine::ChangeLogOperation operation(windowTitle());
    // The grid's export file name is swapped for the chosen path only for this one export and put
    // back afterwards, so the grid's work file stays as it was for later exports.
    const QString workFile = DBGrid1->settings().ExportFileName;
    DBGrid1->settings().ExportFileName = path;
    DBGrid1->CopyCsvFile();
    DBGrid1->settings().ExportFileName = workFile;
}

void TRireki::ButtonExcelClick()
{
    // The operation object lives until the method returns, so it spans the whole export.
    const engine::ChangeLogOperation operation(windowTitle());
    DBGrid1->CopyExcel();
}

void TRireki::ButtonPrintClick()
{
    Guarded([this] {
        // The browser's selection, not typedSelection, so the report matches the last shown list
        // even if the fields were edited since.
        const ChangeLogSelection selection = m_browser.selection();
        // The header comes from the context's callback when one is given, else it is read from the
        // base database.
        const ReportHeader header = m_context.header ? m_context.header(-1) : ReportHeader::read(m_context.baseDatabase);
        // The layout lambda captures copies of the selection, header and folder, so it uses none
        // of the dialog's members when the preview runs it.
        const QString folder = m_context.dataDatabase;
        ReportRunner::preview(
            QStringLiteral("変更履歴を作成中"),
            [=](const report::ReportPageSetup *setup, const report::ReportProgress &progress) {
                report::ReportFonts fonts;
                return ChangeLogReport::layout(folder, header, selection, fonts, progress, setup);
            },
            this);
    });
}

} // namespace qpn
