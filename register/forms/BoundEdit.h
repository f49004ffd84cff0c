#pragma once

#include <QLineEdit>
#include <QPointer>

namespace qpn::engine
{
class Dataset;
}

namespace qpn
{

// A line edit bound to one field of a dataset's current row. It shows the
// field's display text, offers the plain value for typing, and writes what
// was typed when it is left (or when the window asks, before the row moves).
// Text the field cannot take is refused with a message in Japanese; the
// focus stays in the edit and nothing is written.
class BoundEdit : public QLineEdit
{
    Q_OBJECT

public:
    BoundEdit(engine::Dataset &dataset, const QString &fieldName, const QString &caption,
              QWidget *parent = nullptr);

    QString fieldName() const { return m_fieldName; }
    bool typing() const { return m_typing; }
    // Re-reads the field unless something typed is still pending.
    void refresh();
    // Writes pending text into the row (starting an edit of the row when
    // needed); false, with the message shown, when the field refuses it.
    bool commit();
    // Drops pending text and (unless told otherwise) shows the field again.
    void discard(bool show = true);

signals:
    void typed();

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    QPointer<engine::Dataset> m_dataset;
    QString m_fieldName;
    QString m_caption;
    bool m_typing = false;
    bool m_committing = false;
};

} // namespace qpn
