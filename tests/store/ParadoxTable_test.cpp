/*
 * Checks ParadoxTable against tables written by WriteParadox. One test reads every field type,
 * with nulls and with memos of both sizes. The other removes or damages files and expects a
 * ParadoxError whose message starts with the table's file name.
 */
#include "tests/store/ParadoxFixture.h"

#include "platform/ParadoxTable.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
// pxlib's header declares no C linkage of its own.
extern "C" {
#include <paradox.h>
}

using namespace qpn;
using namespace qpn::test;

namespace {

TEST(ParadoxTable, ReadsEveryTypeTheConversionUses)
{
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("daicyo.DB"));
    // Repeated 40 times, this memo is far longer than the 20-byte field while the short one fits,
    // so one goes into the .MB file and the other does not.
    const QString longMemo = QStringLiteral("長いメモ①").repeated(40);
    const QString shortMemo = QStringLiteral("短い");
    WriteParadox(path,
                 {{"ID", pxfAlpha, 10}, {"day", pxfDate, 4}, {"n", pxfShort, 2}, {"price", pxfCurrency, 8},
                  {"rate", pxfNumber, 8}, {"flg", pxfLogical, 1}, {"bikou", pxfMemoBLOb, 20}},
                 {{QStringLiteral("0002"), QDate(2006, 3, 31), 4, 1234567.0, 0.125, true, longMemo},
                  {QStringLiteral("ｶﾅ㈱"), QVariant(), -3, 1.0, QVariant(), false, shortMemo},
                  {QStringLiteral("x"), QDate(1990, 1, 1), QVariant(), QVariant(), 2.5, QVariant(), QVariant()}});
    // The file was written as daicyo.DB, so Locate must match "DAICYO.db" regardless of case;
    // fieldIndex likewise matches "PRICE" to "price".
    const ParadoxTable table(ParadoxTable::Locate(dir.path(), QStringLiteral("DAICYO.db")));
    ASSERT_EQ(table.recordCount(), 3);
    ASSERT_EQ(table.fields().size(), 7u);
    EXPECT_EQ(table.fields()[6].type, ParadoxTable::Type::Memo);
    EXPECT_EQ(table.fieldIndex(QStringLiteral("PRICE")), 3);
    const QVariantList first = table.record(0);
    EXPECT_EQ(first, (QVariantList{QStringLiteral("0002"), QDate(2006, 3, 31), 4, 1234567.0, 0.125, true, longMemo}));
    const QVariantList second = table.record(1);
    EXPECT_EQ(second.at(0), QStringLiteral("ｶﾅ㈱"));
    // A null written by the fixture reads back as an invalid QVariant, not as a zero value.
    EXPECT_FALSE(second.at(1).isValid());
    EXPECT_EQ(second.at(2), -3);
    EXPECT_EQ(second.at(5), false);
    EXPECT_EQ(second.at(6), shortMemo);
    const QVariantList third = table.record(2);
    EXPECT_FALSE(third.at(2).isValid());
    EXPECT_FALSE(third.at(3).isValid());
    EXPECT_FALSE(third.at(6).isValid());
}

TEST(ParadoxTable, DamagedOrMissingFilesGiveMessagesNotCrashes)
{
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kamoku.DB"));
    EXPECT_THROW(ParadoxTable{path}, ParadoxError);
    QFile junk(path);
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // The file becomes 0xff bytes only. The error may come from the constructor or from any record
    // read, so both sit inside the try block.
    junk.write(QByteArray(3000, '\xff'));
    junk.close();
    try {
        ParadoxTable table(path);
        for (int i = 0; i < table.recordCount(); ++i)
            table.record(i);
        ADD_FAILURE() << "a damaged table was read";
    } catch (const ParadoxError &error) {
        EXPECT_TRUE(error.message().startsWith(QStringLiteral("kamoku.DB"))) << error.what();
    }

    // A memo pointer aimed outside its .MB file.
    const QString memoTable = dir.filePath(QStringLiteral("memo.DB"));
    WriteParadox(memoTable, {{"bikou", pxfMemoBLOb, 12}}, {{QStringLiteral("とても長いメモです").repeated(30)}});
    QFile mb(dir.filePath(QStringLiteral("memo.MB")));
    // Shrinking the .MB file leaves the long memo's data past its end. The error names the table
    // and the 1-based row, so record(0) reports row 1.
    ASSERT_TRUE(mb.resize(4096 + 16));
    const ParadoxTable table(memoTable);
    try {
        table.record(0);
        ADD_FAILURE() << "a memo outside its file was read";
    } catch (const ParadoxError &error) {
        EXPECT_TRUE(error.message().startsWith(QStringLiteral("memo.DB の 1 行目"))) << error.what();
    }
}

} // namespace
