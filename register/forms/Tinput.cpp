/*
 * Asset entry dialog with four tabs: entering one asset, listing every asset, searching, and CSV
 * import and export. It owns an AssetOperations over the asset and year-row tables, an
 * AssetEntrySession on top of it, six lookup tables and m_searchResult, and all of them open on
 * the first show. BoundEdits and lookup combos edit the current asset row directly. Handlers that
 * move, search, export or leave the entry page call saveTyping first, so pending typing is posted
 * or the action is refused. Table signals reach the screen through assetMoved, which redraws fully
 * only when the shown row changes. m_showing and HeldBack suppress that redraw during multi-step
 * operations, after which the handler forces one by setting m_shownRow to -2.
 */
#include "register/forms/Tinput.h"

#include "engine/EngineError.h"
#include "engine/Field.h"
#include "export/CsvImport.h"
#include "export/DatasetCsvExport.h"
#include "export/forms/TLibXGrid.h"
#include "lib/AppOptions.h"
#include "lib/Dialogs.h"
#include "lib/DisplayFormat.h"
#include "lib/ShowFailure.h"
#include "lib/forms/TLibEdit.h"
#include "platform/forms/LookupComboBox.h"
#include "platform/forms/ModalForms.h"
#include "platform/forms/RadioGroup.h"
#include "register/AssetEntryVisibility.h"
#include "register/AssetLayouts.h"
#include "register/AssetListWorkbook.h"
#include "register/EntryFieldText.h"
#include "register/forms/BoundEdit.h"
#include "register/forms/DepreciableReturnFields.h"
#include "register/forms/YearChart.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace qpn
{
namespace
{

// Indexes into m_lists and ListTables, so the order must match ListTables. Master1 to Master3 are
// consecutive, which lets buildRightGroup reach them as Master1 + i.
enum List { Kamoku, Bumon, Ukeire, Master1, Master2, Master3 };

const char *const ListTables[] = {"kamoku", "Bumon", "Ukeire", "Master1", "Master2", "Master3"};

// Figures panels: column and caption.
struct Figure {
    const char *column;
    const char *caption;
};
// Each column names an asset field. It is also the key in m_figures and part of its read-only
// box's object name, and refreshFigures writes that field's display text into the box.
const Figure DepreciationFigures[] = {
    {"期首償却累計", "期首償却累計額"},
    {"期末償却累計", "期末償却累計額"},
    {"期首簿価", "期首簿価"},
    {"期末簿価", "期末簿価"},
    {"償却額", "当年度償却額"},
    {"償却率", "償却率"},
    {"一部除却期首額", "一部除却期首額"},
};
// The second figures panel. FiguresPanel shows it while the 国庫補助金 year grid is the current tab of
// PageControl2.
const Figure SubsidyFigures[] = {
    {"国補期首簿価", "国補期首簿価"},       {"国補取崩額", "当年度取崩額"},
    {"国補期末簿価", "国補期末簿価"},       {"国補期首取崩累計", "期首取崩累計額"},
    {"国補期末取崩累計", "期末取崩累計額"},
};

QString U(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// The list and search grids: the 27 columns, wide enough for names, dates and amounts.
QList<DatasetModel::Column> listColumns()
{
    // Only 品名, the two date columns and the amount fields are widened; every other column keeps
    // the width AssetLayouts gives it.
    QList<DatasetModel::Column> columns = AssetLayouts::listColumns();
    const QStringList amounts = AssetLayouts::amountFields();
    for (DatasetModel::Column &c : columns) {
        if (c.fieldName == QStringLiteral("品名"))
            c.width = 170;
        else if (c.fieldName == QStringLiteral("購入日") || c.fieldName == QStringLiteral("廃棄日"))
            c.width = 96;
        else if (amounts.contains(c.fieldName))
            c.width = 92;
    }
    return columns;
}

QPushButton *button(const QString &name, const QString &caption, QWidget *parent,
                    const QString &hint = QString())
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setToolTip(hint);
    // Not auto-default, so Enter in an entry field never presses one of these buttons.
    b->setAutoDefault(false);
    return b;
}

QLabel *note(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

// Holds back the window's refresh while an operation moves the tables
// through several states; the caller shows the asset once at the end.
class HeldBack
{
public:
    // Saves the flag's current value and sets the flag for the object's lifetime. The destructor
    // restores the saved value rather than false, so a nested hold leaves an outer hold in force.
    // An exception leaving the scope still restores the flag.
    explicit HeldBack(bool &flag) : m_flag(flag), m_was(flag) { m_flag = true; }
    ~HeldBack() { m_flag = m_was; }
    HeldBack(const HeldBack &) = delete;
    HeldBack &operator=(const HeldBack &) = delete;

private:
    bool &m_flag;
    bool m_was;
};

} // namespace

Tinput::Tinput(const QString &database, const QString &baseDatabase, QWidget *parent)
    : QDialog(parent), m_database(database), m_baseDatabase(baseDatabase),
      m_operations(std::make_unique<AssetOperations>(m_notices, database)),
      m_session(std::make_unique<AssetEntrySession>(*m_operations))
{
    setObjectName(QStringLiteral("Tinput"));
    // One closed table per List entry; FormActivate opens them all and closeEvent closes them.
    for (size_t i = 0; i < m_lists.size(); ++i) {
        m_lists[i] = std::make_unique<engine::Table>();
        m_lists[i]->setDatabaseName(database);
        m_lists[i]->setTableName(QString::fromLatin1(ListTables[i]));
    }
    auto *layout = new QVBoxLayout(this);
    auto *band = new QWidget(this);
    buildTopBand(band);
    layout->addWidget(band);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setFocusPolicy(Qt::NoFocus);
    PageControl1->addTab(buildEntryPage(), QStringLiteral("データ入力"));
    PageControl1->addTab(buildListPage(), QStringLiteral("一覧表"));
    PageControl1->addTab(buildSearchPage(), QStringLiteral("検　索"));
    PageControl1->addTab(buildCsvPage(), QStringLiteral("台帳基本データ入出力"));
    layout->addWidget(PageControl1, 1);
    // tabBarClicked arrives before the tab changes, so pageChanging can still read the page being
    // left from m_page.
    connect(PageControl1, &QTabWidget::tabBarClicked, this, &Tinput::pageChanging);
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int page) {
        m_page = page;
        // The list grid follows the asset table only while it is shown, so
        // moving through a large register does not repaint a hidden list.
        if (DatasetModel *list = DBGrid3->datasetModel())
            list->setUpdatesSuspended(page != 1);
        // Page 2 is the search page. Its two combos take the current asset's bumon_ID and
        // kamoku_ID, or no code when the asset table is closed, and searchAllChanged then enables
        // each combo only when its 全て box is unticked.
        if (page == 2) {
            // The drop-downs follow the shown asset at the moment the page opens.
            ComboSearchBumon->setCode(
                m_operations->assets().active()
                    ? m_operations->assets().fieldByName(QStringLiteral("bumon_ID")).value()
                    : QVariant());
            ComboSearchKamoku->setCode(
                m_operations->assets().active()
                    ? m_operations->assets().fieldByName(QStringLiteral("kamoku_ID")).value()
                    : QVariant());
            searchAllChanged();
        }
    });
    resize(1280, 800);
}

Tinput::~Tinput()
{
    // The tables outlive the widgets that show them: stop listening first.
    for (engine::Dataset *dataset : {static_cast<engine::Dataset *>(&m_operations->assets()),
                                     static_cast<engine::Dataset *>(&m_operations->yearRows()),
                                     static_cast<engine::Dataset *>(&m_searchResult)})
        disconnect(dataset, nullptr, this, nullptr);
    // The grids' models refer to the tables: they go first.
    for (TLibXGrid *grid : {DBGrid1, DBGrid2, DBGrid3, DBGrid4})
        delete grid;
}

int Tinput::Execute(QWidget *parent, LedgerPrint ledgerPrint)
{
    // Execute opens the form on these two fixed database names; the print callback decides whether
    // 単票印刷 can be used.
    Tinput form(QStringLiteral("AAA"), QStringLiteral("WWW"), parent);
    form.setLedgerPrint(std::move(ledgerPrint));
    return ExecModal(form);
}

void Tinput::setLedgerPrint(LedgerPrint ledgerPrint)
{
    m_ledgerPrint = std::move(ledgerPrint);
    // The button is enabled only while a callback is held, so passing an empty callback disables
    // it again.
    Button6->setEnabled(static_cast<bool>(m_ledgerPrint));
}

// 単票印刷: the shown asset's sheet, with the year choice of 一覧表の表示
// (当年度以降 starts the schedule at the current fiscal year).
void Tinput::Button6Click()
{
    engine::Table &assets = m_operations->assets();
    // Nothing prints without a callback, an open asset table and at least one asset row.
    if (!m_ledgerPrint || !assets.active() || assets.isEmpty())
        return;
    const int id = assets.fieldByName(QStringLiteral("ID")).value().toInt();
    m_ledgerPrint(id, RadioGroup3->itemIndex() == 0, this);
}

