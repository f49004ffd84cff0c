/*
 * A dialog for the batch depreciation recalculation. Each program-made show loads the four
 * calculation choices from AppOptions and opens HeadM to show the fiscal start. Execute publishes
 * the choices and runs BatchRun with the protection choice, closing only on a completed run. Any
 * ending goes through done(), which closes HeadM and writes PM1 to PM4 back, but only when the row
 * existed. A double click on Label14 reveals a button that fixes the years before the header's
 * fiscal year.
 */
#include "depreciation/forms/Tkoushin.h"

#include "depreciation/AssetStore.h"
#include "depreciation/BatchRun.h"
#include "depreciation/HeaderOptionsStore.h"
#include "engine/Database.h"
#include "engine/Field.h"
#include "engine/Table.h"
#include "lib/AppOptions.h"
#include "lib/DateFormat.h"
#include "lib/Dialogs.h"
#include "platform/forms/RadioGroup.h"
#include "lib/ShowFailure.h"
#include "lib/ShownNotices.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace qpn
{

namespace
{

QLabel *NamedLabel(const QString &name, const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

RadioGroup *NamedGroup(const QString &name, const QString &caption, const QStringList &items,
                       QWidget *parent)
{
    auto *group = new RadioGroup(caption, items, parent);
    group->setObjectName(name);
    return group;
}

QPushButton *NamedButton(const QString &name, const QString &caption, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    // A focused button does not become the dialog's default, so Enter does not start the run by
    // itself.
    button->setAutoDefault(false);
    return button;
}

} // namespace

Tkoushin::Tkoushin(engine::Database &dataDatabase, const QString &headerDatabase, QWidget *parent)
    : QDialog(parent), Panel1(new QFrame(this)),
      Label1(NamedLabel(QStringLiteral("Label1"), QStringLiteral("会計期首"), this)),
      DBText1(NamedLabel(QStringLiteral("DBText1"), QString(), this)),
      Label2(NamedLabel(QStringLiteral("Label2"),
                        QStringLiteral("この処理を実行すると、元には戻せませんので\n"
                                       "必ずバックアップコピーを取ってから実行してください。"),
                        this)),
      RadioGroup1(NamedGroup(QStringLiteral("RadioGroup1"), QStringLiteral("重要"),
                             {QStringLiteral("保護マーク”1”のあるデータは保護されます。"),
                              QStringLiteral("保護マークを無効にして購入時より再計算します。")},
                             this)),
      RadioGroup5(NamedGroup(
          QStringLiteral("RadioGroup5"), QStringLiteral("残価１円まで償却する方法"),
          {QStringLiteral("[ｱ] 税法に基づく計算"), QStringLiteral("[ｲ] 今までの償却額で単純償却"),
           QStringLiteral("[ｳ] 10%残存のままにする")},
          this)),
      RadioGroup2(NamedGroup(QStringLiteral("RadioGroup2"),
                             QStringLiteral("償却計算の選択（定額法のみ）"),
                             {QStringLiteral("[A] 耐用年数による計算"),
                              QStringLiteral("[B] 耐用年数省令別表による計算")},
                             this)),
      RadioGroup3(NamedGroup(QStringLiteral("RadioGroup3"), QStringLiteral("国庫補助金の残価率"),
                             {QStringLiteral("０円まで取崩"), QStringLiteral("10%を残す"),
                              QStringLiteral("新会計基準対応の取崩")},
                             this)),
      RadioGroup4(
          NamedGroup(QStringLiteral("RadioGroup4"), QStringLiteral("償却額の端数処理(定額法のみ)"),
                     {QStringLiteral("円未満四捨五入"), QStringLiteral("円未満切り捨て")}, this)),
      Label8(NamedLabel(QStringLiteral("Label8"),
                        QStringLiteral("[A]による計算は、償却期間で均等に償却します。\n"
                                       "[B]による計算は、償却率で計算します。\n"
                                       "定率法の場合は、耐用年数省令別表による計算になります。"),
                        this)),
      Label13(NamedLabel(QStringLiteral("Label13"),
                         QStringLiteral("営利事業の場合は[ｱ]を選択してください。\n"
                                        "[ｲ]は5年均等償却を行わないために早く償却が出来ます。\n"
                                        "ただし、この選択は定額法のみの適用です。"),
                         this)),
      Button1(NamedButton(QStringLiteral("Button1"), QStringLiteral("実　　行"), this)),
      BitBtn1(NamedButton(QStringLiteral("BitBtn1"), QStringLiteral("キャンセル"), this)),
      Gauge1(new QProgressBar(this)),
      Label14(NamedLabel(QStringLiteral("Label14"), QStringLiteral("　　　　　"), this)),
      Button2(
          NamedButton(QStringLiteral("Button2"), QStringLiteral("過年度の償却計算の固定化"), this)),
      m_data(dataDatabase), m_head(std::make_unique<engine::Table>())
{
    setObjectName(QStringLiteral("koushin"));
    setWindowTitle(QStringLiteral("減価償却の一括更新計算"));
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Gauge1->setObjectName(QStringLiteral("Gauge1"));
    // A range of 0 to 1 keeps the bar out of busy mode until showProgress sets the real one.
    Gauge1->setRange(0, 1);
    Gauge1->setValue(0);
    Label2->setStyleSheet(QStringLiteral("background-color: yellow;"));
    Label2->setAutoFillBackground(true);
    // Item 0 keeps rows marked fixed; item 1 recalculates from purchase, as Button1Click maps it.
    RadioGroup1->setItemIndex(0);
    // These groups stay disabled here, so chosenOptions reads back the indexes FormActivate
    // loaded.
    for (RadioGroup *shown : {RadioGroup5, RadioGroup2, RadioGroup3, RadioGroup4})
        shown->setEnabled(false);
    RadioGroup2->setToolTip(QStringLiteral("(A)を選択すると、均等な減価償却が出来ます。\n"
                                           "(B)は(企業会計など税務会計用に用意しています。"));
    Label14->setMinimumSize(40, 24);
    // Hidden until Label14 is double-clicked; see eventFilter.
    Button2->setVisible(false);

    // Only configured here; FormActivate opens the table on each show and FormClose closes it.
    m_head->setDatabaseName(headerDatabase);
    m_head->setTableName(QStringLiteral("HeadM"));

    buildLayout();
    // Lets eventFilter catch the label's double click, which a QLabel has no signal for.
    Label14->installEventFilter(this);
    connect(Button1, &QPushButton::clicked, this, &Tkoushin::Button1Click);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
    connect(Button2, &QPushButton::clicked, this, &Tkoushin::Button2Click);
}

Tkoushin::~Tkoushin() = default;

void Tkoushin::buildLayout()
{
    auto *title =
        NamedLabel(QStringLiteral("PanelTitle"), QStringLiteral("減価償却の一括更新計算"), Panel1);
    QFont heading = title->font();
    heading.setPointSizeF(heading.pointSizeF() * 1.4);
    heading.setBold(true);
    title->setFont(heading);
    auto *band = new QHBoxLayout(Panel1);
    band->addWidget(title);
    Panel1->setFrameShape(QFrame::StyledPanel);

    auto *start = new QHBoxLayout;
    start->addWidget(Label1);
    start->addWidget(DBText1);
    start->addStretch();

    auto *options = new QGridLayout;
    options->addWidget(RadioGroup5, 0, 0);
    options->addWidget(Label13, 0, 1);
    options->addWidget(RadioGroup2, 1, 0);
    options->addWidget(Label8, 1, 1);
    options->addWidget(RadioGroup3, 2, 0);
    options->addWidget(RadioGroup4, 2, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Label14);
    buttons->addWidget(Button2);
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(BitBtn1);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Panel1);
    layout->addLayout(start);
    layout->addWidget(Label2);
    layout->addWidget(RadioGroup1);
    layout->addLayout(options);
    layout->addWidget(Gauge1);
    layout->addLayout(buttons);
}

void Tkoushin::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, such as restoring a minimised window.
    // Only the program's own show reloads the choices and reopens the table.
    if (!event->spontaneous())
        FormActivate();
}

