#pragma once

#include "engine/SqlTranslator.h"

#include "lib/Currency.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

namespace qpn::engine {

class DbStatement;
class FolderConnection;

// Reads the rows of one SELECT of the dialect once, front to back, straight
// from the statement: nothing is kept, so a long result costs no memory and
// no copies. Each reading gives what the same reading of a Query's field
// gives (integer() as Field::asInteger, money() as asCurrency, text() as
// asString, date() the date of asDateTime). For loaders that walk many rows
// once; a result to browse or edit is a Query.
class RowReader
{
public:
    // database: a handle name ("AAA") or a folder; session as for a Query.
    RowReader(const QString &database, const QString &session, const QString &statement);
    ~RowReader();
    RowReader(const RowReader &) = delete;
    RowReader &operator=(const RowReader &) = delete;

    // Integer parameters, bound before the first next().
    void setParam(const QString &name, qint64 value);
    // Steps to the next row; false after the last.
    bool next();

    // A result column by name (as for Dataset::fieldByName).
    int column(const QString &name) const;
    bool isNull(int column) const;
    qint64 integer(int column) const;
    double real(int column) const;
    Currency money(int column) const;
    QDate date(int column) const;
    QString text(int column) const;
    // The value as a dataset's field holds it.
    QVariant value(int column) const;

private:
    void start();
    void finish();
    const ColumnDef &definition(int column) const { return m_translation->columns[column].definition; }
    FieldType typeOf(int column) const { return definition(column).type; }

    std::shared_ptr<FolderConnection> m_connection;
    std::shared_ptr<const Translation> m_translation;
    QString m_sql;
    QStringList m_pinned;
    QString m_display;
    std::unique_ptr<DbStatement> m_statement;
    std::vector<std::pair<QString, qint64>> m_params;
    bool m_started = false;
    bool m_done = false;
};

} // namespace qpn::engine
