#pragma once

#include <QString>
#include <QStringList>

namespace qpn::engine {

class FolderConnection;
struct Translation;

// Pins the files of a translated statement's tables on the connection and
// gives the statement's SQLite text with their schema names. Each path is
// added to `pinned` as soon as it is pinned, so the caller unpins what was
// pinned even when a later table is missing.
QString PinStatementTables(FolderConnection &connection, const Translation &translation, QStringList &pinned);

} // namespace qpn::engine
