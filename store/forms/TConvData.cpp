/*
 * Dialog that imports data of the earlier version: the user picks its folder and whether numbers
 * are kept or renumbered, and OldDataConversion runs against the data database and header database
 * passed in. The constructor builds the widgets and wires the folder button to a folder chooser,
 * Button1 to the conversion and BitBtn1 to reject. On the first show the fiscal-start date is read
 * from the header table HeadM and shown in Label6. Button1Click drives a modal progress dialog
 * from the conversion's callback and closes the dialog with accept only when the conversion
 * reports Converted.
 */
#include "store/forms/TConvData.h"

#include "engine/Database.h"
#include "engine/Field.h"
#include "engine/Session.h"
#include "engine/Table.h"
#include "lib/DateFormat.h"
#include "lib/Dialogs.h"
#include "lib/ShowFailure.h"
#include "lib/ShownNotices.h"
#include "platform/forms/NamedLabel.h"
#include "platform/forms/RadioGroup.h"
#include "store/OldDataConversion.h"

#include <QApplication>
#include <QDir>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace qpn {

TConvData::TConvData(engine::Database &dataDatabase, const QString &headerDatabase, QWidget *parent)
    : QDialog(parent), m_data(dataDatabase), m_headerDatabase(headerDatabase)
{
    setObjectName(QStringLiteral("ConvData"));
    setWindowTitle(QStringLiteral("旧バージョンからのデータ変換"));
    buildLayout();
    connect(DirectoryEdit1Button, &QToolButton::clicked, this, [this] {
        // The caption is Label2's text and the start is the current folder; an empty answer, as on
        // cancel, leaves the edit unchanged.
        const QString folder = CurrentDialogs().chooseFolder(Label2->text(), DirectoryEdit1->text());
        if (!folder.isEmpty())
            DirectoryEdit1->setText(folder);
    });
    connect(Button1, &QPushButton::clicked, this, &TConvData::Button1Click);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
}

TConvData::~TConvData() = default;

