/*
 * Builds the asset-return group from columns of the asset table: three code combo boxes, a check
 * box and three BoundEdits. The combos and the check box write to the row as soon as the user
 * acts, through write(), which starts an edit of a browsing row and then refreshes. The BoundEdits
 * are only created here; the window commits them through edits(). refresh() sets the combos and
 * the check box from the current row, with their signals blocked.
 */
#include "register/forms/DepreciableReturnFields.h"

#include "engine/Field.h"
#include "engine/Table.h"
#include "lib/ShowFailure.h"
#include "register/forms/BoundEdit.h"
#include "reports/DepreciableSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>

namespace qpn {

namespace {

// These column names serve both for writes and for the lookups in refresh().
const QString KindField = QStringLiteral("償却資産種類");
const QString NonTaxableField = QStringLiteral("非課税");

} // namespace

DepreciableReturnFields::DepreciableReturnFields(engine::Table &assets, QWidget *parent)
    : QGroupBox(QStringLiteral("償却資産申告"), parent), m_assets(assets)
{
    setObjectName(QStringLiteral("GroupDepreciableReturn"));
    ComboKind = codeChoice(QStringLiteral("ComboKind"), KindField, QStringLiteral("（科目の種類）"),
                           DepreciableSettings::Kinds());
    ComboIncrease = codeChoice(QStringLiteral("ComboIncrease"), QStringLiteral("増加事由"),
                               QStringLiteral("（1 新品取得）"), DepreciableSettings::IncreaseReasons());
    ComboDecrease = codeChoice(QStringLiteral("ComboDecrease"), QStringLiteral("減少事由"),
                               QStringLiteral("（4 その他）"), DepreciableSettings::DecreaseReasons());
    CheckNonTaxable = new QCheckBox(QStringLiteral("非課税"), this);
    CheckNonTaxable->setObjectName(QStringLiteral("CheckNonTaxable"));
    // With ClickFocus, these controls take focus only from a click, so Tab passes them by; the
    // same holds for every combo and edit made below.
    CheckNonTaxable->setFocusPolicy(Qt::ClickFocus);
    connect(CheckNonTaxable, &QCheckBox::clicked, this,
            [this](bool checked) { write(NonTaxableField, checked ? QVariant(true) : QVariant()); });
    EditGround = boundEdit(QStringLiteral("非課税根拠"), QStringLiteral("非課税の根拠"));
    EditGround->setAttribute(Qt::WA_InputMethodEnabled, true);
    EditGround->setPlaceholderText(QStringLiteral("地方税法第348条第2項第10号の7"));
    EditRateNumerator = boundEdit(QStringLiteral("特例率分子"), QStringLiteral("特例率（分子）"));
    EditRateDenominator = boundEdit(QStringLiteral("特例率分母"), QStringLiteral("特例率（分母）"));
    // The two parts of the rate share one row as narrow, right-aligned boxes.
    for (BoundEdit *edit : {EditRateNumerator, EditRateDenominator}) {
        edit->setMaximumWidth(48);
        edit->setAlignment(Qt::AlignRight);
    }

    auto *grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("資産の種類"), this), 0, 0);
    grid->addWidget(ComboKind, 0, 1, 1, 3);
    grid->addWidget(CheckNonTaxable, 1, 0);
    grid->addWidget(EditGround, 1, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("課税標準の特例率"), this), 2, 0);
    auto *rate = new QHBoxLayout;
    rate->addWidget(EditRateNumerator);
    rate->addWidget(new QLabel(QStringLiteral("/"), this));
    rate->addWidget(EditRateDenominator);
    rate->addStretch();
    grid->addLayout(rate, 2, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("増加事由"), this), 3, 0);
    grid->addWidget(ComboIncrease, 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("減少事由"), this), 3, 2);
    grid->addWidget(ComboDecrease, 3, 3);
}

QComboBox *DepreciableReturnFields::codeChoice(const QString &name, const QString &field, const QString &unset,
                                               const QList<std::pair<int, QString>> &items)
{
    auto *combo = new QComboBox(this);
    combo->setObjectName(name);
    combo->setFocusPolicy(Qt::ClickFocus);
    // Item 0 carries no data and stands for null. The code items follow, with the code as item
    // data.
    combo->addItem(unset); // null: the default
    for (const auto &[code, text] : items)
        combo->addItem(text, code);
    // The combos are keyed by column so refresh() can read each one's field.
    m_choices.insert(field, combo);
    // activated fires only on a user's choice, not when refresh() sets the index. An index of 0 or
    // -1 writes null.
    connect(combo, &QComboBox::activated, this, [this, combo, field](int index) {
        write(field, index <= 0 ? QVariant() : combo->itemData(index));
    });
    return combo;
}

BoundEdit *DepreciableReturnFields::boundEdit(const QString &field, const QString &caption)
{
    auto *edit = new BoundEdit(m_assets, field, caption, this);
    edit->setObjectName(QStringLiteral("DBEdit_") + field);
    edit->setFocusPolicy(Qt::ClickFocus);
    m_edits << edit;
    return edit;
}

bool DepreciableReturnFields::hasRow() const
{
    // This is the same test BoundEdit::refresh uses: an empty table in Insert state still has a
    // row.
    return m_assets.active() && (!m_assets.isEmpty() || m_assets.state() == engine::DatasetState::Insert);
}

void DepreciableReturnFields::write(const QString &field, const QVariant &value)
{
    // With no row nothing is written, and refresh() undoes the user's choice on screen.
    if (!hasRow()) {
        refresh();
        return;
    }
    // Guarded shows a failure. Either way refresh() then shows what the row actually holds, so a
    // refused value does not stay on screen.
    Guarded([&] {
        if (m_assets.state() == engine::DatasetState::Browse)
            m_assets.edit();
        m_assets.fieldByName(field).setValue(value);
    });
    refresh();
}

void DepreciableReturnFields::refresh()
{
    const bool row = hasRow();
    for (auto it = m_choices.cbegin(); it != m_choices.cend(); ++it) {
        // The blocker keeps the index changes below from reaching any connected slot.
        const QSignalBlocker blocker(it.value());
        const engine::Field *f = row ? m_assets.findField(it.key()) : nullptr;
        // A stored code missing from the items makes findData return -1, and max turns that into
        // 0, so the combo shows the unset item.
        const int index = f && !f->isNull() ? it.value()->findData(f->asInteger()) : 0;
        it.value()->setCurrentIndex(std::max(0, index));
        // Without a row the controls are disabled as well as cleared.
        it.value()->setEnabled(row);
    }
    const engine::Field *nonTaxable = row ? m_assets.findField(NonTaxableField) : nullptr;
    const QSignalBlocker blocker(CheckNonTaxable);
    CheckNonTaxable->setChecked(nonTaxable && !nonTaxable->isNull() && nonTaxable->asBoolean());
    CheckNonTaxable->setEnabled(row);
}

} // namespace qpn
