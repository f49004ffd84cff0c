// Appends and updates rows shaped like the year rows (daicyoB) through the
// table object and through one prepared raw SQLite statement, each in one
// transaction, and prints rows per second and the ratio of the two. Each round
// starts from empty tables, the two sides taken in turns (the order swapped every
// round); the summary takes each side's best round (the run least disturbed by
// the rest of the machine) and the median of the rounds' ratios.
//
//   qpn_bench_engine [ROWS] [FOLDER] [ROUNDS|object]   (default 500000 rows, a temporary folder, 5 rounds)
#include "engine/Database.h"
#include "engine/Field.h"
#include "engine/Schema.h"
#include "engine/Session.h"
#include "engine/Table.h"
#include "lib/Currency.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

using namespace qpn;
using namespace qpn::engine;

namespace {

// Builds the daicyoB schema with 25 columns: three integer keys, money columns, and integers F1 to
// F3. The column order matters, because objectAppend writes fields by index 0 to 17 and rawAppend
// binds 25 placeholders by position.
TableSchema yearRows(const QString &name)
{
    TableSchema schema;
    schema.name = name;
    const auto money = [](const char *column) { return ColumnDef{QString::fromUtf8(column), FieldType::Money, 0}; };
    const auto integer = [](const char *column) { return ColumnDef{QString::fromUtf8(column), FieldType::Integer, 0}; };
    schema.columns = {integer("ID"), integer("Sub"), integer("Nendo"),
                      money("期首残高"), money("期末残高"), money("当年償却額"), money("期首償却累計"),
                      money("期末償却累計"), money("国補期首残高"), money("国補期末残高"), money("国補当年取崩額"),
                      money("国補期首取崩累計"), money("国補期末取崩累計"), money("変更償却額"), money("kin1"),
                      money("kin2"), money("kin3"), integer("F1"), integer("F2"), integer("F3"),
                      money("一部除却額"), money("除却後購入価格B"), money("一部除却額国"), money("除却後購入価格B国"),
                      money("国補期首調整２３")};
    // Rows are unique by (ID, Sub), and rawUpdate finds each row by this pair.
    schema.primaryKey = {"ID", "Sub"};
    // A non-unique index on (ID, Nendo) is maintained by both sides on every insert and update.
    schema.indexes = {IndexDef{"NendoInx", {"ID", "Nendo"}, false}};
    schema.userMajorVersion = 1;
    return schema;
}

// Each asset takes ten consecutive rows: row 23 gives ID 3, Sub 3, Nendo 2003. The mapping is the
// same in all three writers.
constexpr int SubsPerAsset = 10;

// Processor time of the work: the machine the figures come from is shared,
// and both sides write the same bytes, so waiting says nothing about either.
double seconds(const std::function<void()> &work)
{
    timespec start{}, end{};
    // The clock is the calling thread's processor time, so work done on other threads is not
    // counted.
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &start);
    work();
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &end);
    return double(end.tv_sec - start.tv_sec) + double(end.tv_nsec - start.tv_nsec) / 1e9;
}

void check(int rc, sqlite3 *db)
{
    // SQLITE_DONE and SQLITE_ROW count as success along with SQLITE_OK; any other code prints the
    // connection's message and ends the whole process with status 1.
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
}

// Opens the table and collects the field pointers before the timed region, so the timing covers
// only the transaction, the appends and the commit.
double objectAppend(Database &database, int rows)
{
    Table table;
    table.setDatabaseName(database.name());
    table.setTableName("daicyoB");
    table.open();
    std::vector<Field *> fields;
    for (int i = 0; i < table.fieldCount(); ++i)
        fields.push_back(&table.field(i));
    return seconds([&] {
        database.startTransaction();
        for (int row = 0; row < rows; ++row) {
            table.append();
            fields[0]->setAsInteger(row / SubsPerAsset + 1);
            fields[1]->setAsInteger(row % SubsPerAsset);
            fields[2]->setAsInteger(2000 + row % SubsPerAsset);
            // Columns 3 to 16 get Currency::fromUnits of the same integer that the raw side binds,
            // row * 10000 + c; row 2 column 5 gives 20005.
            for (int c = 3; c < 17; ++c)
                fields[size_t(c)]->setAsCurrency(Currency::fromUnits(qint64(row) * 10000 + c));
            // Only F1 of the last eight columns is set; columns 18 to 24 stay as append leaves
            // them, and the raw side writes NULL there.
            fields[17]->setAsInteger(1);
            table.post();
        }
        database.commit();
    });
}

