#include "tests/store/StoreFixture.h"

#include "engine/Table.h"
#include "store/TReIndex.h"

#include <QDate>
#include <QFile>

#include <gtest/gtest.h>

using namespace qpn;
using namespace qpn::test;

namespace {

const QString Closing = QStringLiteral("データ修復及びインデックスの再構築が終わりました。");

void addAssets(const QString &data)
{
    for (int id = 1; id <= 3; ++id) {
        AppendRow(data, QStringLiteral("daicyoA"), {QStringLiteral("ID"), QStringLiteral("品名")},
                  {id, QStringLiteral("資産%1").arg(id)});
        for (int sub = 1; sub <= 2; ++sub)
            AppendRow(data, QStringLiteral("daicyoB"),
                      {QStringLiteral("ID"), QStringLiteral("Sub"), QStringLiteral("Nendo")},
                      {id, sub, 2019 + sub});
    }
}

TEST(TReIndex, RepairTwiceLeavesTheDataAndSaysTheSame)
{
    const RegisterFolder folder;
    MakeRegister(folder);
    addAssets(folder.data());
    const QStringList before = Snapshot(folder.data());
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        const QList<TReIndex::Failure> failures = TReIndex(folder.data()).Repair();
        EXPECT_TRUE(failures.isEmpty());
        EXPECT_EQ(TReIndex::ClosingMessage(failures), Closing);
        EXPECT_EQ(Snapshot(folder.data()), before);
    }
    // The optimisation keeps the previous file beside each table.
    EXPECT_TRUE(QFile::exists(folder.data() + QStringLiteral("/daicyoB.DAT.bak")));
}

TEST(TReIndex, MissingTableIsNamedAndTheOthersAreRepaired)
{
    const RegisterFolder folder;
    MakeRegister(folder);
    addAssets(folder.data());
    ASSERT_TRUE(QFile::remove(folder.data() + QStringLiteral("/kamoku.DAT")));
    const QStringList before = Snapshot(folder.data());

    const QList<TReIndex::Failure> failures = TReIndex(folder.data()).Repair();
    ASSERT_EQ(failures.size(), 1);
    EXPECT_EQ(failures.first().table, QStringLiteral("kamoku.DAT"));
    EXPECT_EQ(failures.first().step, QStringLiteral("修復"));
    EXPECT_EQ(TReIndex::ClosingMessage(failures),
              Closing + QStringLiteral("\r\n\r\n次のテーブルは修復できませんでした。\r\nkamoku.DAT（修復）: ")
                  + failures.first().reason);
    EXPECT_TRUE(failures.first().reason.contains(QStringLiteral("kamoku")));
    EXPECT_EQ(Snapshot(folder.data()), before);
    // Ukeire, after the missing table, was still optimised.
    EXPECT_TRUE(QFile::exists(folder.data() + QStringLiteral("/Ukeire.DAT.bak")));
    EXPECT_FALSE(QFile::exists(folder.data() + QStringLiteral("/kamoku.DAT")));
}

TEST(TReIndex, OpenTableIsReportedNotSkippedSilently)
{
    const RegisterFolder folder;
    MakeRegister(folder);
    engine::Table open;
    open.setDatabaseName(folder.data());
    open.setTableName(QStringLiteral("daicyoB"));
    open.open();
    const QList<TReIndex::Failure> failures = TReIndex(folder.data()).Repair();
    QStringList tables;
    for (const TReIndex::Failure &failure : failures)
        tables << failure.table + QLatin1Char('/') + failure.step;
    EXPECT_EQ(tables, (QStringList{QStringLiteral("daicyoB.DAT/修復"), QStringLiteral("daicyoB/主インデックスの作成")}));
}

} // namespace
