/*
 * Prepares a translated statement's tables for SQLite. Each table is located through the
 * connection, its file pinned and its schema read. The SQL is then rewritten so that the
 * alias-qualified table name becomes the schema-qualified one.
 */
#include "engine/StatementTables.h"

#include "engine/EngineError.h"
#include "engine/EngineText.h"
#include "engine/FolderConnection.h"
#include "engine/SqlTranslator.h"
#include "engine/TableFile.h"

namespace qpn::engine {

QString PinStatementTables(FolderConnection &connection, const Translation &translation, QStringList &pinned)
{
    QString sql = translation.sql;
    for (const TableRef &ref : translation.tables) {
        const QString name = tablefile::DisplayName(ref.name);
        const QString path = connection.locate(ref.name);
        if (path.isEmpty())
            throw EngineError(EngineMessage(text::TableMissing, {name}));
        const QString schemaName = connection.pin(path, name);
        pinned << path;
        const TableSchema schema = connection.schemaOf(schemaName, name);
        // A plain text replacement of the quoted alias and table name, so every occurrence of that
        // pair in the SQL is rewritten.
        sql.replace(QuoteId(ref.alias) + u'.' + QuoteId(schema.name), QuoteId(schemaName) + u'.' + QuoteId(schema.name));
    }
    return sql;
}

} // namespace qpn::engine
