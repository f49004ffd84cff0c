/*
 * Runs the backup dialog. On its first non-spontaneous show it reads the stored destination base
 * from the header table, or falls back to the default base if that read fails. It then keeps the
 * read-only destination field in step with the mode choice, the base field and the clock.
 * Button1Click passes the register folder, the base and the shown destination to DataBackUp, which
 * copies through a verified copier and a progress dialog; the dialog reports the outcome and
 * closes on success. Every close passes through done, which writes the base back into the header
 * row and closes the table. A non-empty table stays in edit from FormShow until done.
 */
#include "store/forms/TdataBackUpB.h"

#include "engine/Table.h"
#include "lib/Dialogs.h"
#include "lib/ShowFailure.h"
#include "platform/forms/CopyProgressDialog.h"
#include "platform/forms/NamedLabel.h"
#include "platform/forms/RadioGroup.h"
#include "store/DataBackUp.h"

#include <QDir>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace qpn {

// buildLayout must run before the connections because they use its widgets. The event filter on
// Edit1 lets a focus-in refresh the destination, so a time-series name follows the clock.
TdataBackUpB::TdataBackUpB(engine::Table &head, const QString &baseFolder, QWidget *parent)
    : QDialog(parent), m_head(head), m_baseFolder(baseFolder)
{
    setObjectName(QStringLiteral("dataBackUpB"));
    setWindowTitle(QStringLiteral("データのバックアップ"));
    buildLayout();
    connect(RadioGroup1, &RadioGroup::clicked, this, &TdataBackUpB::RecomputeDestination);
    connect(DirectoryEdit1, &QLineEdit::textChanged, this, &TdataBackUpB::RecomputeDestination);
    connect(DirectoryEdit1Button, &QToolButton::clicked, this, &TdataBackUpB::pickFolder);
    connect(Button1, &QPushButton::clicked, this, &TdataBackUpB::Button1Click);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
    Edit1->installEventFilter(this);
}

TdataBackUpB::~TdataBackUpB() = default;

