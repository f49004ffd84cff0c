#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <utility>

namespace qpn::engine {
class Dataset;
} // namespace qpn::engine

namespace qpn {

// One column of a grid over a table or query, as plain data: the layouts of the
// register describe their columns with it, the grid's model shows them, and the
// workbook export reads titles and widths from it without a widget.
struct GridColumn
{
    GridColumn() = default;
    GridColumn(const QString &field, const QString &caption = QString(), bool isReadOnly = false, int pixels = 64)
        : fieldName(field), title(caption), readOnly(isReadOnly), width(pixels)
    {
    }

    QString fieldName;   // the field shown; for a lookup the field that stores the code
    QString title;       // empty: the field's display label
    bool readOnly = false;
    int width = 64;      // display width in pixels; 0 hides the column
    // Lookup: show lookupResultField of the lookupDataset row whose
    // lookupKeyField equals this row's fieldName.
    engine::Dataset *lookupDataset = nullptr;
    QString lookupKeyField;
    QString lookupResultField;

    // A fixed list in place of a lookup dataset: the codes stored, the names shown.
    QList<std::pair<int, QString>> pickList;
    // Normalises typed text in place and answers the message refusing it
    // (empty: taken).
    std::function<QString(QString &)> check;

    bool isLookup() const { return lookupDataset != nullptr || !pickList.isEmpty(); }
};

} // namespace qpn
