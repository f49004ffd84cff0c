#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace qpn::engine {
class Table;
}

namespace qpn {

struct CsvImportResult
{
    int appended = 0;
    int updated = 0;
};

// Reads a CSV file into a table. The first line is the header and is skipped.
// Commas are dropped from items bound for number fields (thousands separators).
// Item j of a line goes to field j (of the given field list, else of the
// table; an auto-numbered first field is skipped); items the line lacks leave
// their fields alone. Key mode 0 empties the table and appends every line;
// modes 1 to 3 look each line up by its first 1 to 3 items on the primary key
// and update the row found or append one. Everything runs in one transaction:
// a failing line rolls the whole import back and throws CsvError naming the
// file line and the column.
class CsvImport
{
public:
    static constexpr int MaxItems = 1001;

    // How a line finds the row it replaces: by its first one, two or three
    // items as the key of the table's index; or not at all, the table being
    // emptied first and every line appended.
    enum class KeyMode : int { EmptyFirst = 0, FirstItem = 1, FirstTwoItems = 2, FirstThreeItems = 3 };

    // A rule the row being imported breaks: the column and the reason.
    struct RowFault
    {
        QString column;
        QString reason;
    };
    // Checks the row as it will be posted (the line's items on the row found
    // or a new one); a fault stops the import like a bad value.
    using RowCheck = std::function<std::optional<RowFault>(const engine::Table &)>;

    // Runs inside the import's transaction just before it commits (a caller
    // whose run ends with the import closes it there).
    using BeforeCommit = std::function<void(const CsvImportResult &)>;

    // A missing file does nothing. An integer column takes only a whole
    // number in its range. The import is a bulk step of the change log: a
    // run of its own, closed with its commit, unless it is a step of the
    // caller's run.
    static CsvImportResult run(const QString &path, engine::Table &table, KeyMode keyMode,
                               const QStringList &fieldNames = {}, const RowCheck &rowCheck = {},
                               const BeforeCommit &beforeCommit = {});
};

} // namespace qpn
