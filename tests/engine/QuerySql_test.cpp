/*
 * Runs SQL through Query on the fixture's folder and checks the results, partly with the Table
 * object. The tests cover multi-statement scripts that create and alter tables, parameters, sums
 * and joins, a live result that posts back to its table, and the exact messages of rejected
 * statements. fillYearRows and create(accounts()) add the tables a test needs, and errorOf yields
 * the message a call reports.
 */
#include "tests/engine/EngineFixture.h"

#include "engine/EngineError.h"
#include "engine/Field.h"
#include "engine/Query.h"

namespace qpn::engine {
namespace {

using QuerySql = EngineFixture;

// Only sets the folder and the SQL; the query is returned for chaining.
Query &prepare(Query &query, const QString &folder, const QString &sql)
{
    query.setDatabaseName(folder);
    query.setSql(sql);
    return query;
}

TEST_F(QuerySql, ScriptsCreateTablesThatTheTableObjectReads)
{
    Query script;
    prepare(script, folder(),
            "/* accounts */ CREATE TABLE IF NOT EXISTS \"kamoku\" (ID SmallInt, kamokumei Varchar(30),"
            " PRIMARY KEY (ID) COMPRESS FULL) LANGUAGE \"ANSI Standard\" SORT \"Default Order\" USER MAJOR VERSION 1;"
            "CREATE TABLE IF NOT EXISTS daicyoA (ID Integer, 購入価格 Money, 購入日 Date, PRIMARY KEY (ID) COMPRESS NONE)"
            " LANGUAGE \"ANSI Standard\" SORT \"Default Order\" USER MAJOR VERSION 1;"
            "CREATE INDEX IF NOT EXISTS KaInx ON daicyoA (購入日);");
    script.execSql();
    // The IF NOT EXISTS clauses let the script run twice without error.
    script.execSql(); // a second run changes nothing
    Query alter;
    // The missing space before the quoted name is accepted; the two columns become the fourth and
    // fifth.
    prepare(alter, folder(), "ALTER TABLE daicyoA add\"一部除却日\" Date, add 国補期首調整２３ Money");
    alter.execSql();
    // A second run fails on the first column that already exists.
    EXPECT_EQ(errorOf([&] { alter.execSql(); }),
              QStringLiteral("Invalid or duplicate field name '一部除却日' specified for the table 'daicyoA'"));
    Table table;
    table.setDatabaseName(folder());
    // The upper-case name still finds daicyoA.
    table.setTableName("DAICYOA");
    const TableSchema schema = table.schema();
    ASSERT_EQ(schema.columns.size(), 5);
    EXPECT_EQ(schema.columns[3].name, QStringLiteral("一部除却日"));
    EXPECT_EQ(schema.columns[4].type, FieldType::Money);
    // The primary key is not listed here; KaInx is the only index.
    ASSERT_EQ(schema.indexes.size(), 1);
    EXPECT_EQ(schema.indexes[0].name, "KaInx");
    table.setTableName("kamoku");
    // COMPRESS FULL and USER MAJOR VERSION 1 from the script are kept in the schema.
    EXPECT_TRUE(table.schema().compressKey);
    EXPECT_EQ(table.schema().userMajorVersion, 1);
}

TEST_F(QuerySql, SelectsJoinsWithParametersAndSums)
{
    fillYearRows();
    create(accounts());
    Query insert;
    prepare(insert, folder(), "UPDATE daicyoB SET F1 = NULL; UPDATE daicyoB SET 当年償却額 = :A WHERE Nendo >= :N");
    insert.setParam("A", QVariant::fromValue(Currency::fromUnits(15000)));
    // The lower-case n still sets :N, and paramNames keeps the spelling and order of the SQL.
    insert.setParam("n", 2021);
    EXPECT_EQ(insert.paramNames(), QStringList({"A", "N"}));
    insert.execSql();
    // Only the second statement's 6 rows are counted, not the first's.
    EXPECT_EQ(insert.rowsAffected(), 6);

    Query sum;
    prepare(sum, folder(), "SELECT SUM(当年償却額) AS total, SUM(期首残高) FROM daicyoB WHERE ID <> 3");
    sum.open();
    ASSERT_EQ(sum.recordCount(), 1);
    EXPECT_EQ(sum.field(0).dataType(), FieldType::Money);
    // Four of the six updated rows have an ID other than 3; SUM over Money stays Money.
    EXPECT_EQ(sum.fieldByName("total").asCurrency(), Currency::fromUnits(4 * 15000));

    Query join;
    prepare(join, folder(),
            "SELECT * FROM daicyoB LEFT JOIN kamoku ON daicyoB.ID = kamoku.ID WHERE Nendo = :Y ORDER BY daicyoB.ID DESC");
    join.setParam("Y", 2020);
    join.open();
    // Three 2020 rows, sorted so that ID 3 comes first; kamoku's own ID column is renamed ID_1.
    EXPECT_EQ(join.recordCount(), 3);
    EXPECT_EQ(join.fieldByName("ID").asInteger(), 3);
    ASSERT_NE(join.findField("ID_1"), nullptr);
    EXPECT_TRUE(join.fieldByName("ID_1").isNull()); // no account row
    // Without setRequestLive the result cannot be edited.
    EXPECT_EQ(errorOf([&] { join.edit(); }), "Cannot modify a read-only dataset");
}

TEST_F(QuerySql, LiveResultPostsToTheBaseRow)
{
    fillYearRows();
    Query live;
    prepare(live, folder(), "SELECT * FROM daicyoB WHERE ID = 2 ORDER BY Sub");
    live.setRequestLive(true);
    live.open();
    // ID 2 has four year rows; next moves to the second, Sub 1, which is the key the table lookup
    // checks below.
    ASSERT_EQ(live.recordCount(), 4);
    live.next();
    live.edit();
    live.fieldByName(QStringLiteral("期首残高")).setAsCurrency(Currency::fromYen(777));
    live.post();
    auto table = open("daicyoB");
    ASSERT_TRUE(table->findKey({2, 1}));
    EXPECT_EQ(table->fieldByName(QStringLiteral("期首残高")).asCurrency(), Currency::fromYen(777));
}

TEST_F(QuerySql, StatementsAreCheckedAndAtomic)
{
    create(accounts());
    Query seed;
    prepare(seed, folder(), "INSERT INTO kamoku (ID, kamokumei) VALUES (1, '建物'); INSERT INTO kamoku (ID, kamokumei) VALUES (2, '車両')");
    seed.execSql();
    struct Case
    {
        QString sql;
        QString message;
    };
    // Each statement must fail with exactly this message; an empty message asks only for the
    // generic SQL error prefix.
    const Case cases[] = {
        {QStringLiteral("UPDATE kamoku SET kamokumei = :S"),
         QStringLiteral("Maximum or minimum limits on number of fields, auto-increment field value, or field size "
                        "exceeded in the table 'kamoku'")},
        {QStringLiteral("UPDATE kamoku SET kamokumei = '🍣'"),
         QStringLiteral("The character '🍣' (U+1F363) in the field 'kamokumei' of the table 'kamoku' cannot be "
                        "stored in code page 932")},
        {QStringLiteral("UPDATE kamoku SET kubun = 40000"),
         QStringLiteral("The value for the field 'kubun' in the table 'kamoku' is above the maximum allowable value")},
        {QStringLiteral("UPDATE kamoku SET ID = 1"),
         QStringLiteral("Duplicate key found in the index 'Primary' of the table 'kamoku'")},
        {QStringLiteral("SELECT FROM kamoku"), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql.toStdString());
        Query query;
        prepare(query, folder(), c.sql);
        query.setParam("S", QString(16, QChar(u'資'))); // 32 bytes in 30
        const QString message = errorOf([&] { query.execSql(); });
        if (c.message.isEmpty())
            EXPECT_TRUE(message.startsWith("SQL error - ")) << message.toStdString();
        else
            EXPECT_EQ(message, c.message);
    }
    // The failed statements changed nothing: two rows, the first name still 建物 and kubun still
    // null.
    auto table = open("kamoku");
    EXPECT_EQ(table->recordCount(), 2);
    EXPECT_EQ(table->fieldByName("kamokumei").asString(), QStringLiteral("建物"));
    EXPECT_TRUE(table->fieldByName("kubun").isNull());
}

// A cursor's writes skip the checks of the table's triggers; a statement
// that writes after them on the same connection is checked all the same.
TEST_F(QuerySql, StatementsAfterCursorWritesAreStillChecked)
{
    create(accounts());
    auto table = open("kamoku");
    for (const char *statement : {"UPDATE kamoku SET kamokumei = :S", "INSERT INTO kamoku (ID, kamokumei) VALUES (5, :S)"}) {
        SCOPED_TRACE(statement);
        table->append();
        // recordCount + 1 gives IDs 1 and 2 over the two passes, so the cursor's own rows never
        // clash.
        table->fieldByName("ID").setAsInteger(table->recordCount() + 1);
        table->fieldByName("kamokumei").setAsString(QStringLiteral("建物"));
        table->post();
        Query query;
        prepare(query, folder(), QString::fromUtf8(statement));
        query.setParam("S", QString(16, QChar(u'資'))); // 32 bytes in 30
        EXPECT_EQ(errorOf([&] { query.execSql(); }),
                  QStringLiteral("Maximum or minimum limits on number of fields, auto-increment field value, or field "
                                 "size exceeded in the table 'kamoku'"));
    }
    table->refresh();
    // Two rows remain, both written by the cursor: the insert of ID 5 and the update to the
    // 32-byte name were both rejected.
    EXPECT_EQ(table->recordCount(), 2);
    for (table->first(); !table->eof(); table->next())
        EXPECT_EQ(table->fieldByName("kamokumei").asString(), QStringLiteral("建物"));
}

} // namespace
} // namespace qpn::engine