// Walks every row in table order and edits two money fields in place inside one transaction. The
// raw side instead adds the integer 10000 and sets 70000, addressing each row by its key.
double objectUpdate(Database &database)
{
    Table table;
    table.setDatabaseName(database.name());
    table.setTableName("daicyoB");
    table.open();
    Field &amount = table.fieldByName("当年償却額");
    Field &closing = table.fieldByName("期末残高");
    return seconds([&] {
        database.startTransaction();
        for (table.first(); !table.eof(); table.next()) {
            table.edit();
            // The edit reads the old value back, so each step does a read followed by a write.
            amount.setAsCurrency(amount.asCurrency() + Currency::fromYen(1));
            closing.setAsCurrency(Currency::fromYen(7));
            table.post();
        }
        database.commit();
    });
}

// Opens its own SQLite connection on the table file and prepares one 25-placeholder INSERT outside
// the timed region; only the bind, step and reset loop and the BEGIN and COMMIT are timed.
double rawAppend(const QString &path, int rows)
{
    sqlite3 *db = nullptr;
    check(sqlite3_open(path.toUtf8().constData(), &db), db);
    sqlite3_stmt *insert = nullptr;
    QStringList marks;
    for (int i = 0; i < 25; ++i)
        marks << "?";
    const QByteArray sql = QStringLiteral("INSERT INTO daicyoB VALUES(%1)").arg(marks.join(',')).toUtf8();
    check(sqlite3_prepare_v2(db, sql.constData(), -1, &insert, nullptr), db);
    const double elapsed = seconds([&] {
        check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
        for (int row = 0; row < rows; ++row) {
            sqlite3_bind_int64(insert, 1, row / SubsPerAsset + 1);
            sqlite3_bind_int64(insert, 2, row % SubsPerAsset);
            sqlite3_bind_int64(insert, 3, 2000 + row % SubsPerAsset);
            for (int c = 3; c < 17; ++c)
                sqlite3_bind_int64(insert, c + 1, qint64(row) * 10000 + c);
            // Placeholders 18 to 25 are first bound to NULL, and placeholder 18 is then rebound to
            // 1 on the next line, so F1 is 1 as on the object side.
            for (int c = 17; c < 25; ++c)
                sqlite3_bind_null(insert, c + 1);
            sqlite3_bind_int64(insert, 18, 1);
            check(sqlite3_step(insert), db);
            // reset lets the prepared statement run again on the next row; every placeholder is
            // bound again anyway.
            sqlite3_reset(insert);
        }
        check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    });
    sqlite3_finalize(insert);
    sqlite3_close(db);
    return elapsed;
}

// Updates rows by (ID, Sub) using the same row-to-key mapping as the append, so rows has to equal
// the number appended for every row to be touched once.
double rawUpdate(const QString &path, int rows)
{
    sqlite3 *db = nullptr;
    check(sqlite3_open(path.toUtf8().constData(), &db), db);
    sqlite3_stmt *update = nullptr;
    check(sqlite3_prepare_v2(db,
                             "UPDATE daicyoB SET \"当年償却額\" = \"当年償却額\" + 10000, \"期末残高\" = ? "
                             "WHERE ID = ? AND Sub = ?",
                             -1, &update, nullptr),
          db);
    const double elapsed = seconds([&] {
        check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
        for (int row = 0; row < rows; ++row) {
            sqlite3_bind_int64(update, 1, 70000);
            sqlite3_bind_int64(update, 2, row / SubsPerAsset + 1);
            sqlite3_bind_int64(update, 3, row % SubsPerAsset);
            check(sqlite3_step(update), db);
            sqlite3_reset(update);
        }
        check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    });
    sqlite3_finalize(update);
    sqlite3_close(db);
    return elapsed;
}

// Rows per second is rows divided by seconds, and the ratio is object time over raw time, so above
// 1 means the table object is slower. For example, 500000 rows in 2.0 s against 0.5 s prints
// 250000 and 1000000 rows/s and a ratio of 4.00.
void report(const char *what, int rows, double object, double raw)
{
    std::printf("%-7s table object %9.0f rows/s (%6.2f s)   raw statement %9.0f rows/s (%6.2f s)   ratio %.2f\n", what,
                rows / object, object, rows / raw, raw, object / raw);
}

// One phase's processor times over the rounds, both sides.
struct Phase
{
    std::vector<double> object;
    std::vector<double> raw;

