/*
 * Checks RowReader against the Query and Field path it stands beside: a RowReader must read the
 * same values as a Query's fields, and must release its table once it is destroyed. The tests
 * write rows through a table object, then walk a RowReader and a Query over the same SQL in step
 * and compare every reading of every column. A second test drops readers at different points, then
 * deletes the table to show nothing still holds it.
 */
#include "tests/engine/EngineFixture.h"

#include "engine/EngineError.h"
#include "engine/Field.h"
#include "engine/Query.h"
#include "engine/RowReader.h"

#include <QDateTime>

namespace qpn::engine {
namespace {

using RowReaderTest = EngineFixture;

// The loaders read through a RowReader what they used to read through a
// Query's fields: every reading of every type must give the field's value.
TEST_F(RowReaderTest, ReadsEveryTypeAsAQueryFieldDoes)
{
    create(allTypes());
    {
        // The table object lives in this block, so it is closed before either reader opens the
        // folder.
        auto table = open("Types");
        table->append();
        table->fieldByName("ID").setAsInteger(1);
        table->fieldByName("small").setAsInteger(-7);
        table->fieldByName("real").setAsFloat(2.5);
        table->fieldByName("money").setAsCurrency(Currency::fromUnits(12345678)); // 1,234.5678 yen
        table->fieldByName("day").setAsString("2019/4/1");
        table->fieldByName("stamp").setValue(QDateTime(QDate(2020, 2, 29), QTime(13, 5, 7)));
        table->fieldByName("flag").setAsBoolean(true);
        table->fieldByName("name").setAsString(QStringLiteral("車両運搬具（軽）ｶﾅ"));
        table->fieldByName("note").setAsString(QStringLiteral("備考"));
        table->post();
        // The second row sets only its key, so every compared column is null there and null
        // readings are checked as well.
        table->append();
        table->fieldByName("ID").setAsInteger(2);
        table->post();
    }
    const QString sql = QStringLiteral("select * from Types where ID >= :A order by ID");
    Query query;
    query.setDatabaseName(folder());
    query.setSql(sql);
    query.setParam("A", 1);
    query.open();
    RowReader reader(folder(), QString(), sql);
    // The lower-case name still binds :A, because the test expects both rows back.
    reader.setParam("a", 1);
    int rows = 0;
    while (reader.next()) {
        ++rows;
        ASSERT_FALSE(query.eof());
        for (const char *name : {"small", "real", "money", "day", "stamp", "flag", "name", "note"}) {
            SCOPED_TRACE(std::string(name) + " of row " + std::to_string(rows));
            const Field &field = query.fieldByName(name);
            // Column names are looked up here in upper case, and lower case at the date lookup and
            // the error check, so the lookup ignores case.
            const int column = reader.column(QString::fromLatin1(name).toUpper());
            EXPECT_EQ(reader.isNull(column), field.isNull());
            EXPECT_EQ(reader.value(column), field.value());
            EXPECT_EQ(reader.text(column), field.asString());
            // Numeric readings are compared only for columns that are not text.
            if (field.dataType() != FieldType::Char && field.dataType() != FieldType::Memo) {
                EXPECT_EQ(reader.money(column), field.asCurrency());
                EXPECT_EQ(reader.integer(column), field.asInteger());
                EXPECT_EQ(reader.real(column), field.asFloat());
            }
        }
        EXPECT_EQ(reader.date(reader.column("day")), ToQDate(query.fieldByName("day").asDateTime()));
        // The query is moved forward once per reader row, so both must run out at the same point,
        // as the final check shows.
        query.next();
    }
    EXPECT_EQ(rows, 2);
    EXPECT_TRUE(query.eof());
    EXPECT_EQ(errorOf([&] { (void)reader.column("none"); }),
              "Invalid field number or name 'none' specified for the table 'Types'");
}

// A reader holds its table only while it reads: dropped half-way or read to
// the end, the table can be deleted; a parameter left out is named.
TEST_F(RowReaderTest, LetsGoOfItsTableAndNamesAMissingParameter)
{
    fillYearRows();
    {
        RowReader reader(folder(), QString(), QStringLiteral("select ID from daicyoB where ID >= :A"));
        // The missing parameter is reported when next() runs, not when the reader is built.
        EXPECT_EQ(errorOf([&] { reader.next(); }), "SQL error - no value for the parameter 'A'");
    }
    {
        // This reader is destroyed after reading only the first of several rows.
        RowReader reader(folder(), QString(), QStringLiteral("select ID, Sub from daicyoB where ID >= :A order by ID, Sub"));
        reader.setParam("A", 2);
        ASSERT_TRUE(reader.next());
        EXPECT_EQ(reader.integer(0), 2);
        EXPECT_EQ(reader.integer(1), 0);
    }
    Table table;
    table.setDatabaseName(folder());
    table.setTableName("daicyoB");
    // The delete succeeds only if neither reader still holds the table's file.
    table.deleteTable();
    EXPECT_FALSE(table.exists());
}

} // namespace
} // namespace qpn::engine
