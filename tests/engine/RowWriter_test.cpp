#include "tests/engine/EngineFixture.h"

#include "engine/Database.h"
#include "engine/EngineError.h"
#include "engine/Field.h"
#include "engine/RowWriter.h"
#include "engine/Session.h"

#include <QDateTime>

#include <optional>

namespace qpn::engine {
namespace {

using RowWriterTest = EngineFixture;

// A row added by the writer reads back, through an open table object too,
// exactly as the same row posted through a table object.
TEST_F(RowWriterTest, AddsRowsATableObjectReadsAsItsOwn)
{
    create(allTypes());
    auto table = open("Types");
    table->append();
    table->fieldByName("ID").setAsInteger(1);
    table->fieldByName("small").setAsInteger(-7);
    table->fieldByName("real").setAsFloat(2.5);
    table->fieldByName("money").setAsCurrency(Currency::fromUnits(12345678));
    table->fieldByName("day").setValue(QDate(2019, 4, 1));
    table->fieldByName("stamp").setValue(QDate(2020, 2, 29).startOfDay());
    table->fieldByName("name").setAsString(QStringLiteral("車両運搬具（軽）ｶﾅ①"));
    table->fieldByName("note").setAsString(QStringLiteral("備考\r\n二行目"));
    table->post();

    RowWriter writer(folder(), QString(), QStringLiteral("types.DAT"));
    writer.setInteger(writer.column("id"), 2);
    writer.setInteger(writer.column("small"), -7);
    writer.setReal(writer.column("real"), 2.5);
    writer.setMoney(writer.column("money"), Currency::fromUnits(12345678));
    writer.setDate(writer.column("day"), QDate(2019, 4, 1));
    writer.setDate(writer.column("stamp"), QDate(2020, 2, 29));
    writer.setText(writer.column("name"), QStringLiteral("車両運搬具（軽）ｶﾅ①"));
    writer.setText(writer.column("note"), QStringLiteral("備考\r\n二行目"));
    writer.insert();
    writer.setInteger(writer.column("ID"), 3);
    writer.setText(writer.column("name"), QString()); // empty text is null, as in a field
    writer.insert();

    table->refresh();
    ASSERT_EQ(table->recordCount(), 3);
    ASSERT_TRUE(table->findKey({1}));
    std::vector<QVariant> posted;
    for (const char *name : {"small", "real", "money", "day", "stamp", "flag", "name", "note"})
        posted.push_back(table->fieldByName(name).value());
    ASSERT_TRUE(table->findKey({2}));
    int i = 0;
    for (const char *name : {"small", "real", "money", "day", "stamp", "flag", "name", "note"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(table->fieldByName(name).value(), posted[size_t(i++)]);
    }
    ASSERT_TRUE(table->findKey({3}));
    for (const char *name : {"small", "money", "day", "name", "note"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(table->fieldByName(name).isNull()); // nothing left over from the row before
    }
}

// The writer refuses what a table object refuses, with the same message, and
// a refused row leaves nothing behind for the next one.
TEST_F(RowWriterTest, RefusesWhatATableObjectRefuses)
{
    create(allTypes());
    auto table = open("Types");
    table->append();
    table->fieldByName("ID").setAsInteger(1);
    table->post();
    RowWriter writer(folder(), QString(), QStringLiteral("Types"));

    struct Case
    {
        const char *shows;
        std::function<void(Table &)> field;
        std::function<void(RowWriter &)> writer;
    };
    const QString tooLong = QString(21, QChar(u'漢')); // 42 bytes in CP932, the column holds 40
    const Case cases[] = {
        {"a key in use",
         [](Table &t) { t.fieldByName("ID").setAsInteger(1); },
         [](RowWriter &w) { w.setInteger(w.column("ID"), 1); }},
        {"no key",
         [](Table &t) { t.fieldByName("small").setAsInteger(1); },
         [](RowWriter &w) { w.setInteger(w.column("small"), 1); }},
        {"a small integer out of range",
         [](Table &t) { t.fieldByName("small").setAsInteger(40000); },
         [](RowWriter &w) { w.setInteger(w.column("small"), 40000); }},
        {"an integer out of range",
         [](Table &t) { t.fieldByName("ID").setValue(qint64(3000000000)); },
         [](RowWriter &w) { w.setInteger(w.column("ID"), 3000000000); }},
        {"text longer than its column in bytes",
         [&](Table &t) { t.fieldByName("name").setAsString(tooLong); },
         [&](RowWriter &w) { w.setText(w.column("name"), tooLong); }},
        {"a character CP932 cannot hold",
         [](Table &t) { t.fieldByName("note").setAsString(QStringLiteral("🍣")); },
         [](RowWriter &w) { w.setText(w.column("note"), QStringLiteral("🍣")); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shows);
        const QString expected = errorOf([&] {
            table->append();
            try {
                c.field(*table);
                table->post();
            } catch (...) {
                table->cancel();
                throw;
            }
        });
        ASSERT_FALSE(expected.isEmpty());
        EXPECT_EQ(errorOf([&] {
                      c.writer(writer);
                      writer.insert();
                  }),
                  expected);
    }
    // The values of the refused rows are gone: this row has only its key.
    writer.setInteger(writer.column("ID"), 9);
    writer.insert();
    table->refresh();
    EXPECT_EQ(table->recordCount(), 2);
    ASSERT_TRUE(table->findKey({9}));
    EXPECT_TRUE(table->fieldByName("small").isNull());
    EXPECT_TRUE(table->fieldByName("name").isNull());
    EXPECT_EQ(errorOf([&] { (void)writer.column("none"); }),
              "Invalid field number or name 'none' specified for the table 'Types'");
}

// Rows join the open transaction: rolled back, they are gone; committed, kept.
TEST_F(RowWriterTest, RowsJoinTheOpenTransaction)
{
    fillYearRows();
    Session session(QStringLiteral("RWT"));
    Database data(session, "AAA", folder());
    RowWriter writer("AAA", session.name(), QStringLiteral("daicyoB"));
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep ? "committed" : "rolled back");
        data.startTransaction();
        writer.setInteger(writer.column("ID"), 4);
        writer.setInteger(writer.column("Sub"), 0);
        writer.setMoney(writer.column("当年償却額"), Currency::fromYen(500));
        writer.insert();
        if (keep)
            data.commit();
        else
            data.rollback();
        auto rows = open("daicyoB", session.name());
        EXPECT_EQ(rows->findKey({4, 0}), keep);
    }
}

// An update writes only the columns set, by key, and may move the row to a
// new key; a record another user holds is refused as a table object's edit
// refuses it, inside a transaction and outside one, and is left as it was.
TEST_F(RowWriterTest, UpdatesAndRemovesByKeyAndLeavesAHeldRecordAlone)
{
    fillYearRows();
    Session session(QStringLiteral("RWU"));
    session.setLockRetryCount(1);
    session.setLockWaitMs(10);
    Database data(session, "AAA", folder());
    RowWriter writer("AAA", session.name(), QStringLiteral("daicyoB"));
    const int amount = writer.column(QStringLiteral("当年償却額"));

    writer.setMoney(amount, Currency::fromYen(7));
    writer.setInteger(writer.column("Sub"), 9); // renumbered
    EXPECT_TRUE(writer.update({1, 1}));
    writer.setNull(writer.column("F1"));
    EXPECT_FALSE(writer.update({1, 1})); // moved away
    EXPECT_TRUE(writer.remove({1, 2}));
    EXPECT_FALSE(writer.remove({1, 2}));
    auto rows = open("daicyoB", session.name());
    ASSERT_TRUE(rows->findKey({1, 9}));
    EXPECT_EQ(rows->fieldByName("当年償却額").asCurrency(), Currency::fromYen(7));
    EXPECT_EQ(rows->fieldByName("Nendo").asInteger(), 2020); // not set: kept
    EXPECT_FALSE(rows->findKey({1, 1}));
    EXPECT_FALSE(rows->findKey({1, 2}));

    // Another user's cursor edits asset 2's first row.
    auto theirs = open("daicyoB");
    ASSERT_TRUE(theirs->findKey({2, 0}));
    theirs->edit();
    const QString held = "Record in the table 'daicyoB' is in use by another user";
    for (const bool inTransaction : {false, true}) {
        SCOPED_TRACE(inTransaction ? "in a transaction" : "alone");
        std::optional<Transaction> transaction;
        if (inTransaction) {
            transaction.emplace(data);
            writer.setMoney(amount, Currency::fromYen(1));
            ASSERT_TRUE(writer.update({3, 0})); // the file is being written now
        }
        writer.setMoney(amount, Currency::fromYen(99));
        EXPECT_EQ(errorOf([&] { writer.update({2, 0}); }), held);
        EXPECT_EQ(errorOf([&] { writer.remove({2, 0}); }), held);
        if (transaction)
            transaction->commit();
    }
    theirs->cancel();
    rows->refresh();
    ASSERT_TRUE(rows->findKey({2, 0}));
    EXPECT_TRUE(rows->fieldByName("当年償却額").isNull());
    EXPECT_TRUE(writer.update({2, 0})); // free again; nothing set, nothing written
}

} // namespace
} // namespace qpn::engine