void Tkoushin::FormActivate()
{
    const AppOptionsData &options = AppOptions();
    RadioGroup5->setItemIndex(ItemIndex(options.ResidualMethod));
    RadioGroup2->setItemIndex(ItemIndex(options.StraightLineBasis));
    RadioGroup3->setItemIndex(ItemIndex(options.SubsidyResidual));
    RadioGroup4->setItemIndex(ItemIndex(options.RoundingMode));
    Guarded([this] {
        m_head->open();
        // The table stays open after this, so FormClose and headerFiscalYear read this row later.
        m_head->first();
        const engine::Field &start = m_head->fieldByName(QStringLiteral("KisyuDate"));
        DBText1->setText(start.isNull()
                             ? QString()
                             : FormatDateTime(QStringLiteral("yyyy/mm/dd"), start.asDateTime()));
        // Only the transition year of the stored settings goes into AppOptions; the groups above
        // came from AppOptions already.
        AppOptions().TransitionYear = ReadHeaderOptions(*m_head).TransitionYear;
    });
}

HeaderOptions Tkoushin::chosenOptions() const
{
    // Starts from AppOptions, so the fiscal period, the other options and the transition year pass
    // through unchanged. Only the four groups' items replace their options.
    HeaderOptions options = AppOptions();
    options.ResidualMethod = ChoiceAt<ResidualMethodChoice>(RadioGroup5->itemIndex());
    options.StraightLineBasis = ChoiceAt<StraightLineBasisChoice>(RadioGroup2->itemIndex());
    options.SubsidyResidual = ChoiceAt<SubsidyResidualChoice>(RadioGroup3->itemIndex());
    options.RoundingMode = ChoiceAt<RoundingChoice>(RadioGroup4->itemIndex());
    return options;
}