    void summarize(const char *what, int rows) const
    {
        // Each side's best is its own minimum, which can come from different rounds; the lists
        // have one entry per round and are never empty, because rounds is at least 1.
        const double bestObject = *std::min_element(object.begin(), object.end());
        const double bestRaw = *std::min_element(raw.begin(), raw.end());
        std::vector<double> ratios;
        for (size_t i = 0; i < object.size(); ++i)
            ratios.push_back(object[i] / raw[i]);
        std::sort(ratios.begin(), ratios.end());
        const size_t n = ratios.size();
        // With an even count the median is the mean of the middle two: sorted ratios 1.1, 1.3, 1.4
        // and 2.0 give 1.35.
        const double median = n % 2 ? ratios[n / 2] : (ratios[n / 2 - 1] + ratios[n / 2]) / 2;
        report(what, rows, bestObject, bestRaw);
        std::printf("%-7s ratio of the best rounds %.2f, median ratio %.2f, worst %.2f (%zu rounds)\n", what,
                    bestObject / bestRaw, median, ratios.back(), n);
    }
};

// Drops daicyoB if it is there and creates it again from yearRows, so every round starts from an
// empty table.
void recreate(Database &database)
{
    Table table;
    table.setDatabaseName(database.name());
    table.setTableName("daicyoB");
    if (table.exists())
        table.deleteTable();
    table.createTable(yearRows("daicyoB"));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 500000;
    QTemporaryDir temporary;
    // A folder given on the command line is used as it is and left behind; otherwise the temporary
    // folder goes away at the end of main.
    const QString base = argc > 2 ? QString::fromLocal8Bit(argv[2]) : temporary.path();
    const QString objectFolder = base + "/object";
    const QString rawFolder = base + "/raw";
    QDir().mkpath(objectFolder);
    QDir().mkpath(rawFolder);

    Session session("BENCH");
    Database objects(session, "OBJ", objectFolder);
    Database raws(session, "RAW", rawFolder);
    // The raw side opens this file directly with sqlite3, so it has to be the file where recreate
    // puts the table of the RAW database.
    const QString rawPath = rawFolder + "/daicyoB.DAT";
    // A third argument "object" runs only the table-object side, once, for profiling.
    const bool objectOnly = argc > 3 && QByteArray(argv[3]) == "object";
    // "object" is tested before atoi is reached, and the run is then forced to one round. A count
    // of 0 or a non-number becomes 1.
    const int rounds = objectOnly ? 1 : std::max(1, argc > 3 ? std::atoi(argv[3]) : 5);
    Phase append;
    Phase update;
    for (int round = 0; round < rounds; ++round) {
        for (Database *database : {&objects, &raws})
            recreate(*database);
        {
            // The raw side is a plain SQLite table: same columns and indexes, no checking triggers.
            sqlite3 *db = nullptr;
            check(sqlite3_open(rawPath.toUtf8().constData(), &db), db);
            // recreate brings the triggers back every round, so they are dropped every round.
            // Without IF EXISTS, a missing trigger makes check end the run.
            check(sqlite3_exec(db, "DROP TRIGGER qpn_check_insert; DROP TRIGGER qpn_check_update", nullptr, nullptr,
                               nullptr),
                  db);
            sqlite3_close(db);
        }
        const auto objectSide = [&] {
            append.object.push_back(objectAppend(objects, rows));
            update.object.push_back(objectUpdate(objects));
        };
        const auto rawSide = [&] {
            // In object-only runs the raw time is 1, so each printed ratio is simply the object
            // side's seconds.
            append.raw.push_back(objectOnly ? 1 : rawAppend(rawPath, rows));
            update.raw.push_back(objectOnly ? 1 : rawUpdate(rawPath, rows));
        };
        // Even rounds run the object side first and odd rounds run the raw side first, so whatever
        // the first runner leaves behind falls on each side in turn.
        if (round % 2 == 0) {
            objectSide();
            rawSide();
        } else {
            rawSide();
            objectSide();
        }
        std::printf("round %d: append ratio %.2f, update ratio %.2f\n", round + 1,
                    append.object.back() / append.raw.back(), update.object.back() / update.raw.back());
        std::fflush(stdout);
    }
    std::printf("%d rows shaped like daicyoB, one transaction each (processor time)\n", rows);
    append.summarize("append", rows);
    update.summarize("update", rows);
    return 0;
}