BoundEdit *Tinput::edit(const QString &fieldName) const
{
    // Linear search that returns the first edit bound to the field, or null when none is.
    for (BoundEdit *e : m_edits) {
        if (e->fieldName() == fieldName)
            return e;
    }
    return nullptr;
}

// ---------------------------------------------------------------- layout

void Tinput::buildTopBand(QWidget *band)
{
    auto *row = new QHBoxLayout(band);
    row->setContentsMargins(0, 0, 0, 0);
    // A row of tool buttons that is not bound to any dataset; each click goes to NavigatorClick
    // with its button number.
    DBNavigator1 = new QWidget(band);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    auto *nav = new QHBoxLayout(DBNavigator1);
    nav->setContentsMargins(0, 0, 0, 0);
    nav->setSpacing(1);
    const char *const names[] = {"nbFirst", "nbPrior", "nbNext", "nbLast", "nbEdit"};
    const char *const glyphs[] = {"|◀", "◀", "▶", "▶|", "▲"};
    const char *const hints[] = {"先頭レコード", "前レコード", "次レコード", "最終レコード",
                                 "編集"};
    // The three arrays run in parallel, and i serves as both the array index and the
    // NavigatorClick code: 0 to 3 move the cursor and 4 starts an edit.
    for (int i = 0; i < 5; ++i) {
        auto *b = new QToolButton(DBNavigator1);
        b->setObjectName(QString::fromLatin1(names[i]));
        b->setText(U(glyphs[i]));
        b->setToolTip(U(hints[i]));
        b->setFocusPolicy(Qt::NoFocus);
        nav->addWidget(b);
        NavButtons[static_cast<size_t>(i)] = b;
        connect(b, &QToolButton::clicked, this, [this, i] { NavigatorClick(i); });
    }
    row->addWidget(DBNavigator1);

    auto *middle = new QVBoxLayout;
    LabelMode = new QLabel(QStringLiteral("新規登録モード"), band);
    LabelMode->setObjectName(QStringLiteral("LabelMode"));
    LabelMode->setStyleSheet(QStringLiteral("background: yellow; padding: 2px 8px;"));
    // Hidden until applyMode finds that the session wants the mode caption shown.
    LabelMode->hide();
    LabelPosition = new QLabel(band);
    LabelPosition->setObjectName(QStringLiteral("LabelPosition"));
    middle->addWidget(LabelMode);
    middle->addWidget(LabelPosition);
    row->addLayout(middle);

    Button4 = button(QStringLiteral("Button4"), QStringLiteral("計算＆登録"), band,
                     QStringLiteral("画面のデータを登録（書込）します。"));
    Button5 = button(QStringLiteral("Button5"), QStringLiteral("レコード削除"), band,
                     QStringLiteral("画面の伝票を削除します。"));
    Button8 = button(QStringLiteral("Button8"), QStringLiteral("複　　写"), band,
                     QStringLiteral("表示されている画面を複写します。"));
    row->addWidget(Button4);
    row->addWidget(Button5);
    row->addWidget(Button8);

    Panel1 = new QWidget(band);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto *jump = new QHBoxLayout(Panel1);
    jump->setContentsMargins(0, 0, 0, 0);
    BitBtn3 = button(QStringLiteral("BitBtn3"), QStringLiteral("新規追加"), Panel1);
    Edit1 = new QLineEdit(Panel1);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMaximumWidth(80);
    Edit1->setFocusPolicy(Qt::ClickFocus);
    jump->addWidget(BitBtn3);
    jump->addWidget(new QLabel(QStringLiteral("ジャンプ"), Panel1));
    jump->addWidget(Edit1);
    row->addWidget(Panel1);

    Panel2 = new QWidget(band);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    auto *close = new QHBoxLayout(Panel2);
    close->setContentsMargins(0, 0, 0, 0);
    Button6 = button(QStringLiteral("Button6"), QStringLiteral("単票印刷"), Panel2);
    Button6->setEnabled(false); // until the program gives the ledger-sheet print
    BitBtn1 = button(QStringLiteral("BitBtn1"), QStringLiteral("閉じる"), Panel2);
    close->addWidget(Button6);
    close->addWidget(BitBtn1);
    row->addWidget(Panel2);

    RadioGroup5 =
        new RadioGroup(QStringLiteral("過年度帳簿価額の保護[*]"),
                       {QStringLiteral("保護する"), QStringLiteral("保護しない")}, band, 2);
    RadioGroup5->setObjectName(QStringLiteral("RadioGroup5"));
    RadioGroup5->setToolTip(QStringLiteral(
        "保護　＊が「１」の年度は再計算されません。\n解除　購入日から再計算されます。"));
    // Starts at 保護する. applyMode later sets it back to the session's protection on every redraw.
    RadioGroup5->setItemIndex(0);
    RadioGroup3 =
        new RadioGroup(QStringLiteral("一覧表の表示"),
                       {QStringLiteral("当年度以降"), QStringLiteral("購入時から")}, band);
    RadioGroup3->setObjectName(QStringLiteral("RadioGroup3"));
    // Starts at 購入時から. The choice is passed to AssetOperations only when the user clicks the
    // group.
    RadioGroup3->setItemIndex(1);
    row->addWidget(RadioGroup5);
    row->addWidget(RadioGroup3);
    row->addStretch();

    // The top band's buttons stay out of the tab order.
    for (QWidget *w : {static_cast<QWidget *>(Button4), static_cast<QWidget *>(Button5),
                       static_cast<QWidget *>(Button8), static_cast<QWidget *>(BitBtn3),
                       static_cast<QWidget *>(Button6), static_cast<QWidget *>(BitBtn1)})
        w->setFocusPolicy(Qt::NoFocus);
    for (RadioGroup *group : {RadioGroup5, RadioGroup3}) {
        for (int i = 0; i < group->count(); ++i)
            group->item(i)->setFocusPolicy(Qt::NoFocus);
    }

    connect(Button4, &QPushButton::clicked, this, &Tinput::Button4Click);
    connect(Button5, &QPushButton::clicked, this, &Tinput::Button5Click);
    connect(Button8, &QPushButton::clicked, this, &Tinput::Button8Click);
    connect(Button6, &QPushButton::clicked, this, &Tinput::Button6Click);
    connect(BitBtn3, &QPushButton::clicked, this, &Tinput::BitBtn3Click);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::close);
    connect(Edit1, &QLineEdit::returnPressed, this, &Tinput::Edit1Enter);
    connect(RadioGroup5, &RadioGroup::clicked, this,
            [this] { m_session->setProtection(RadioGroup5->itemIndex()); });
    connect(RadioGroup3, &RadioGroup::clicked, this, &Tinput::RadioGroup3Click);
}

QWidget *Tinput::buildEntryPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet1"));
    auto *row = new QHBoxLayout(page);
    row->addWidget(buildLeftGroup(), 3);
    row->addWidget(buildRightGroup(), 2);
    return page;
}

