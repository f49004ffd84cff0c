#pragma once

#include <QGroupBox>
#include <QHash>
#include <QList>

class QCheckBox;
class QComboBox;

namespace qpn {

namespace engine {
class Table;
}

class BoundEdit;

// The entry page's box "償却資産申告": the shown asset's own kind (blank: its
// account's), 非課税 with its legal ground, the special rate n/d and the
// increase and decrease reasons (blank: 1 新品取得 and 4 その他). They are
// columns of the asset row, so the entry window saves them with the others.
class DepreciableReturnFields : public QGroupBox
{
    Q_OBJECT

public:
    DepreciableReturnFields(engine::Table &assets, QWidget *parent = nullptr);

    // The edits the window commits, discards and refreshes with its own.
    QList<BoundEdit *> edits() const { return m_edits; }
    // Shows the current row's choices (the edits refresh with the window's).
    void refresh();

    QComboBox *ComboKind, *ComboIncrease, *ComboDecrease;
    QCheckBox *CheckNonTaxable;
    BoundEdit *EditGround, *EditRateNumerator, *EditRateDenominator;

private:
    QComboBox *codeChoice(const QString &name, const QString &field, const QString &unset,
                          const QList<std::pair<int, QString>> &items);
    BoundEdit *boundEdit(const QString &field, const QString &caption);
    bool hasRow() const;
    void write(const QString &field, const QVariant &value);

    engine::Table &m_assets;
    QList<BoundEdit *> m_edits;
    QHash<QString, QComboBox *> m_choices; // by field
};

} // namespace qpn
