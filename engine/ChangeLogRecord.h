#pragma once

#include "engine/Schema.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>

#include <array>

namespace qpn::engine::changelog {

// One entry of the change log as the table Rireki keeps it: every field is
// the text the log prints, the number an integer.
struct Record
{
    qint64 number = 0;
    QString time; // UTC, "yyyy-MM-ddTHH:mm:ss.zzzZ"
    QString user;
    QString computer;
    QString program;
    QString operation;
    QString table;
    QString key;
    QString column;
    QString before;
    QString after;
    QString hash;
};

// The log's table and its file in the data folder.
QString TableName();
// The file beside the log that says a log exists and holds its first hash:
// a log deleted, emptied or replaced is found by it, never started afresh.
QString AnchorFileName();
// The log's table: No an integer, every other column text.
TableSchema LogSchema();
// The columns of the table in order (No first, Hash last).
const QStringList &Columns();

// The canonical form the chain hashes: the previous entry's hash, then the
// entry's fields from number to after, each followed by a line feed, with a
// backslash written "\\" and a line feed "\n" inside a field; SHA-256 over
// its UTF-8 bytes, as 64 lower-case hex digits. The first entry's previous
// hash is empty.
QString ComputeHash(const QString &previousHash, const Record &record);

// The same hash over fields already in UTF-8 (time, user, computer, program,
// operation, table, key, column, before, after), as the log's writer and
// verification hold them: no text is built on the way.
using Utf8Fields = std::array<QByteArrayView, 10>;
QByteArray ComputeHashUtf8(QByteArrayView previousHash, qint64 number, const Utf8Fields &fields);

QString TimeText(const QDateTime &utc);
QDateTime ParseTime(const QString &text);

// The account name from the system's user database and the host name.
QString CurrentUser();
QString CurrentComputer();
// The program and its version ("qpn 2.0.0").
QString CurrentProgram();

// Texts of the log.
QString RefusedMessage();      // a write to the log refused
QString PasswordMask();        // the password's value on both sides
QString StartColumn();         // 項目 of an opening entry
QString EndColumn();           // 項目 of a closing entry
QString RowCount(qint64 rows); // "12 行"

} // namespace qpn::engine::changelog
