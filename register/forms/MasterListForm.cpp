/*
 * Base dialog for the master-list forms. The constructor lays out a top row holding a
 * RecordNavigator and a button that closes the dialog, above m_body, where subclasses place their
 * grids. A subclass calls addGrid once per table in its constructor, and each call records a Page
 * that pairs an owned engine::Table with its grid and columns. Nothing opens until the first show,
 * when FormActivate opens every table, binds each grid and points the navigator at the first page.
 * Closing runs FormClose, which posts or cancels each grid's pending row before closing the
 * tables, and it keeps the dialog open when a post fails.
 */
#include "register/forms/MasterListForm.h"

#include "engine/EngineError.h"
#include "lib/Dialogs.h"
#include "register/MasterGridKeys.h"
#include "lib/ShowFailure.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QVBoxLayout>

namespace qpn {

MasterListForm::MasterListForm(const QString &caption, const QString &database, QWidget *parent)
    : QDialog(parent)
    , m_database(database)
{
    setWindowTitle(caption);
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    DBNavigator1 = new RecordNavigator(this);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    BitBtn1 = new QPushButton(QStringLiteral("閉じる"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    top->addWidget(DBNavigator1);
    top->addStretch();
    top->addWidget(BitBtn1);
    layout->addLayout(top);
    m_body = new QVBoxLayout;
    layout->addLayout(m_body, 1);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::close);
    resize(560, 420);
}

MasterListForm::~MasterListForm()
{
    // The grids are children of the dialog, so they outlive the tables in m_pages. Detaching their
    // models first stops a grid from holding a model over a table that has already been destroyed.
    for (auto &page : m_pages)
        page.grid->setModel(nullptr);
}

TLibXGrid *MasterListForm::addGrid(const QString &objectName, const QString &tableName,
                                   const QList<DatasetModel::Column> &columns, QWidget *parent)
{
    // A subclass may pass a tab widget as the parent; otherwise the dialog owns the grid. The
    // table is created closed and opens only in FormActivate, so its columns can still change
    // through setPageColumns until the first show.
    auto *grid = new TLibXGrid(parent ? parent : this);
    grid->setObjectName(objectName);
    grid->setFocusPolicy(Qt::ClickFocus); // not in the tab order
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // Enter in any grid goes to DBGrid1KeyPress with that grid, so each grid moves its own cursor.
    connect(grid, &TLibXGrid::enterPressed, this, [this, grid] { DBGrid1KeyPress(grid); });
    auto table = std::make_unique<engine::Table>();
    table->setDatabaseName(m_database);
    table->setTableName(tableName);
    // The push order sets the index that table(), grid() and setPageColumns use: the first addGrid
    // call is index 0.
    m_pages.push_back(Page{std::move(table), grid, columns});
    return grid;
}

void MasterListForm::setPageColumns(int index, const QList<DatasetModel::Column> &columns)
{
    // at() throws std::out_of_range for an index past the pages added so far. The columns are read
    // once, in FormActivate, so a change only counts before the first show.
    m_pages.at(static_cast<size_t>(index)).columns = columns;
}

void MasterListForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormActivate();
}

void MasterListForm::FormActivate()
{
    // The flag is set before anything opens, so the opening runs once per form. After a failure is
    // reported, a later show does not try again.
    if (m_activated)
        return;
    m_activated = true;
    try {
        // Every table opens before any grid is bound. A lookup column that points at another
        // page's table, as in TBumon, therefore finds that table already open.
        for (auto &page : m_pages)
            page.table->open();
        for (auto &page : m_pages)
            page.grid->setDataset(*page.table, page.columns);
    } catch (const Error &error) {
        ShowFailure(error);
        return;
    }
    // The navigator starts on page 0; forms with several pages retarget it themselves.
    if (!m_pages.empty())
        DBNavigator1->setDataset(m_pages.front().table.get(), m_pages.front().grid->datasetModel());
}

bool MasterListForm::FormClose()
{
    for (auto &page : m_pages) {
        // A page whose table never opened, or whose grid has no model, has nothing pending and is
        // skipped.
        if (!page.table->active() || !page.grid->datasetModel())
            continue;
        try {
            page.grid->datasetModel()->postOrCancel();
        } catch (const Error &error) {
            ShowFailure(error);
            // The loop stops at the first page whose post fails and leaves every table open, so
            // the user can correct that row.
            return false;
        }
    }
    // The tables close only after every page has posted or cancelled its row.
    for (auto &page : m_pages)
        page.table->close();
    return true;
}

void MasterListForm::closeEvent(QCloseEvent *event)
{
    if (FormClose())
        event->accept();
    else
        event->ignore();
}

void MasterListForm::DBGrid1KeyPress(TLibXGrid *grid)
{
    DatasetModel *model = grid->datasetModel();
    const QModelIndex at = grid->currentIndex();
    if (!model || !at.isValid())
        return;
    // MasterEnterTarget picks the next cell from the current cell and the model's size; the grid's
    // cursor then moves to that cell.
    const GridCell target = MasterEnterTarget({at.row(), at.column()}, model->columnCount(), model->rowCount());
    grid->setCurrentIndex(model->index(target.row, target.column));
}

} // namespace qpn