QWidget *Tinput::buildLeftGroup()
{
    auto *group = new QWidget;
    auto *column = new QVBoxLayout(group);
    column->setContentsMargins(0, 0, 0, 0);
    PageControl2 = new QTabWidget(group);
    PageControl2->setObjectName(QStringLiteral("PageControl2"));
    PageControl2->setFocusPolicy(Qt::NoFocus);
    DBGrid1 = new TLibXGrid(PageControl2);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid2 = new TLibXGrid(PageControl2);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    PageControl2->addTab(DBGrid1, QStringLiteral("減価償却"));
    PageControl2->addTab(DBGrid2, QStringLiteral("国庫補助金"));
    for (TLibXGrid *grid : {DBGrid1, DBGrid2}) {
        grid->setFocusPolicy(Qt::ClickFocus);
        connect(grid, &QAbstractItemView::doubleClicked, this, [this, grid](const QModelIndex &at) {
            // Double-clicking a row's * cell toggles its fixed mark.
            if (at.column() != 1)
                return;
            // Column 1 is the F1 column, captioned *, in both year grids. The clicked row is made
            // current first, so toggleFixed works on that row.
            Guarded([&] {
                grid->datasetModel()->setCurrentRow(at.row());
                m_operations->toggleFixed();
            });
        });
    }
    connect(DBGrid1, &TLibXGrid::enterPressed, this, [this] {
        const QModelIndex at = DBGrid1->currentIndex();
        // Enter in the depreciation grid moves down one row in the same column and does nothing on
        // the last row. DBGrid2 has no such handler.
        if (at.isValid() && at.row() + 1 < DBGrid1->model()->rowCount())
            DBGrid1->setCurrentIndex(DBGrid1->model()->index(at.row() + 1, at.column()));
    });

    auto *chartRow = new QHBoxLayout;
    chartRow->addWidget(PageControl2, 5);
    Chart1 = new YearChart(group);
    Chart1->setObjectName(QStringLiteral("Chart1"));
    Chart1->setMinimumWidth(200);
    chartRow->addWidget(Chart1, 2);
    column->addLayout(chartRow, 3);

    PageControl3 = new QTabWidget(group);
    PageControl3->setObjectName(QStringLiteral("PageControl3"));
    PageControl3->setFocusPolicy(Qt::NoFocus);
    FiguresPanel = new QStackedWidget;
    FiguresPanel->setObjectName(QStringLiteral("FiguresPanel"));
    // Builds a panel of caption and box pairs laid out in two pairs per row. For the i-th figure
    // the row is i / 2 and the pair starts at column (i % 2) * 2. The seven depreciation figures
    // therefore fill rows 0 to 3, with 一部除却期首額 alone at row 3, columns 0 and 1.
    const auto figurePanel = [this](const auto &figures, const QString &name) {
        auto *panel = new QWidget;
        panel->setObjectName(name);
        auto *grid = new QGridLayout(panel);
        int i = 0;
        for (const Figure &f : figures) {
            auto *box = new QLineEdit(panel);
            box->setReadOnly(true);
            box->setFocusPolicy(Qt::NoFocus);
            box->setAlignment(Qt::AlignRight);
            box->setObjectName(QStringLiteral("Figure_") + U(f.column));
            m_figures.insert(U(f.column), box);
            grid->addWidget(new QLabel(U(f.caption), panel), i / 2, (i % 2) * 2);
            grid->addWidget(box, i / 2, (i % 2) * 2 + 1);
            ++i;
        }
        return panel;
    };
    FiguresPanel->addWidget(figurePanel(DepreciationFigures, QStringLiteral("PanelDepreciation")));
    FiguresPanel->addWidget(figurePanel(SubsidyFigures, QStringLiteral("PanelSubsidy")));
    PageControl3->addTab(FiguresPanel, QStringLiteral("当年度"));
    // The figures panel follows the year grid's tab: index 0 shows the depreciation figures and
    // index 1 the subsidy figures.
    connect(PageControl2, &QTabWidget::currentChanged, FiguresPanel,
            &QStackedWidget::setCurrentIndex);
    column->addWidget(PageControl3, 1);

    auto *options = new QGroupBox(QStringLiteral("計算オプション"), group);
    auto *optionRows = new QVBoxLayout(options);
    LabelPM2 = new QLabel(options);
    LabelPM1 = new QLabel(options);
    LabelPM4 = new QLabel(options);
    LabelPM3 = new QLabel(options);
    // The names are listed in the same order as the labels in the loop. FormActivate later fills
    // the texts from AssetEntryCaptions.
    const char *const labelNames[] = {"LabelPM2", "LabelPM1", "LabelPM4", "LabelPM3"};
    int n = 0;
    for (QLabel *label : {LabelPM2, LabelPM1, LabelPM4, LabelPM3}) {
        label->setObjectName(QString::fromLatin1(labelNames[n++]));
        optionRows->addWidget(label);
    }
    column->addWidget(options);
    return group;
}

BoundEdit *Tinput::addEdit(const QString &field, const QString &caption, QWidget *parent)
{
    auto *e = new BoundEdit(m_operations->assets(), field, caption, parent);
    // Every BoundEdit is recorded in m_edits, which refreshEdits, discardTyping, commitTyping and
    // pendingChange all walk.
    e->setObjectName(QStringLiteral("DBEdit_") + field);
    m_edits << e;
    return e;
}

LookupComboBox *Tinput::addLookup(const QString &objectName, engine::Table &list,
                                  const QString &nameField, const QString &codeField,
                                  QWidget *parent)
{
    auto *combo = new LookupComboBox(parent);
    combo->setObjectName(objectName);
    combo->setFocusPolicy(Qt::ClickFocus); // no tab stop
    // The combo lists the ID and nameField of the lookup table. codeField is the asset field a
    // choice writes, and it is also the key under which refreshEdits shows the asset's current
    // code.
    combo->setList(&list, QStringLiteral("ID"), nameField);
    m_lookups.insert(codeField, combo);
    connect(combo, &LookupComboBox::codeChosen, this, [this, codeField](const QVariant &code) {
        engine::Table &a = m_operations->assets();
        // Nothing is written when the asset table is closed, or when it is empty and not inserting
        // a new row.
        if (!a.active() || (a.isEmpty() && a.state() != engine::DatasetState::Insert))
            return;
        Guarded([&] {
            // A browsing row is put into edit first. The written code then stays pending until a
            // later post.
            if (a.state() == engine::DatasetState::Browse)
                a.edit();
            a.fieldByName(codeField).setValue(code);
            // The edit bound to the same field drops its own typing, so a later commit cannot
            // overwrite the chosen code with stale text.
            if (BoundEdit *e = edit(codeField))
                e->discard();
        });
    });
    return combo;
}

void Tinput::addFlow(EntryField field, QWidget *control)
{
    m_flow.insert(field, control);
    // The filter lets eventFilter turn Enter and the arrow keys on this control into a move to the
    // next field of the flow.
    control->installEventFilter(this);
}