void Tkoushin::FormClose()
{
    // A dialog whose table was never opened writes nothing when it closes.
    if (!m_head->active())
        return;
    // Emptiness must be read before close. With no row nothing is written, matching
    // WriteHeaderOptions, which never creates the row for these choices.
    const bool hasRow = !m_head->isEmpty();
    m_head->close();
    if (hasRow)
        Guarded([this] {
            // Writes through a query on the table's database name after the table is closed.
            // Unchanged choices write nothing.
            WriteHeaderOptions(chosenOptions(), m_head->databaseName(), HeaderColumns::CalculationChoices);
        });
}

void Tkoushin::done(int result)
{
    // Accept, reject and the cancel button all end here, so the choices are saved however the
    // dialog closes.
    FormClose();
    QDialog::done(result);
}

int Tkoushin::headerFiscalYear() const
{
    // With the table closed or without a row, the fiscal year falls back to the process-wide one.
    if (!m_head->active() || m_head->isEmpty())
        return AppOptions().FiscalYear;
    return YearOf(m_head->fieldByName(QStringLiteral("KisyuDate")).asDateTime());
}

void Tkoushin::showProgress(int index, int count)
{
    // A range of 0 to 0 would turn the bar into a busy indicator.
    const int last = qMax(count - 1, 1);
    if (Gauge1->maximum() != last)
        Gauge1->setRange(0, last);
    Gauge1->setValue(index);
}

void Tkoushin::Button1Click()
{
    // Published first, so the process-wide options hold the dialog's choices during the run and
    // after it.
    PublishHeaderOptions(chosenOptions());

    ShownNotices notices;
    BatchRun run(m_data, notices);
    run.setProgress([this](int index, int count) { showProgress(index, count); });
    // Stays Stopped only if run returns it. A thrown Error shows its message and returns, leaving
    // the dialog open.
    BatchRun::Outcome outcome = BatchRun::Outcome::Stopped;
    try {
        outcome =
            run.run(RadioGroup1->itemIndex() == 1 ? BatchRun::Choice::Recalculate : BatchRun::Choice::Protect);
    } catch (const Error &error) {
        ShowFailure(error);
        return;
    }
    // Only a complete run closes the form; a stopped one leaves it open on
    // its message.
    if (outcome == BatchRun::Outcome::Completed)
        accept();
}

void Tkoushin::Button2Click()
{
    if (MessageDlg(
            QStringLiteral("この処理を実行すると、当年度までの償却計算を自動的に固定化します。"),
            DialogKind::Warning, {DialogButton::Yes, DialogButton::No}) != DialogButton::Yes)
        return;
    try {
        // Fixes the rows of every year before headerFiscalYear(), which reads the open header row
        // or falls back to AppOptions. A failure is shown and the dialog stays open.
        AssetStore(m_data.name()).fixYearsBefore(headerFiscalYear());
    } catch (const Error &error) {
        ShowFailure(error);
    }
}

void Tkoushin::Label14DblClick()
{
    Button2->setVisible(true);
}

bool Tkoushin::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Label14 && event->type() == QEvent::MouseButtonDblClick) {
        Label14DblClick();
        // Consumes the double click so it goes no further than this filter.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace qpn
