/*
 * Tool-button bar with one button per Button value, whose texts come from the Texts table in enum
 * order. A click goes through press, which asks for confirmation before Delete and runs act's
 * matching dataset call. press shows any engine error and emits clicked only on success. refresh
 * recomputes which buttons are enabled whenever the dataset's state, current row or rows change.
 */
#include "platform/forms/RecordNavigator.h"

#include "engine/Dataset.h"
#include "engine/EngineError.h"
#include "lib/Dialogs.h"
#include "platform/forms/DatasetModel.h"
#include "lib/ShowFailure.h"

#include <QHBoxLayout>
#include <QToolButton>

#include <exception>

namespace qpn {

namespace {

// Button text, tooltip and objectName for one button.
struct ButtonText
{
    const char16_t *glyph;
    const char16_t *hint;
    const char *name;
};

// The order must match the Button enum, because the constructor pairs entry i with
// static_cast<Button>(i).
constexpr ButtonText Texts[RecordNavigator::ButtonCount] = {
    {u"|◀", u"先頭レコード", "First"},    {u"◀", u"前レコード", "Prior"},
    {u"▶", u"次レコード", "Next"},        {u"▶|", u"最終レコード", "Last"},
    {u"＋", u"レコードの挿入", "Insert"}, {u"－", u"レコードの削除", "Delete"},
    {u"▲", u"レコードの編集", "Edit"},    {u"✓", u"編集の確定", "Post"},
    {u"✕", u"編集のキャンセル", "Cancel"},
};

} // namespace

RecordNavigator::RecordNavigator(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (int i = 0; i < ButtonCount; ++i) {
        auto *button = new QToolButton(this);
        button->setText(QString::fromUtf16(Texts[i].glyph));
        button->setToolTip(QString::fromUtf16(Texts[i].hint));
        button->setObjectName(QString::fromLatin1(Texts[i].name));
        // The buttons never take keyboard focus.
        button->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(button);
        m_buttons[static_cast<size_t>(i)] = button;
        const auto which = static_cast<Button>(i);
        connect(button, &QToolButton::clicked, this, [this, which] { press(which); });
    }
    // With no dataset every condition in refresh is false, so all buttons start disabled.
    refresh();
}

void RecordNavigator::setDataset(engine::Dataset *dataset, DatasetModel *model)
{
    // Drops the old dataset's connections, so only the current dataset's signals trigger refresh.
    for (const auto &connection : m_connections)
        disconnect(connection);
    m_connections.clear();
    m_dataset = dataset;
    m_model = model;
    if (dataset) {
        m_connections << connect(dataset, &engine::Dataset::stateChanged, this, &RecordNavigator::refresh)
                      << connect(dataset, &engine::Dataset::currentChanged, this, &RecordNavigator::refresh)
                      << connect(dataset, &engine::Dataset::rowsChanged, this, &RecordNavigator::refresh);
    }
    refresh();
}

bool RecordNavigator::press(Button which)
{
    // A missing or closed dataset answers false without acting.
    if (!m_dataset || !m_dataset->active())
        return false;
    try {
        // Declining the confirmation answers false and deletes nothing.
        if (which == Button::Delete
            && MessageDlg(QStringLiteral("レコードを削除してもよいですか？"), DialogKind::Confirmation,
                          {DialogButton::Ok, DialogButton::Cancel})
                   != DialogButton::Ok)
            return false;
        act(which);
    } catch (const std::exception &) {
        ShowCurrentFailure();
        return false;
    }
    emit clicked(which);
    return true;
}

void RecordNavigator::act(Button which)
{
    engine::Dataset &d = *m_dataset;
    switch (which) {
    case Button::First: d.first(); break;
    case Button::Prior: d.prior(); break;
    case Button::Next: d.next(); break;
    case Button::Last: d.last(); break;
    case Button::Insert: d.insert(); break;
    case Button::Delete: d.remove(); break;
    case Button::Edit: d.edit(); break;
    case Button::Post: d.post(); break;
    case Button::Cancel: d.cancel(); break;
    }
}

void RecordNavigator::refresh()
{
    const bool active = m_dataset && m_dataset->active();
    const auto state = active ? m_dataset->state() : engine::DatasetState::Inactive;
    const bool editing = state == engine::DatasetState::Edit || state == engine::DatasetState::Insert;
    const bool browsing = state == engine::DatasetState::Browse;
    const bool empty = !active || m_dataset->isEmpty();
    // recNo is 1-based, and the edge checks apply only while browsing. With 5 rows at recNo 5,
    // First and Prior are enabled while Next and Last are not. During edit or insert the move
    // buttons stay enabled unless the dataset is empty.
    const bool atFirst = empty || (browsing && m_dataset->recNo() <= 1);
    const bool atLast = empty || (browsing && m_dataset->recNo() >= m_dataset->recordCount());
    button(Button::First)->setEnabled(active && !atFirst);
    button(Button::Prior)->setEnabled(active && !atFirst);
    button(Button::Next)->setEnabled(active && !atLast);
    button(Button::Last)->setEnabled(active && !atLast);
    // Insert is offered only while browsing; Delete is offered in any active, non-empty state,
    // editing included.
    button(Button::Insert)->setEnabled(browsing);
    button(Button::Delete)->setEnabled(active && !empty);
    button(Button::Edit)->setEnabled(browsing && !empty);
    button(Button::Post)->setEnabled(editing);
    button(Button::Cancel)->setEnabled(editing);
}

} // namespace qpn