void TConvData::buildLayout()
{
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::Panel);
    auto *heading = new QHBoxLayout(Panel1);
    heading->addWidget(new QLabel(QStringLiteral("旧バージョンから「ほどほど固定資産台帳２」へのデータ変換"), Panel1));

    Label3 = NamedLabel(QStringLiteral("Label3"),
                   QStringLiteral("この処理は、旧バージョンのデータを変換してインポートします。\n"
                                  "旧バージョンのデータは変わることはありませんが、このシステムのデータは初期化されて、"
                                  "旧データをインポートしますので、注意してください。"),
                   this);
    Label3->setWordWrap(true);
    Label3->setStyleSheet(QStringLiteral("QLabel { background: yellow; color: black; }"));
    Label1 = NamedLabel(QStringLiteral("Label1"),
                   QStringLiteral("【実行する前に】\n１　旧バージョンのシステム「ほどほど固定資産台帳」を実行して\n"
                                  "　　２００7年３月末日で、一括計算をしてください。\n　　\n"
                                  "２　新バージョン「ほどほど固定資産台帳Ｖ3」の会計期首が2006年４月１日になっていることを"
                                  "確認してください。\n　　\n以上の確認が出来たら次の操作を実行してください。\n"
                                  "注）２００６年度以降の場合は、その年度に読み替えてください。"),
                   this);
    Label1->setFrameShape(QFrame::Box);
    Label6 = NamedLabel(QStringLiteral("Label6"), QStringLiteral("会計期首期日 "), this);
    Label2 = NamedLabel(QStringLiteral("Label2"), QStringLiteral("[1] 「ほどほど固定資産台帳」のフォルダを選択"), this);
    // Both the edit and Label4 show the conversion's default folder.
    DirectoryEdit1 = new QLineEdit(OldDataConversion::DefaultFolder(), this);
    DirectoryEdit1->setObjectName(QStringLiteral("DirectoryEdit1"));
    DirectoryEdit1Button = new QToolButton(this);
    DirectoryEdit1Button->setObjectName(QStringLiteral("DirectoryEdit1Button"));
    DirectoryEdit1Button->setText(QStringLiteral("…"));
    Label4 = NamedLabel(QStringLiteral("Label4"),
                   QStringLiteral("デフォルト　　%1\n注）　Data フォルダは選択しないでください。")
                       .arg(OldDataConversion::DefaultFolder()),
                   this);
    Label5 = NamedLabel(QStringLiteral("Label5"), QStringLiteral("[2] 旧データのインポート"), this);
    RadioGroup1 = new RadioGroup(QStringLiteral("番号について"),
                                 {QStringLiteral("①旧バージョンの番号を引き継ぐ"), QStringLiteral("②番号を１から付け直す")},
                                 this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    // Keeping the old numbers is preselected; Button1Click compares the item index with
    // OldDataConversion's values.
    RadioGroup1->setItemIndex(OldDataConversion::KeepNumbers);
    Label7 = NamedLabel(QStringLiteral("Label7"),
                   QStringLiteral("通常は①の「旧バージョンの番号を引き継ぐ」でよいと思います。\n"
                                  "ただし、旧バージョンンの番号が｢0002」「002」など数値に\n"
                                  "換算したときに同じ番号があると変換ができませんので、\n"
                                  "②の「番号を１から付け直す」を選択してください。\n\n"
                                  "①で実行してエラーが出た場合は、②で実行してください。"),
                   this);
    Button1 = new QPushButton(QStringLiteral("データ変換の実行"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    BitBtn1 = new QPushButton(QStringLiteral("キャンセル"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));

    auto *folder = new QHBoxLayout;
    folder->addWidget(DirectoryEdit1);
    folder->addWidget(DirectoryEdit1Button);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(BitBtn1);
    auto *layout = new QVBoxLayout(this);
    // Top to bottom: heading, warning, instructions, fiscal-start date and step one, then the
    // folder row, the default note, step two, numbering choice and its advice, and the buttons.
    for (QWidget *widget : std::initializer_list<QWidget *>{Panel1, Label3, Label1, Label6, Label2})
        layout->addWidget(widget);
    layout->addLayout(folder);
    for (QWidget *widget : std::initializer_list<QWidget *>{Label4, Label5, RadioGroup1, Label7})
        layout->addWidget(widget);
    layout->addLayout(buttons);
    resize(680, 720);
}

void TConvData::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, such as restoring a minimised window;
    // together with m_activated this reads the date only on the first show the program makes.
    if (!event->spontaneous() && !m_activated)
        FormActivate();
}

void TConvData::FormActivate()
{
    // Set before the read, so a failed read is not retried on later shows.
    m_activated = true;
    Guarded([this] {
        // A table bound by name to the data database's session and to the header database.
        engine::Table head;
        head.setSessionName(m_data.session().name());
        head.setDatabaseName(m_headerDatabase);
        head.setTableName(QStringLiteral("HeadM"));
        head.open();
        // Only the first row of HeadM is read.
        head.first();
        const engine::Field &start = head.fieldByName(QStringLiteral("KisyuDate"));
        // A null date leaves the label showing its caption alone.
        Label6->setText(QStringLiteral("会計期首期日 ")
                        + (start.isNull() ? QString() : FormatDateTime(QStringLiteral("yyyy/mm/dd"), start.asDateTime())));
        head.close();
    });
}

void TConvData::Button1Click()
{
    // An empty cancel text gives no cancel button; the dialog appears only after 500 ms, and the
    // callback replaces its 0..100 range.
    QProgressDialog progress(QStringLiteral("データ変換中"), QString(), 0, 100, this);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    ShownNotices notices;
    OldDataConversion conversion(m_data, m_headerDatabase, notices);
    // Each call sets the maximum to the count and the value to the index, so the bar follows
    // whatever range the conversion reports.
    conversion.setProgress([&progress](int index, int count) {
        progress.setMaximum(count);
        progress.setValue(index);
    });
    // Any index other than Renumber maps to KeepNumbers.
    const auto numbering = RadioGroup1->itemIndex() == OldDataConversion::Renumber ? OldDataConversion::Renumber
                                                                                    : OldDataConversion::KeepNumbers;
    Guarded([&] {
        // Any other outcome leaves the dialog open, so the user can run it again, for example with
        // option ② after an error.
        if (conversion.run(DirectoryEdit1->text(), numbering) == OldDataConversion::Outcome::Converted)
            accept();
    });
}

} // namespace qpn