QWidget *Tinput::buildRightGroup()
{
    GroupRight = new QWidget;
    GroupRight->setObjectName(QStringLiteral("GroupRight"));
    auto *column = new QVBoxLayout(GroupRight);
    column->setContentsMargins(0, 0, 0, 0);
    auto *form = new QGridLayout;
    column->addLayout(form);
    // Plain pointers into m_lists, indexed by the List enum.
    engine::Table *lists[6];
    for (size_t i = 0; i < 6; ++i)
        lists[i] = m_lists[i].get();

    int r = 0;
    // Each call fills one grid row with caption, control and an optional widget in column 2, then
    // advances r.
    const auto line = [&](const QString &caption, QWidget *w, QWidget *beside = nullptr) {
        form->addWidget(new QLabel(caption, GroupRight), r, 0);
        form->addWidget(w, r, 1);
        if (beside)
            form->addWidget(beside, r, 2);
        ++r;
    };

    BoundEdit *id = addEdit(QStringLiteral("ID"), QStringLiteral("登録番号"), GroupRight);
    line(QStringLiteral("登録番号"), id);
    BoundEdit *name = addEdit(QStringLiteral("品名"), QStringLiteral("品名"), GroupRight);
    name->setAttribute(Qt::WA_InputMethodEnabled, true);
    line(QStringLiteral("品名"), name,
         new QLabel(QStringLiteral("3列シール表示は16文字まで"), GroupRight));
    BoundEdit *bought =
        addEdit(QStringLiteral("購入日"), QStringLiteral("使用開始年月日"), GroupRight);
    bought->setToolTip(QStringLiteral("通常は、購入年月日"));
    line(QStringLiteral("使用開始年月日"), bought);

    // 購入価額 and 国庫補助金 with their book-value change edits.
    auto *heading = new QLabel(QStringLiteral("期首簿価の変更"), GroupRight);
    heading->setToolTip(
        QStringLiteral("期首の金額を調整したい場合は、計算＆登録を実行してください。"));
    // The heading takes a row of its own in column 2, above the two change boxes that sit beside
    // 購入価額 and 国庫補助金.
    form->addWidget(heading, r++, 2);
    BoundEdit *price = addEdit(QStringLiteral("購入価格"), QStringLiteral("購入価額"), GroupRight);
    price->setAlignment(Qt::AlignRight);
    LibEdit1 = new TLibEdit(GroupRight);
    LibEdit1->setObjectName(QStringLiteral("LibEdit1"));
    BoundEdit *subsidy =
        addEdit(QStringLiteral("国補積立金"), QStringLiteral("国庫補助金"), GroupRight);
    subsidy->setAlignment(Qt::AlignRight);
    LibEdit2 = new TLibEdit(GroupRight);
    LibEdit2->setObjectName(QStringLiteral("LibEdit2"));
    for (TLibEdit *change : {LibEdit1, LibEdit2}) {
        change->setToolTip(QStringLiteral("調整が不要な場合は、空白のままにしてください。"));
        change->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        change->setStyleSheet(QStringLiteral("background: #fffbe6;"));
        // LibEdit1 and LibEdit2 are bound to no field. Button4Click hands their ExitText to the
        // session and clears them after a calculation.
        change->setFocusPolicy(Qt::ClickFocus);
    }
    line(QStringLiteral("購入価額　　　　　円"), price, LibEdit1);
    line(QStringLiteral("国庫補助金　　　　円"), subsidy, LibEdit2);

    BoundEdit *bumon = addEdit(QStringLiteral("bumon_ID"), QStringLiteral("部門"), GroupRight);
    LookupComboBox *bumonList =
        addLookup(QStringLiteral("DBLookupComboBox1"), *lists[Bumon], QStringLiteral("Bumon"),
                  QStringLiteral("bumon_ID"), GroupRight);
    line(QStringLiteral("部　　門"), bumon, bumonList);
    BoundEdit *kamoku = addEdit(QStringLiteral("kamoku_ID"), QStringLiteral("科目"), GroupRight);
    LookupComboBox *kamokuList =
        addLookup(QStringLiteral("DBLookupComboBox2"), *lists[Kamoku], QStringLiteral("kamokumei"),
                  QStringLiteral("kamoku_ID"), GroupRight);
    line(QStringLiteral("科　　目"), kamoku, kamokuList);
    BoundEdit *life =
        addEdit(QStringLiteral("償却年数"), QStringLiteral("法定耐用年数"), GroupRight);
    line(QStringLiteral("法定耐用年数"), life);
    BoundEdit *quantity = addEdit(QStringLiteral("数量"), QStringLiteral("数量"), GroupRight);
    quantity->setMaxLength(3);
    quantity->setFocusPolicy(Qt::ClickFocus);
    line(QStringLiteral("（数量）"), quantity);

    RadioGroup1 = new RadioGroup(QStringLiteral("償却方法"),
                                 {QStringLiteral("定額法"), QStringLiteral("定率法"),
                                  QStringLiteral("無償却"), QStringLiteral("消耗備品")},
                                 GroupRight, 2);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    RadioGroup2 = new RadioGroup(QStringLiteral("初年度の償却"),
                                 {QStringLiteral("する"), QStringLiteral("しない")}, GroupRight, 2);
    RadioGroup2->setObjectName(QStringLiteral("RadioGroup2"));
    auto *choices = new QHBoxLayout;
    choices->addWidget(RadioGroup1);
    choices->addWidget(RadioGroup2);
    column->addLayout(choices);
    // Changing the method can show or hide the residual, memorandum and partial-disposal panels.
    connect(RadioGroup1, &RadioGroup::clicked, this, &Tinput::RadioGroup1Click);

    auto *panels = new QHBoxLayout;
    PanelResidual = new QWidget(GroupRight);
    PanelResidual->setObjectName(QStringLiteral("PanelResidual"));
    auto *residualRow = new QHBoxLayout(PanelResidual);
    residualRow->setContentsMargins(0, 0, 0, 0);
    BoundEdit *residual =
        addEdit(QStringLiteral("残率"), QStringLiteral("償却残存率"), PanelResidual);
    residualRow->addWidget(new QLabel(QStringLiteral("償却残存率"), PanelResidual));
    residualRow->addWidget(residual);
    residualRow->addWidget(
        note(QStringLiteral("2007年の法改正により、\n残価額1円まで償却されます。\n2007/4/"
                            "1以降に取得したものは\n残存率を0にしてください。"),
             PanelResidual));
    PanelMemorandum = new QWidget(GroupRight);
    PanelMemorandum->setObjectName(QStringLiteral("PanelMemorandum"));
    auto *memoRow = new QHBoxLayout(PanelMemorandum);
    memoRow->setContentsMargins(0, 0, 0, 0);
    BoundEdit *memorandum =
        addEdit(QStringLiteral("yobi3_ID"), QStringLiteral("残存簿価"), PanelMemorandum);
    memoRow->addWidget(new QLabel(QStringLiteral("残存簿価"), PanelMemorandum));
    memoRow->addWidget(memorandum);
    panels->addWidget(PanelResidual, 2);
    panels->addWidget(PanelMemorandum, 1);
    column->addLayout(panels);
    // The typed residual rate feeds AssetEntryVisibility, so visibility is recomputed on every
    // change of its text.
    connect(residual, &QLineEdit::textChanged, this, &Tinput::applyVisibility);

    auto *memo = addEdit(QStringLiteral("bikou"), QStringLiteral("メモ欄"), GroupRight);
    memo->setAttribute(Qt::WA_InputMethodEnabled, true);
    memo->setFocusPolicy(Qt::ClickFocus);
    auto *memoLine = new QHBoxLayout;
    memoLine->addWidget(new QLabel(QStringLiteral("メモ欄"), GroupRight));
    memoLine->addWidget(memo);
    column->addLayout(memoLine);

    auto *lower =
        new QGroupBox(QStringLiteral("以下の項目は、計算や帳票には出ません。"), GroupRight);
    auto *lowerForm = new QGridLayout(lower);
    BoundEdit *supplier = addEdit(QStringLiteral("yobi1_ID"), QStringLiteral("購入先"), lower);
    LookupComboBox *supplierList =
        addLookup(QStringLiteral("DBLookupComboBox3"), *lists[Ukeire], QStringLiteral("Ukeire"),
                  QStringLiteral("yobi1_ID"), lower);
    lowerForm->addWidget(new QLabel(QStringLiteral("購入先"), lower), 0, 0);
    lowerForm->addWidget(supplier, 0, 1);
    lowerForm->addWidget(supplierList, 0, 2);
    BoundEdit *masters[3];
    LookupComboBox *masterLists[3];
    for (int i = 0; i < 3; ++i) {
        const QString code = QStringLiteral("Master%1_ID").arg(i + 1);
        // u'１' + i steps through consecutive full-width digits, giving 区分１, 区分２ and 区分３ for i
        // equal to 0, 1 and 2.
        masters[i] = addEdit(code, QStringLiteral("区分%1").arg(QChar(u'１' + i)), lower);
        masterLists[i] =
            addLookup(QStringLiteral("DBLookupComboBox%1").arg(4 + i), *lists[Master1 + i],
                      QStringLiteral("Master%1").arg(i + 1), code, lower);
        lowerForm->addWidget(new QLabel(QStringLiteral("区分%1").arg(QChar(u'１' + i)), lower),
                             i + 1, 0);
        lowerForm->addWidget(masters[i], i + 1, 1);
        lowerForm->addWidget(masterLists[i], i + 1, 2);
        // These combos open their drop-down as soon as they take the focus; bumonList joins them
        // below.
        m_dropOnEnter << masterLists[i];
    }
    BoundEdit *subId = addEdit(QStringLiteral("SubID"), QStringLiteral("管理番号"), lower);
    lowerForm->addWidget(new QLabel(QStringLiteral("管理番号"), lower), 4, 0);
    lowerForm->addWidget(subId, 4, 1, 1, 2);
    column->addWidget(lower);
    m_dropOnEnter << bumonList;

    auto *disposalRow = new QHBoxLayout;
    BoundEdit *disposed =
        addEdit(QStringLiteral("廃棄日"), QStringLiteral("廃棄年月日"), GroupRight);
    disposed->setFocusPolicy(Qt::ClickFocus);
    disposalRow->addWidget(new QLabel(QStringLiteral("廃棄年月日"), GroupRight));
    disposalRow->addWidget(disposed);
    column->addLayout(disposalRow);

    PanelPartial = new QGroupBox(QStringLiteral("一部除却"), GroupRight);
    PanelPartial->setObjectName(QStringLiteral("PanelPartial"));
    auto *partial = new QGridLayout(PanelPartial);
    BoundEdit *partialDate =
        addEdit(QStringLiteral("一部除却日"), QStringLiteral("一部除却の年月日"), PanelPartial);
    partialDate->setFocusPolicy(Qt::ClickFocus);
    BoundEdit *partialAmount =
        addEdit(QStringLiteral("一部除却額"), QStringLiteral("除却額"), PanelPartial);
    BoundEdit *partialSubsidy =
        addEdit(QStringLiteral("一部除却額国Ａ"), QStringLiteral("国補積立額"), PanelPartial);
    partialSubsidy->setReadOnly(true);
    partial->addWidget(new QLabel(QStringLiteral("一部除却の年月日"), PanelPartial), 0, 0);
    partial->addWidget(partialDate, 0, 1);
    partial->addWidget(new QLabel(QStringLiteral("除却額(取得価額に対する額です。)"), PanelPartial),
                       1, 0);
    partial->addWidget(partialAmount, 1, 1);
    partial->addWidget(new QLabel(QStringLiteral("国補積立額"), PanelPartial), 2, 0);
    partial->addWidget(partialSubsidy, 2, 1);
    partial->addWidget(
        new QLabel(QStringLiteral("この処理は当年度以外では出来ません。"), PanelPartial), 3, 0, 1,
        2);
    column->addWidget(PanelPartial);
    GroupReturn = new DepreciableReturnFields(m_operations->assets(), GroupRight);
    // The return fields' edits join m_edits, so they are refreshed, committed and discarded along
    // with the rest.
    m_edits << GroupReturn->edits();
    column->addWidget(GroupReturn);
    column->addStretch();

    // The keyboard flow, and the tab order of the fields that have a tab stop.
    addFlow(EntryField::Id, id);
    addFlow(EntryField::Name, name);
    addFlow(EntryField::Purchased, bought);
    addFlow(EntryField::Price, price);
    addFlow(EntryField::Subsidy, subsidy);
    addFlow(EntryField::BumonCode, bumon);
    addFlow(EntryField::KamokuCode, kamoku);
    addFlow(EntryField::SupplierCode, supplier);
    addFlow(EntryField::Life, life);
    addFlow(EntryField::Quantity, quantity);
    addFlow(EntryField::Residual, residual);
    addFlow(EntryField::Memorandum, memorandum);
    addFlow(EntryField::Master1Code, masters[0]);
    addFlow(EntryField::Master2Code, masters[1]);
    addFlow(EntryField::Master3Code, masters[2]);
    addFlow(EntryField::SubId, subId);
    addFlow(EntryField::PartialAmount, partialAmount);
    addFlow(EntryField::PartialSubsidy, partialSubsidy);
    addFlow(EntryField::BumonList, bumonList);
    addFlow(EntryField::KamokuList, kamokuList);
    addFlow(EntryField::SupplierList, supplierList);
    addFlow(EntryField::Master1List, masterLists[0]);
    addFlow(EntryField::Master2List, masterLists[1]);
    addFlow(EntryField::Master3List, masterLists[2]);
    // Tab order covers only the fields that have a tab stop, including the two method radio groups
    // between 法定耐用年数 and 償却残存率. Enter and the arrow keys follow m_flow instead.
    QWidget *order[] = {id,         name,       bought,     price,       subsidy,     bumon,
                        kamoku,     supplier,   life,       RadioGroup1, RadioGroup2, residual,
                        masters[0], masters[1], masters[2], subId};
    for (size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);

    return GroupRight;
}