// Creates every widget: the heading panel, the mode choice with its explanation, and a grid for
// the source path, the base field with its folder button, and the computed destination. The
// example text and the two buttons follow, all stacked in one column.
void TdataBackUpB::buildLayout()
{
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::Panel);
    auto *heading = new QHBoxLayout(Panel1);
    heading->addWidget(new QLabel(QStringLiteral("時系列のバックアップコピー"), Panel1));

    Label6 = NamedLabel(QStringLiteral("Label6"), QStringLiteral("①　保存方式を選択してください。"), this);
    // The option order must agree with the BackupDestination values, because setItemIndex receives
    // TimeSeries and RecomputeDestination compares itemIndex with Overwrite directly.
    RadioGroup1 = new RadioGroup(QString(), {QStringLiteral("時系列保存"), QStringLiteral("上書保存")}, this, 2);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    RadioGroup1->setItemIndex(BackupDestination::TimeSeries);
    Label1 = NamedLabel(QStringLiteral("Label1"),
                   QStringLiteral("【時系列保存】\n現在の日時フォルダを作ってその中にバックアップをとります。\n"
                                  "時系列保存を行うと、保存した日時のデータに遡ることができます。\n【上書保存】\n"
                                  "上書していきますので、常に最新のデータのみが保存されます。"),
                   this);
    Label5 = NamedLabel(QStringLiteral("Label5"), QStringLiteral("②　保存先を指定して下さい。"), this);
    Label3 = NamedLabel(QStringLiteral("Label3"), QStringLiteral("保存元パス名"), this);
    Label4 = NamedLabel(QStringLiteral("Label4"), QString(), this);
    Label8 = NamedLabel(QStringLiteral("Label8"), QStringLiteral("保存先パス名"), this);
    DirectoryEdit1 = new QLineEdit(this);
    DirectoryEdit1->setObjectName(QStringLiteral("DirectoryEdit1"));
    DirectoryEdit1Button = new QToolButton(this);
    DirectoryEdit1Button->setObjectName(QStringLiteral("DirectoryEdit1Button"));
    DirectoryEdit1Button->setText(QStringLiteral("…"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    // Only RecomputeDestination writes this field. The user edits the base in DirectoryEdit1, and
    // the yellow background marks the result.
    Edit1->setReadOnly(true);
    Edit1->setStyleSheet(QStringLiteral("QLineEdit { background: yellow; color: black; }"));
    Label7 = NamedLabel(QStringLiteral("Label7"), QStringLiteral("にデータが保存されます。"), this);
    // The example shows BackupDestination::DefaultBase(), the same base FormShow uses when the
    // header row cannot be read.
    Label2 = NamedLabel(QStringLiteral("Label2"),
                   QStringLiteral("【例】　%1\n　保存先パス名で指定したフォルダの中にコピーします。\n"
                                  "　保存先にデータフォルダが無い場合は自動的に作成します。\n【注意】\n"
                                  "　[/]マークは、半角文字です。\n"
                                  "　保存メディアは、HD、MO、DVD-RAM、ＵＳＢメモリー等 にしてください。\n"
                                  "　CD-RW ,DVD-RWは使用できません。")
                       .arg(BackupDestination::DefaultBase()),
                   this);
    Button1 = new QPushButton(QStringLiteral("実　　行"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    BitBtn1 = new QPushButton(QStringLiteral("キャンセル"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));

    auto *grid = new QGridLayout;
    grid->addWidget(Label3, 0, 0);
    grid->addWidget(Label4, 0, 1, 1, 2);
    grid->addWidget(Label8, 1, 0);
    grid->addWidget(DirectoryEdit1, 1, 1);
    grid->addWidget(DirectoryEdit1Button, 1, 2);
    grid->addWidget(Edit1, 2, 1);
    grid->addWidget(Label7, 2, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(BitBtn1);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Panel1);
    layout->addWidget(Label6);
    layout->addWidget(RadioGroup1);
    layout->addWidget(Label1);
    layout->addWidget(Label5);
    layout->addLayout(grid);
    layout->addWidget(Label2);
    layout->addLayout(buttons);
    resize(640, 560);
}

void TdataBackUpB::showEvent(QShowEvent *event)
{
    // The base handler runs first. m_opened is set inside FormShow and never cleared here, so
    // showing the same object again does not re-read the table.
    QDialog::showEvent(event);
    // Once per opening, not when the form gets the focus back after a box.
    if (!event->spontaneous() && !m_opened)
        FormShow();
}

void TdataBackUpB::FormShow()
{
    m_opened = true;
    Label4->setText(QDir::toNativeSeparators(m_baseFolder));
    // Opens the table if needed and reads the base from the first row. A non-empty table is put
    // into edit so done can store the base. When Guarded reports false, the default base replaces
    // whatever text the lambda may already have set.
    const bool read = Guarded([this] {
        if (!m_head.active())
            m_head.open();
        m_head.first();
        DirectoryEdit1->setText(DataBackUp::StoredBase(m_head));
        if (!m_head.isEmpty())
            m_head.edit();
    });
    if (!read)
        DirectoryEdit1->setText(BackupDestination::DefaultBase());
    // Runs last, so the destination is built from whichever base finally sits in the field.
    RecomputeDestination();
}

void TdataBackUpB::RecomputeDestination()
{
    // Any index other than Overwrite counts as TimeSeries. The clock is read on each call, so two
    // calls at different times can show different time-series destinations; setClock fixes the
    // time for tests.
    const auto mode = RadioGroup1->itemIndex() == BackupDestination::Overwrite ? BackupDestination::Overwrite
                                                                                : BackupDestination::TimeSeries;
    Edit1->setText(BackupDestination::For(DirectoryEdit1->text(), mode, m_clock()));
}

bool TdataBackUpB::eventFilter(QObject *watched, QEvent *event)
{
    // The filter only refreshes. It returns the base class's answer, so Edit1 still receives its
    // focus event.
    if (watched == Edit1 && event->type() == QEvent::FocusIn)
        RecomputeDestination();
    return QDialog::eventFilter(watched, event);
}

void TdataBackUpB::pickFolder()
{
    // The chooser starts at the current base, or at the home folder when the base is empty. An
    // empty result means the user cancelled, and the base is left as it was.
    const QString start = DirectoryEdit1->text().isEmpty() ? QDir::homePath() : DirectoryEdit1->text();
    const QString folder = CurrentDialogs().chooseFolder(Label8->text(), start);
    if (!folder.isEmpty())
        DirectoryEdit1->setText(folder);
}

void TdataBackUpB::Button1Click()
{
    // The progress dialog and the copier live only for this call.
    CopyProgressDialog progress(this);
    VerifiedCopy copier(CurrentDialogs(), &progress);
    // The destination passed is Edit1's text, so the copy goes exactly where the form showed.
    const DataBackUp::Outcome outcome = DataBackUp(copier).run(m_baseFolder, DirectoryEdit1->text(), Edit1->text());
    MessageDlg(outcome.message, outcome.ok ? DialogKind::Information : DialogKind::Warning, {DialogButton::Ok});
    // On failure the form stays open after the warning, so the user can change the base or the
    // mode and try again.
    if (outcome.ok)
        accept();
}

void TdataBackUpB::done(int result)
{
    // The destination base is remembered whether the form ran a copy or not.
    const bool stored = Guarded([this] {
        // An inactive table is skipped entirely.
        if (m_head.active()) {
            // Only a non-empty table in browse mode is moved to edit. An empty table stays in
            // browse, is closed without storing, and so no base is kept when there is no header
            // row.
            if (m_head.state() == engine::DatasetState::Browse && !m_head.isEmpty())
                m_head.edit();
            if (m_head.state() != engine::DatasetState::Browse) {
                DataBackUp::StoreBase(m_head, DirectoryEdit1->text());
                m_head.post();
            }
            m_head.close();
        }
    });
    // If storing failed, the pending edit is cancelled before closing, so the table is not left
    // open with unposted changes.
    if (!stored) {
        m_head.cancel();
        m_head.close();
    }
    // accept and reject both arrive here. The base handler runs after the table is settled.
    QDialog::done(result);
}

} // namespace qpn
