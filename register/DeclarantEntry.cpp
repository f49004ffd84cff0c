/*
 * Reads and writes the declarant's columns of the header row that HeaderSettings holds open, in
 * DepreciableDeclarant::Columns() order. store() checks and normalises the typed texts through
 * DepreciableDeclarant before it touches the row, and puts the earlier texts back if a write
 * throws.
 */
#include "register/DeclarantEntry.h"

#include "register/HeaderSettings.h"
#include "reports/DepreciableDeclarant.h"

namespace qpn {

namespace {

const int BusinessStart = 3; // the date among the columns

} // namespace

QStringList DeclarantEntry::texts() const
{
    QStringList texts;
    for (const QString &column : DepreciableDeclarant::Columns())
        texts << m_settings.text(column);
    // This needs Columns() to have more than BusinessStart entries; a null date reads as empty
    // text and stays empty.
    texts[BusinessStart] = texts.at(BusinessStart).left(7); // "yyyy/mm/dd" → "yyyy/mm"
    return texts;
}

void DeclarantEntry::store(const QStringList &typed)
{
    // fromTexts throws its refusal before any column is written, and columnTexts comes back in
    // column order, so values.at(i) belongs to columns.at(i).
    const QStringList values = DepreciableDeclarant::fromTexts(typed).columnTexts();
    const QStringList &columns = DepreciableDeclarant::Columns();
    // The row as it stood before the first write, so the catch can undo columns that were already
    // written.
    QStringList before;
    for (const QString &column : columns)
        before << m_settings.text(column);
    try {
        for (int i = 0; i < columns.size(); ++i)
            m_settings.setText(columns.at(i), values.at(i));
    } catch (...) {
        // Every column is written back, reached or not, and the original exception is rethrown for
        // the caller to show.
        for (int i = 0; i < columns.size(); ++i)
            m_settings.setText(columns.at(i), before.at(i));
        throw;
    }
}

} // namespace qpn
