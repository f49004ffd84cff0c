/*
 * Maps table names to ".DAT" files in a folder and stores each table as an SQLite database holding
 * one data table, its indexes, two check triggers and a JSON copy of its schema in a QpnTableInfo
 * row. Names are trimmed and lose one case-insensitive ".DAT" suffix before use. Locate finds an
 * existing file by exact name, then by name ignoring case; NewPath builds the path for a new file.
 * CreateFile builds all objects in one immediate transaction, and FileSchema reads the stored JSON
 * back and caches it by path. WriteSchema and CreateFile call ForgetSchemas, which empties that
 * cache and raises a generation counter so holders of older schemas can tell they are stale.
 */
#include "engine/TableFile.h"

#include "engine/DbFailure.h"
#include "engine/DbHandle.h"
#include "engine/DbStatement.h"
#include "engine/EngineError.h"
#include "engine/EngineText.h"
#include "engine/FailureMap.h"
#include "engine/ValueCodec.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <map>
#include <memory>

namespace qpn::engine::tablefile {

namespace {

// Stripped and matched ignoring case, but NewPath always writes it in this spelling.
const QString DatSuffix = QStringLiteral(".DAT");

// Turns a stored type name into its FieldType by exact, case-sensitive comparison with the nine
// names below. An unknown name sets ok to false and returns Integer, a value the caller must
// discard.
FieldType typeFromName(const QString &name, bool &ok)
{
    static const std::pair<const char *, FieldType> types[] = {
        {"SMALLINT", FieldType::SmallInt}, {"INTEGER", FieldType::Integer}, {"FLOAT", FieldType::Float},
        {"MONEY", FieldType::Money},       {"DATE", FieldType::Date},       {"TIMESTAMP", FieldType::DateTime},
        {"BOOLEAN", FieldType::Boolean},   {"CHAR", FieldType::Char},       {"MEMO", FieldType::Memo},
    };
    for (const auto &[text, type] : types) {
        if (name == QLatin1String(text)) {
            ok = true;
            return type;
        }
    }
    ok = false;
    return FieldType::Integer;
}

// Quotes each name with QuoteId and joins them with commas, giving the column list of a CREATE
// INDEX.
QString quotedList(const QStringList &names)
{
    QStringList quoted;
    for (const QString &n : names)
        quoted << QuoteId(n);
    return quoted.join(u',');
}

// An empty schema name means the connection's main database and gives no prefix; otherwise the
// quoted name plus a dot goes before each object name.
QString prefix(const QString &schemaName)
{
    return schemaName.isEmpty() ? QString() : QuoteId(schemaName) + u'.';
}

// Created on first use and shared by every caller; keyed by the path string exactly as passed to
// FileSchema, so two spellings of one file get two entries.
std::map<QString, TableSchema> &schemaCache()
{
    static std::map<QString, TableSchema> cache;
    return cache;
}

} // namespace

// For example " daicyoA.dat " becomes "daicyoA"; case is kept and only one trailing suffix is
// removed.
QString BaseName(const QString &tableName)
{
    QString name = tableName.trimmed();
    if (name.endsWith(DatSuffix, Qt::CaseInsensitive))
        name.chop(DatSuffix.size());
    return name;
}

QString DisplayName(const QString &tableName)
{
    return BaseName(tableName);
}

// An empty name, or one with a slash or backslash, gives an empty result, so the file is always
// looked up directly inside the folder. An empty folder means the current directory, and a folder
// without a canonical path (for example one that does not exist) also gives empty. "daicyoA.DAT"
// is tried first; otherwise the first directory entry equal to it ignoring case wins, so
// "daicyoa.dat" is found.
QString Locate(const QString &folder, const QString &tableName)
{
    const QString base = BaseName(tableName);
    if (base.isEmpty() || base.contains(u'/') || base.contains(u'\\'))
        return QString();
    const QString wanted = base + DatSuffix;
    const QFileInfo folderInfo(folder.isEmpty() ? QDir::currentPath() : folder);
    const QString canonical = folderInfo.canonicalFilePath();
    if (canonical.isEmpty())
        return QString();
    const QDir dir(canonical);
    const QString exact = dir.filePath(wanted);
    if (QFileInfo(exact).isFile())
        return exact;
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden);
    for (const QString &entry : entries) {
        if (entry.compare(wanted, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    }
    return QString();
}

// Unlike Locate, a folder with no canonical path falls back to its absolute path, and the name is
// not checked.
QString NewPath(const QString &folder, const QString &tableName)
{
    const QFileInfo folderInfo(folder.isEmpty() ? QDir::currentPath() : folder);
    const QString canonical = folderInfo.canonicalFilePath();
    const QDir dir(canonical.isEmpty() ? folderInfo.absoluteFilePath() : canonical);
    return dir.filePath(BaseName(tableName) + DatSuffix);
}

// For example "/data/daicyoA.dat" gives "/data/daicyoA.LCK"; a path without the suffix simply
// gains ".LCK".
QString LockPath(const QString &dataPath)
{
    QString path = dataPath;
    if (path.endsWith(DatSuffix, Qt::CaseInsensitive))
        path.chop(DatSuffix.size());
    return path + QStringLiteral(".LCK");
}

QString PrimaryIndexSqlName()
{
    return QStringLiteral("qpn_primary");
}

// The index name is appended unquoted; callers pass the result through QuoteId.
QString SecondaryIndexSqlName(const QString &indexName)
{
    return QStringLiteral("qpn_index_") + indexName;
}

// Writes format 1, the only format SchemaFromJson accepts. Size is stored only for Char columns,
// so other columns read back with size 0.
QString SchemaToJson(const TableSchema &schema)
{
    QJsonArray columns;
    for (const ColumnDef &c : schema.columns) {
        QJsonObject column{{"name", c.name}, {"type", FieldTypeName(c.type)}};
        if (c.type == FieldType::Char)
            column.insert("size", c.size);
        columns.append(column);
    }
    QJsonArray indexes;
    for (const IndexDef &i : schema.indexes)
        indexes.append(QJsonObject{{"name", i.name}, {"fields", QJsonArray::fromStringList(i.fields)}});
    const QJsonObject root{
        {"format", 1},
        {"name", schema.name},
        {"columns", columns},
        {"primaryKey", QJsonArray::fromStringList(schema.primaryKey)},
        {"compressKey", schema.compressKey},
        {"indexes", indexes},
        {"userMajorVersion", schema.userMajorVersion},
        {"language", schema.language},
        {"sort", schema.sort},
    };
    return QString::fromUtf8(QJsonDocument(root).toJson(QJsonDocument::Compact));
}

TableSchema SchemaFromJson(const QString &json, const QString &displayName)
{
    // Builds the error on demand; each check below throws it, so every kind of damage reports as
    // HeaderCorrupt naming displayName.
    const auto corrupt = [&] { return EngineError(EngineMessage(text::HeaderCorrupt, {displayName})); };
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        throw corrupt();
    const QJsonObject root = document.object();
    if (root.value("format").toInt() != 1)
        throw corrupt();
    TableSchema schema;
    schema.name = root.value("name").toString();
    // A missing or non-array key reads as an empty array, so a schema without columns reaches the
    // final check and throws.
    for (const QJsonValue &value : root.value("columns").toArray()) {
        const QJsonObject column = value.toObject();
        bool ok = false;
        ColumnDef def;
        def.name = column.value("name").toString();
        def.type = typeFromName(column.value("type").toString(), ok);
        def.size = column.value("size").toInt();
        if (!ok || def.name.isEmpty())
            throw corrupt();
        schema.columns.append(def);
    }
    for (const QJsonValue &value : root.value("primaryKey").toArray())
        schema.primaryKey.append(value.toString());
    schema.compressKey = root.value("compressKey").toBool();
    for (const QJsonValue &value : root.value("indexes").toArray()) {
        const QJsonObject index = value.toObject();
        IndexDef def;
        def.name = index.value("name").toString();
        for (const QJsonValue &field : index.value("fields").toArray())
            def.fields.append(field.toString());
        schema.indexes.append(def);
    }
    schema.userMajorVersion = root.value("userMajorVersion").toInt();
    schema.language = root.value("language").toString();
    schema.sort = root.value("sort").toString();
    // Optional keys that are missing read as empty, 0 or false, but a schema without a name or
    // columns is always rejected.
    if (schema.name.isEmpty() || schema.columns.isEmpty())
        throw corrupt();
    return schema;
}

// When no 'schema' row exists json stays empty, and SchemaFromJson throws HeaderCorrupt on it.
TableSchema ReadSchema(sqlite3 *db, const QString &schemaName, const QString &displayName)
{
    QString json;
    try {
        DbStatement read(db, QStringLiteral("SELECT value FROM %1QpnTableInfo WHERE key='schema'").arg(prefix(schemaName)));
        if (read.step())
            json = read.text(0);
    } catch (const DbFailure &failure) {
        // A file another program is writing is in use, not damaged.
        const EngineError mapped = MapFailure(failure, displayName);
        // Storage failures as MapFailure classifies them are passed on as is; every other SQLite
        // error means the header is damaged.
        if (mapped.isStorageFailure())
            throw mapped;
        throw EngineError(EngineMessage(text::HeaderCorrupt, {displayName}));
    }
    return SchemaFromJson(json, displayName);
}

void WriteSchema(sqlite3 *db, const QString &schemaName, const TableSchema &schema)
{
    // INSERT OR REPLACE keeps a single row under the 'schema' key; the cache is cleared afterwards
    // so the next FileSchema reads the new text.
    DbStatement write(db, QStringLiteral("INSERT OR REPLACE INTO %1QpnTableInfo(key, value) VALUES('schema', ?)")
                              .arg(prefix(schemaName)));
    write.bind(1, SchemaToJson(schema));
    write.execute();
    ForgetSchemas();
}

// Old triggers are dropped first, so calling this again after a column change replaces them. Only
// SmallInt, Integer, Char and Memo columns are passed to qpn_check; if none qualify, or more than
// 120 do, the table is left with no check triggers.
void CreateTriggers(sqlite3 *db, const QString &schemaName, const TableSchema &schema)
{
    const QString p = prefix(schemaName);
    const QString table = QuoteId(schema.name);
    const auto run = [db](const QString &sql) { DbStatement(db, sql).execute(); };
    run(QStringLiteral("DROP TRIGGER IF EXISTS %1qpn_check_insert").arg(p));
    run(QStringLiteral("DROP TRIGGER IF EXISTS %1qpn_check_update").arg(p));
    // The spec text tells the checking function each column's name, type and size.
    QStringList spec{schema.name};
    QStringList values;
    for (const ColumnDef &c : schema.columns) {
        if (c.type != FieldType::SmallInt && c.type != FieldType::Integer && c.type != FieldType::Char
            && c.type != FieldType::Memo)
            continue;
        spec << c.name << FieldTypeName(c.type) << QString::number(c.size);
        values << QStringLiteral("NEW.") + QuoteId(c.name);
    }
    if (values.isEmpty() || values.size() > 120)
        return;
    QString specText = spec.join(QChar(0x1f));
    // Doubling single quotes keeps the whole spec one SQL string literal even when a name contains
    // a quote.
    specText.replace(u'\'', QStringLiteral("''"));
    const QString call = QStringLiteral("SELECT qpn_check('%1', %2);").arg(specText, values.join(u','));
    // The WHEN clause skips the checks for rows a cursor has checked already.
    run(QStringLiteral("CREATE TRIGGER %1qpn_check_insert BEFORE INSERT ON %2 WHEN qpn_checking() BEGIN %3 END")
            .arg(p, table, call));
    run(QStringLiteral("CREATE TRIGGER %1qpn_check_update BEFORE UPDATE ON %2 WHEN qpn_checking() BEGIN %3 END")
            .arg(p, table, call));
}

// Creates the info table, the data table, a unique primary index only when a primary key is set,
// each secondary index, the triggers and finally the schema row. It opens no transaction; the
// caller provides one.
void CreateObjects(sqlite3 *db, const QString &schemaName, const TableSchema &schema)
{
    const QString p = prefix(schemaName);
    const auto run = [db](const QString &sql) { DbStatement(db, sql).execute(); };
    QStringList columns;
    for (const ColumnDef &c : schema.columns)
        columns << QuoteId(c.name) + u' ' + codec::SqlType(c.type);
    run(QStringLiteral("CREATE TABLE %1QpnTableInfo(key TEXT PRIMARY KEY, value TEXT)").arg(p));
    run(QStringLiteral("CREATE TABLE %1%2(%3)").arg(p, QuoteId(schema.name), columns.join(u',')));
    if (!schema.primaryKey.isEmpty()) {
        run(QStringLiteral("CREATE UNIQUE INDEX %1%2 ON %3(%4)")
                .arg(p, QuoteId(PrimaryIndexSqlName()), QuoteId(schema.name), quotedList(schema.primaryKey)));
    }
    for (const IndexDef &index : schema.indexes) {
        run(QStringLiteral("CREATE INDEX %1%2 ON %3(%4)")
                .arg(p, QuoteId(SecondaryIndexSqlName(index.name)), QuoteId(schema.name), quotedList(index.fields)));
    }
    CreateTriggers(db, schemaName, schema);
    WriteSchema(db, schemaName, schema);
}

void CreateFile(const QString &path, const TableSchema &schema)
{
    // Journal mode DELETE keeps any journal as a separate "-journal" file beside the data file,
    // the one DeleteTable removes.
    DbHandle db(path, false, true);
    db.exec(QStringLiteral("PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL"));
    // IMMEDIATE takes the write lock at once, so all objects appear together or not at all.
    db.exec(QStringLiteral("BEGIN IMMEDIATE"));
    try {
        CreateObjects(db.get(), QString(), schema);
        db.exec(QStringLiteral("COMMIT"));
    } catch (...) {
        // A failing ROLLBACK is ignored so the original exception is the one rethrown.
        try {
            db.exec(QStringLiteral("ROLLBACK"));
        } catch (const DbFailure &) {
        }
        throw;
    }
    ForgetSchemas();
}

TableSchema FileSchema(const QString &path, const QString &displayName)
{
    // A cached schema is returned without touching the file.
    auto &cache = schemaCache();
    const auto found = cache.find(path);
    if (found != cache.end())
        return found->second;
    TableSchema schema;
    try {
        // Opened for writing where it can be, so a journal left beside the file
        // by a crash is rolled back (or, its transaction committed, deleted)
        // before the schema is read.
        std::unique_ptr<DbHandle> db;
        try {
            // Opened read-only when the file is not writable, and read-only again when the
            // read-write open throws.
            db = std::make_unique<DbHandle>(path, !QFileInfo(path).isWritable(), false);
        } catch (const DbFailure &) {
            db = std::make_unique<DbHandle>(path, true, false);
        }
        db->setBusyTimeout(1500); // as long as a session waits for a lock
        schema = ReadSchema(db->get(), QString(), displayName);
    } catch (const DbFailure &failure) {
        const EngineError mapped = MapFailure(failure, displayName, QFileInfo(path).absolutePath());
        if (mapped.isStorageFailure())
            throw mapped;
        throw EngineError(EngineMessage(text::HeaderCorrupt, {displayName}));
    }
    // Only successful reads are cached; failures throw before this point.
    cache[path] = schema;
    return schema;
}

namespace {
// Starts at 1 and only increases, once per ForgetSchemas.
quint64 schemaGeneration = 1;
}

void ForgetSchemas()
{
    schemaCache().clear();
    ++schemaGeneration;
}

// Callers compare this with a value they saved earlier to learn whether any schema was written or
// forgotten since.
quint64 SchemaGeneration()
{
    return schemaGeneration;
}

} // namespace qpn::engine::tablefile
