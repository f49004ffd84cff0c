/*
 * Gives each register test an empty register of its own. SetUp makes the header table in the
 * temporary folder and the data tables in its QPNdata subfolder, opens them as database "AAA" and
 * sets fiscal year 2020. TearDown releases the database before the dialog seam and resets the
 * options, so the next test starts from defaults. store and loaded both go through AssetStore on
 * "AAA", so a test can write an asset and read back what was saved.
 */
#include "tests/depreciation/RegisterFixture.h"

#include "depreciation/AssetStore.h"
#include "engine/Query.h"
#include "engine/Session.h"
#include "lib/AppOptions.h"
#include "store/SchemaMaker.h"
#include "lib/ShownNotices.h"

#include <QDir>

namespace qpn::test {

void RegisterTest::SetUp()
{
    ASSERT_TRUE(m_dir.isValid());
    ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("QPNdata")));
    m_scope = std::make_unique<ScopedDialogs>(m_dialogs);
    ShownNotices schemaNotices;
    SchemaMaker maker(schemaNotices);
    maker.MakeHeadM(base());
    maker.MakeTBL(data());
    // Drops any messages recorded while the schema was made, so a test sees only its own.
    m_dialogs.messages.clear();
    m_database = std::make_unique<engine::Database>(engine::Session::defaultSession(), QStringLiteral("AAA"), data());
    AppOptions() = AppOptionsData();
    setFiscalYear(2020);
}

void RegisterTest::TearDown()
{
    m_database.reset();
    m_scope.reset();
    AppOptions() = AppOptionsData();
}

void RegisterTest::setFiscalYear(int year)
{
    // 2020 gives 1 April 2020 to 31 March 2021.
    AppOptions().setFiscalStart(D(year, 4, 1));
    AppOptions().FiscalEnd = D(year + 1, 3, 31);
}

void RegisterTest::store(const AssetData &asset)
{
    engine::Query insert;
    insert.setDatabaseName(QStringLiteral("AAA"));
    insert.setSql(QStringLiteral("insert into daicyoA (ID) values (:ID)"));
    insert.setParam(QStringLiteral("ID"), asset.asset.ID);
    insert.execSql();
    AssetData blank;
    blank.asset.ID = asset.asset.ID;
    AssetData fresh = asset;
    for (YearRow &row : fresh.rows)
        row.storedSub.reset();
    AssetStore(QStringLiteral("AAA")).save(blank, fresh);
}

AssetData RegisterTest::loaded(int id)
{
    std::optional<AssetData> asset = AssetStore(QStringLiteral("AAA")).load(id);
    EXPECT_TRUE(asset.has_value()) << "asset " << id;
    return asset.value_or(AssetData());
}

} // namespace qpn::test