QWidget *Tinput::buildListPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet2"));
    auto *column = new QVBoxLayout(page);
    ButtonListExcel =
        button(QStringLiteral("ButtonListExcel"), QStringLiteral("エクセル出力"), page);
    auto *top = new QHBoxLayout;
    top->addWidget(ButtonListExcel);
    top->addStretch();
    column->addLayout(top);
    DBGrid3 = new TLibXGrid(page);
    DBGrid3->setObjectName(QStringLiteral("DBGrid3"));
    column->addWidget(DBGrid3, 1);
    connect(ButtonListExcel, &QPushButton::clicked, this, [this] {
        // The workbook is written from the database rather than from the grid, so pending typing
        // is saved first; a refusal writes nothing.
        if (!saveTyping())
            return;
        Guarded([&] {
            // The grid supplies the path. After writing, the file is handed to QDesktopServices to
            // open with the handler the system associates with it.
            const QString path = DBGrid3->workbookPath();
            AssetListWorkbook::write(m_database, path);
            QDesktopServices::openUrl(QUrl::fromLocalFile(path));
        });
    });
    return page;
}

QWidget *Tinput::buildSearchPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet3"));
    auto *column = new QVBoxLayout(page);
    auto *criteria = new QGridLayout;
    EditSearchName = new QLineEdit(page);
    EditSearchName->setObjectName(QStringLiteral("EditSearchName"));
    criteria->addWidget(new QLabel(QStringLiteral("品　　　名　"), page), 0, 0);
    criteria->addWidget(EditSearchName, 0, 1);
    ComboSearchBumon = new LookupComboBox(page);
    ComboSearchBumon->setObjectName(QStringLiteral("ComboSearchBumon"));
    ComboSearchBumon->setList(m_lists[Bumon].get(), QStringLiteral("ID"), QStringLiteral("Bumon"));
    CheckAllBumon = new QCheckBox(QStringLiteral("全て"), page);
    CheckAllBumon->setObjectName(QStringLiteral("CheckAllBumon"));
    CheckAllBumon->setChecked(true);
    ComboSearchKamoku = new LookupComboBox(page);
    ComboSearchKamoku->setObjectName(QStringLiteral("ComboSearchKamoku"));
    ComboSearchKamoku->setList(m_lists[Kamoku].get(), QStringLiteral("ID"),
                               QStringLiteral("kamokumei"));
    CheckAllKamoku = new QCheckBox(QStringLiteral("全て"), page);
    CheckAllKamoku->setObjectName(QStringLiteral("CheckAllKamoku"));
    CheckAllKamoku->setChecked(true);
    criteria->addWidget(new QLabel(QStringLiteral("部　　門"), page), 1, 0);
    criteria->addWidget(ComboSearchBumon, 1, 1);
    criteria->addWidget(CheckAllBumon, 1, 2);
    criteria->addWidget(new QLabel(QStringLiteral("科　　目"), page), 2, 0);
    criteria->addWidget(ComboSearchKamoku, 2, 1);
    criteria->addWidget(CheckAllKamoku, 2, 2);
    CheckIncludeDisposed = new QCheckBox(QStringLiteral("廃棄を含む"), page);
    CheckIncludeDisposed->setObjectName(QStringLiteral("CheckIncludeDisposed"));
    CheckDisposedOnly = new QCheckBox(QStringLiteral("廃棄のみ"), page);
    CheckDisposedOnly->setObjectName(QStringLiteral("CheckDisposedOnly"));
    criteria->addWidget(CheckIncludeDisposed, 3, 1);
    criteria->addWidget(CheckDisposedOnly, 3, 2);
    ButtonSearch = button(QStringLiteral("ButtonSearch"), QStringLiteral("実　行"), page);
    criteria->addWidget(ButtonSearch, 0, 3);
    EditCount = new QLineEdit(page);
    EditCount->setObjectName(QStringLiteral("EditCount"));
    EditCount->setReadOnly(true);
    criteria->addWidget(new QLabel(QStringLiteral("件数"), page), 1, 3);
    criteria->addWidget(EditCount, 1, 4);
    ButtonSearchExcel =
        button(QStringLiteral("ButtonSearchExcel"), QStringLiteral("エクセル"), page);
    criteria->addWidget(ButtonSearchExcel, 0, 4);
    column->addLayout(criteria);

    auto *sums = new QGridLayout;
    const char *const sumColumns[] = {"購入価格",     "期首簿価",   "償却額",      "期末簿価",
                                      "国補期首簿価", "国補取崩額", "国補期末簿価"};
    int i = 0;
    for (const char *c : sumColumns) {
        auto *box = new QLineEdit(page);
        box->setReadOnly(true);
        box->setAlignment(Qt::AlignRight);
        box->setObjectName(QStringLiteral("Sum_") + U(c));
        SearchSums.insert(U(c), box);
        sums->addWidget(new QLabel(U(c), page), 0, i);
        sums->addWidget(box, 1, i);
        ++i;
    }
    column->addLayout(sums);
    DBGrid4 = new TLibXGrid(page);
    DBGrid4->setObjectName(QStringLiteral("DBGrid4"));
    column->addWidget(DBGrid4, 1);

    connect(ButtonSearch, &QPushButton::clicked, this, &Tinput::ButtonSearchClick);
    connect(DBGrid4, &QAbstractItemView::doubleClicked, this, &Tinput::DBGrid4DblClick);
    connect(ButtonSearchExcel, &QPushButton::clicked, this, [this] { DBGrid4->CopyExcel(); });
    // The two disposal boxes exclude each other, though both may be unticked at once.
    connect(CheckIncludeDisposed, &QCheckBox::clicked, this, [this](bool on) {
        if (on)
            CheckDisposedOnly->setChecked(false);
    });
    connect(CheckDisposedOnly, &QCheckBox::clicked, this, [this](bool on) {
        if (on)
            CheckIncludeDisposed->setChecked(false);
    });
    connect(CheckAllBumon, &QCheckBox::toggled, this, &Tinput::searchAllChanged);
    connect(CheckAllKamoku, &QCheckBox::toggled, this, &Tinput::searchAllChanged);
    // Choosing a code unticks 全て, and searchAllChanged then keeps the combo enabled.
    connect(ComboSearchBumon, &LookupComboBox::codeChosen, this,
            [this] { CheckAllBumon->setChecked(false); });
    connect(ComboSearchKamoku, &LookupComboBox::codeChosen, this,
            [this] { CheckAllKamoku->setChecked(false); });
    // A result row typed into is written back to its asset when the grid leaves it.
    connect(&m_searchResult, &engine::Dataset::stateChanged, this, [this] {
        // m_searchEditing keeps the previous state. A write-back runs only on a change from Edit
        // to Browse.
        const bool wasEditing = m_searchEditing;
        m_searchEditing = m_searchResult.state() == engine::DatasetState::Edit;
        if (!wasEditing || m_searchResult.state() != engine::DatasetState::Browse)
            return;
        Guarded([&] {
            m_operations->writeBack(m_searchResult);
        });
    });
    return page;
}

QWidget *Tinput::buildCsvPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet4"));
    auto *column = new QVBoxLayout(page);
    auto *buttons = new QHBoxLayout;
    ButtonCsvOut = button(QStringLiteral("ButtonCsvOut"), QStringLiteral("ＣＳＶ出力"), page);
    ButtonCsvIn = button(QStringLiteral("ButtonCsvIn"), QStringLiteral("ＣＳＶ入力"), page);
    ButtonCsvOut2 = button(QStringLiteral("ButtonCsvOut2"), QStringLiteral("ＣＳＶ出力２"), page);
    for (QPushButton *b : {ButtonCsvOut, ButtonCsvIn, ButtonCsvOut2})
        buttons->addWidget(b);
    buttons->addStretch();
    column->addLayout(buttons);
    column->addWidget(
        note(QStringLiteral(
                 "【固定資産のデータをＣＳＶファイルで入力する方法】\n"
                 "１　固定資産のデータを数件入力して　”ＣＳＶ出力”　を実行する。\n"
                 "２　ＣＳＶ出力したデータをエクセルで読み込みこのフォームに合わせて、ＣＳＶデータ"
                 "を作成する。\n"
                 "３　２で作成したＣＳＶデータを　”ＣＳＶ入力”　を実行する。\n"
                 "この処理を実行する場合は、バックアップコピーを行ってから実行してください。"),
             page));
    column->addWidget(
        note(QStringLiteral("【注意】\n2009年1月2日より、CSVフォームを変更しましたので必ず既存のデ"
                            "ータをCSV\n出力して列項目を確認してください。"),
             page));
    column->addWidget(note(QStringLiteral("【注意】\n2009/1/"
                                          "29新規作成\nCSV出力２ではより多くの情報が取り出せます。"
                                          "\nCSV出力２で出力したものではCSV入力出来ません。"),
                           page));
    column->addStretch();
    // ＣＳＶ出力 writes the daicyoA table, and ＣＳＶ出力２ writes the joined query through the same handler.
    connect(ButtonCsvOut, &QPushButton::clicked, this, [this] { ButtonCsvOutClick(false); });
    connect(ButtonCsvOut2, &QPushButton::clicked, this, [this] { ButtonCsvOutClick(true); });
    connect(ButtonCsvIn, &QPushButton::clicked, this, &Tinput::ButtonCsvInClick);
    return page;
}

// ---------------------------------------------------------------- opening and closing

void Tinput::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormActivate();
}

void Tinput::FormActivate()
{
    if (m_activated)
        return;
    m_activated = true;
    // The fiscal year from AppOptions gives both the window title and the figures tab's text, as
    // the year followed by 年度.
    const QString year = QStringLiteral("%1年度").arg(AppOptions().FiscalYear);
    setWindowTitle(year);
    PageControl3->setTabText(0, year);
    // Guarded stops at the first step that fails. The form then stays up with nothing bound and
    // m_activated already set, so the opening is not tried again.
    if (!Guarded([&] {
        m_operations->open();
        for (auto &list : m_lists)
            list->open();
        m_captions = AssetEntryCaptions::read(m_baseDatabase);
    })) {
        return;
    }
    LabelPM2->setText(m_captions.straightLineBasis);
    LabelPM1->setText(m_captions.residualMethod);
    LabelPM4->setText(m_captions.rounding);
    LabelPM3->setText(m_captions.subsidyResidual);

    // Formats must go onto the fields of the tables that have just opened.
    applyFormats();
    engine::Table &a = m_operations->assets();
    engine::Table &y = m_operations->yearRows();
    using C = DatasetModel::Column;
    DBGrid1->setDataset(
        y, {C(QStringLiteral("Nendo"), QStringLiteral("年度"), true, 48),
            C(QStringLiteral("F1"), QStringLiteral("*"), false, 24),
            C(QStringLiteral("期首残高"), QString(), true, 90),
            C(QStringLiteral("期末残高"), QString(), true, 90),
            C(QStringLiteral("当年償却額"), QString(), true, 90),
            C(QStringLiteral("変更償却額"), QStringLiteral("償却額変更"), false, 90),
            C(QStringLiteral("一部除却額"), QStringLiteral("一部除却額(期首分)"), true, 90),
            C(QStringLiteral("除却後購入価格B"), QString(), true, 100)});
    DBGrid1->setFrozenColumns(1);
    DBGrid2->setDataset(y, {C(QStringLiteral("Nendo"), QStringLiteral("年度"), true, 48),
                            C(QStringLiteral("F1"), QStringLiteral("*"), false, 24),
                            C(QStringLiteral("国補期首残高"), QString(), true, 90),
                            C(QStringLiteral("国補期末残高"), QString(), true, 90),
                            C(QStringLiteral("国補当年取崩額"), QString(), true, 90),
                            C(QStringLiteral("kin3"), QStringLiteral("取崩額の変更"), false, 90),
                            C(QStringLiteral("一部除却額国"), QString(), false, 90),
                            C(QStringLiteral("除却後購入価格B国"), QString(), false, 100),
                            C(QStringLiteral("国補期首調整２３"), QString(), true, 100)});
    DBGrid3->setDataset(a, listColumns());
    DBGrid3->setFrozenColumns(2);
    // Page 0 is shown first, so the list starts suspended; the page-change handler resumes it on
    // page 1.
    DBGrid3->datasetModel()->setUpdatesSuspended(true);
    ComboSearchBumon->reload();
    ComboSearchKamoku->reload();
    for (LookupComboBox *combo : m_lookups)
        combo->reload();

    // Connected only after the grids are bound, so opening and binding raise no redraws here. The
    // destructor disconnects these signals before the tables go.
    connect(&a, &engine::Dataset::currentChanged, this, &Tinput::assetMoved);
    connect(&a, &engine::Dataset::stateChanged, this, &Tinput::assetMoved);
    connect(&y, &engine::Dataset::rowsChanged, this, &Tinput::refreshChart);
    connect(&y, &engine::Dataset::currentChanged, this, &Tinput::refreshChart);

    FiguresPanel->setCurrentIndex(0);
    // -2 matches no real key: a closed table gives -1, inserting gives -3, and any other state
    // gives recNo. The next assetMoved therefore redraws fully.
    m_shownRow = -2;
    assetMoved();
    // An empty register leaves the entry fields disabled until 新規追加 or 複写 enables them.
    GroupRight->setEnabled(!a.isEmpty());
    if (QWidget *first = control(EntryField::Id))
        first->setFocus();
}

void Tinput::applyFormats()
{
    // Fields are made anew each time the tables open, so their formats are set again.
    engine::Table &a = m_operations->assets();
    if (!a.active())
        return;
    for (const QString &amount : AssetLayouts::amountFields()) {
        if (engine::Field *f = a.findField(amount))
            f->setDisplayFormat(QStringLiteral("#,#"));
    }
    a.fieldByName(QStringLiteral("償却率")).setDisplayFormat(QStringLiteral("0.##0"));
    engine::Table &y = m_operations->yearRows();
    // Every money field of the year rows gets #,0, and the two partial-disposal fields are then
    // switched to #,#.
    for (int i = 0; i < y.fieldCount(); ++i) {
        if (y.field(i).dataType() == engine::FieldType::Money)
            y.field(i).setDisplayFormat(QStringLiteral("#,0"));
    }
    y.fieldByName(QStringLiteral("一部除却額")).setDisplayFormat(QStringLiteral("#,#"));
    y.fieldByName(QStringLiteral("一部除却額国")).setDisplayFormat(QStringLiteral("#,#"));
}

bool Tinput::pendingChange() const
{
    // Any edit still holding typed text counts as pending, and so does an asset row in Edit or
    // Insert or a year row in Edit.
    for (const BoundEdit *e : m_edits) {
        if (e->typing())
            return true;
    }
    const engine::Table &a = m_operations->assets();
    return a.state() == engine::DatasetState::Edit || a.state() == engine::DatasetState::Insert ||
           m_operations->yearRows().state() == engine::DatasetState::Edit;
}

void Tinput::discardTyping()
{
    for (BoundEdit *e : m_edits)
        e->discard();
}

void Tinput::reject()
{
    // Escape and any other reject go through close, so closeEvent can ask about unsaved changes.
    close();
}

void Tinput::closeEvent(QCloseEvent *event)
{
    // The question is asked only after the form has opened, while the asset table is open and
    // something is pending.
    if (m_activated && m_operations->assets().active() && pendingChange()) {
        // Nothing typed goes away unasked.
        const DialogButton answer = MessageDlg(
            QStringLiteral("入力中のデータが登録されていません。保存しますか？"),
            DialogKind::Confirmation, {DialogButton::Yes, DialogButton::No, DialogButton::Cancel});
        if (answer == DialogButton::Yes) {
            if (!saveTyping()) {
                event->ignore();
                return;
            }
            if (!Guarded([&] {
                // A new asset not yet registered is kept too.
                if (m_operations->assets().state() == engine::DatasetState::Insert)
                    m_operations->assets().post();
            })) { // a number already taken: the window stays open
                event->ignore();
                return;
            }
        } else if (answer == DialogButton::No) {
            discardTyping();
            // Errors from cancel are swallowed, so the window still closes after No.
            try {
                m_operations->yearRows().cancel();
                m_operations->assets().cancel();
            } catch (const std::exception &) {
            }
        } else {
            event->ignore();
            return;
        }
    }
    // The grids drop their models before the tables close beneath them.
    for (TLibXGrid *grid : {DBGrid1, DBGrid2, DBGrid3, DBGrid4})
        grid->setModel(nullptr);
    m_searchResult.close();
    m_operations->close();
    for (auto &list : m_lists)
        list->close();
    event->accept();
}

// ---------------------------------------------------------------- showing an asset

void Tinput::assetMoved()
{
    if (m_showing)
        return;
    const engine::Table &a = m_operations->assets();
    // The key is -1 for a closed table, -3 while inserting, and recNo otherwise. Moving from
    // record 4 to record 5 changes the key and redraws everything, while a state change on record
    // 5 only refreshes the edits.
    const int row = !a.active() ? -1 : a.state() == engine::DatasetState::Insert ? -3 : a.recNo();
    if (row != m_shownRow) {
        m_shownRow = row;
        showAsset();
    } else {
        refreshEdits();
    }
}

void Tinput::showAsset()
{
    // While m_showing is set, assetMoved returns at once, so signals raised while the operations
    // load the asset do not start a nested redraw.
    m_showing = true;
    engine::Table &a = m_operations->assets();
    Guarded([&] {
        if (a.active())
            LabelPosition->setText(m_operations->showAsset());
    });
    const bool hasRow = a.active() && (!a.isEmpty() || a.state() == engine::DatasetState::Insert);
    // Index -1 clears the method radio groups when there is no row to show.
    RadioGroup1->setItemIndex(hasRow ? a.fieldByName(QStringLiteral("houhou_ID")).asInteger() : -1);
    RadioGroup2->setItemIndex(hasRow ? a.fieldByName(QStringLiteral("houhou2_ID")).asInteger()
                                     : -1);
    // The hold ends before the edits and panels refresh. Each edit then drops any typing left over
    // from the previously shown asset.
    m_showing = false;
    for (BoundEdit *e : m_edits)
        e->discard(false);
    refreshEdits();
    refreshFigures();
    applyVisibility();
    applyMode();
    refreshChart();
}

void Tinput::refreshChart()
{
    // Coalesced: a move reloads the year rows and moves their cursor several times.
    if (m_chartPending)
        return;
    // The first call queues one chart redraw to run when control returns to the event loop, and
    // calls made before then are absorbed. The redraw reads the year rows as they stand when it
    // runs.
    m_chartPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_chartPending = false;
            Chart1->showYears(m_operations->yearRows());
        },
        Qt::QueuedConnection);
}

void Tinput::refreshEdits()
{
    for (BoundEdit *e : m_edits)
        e->refresh();
    const engine::Table &a = m_operations->assets();
    const bool hasRow = a.active() && (!a.isEmpty() || a.state() == engine::DatasetState::Insert);
    // Each combo shows the asset's value of its code field, or no code when there is no row.
    for (auto it = m_lookups.cbegin(); it != m_lookups.cend(); ++it)
        it.value()->setCode(hasRow ? a.fieldByName(it.key()).value() : QVariant());
    GroupReturn->refresh();
}

void Tinput::refreshFigures()
{
    const engine::Table &a = m_operations->assets();
    const bool hasRow = a.active() && (!a.isEmpty() || a.state() == engine::DatasetState::Insert);
    for (auto it = m_figures.cbegin(); it != m_figures.cend(); ++it)
        it.value()->setText(hasRow ? a.fieldByName(it.key()).displayText() : QString());
}

void Tinput::applyVisibility()
{
    const BoundEdit *residual = edit(QStringLiteral("残率"));
    // The panels depend on the method index, the residual text as typed, and the partial-disposal
    // caption read when the form opened.
    const AssetEntryPanels shown = AssetEntryVisibility::panels(
        RadioGroup1->itemIndex(), residual->text(), m_captions.partialDisposal);
    PanelResidual->setVisible(shown.residual);
    PanelMemorandum->setVisible(shown.memorandum);
    PanelPartial->setVisible(shown.partialDisposal);
}

void Tinput::applyMode()
{
    const bool browse = m_session->browseControlsShown();
    LabelMode->setVisible(m_session->modeCaptionShown());
    Button8->setVisible(browse);
    Panel1->setVisible(browse);
    Panel2->setVisible(browse);
    DBNavigator1->setEnabled(browse);
    BitBtn3->setEnabled(browse);
    // The protection group is set back to the session's value on every mode redraw, overriding any
    // click that was not sent.
    RadioGroup5->setItemIndex(m_session->protection());
}

// ---------------------------------------------------------------- keyboard flow

std::optional<EntryField> Tinput::flowFieldOf(QObject *watched) const
{
    // Reverse lookup in m_flow: returns the field whose control is watched, or none when the
    // object is not part of the flow.
    for (auto it = m_flow.cbegin(); it != m_flow.cend(); ++it) {
        if (it.value() == watched)
            return it.key();
    }
    return std::nullopt;
}

EntryFlowState Tinput::flowState() const
{
    EntryFlowState state;
    state.method = RadioGroup1->itemIndex();
    state.residualText = edit(QStringLiteral("残率"))->text();
    // isVisibleTo(this) reports whether the form shows the panel, regardless of whether the dialog
    // itself is on screen.
    state.residualShown = PanelResidual->isVisibleTo(this);
    state.memorandumShown = PanelMemorandum->isVisibleTo(this);
    return state;
}

bool Tinput::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn && m_dropOnEnter.contains(watched)) {
        // The department and classification lists open as soon as they are entered.
        auto *combo = static_cast<QComboBox *>(watched);
        // Queued so the popup opens after the focus change has finished.
        QMetaObject::invokeMethod(combo, &QComboBox::showPopup, Qt::QueuedConnection);
    }
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    const std::optional<EntryField> from = flowFieldOf(watched);
    if (!from)
        return QDialog::eventFilter(watched, event);
    // Combo boxes keep Up and Down for choosing an item; from a combo, only Enter moves along the
    // flow.
    const bool isList = qobject_cast<QComboBox *>(static_cast<QWidget *>(watched)) != nullptr;
    EntryKey entryKey;
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        entryKey = EntryKey::Enter;
        break;
    case Qt::Key_Down:
        entryKey = EntryKey::Down;
        break;
    case Qt::Key_Up:
        entryKey = EntryKey::Up;
        break;
    default:
        return QDialog::eventFilter(watched, event);
    }
    if (isList && entryKey != EntryKey::Enter)
        return QDialog::eventFilter(watched, event); // the arrows choose in a list
    const EntryFlowState state = flowState();
    // Up and Down in the residual rate read the text as typed, so write it first.
    if (const std::optional<EntryField> target = AssetEntryFlow::target(*from, entryKey, state)) {
        QWidget *to = control(*target);
        // A hidden or disabled target is not focused. The key is still consumed, so the focus
        // stays where it was.
        if (to && to->isVisibleTo(this) && to->isEnabled())
            to->setFocus(entryKey == EntryKey::Up ? Qt::BacktabFocusReason : Qt::TabFocusReason);
    }
    return true; // the key itself (and the Enter character) goes no further
}

// ---------------------------------------------------------------- handlers

bool Tinput::commitTyping()
{
    // A grid cell still open for typing hands its text to the row when its
    // editor loses the focus.
    if (QWidget *focus = QApplication::focusWidget()) {
        // Clearing the focus closes a cell editor inside one of these grids. DBGrid4 is not in the
        // list; its rows are written back through the search result's state change.
        for (TLibXGrid *grid : {DBGrid1, DBGrid2, DBGrid3}) {
            if (focus != grid && grid->isAncestorOf(focus))
                focus->clearFocus();
        }
    }
    for (BoundEdit *e : m_edits) {
        // Stops at the first edit that refuses its text, leaving the later edits uncommitted.
        if (!e->commit())
            return false;
    }
    if (!Guarded([&] {
        engine::Table &y = m_operations->yearRows();
        // checkBrowseMode brings the year rows back to browse. If it throws, the typing counts as
        // refused.
        if (y.active())
            y.checkBrowseMode();
    })) {
        return false;
    }
    return true;
}

bool Tinput::saveTyping()
{
    if (!commitTyping())
        return false;
    if (!Guarded([&] {
        engine::Table &a = m_operations->assets();
        // Only an asset in Edit is posted here. A new row in Insert is left to 計算＆登録 or to the
        // question asked on close.
        if (a.active() && a.state() == engine::DatasetState::Edit)
            a.post();
    })) {
        return false;
    }
    return true;
}

void Tinput::NavigatorClick(int button)
{
    engine::Table &a = m_operations->assets();
    if (!a.active())
        return;
    // The four move buttons save first; the edit button, 4, does not.
    if (button < 4 && !saveTyping())
        return;
    Guarded([&] {
        switch (button) {
        case 0:
            a.first();
            break;
        case 1:
            a.prior();
            break;
        case 2:
            a.next();
            break;
        case 3:
            a.last();
            break;
        default:
            // The edit button only puts a non-empty, browsing row into edit.
            if (!a.isEmpty() && a.state() == engine::DatasetState::Browse)
                a.edit();
        }
    });
    applyMode();
}

void Tinput::Button4Click()
{
    // The typed values go into the row; Register checks them before saving it.
    if (!commitTyping())
        return;
    engine::Table &a = m_operations->assets();
    // Registering needs an asset row: there is none when the table is closed, or when it is empty
    // and not inserting.
    if (!a.active() || (a.isEmpty() && a.state() != engine::DatasetState::Insert))
        return;
    // The protection choice and the two change amounts reach the session before registerAsset
    // runs.
    m_session->setProtection(RadioGroup5->itemIndex());
    m_session->setBookValueChange(LibEdit1->ExitText());
    m_session->setSubsidyValueChange(LibEdit2->ExitText());
    Guarded([&] {
        // HeldBack keeps assetMoved from redrawing while registerAsset moves the tables; the
        // single redraw comes after the block.
        const HeldBack held(m_showing);
        const AssetOperations::RegisterResult result =
            m_session->registerAsset(RadioGroup1->itemIndex(), RadioGroup2->itemIndex());
        if (result == AssetOperations::RegisterResult::Calculated) {
            // The change boxes are cleared only when the result is Calculated; any other result
            // leaves their amounts for another try.
            LibEdit1->clear();
            LibEdit2->clear();
        }
    }); // the row stays in editing
    applyFormats();
    // Setting m_shownRow to -2 makes assetMoved redraw fully even when the record number did not
    // change.
    m_shownRow = -2;
    assetMoved();
}

void Tinput::Button5Click()
{
    Guarded([&] {
        const HeldBack held(m_showing);
        // Typing is dropped rather than saved before a delete. In browse mode, an asset being
        // edited has that edit cancelled before deleteAsset runs.
        discardTyping();
        if (m_operations->mode() == AssetOperations::Mode::Browse &&
            m_operations->assets().state() == engine::DatasetState::Edit)
            m_operations->assets().cancel();
        m_operations->deleteAsset();
    });
    m_shownRow = -2;
    assetMoved();
    GroupRight->setEnabled(!m_operations->assets().isEmpty());
}

void Tinput::BitBtn3Click()
{
    startEntry(&AssetOperations::newAsset);
}

void Tinput::Button8Click()
{
    startEntry(&AssetOperations::copyAsset);
}

// 新規追加 and 複写: the typed change is kept first, then the new row is shown
// with the focus in 品名.
void Tinput::startEntry(void (AssetOperations::*start)())
{
    // Pending typing is saved first, and a refusal starts no new entry.
    if (!saveTyping())
        return;
    if (!Guarded([&] {
        const HeldBack held(m_showing);
        ((*m_operations).*start)();
    })) {
        return;
    }
    GroupRight->setEnabled(true);
    m_shownRow = -2;
    assetMoved();
    // The focus goes to 品名, so typing starts with the name.
    control(EntryField::Name)->setFocus();
}

void Tinput::Edit1Enter()
{
    bool ok = false;
    // Only a whole number jumps. A box holding 12 with spaces around it jumps to 12 after
    // trimming, while 12a or an empty box does nothing.
    const int id = Edit1->text().trimmed().toInt(&ok);
    if (!ok || !saveTyping())
        return;
    Guarded([&] {
        // jump moves the asset table, and its currentChanged signal redraws the screen.
        m_operations->jump(id);
    });
}

void Tinput::RadioGroup1Click()
{
    applyVisibility();
}

void Tinput::RadioGroup3Click()
{
    if (!saveTyping())
        return;
    Guarded([&] {
        m_operations->setListChoice(RadioGroup3->itemIndex());
    });
    // The chart is redrawn from the year rows once the new choice has been sent.
    refreshChart();
}

// Connected to tabBarClicked, which fires before currentChanged, so m_page still holds the page
// being left. The switch back is queued so it lands after the tab bar finishes the change it
// started.
void Tinput::pageChanging(int page)
{
    // Leaving the entry page writes what is being typed; a refusal keeps the page.
    if (m_page == 0 && page != 0 && !saveTyping())
        QMetaObject::invokeMethod(
            this, [this] { PageControl1->setCurrentIndex(0); }, Qt::QueuedConnection);
}

void Tinput::searchAllChanged()
{
    ComboSearchBumon->setEnabled(!CheckAllBumon->isChecked());
    ComboSearchKamoku->setEnabled(!CheckAllKamoku->isChecked());
}

void Tinput::ButtonSearchClick()
{
    if (!saveTyping())
        return;
    AssetOperations::SearchCriteria criteria;
    // With 全て unticked, the chosen code is converted to int, and a combo with no code gives 0.
    if (!CheckAllBumon->isChecked())
        criteria.bumon = ComboSearchBumon->code().toInt();
    if (!CheckAllKamoku->isChecked())
        criteria.kamoku = ComboSearchKamoku->code().toInt();
    criteria.includeDisposed = CheckIncludeDisposed->isChecked();
    criteria.disposedOnly = CheckDisposedOnly->isChecked();
    criteria.name = EditSearchName->text();
    Guarded([&] {
        // The grid drops its model before search refills m_searchResult under it.
        DBGrid4->setModel(nullptr);
        const AssetOperations::SearchSums sums = m_operations->search(criteria, m_searchResult);
        for (const QString &amount : AssetLayouts::amountFields()) {
            if (engine::Field *f = m_searchResult.findField(amount))
                f->setDisplayFormat(QStringLiteral("#,#"));
        }
        DBGrid4->setDataset(m_searchResult, listColumns());
        DBGrid4->setFrozenColumns(2);
        EditCount->setText(QString::number(m_searchResult.recordCount()));
        const QString amount = QStringLiteral("#,0");
        // Each sum goes, formatted with #,0, into the box that buildSearchPage made for the same
        // column. SearchSums.value returns null for a name missing from sumColumns, so these keys
        // must match that table.
        SearchSums.value(QStringLiteral("購入価格"))->setText(FormatNumber(amount, sums.price));
        SearchSums.value(QStringLiteral("期首簿価"))
            ->setText(FormatNumber(amount, sums.openingBook));
        SearchSums.value(QStringLiteral("償却額"))
            ->setText(FormatNumber(amount, sums.depreciation));
        SearchSums.value(QStringLiteral("期末簿価"))
            ->setText(FormatNumber(amount, sums.closingBook));
        SearchSums.value(QStringLiteral("国補期首簿価"))
            ->setText(FormatNumber(amount, sums.subsidyOpening));
        SearchSums.value(QStringLiteral("国補取崩額"))
            ->setText(FormatNumber(amount, sums.subsidyDrawdown));
        SearchSums.value(QStringLiteral("国補期末簿価"))
            ->setText(FormatNumber(amount, sums.subsidyClosing));
    });
}

void Tinput::DBGrid4DblClick()
{
    if (!m_searchResult.active() || m_searchResult.isEmpty())
        return;
    bool found = false;
    Guarded([&] {
        // A result row still being typed into is finished first, which may write it back through
        // the stateChanged handler, before its ID is read.
        m_searchResult.checkBrowseMode();
        const int id = m_searchResult.fieldByName(QStringLiteral("ID")).asInteger();
        if (!saveTyping())
            return;
        // findKey moves the asset table to that ID. The entry page is shown only when the save and
        // the move both completed.
        m_operations->assets().findKey({id});
        found = true;
    });
    if (found)
        PageControl1->setCurrentIndex(0);
}

void Tinput::ButtonCsvOutClick(bool joined)
{
    if (!saveTyping())
        return;
    // Cancelling the file dialog gives an empty path, and nothing is written.
    const QString path = CurrentDialogs().chooseSaveFile(joined ? QStringLiteral("ＣＳＶ出力２")
                                                                : QStringLiteral("ＣＳＶ出力"),
                                                         QString(), QStringLiteral("CSV|*.CSV"));
    if (path.isEmpty())
        return;
    Guarded([&] {
        if (joined) {
            engine::Query query;
            query.setDatabaseName(m_database);
            query.setSql(AssetLayouts::joinedSql());
            // The joined export reads a query over m_database, with its columns listed by
            // AssetLayouts::joinedFields.
            DatasetCsvExport::write(query, path, AssetLayouts::joinedFields());
        } else {
            // Each export uses a fresh Table or Query on m_database, separate from the asset table
            // the form shows.
            engine::Table table;
            table.setDatabaseName(m_database);
            table.setTableName(QStringLiteral("daicyoA"));
            DatasetCsvExport::write(table, path, AssetLayouts::exportFields());
        }
    });
}

void Tinput::ButtonCsvInClick()
{
    if (!saveTyping())
        return;
    const QString path = CurrentDialogs().chooseOpenFile(QStringLiteral("ＣＳＶ入力"), QString(),
                                                         QStringLiteral("CSV|*.CSV"));
    if (path.isEmpty())
        return;
    if (!Guarded([&] {
        const HeldBack held(m_showing);
        // HeldBack suppresses redraws during the import. If the import fails and leaves the asset
        // table closed, the table is reopened.
        m_operations->importCsv(path);
    })) {
        if (!m_operations->assets().active())
            m_operations->open();
    }
    // After success or failure alike, the formats are set again and a full redraw is forced,
    // because the import may have changed the row under the same record number.
    applyFormats();
    m_shownRow = -2;
    assetMoved();
    GroupRight->setEnabled(!m_operations->assets().isEmpty());
}

} // namespace qpn
