/*
 * Tests DepreciableReturn's computations. List membership and the summaries are computed from
 * in-memory assets; reading the register goes through the fixture database.
 * ListsAtTheirBoundaryDates places purchases and disposals on both sides of each window edge and
 * checks which of the all, increase and decrease lists each asset lands on, and with what price.
 * The summary test checks per-municipality totals, their order, and the exemption flag. The
 * register test checks how kinds and municipalities are resolved when reading, and the CSV line
 * format.
 */
#include "tests/reports/ReportsFixture.h"
#include "tests/support/SupportPrinters.h"

#include "depreciation/RateTable.h"
#include "reports/DepreciableReturn.h"

#include <gtest/gtest.h>

namespace qpn {
namespace {

using test::ReportsTest;

// Turns "yyyy-mm-dd" into a DateTime through EncodeDate; the text must have three dash-separated
// parts.
DateTime D(const char *iso)
{
    const QStringList p = QString::fromUtf8(iso).split(u'-');
    return EncodeDate(p[0].toInt(), p[1].toInt(), p[2].toInt());
}

// One boundary case: the dates held, the lists the asset is expected on, and for a decrease its
// type and listed price.
struct Held
{
    const char *what;
    const char *bought;
    const char *disposed = "";
    const char *partial = "";
    bool all = false;
    bool increase = false;
    const char *decrease = "";   // "全部", "一部" or nothing
    long long listedPrice = 0;   // 取得価額 on the decrease list
    int kind = 6;
    int method = 0;
};

// Builds an asset with a fixed price of 100000, a partial amount of 30000 and a life of 5 years;
// an empty date text becomes 0.
DepreciableAsset assetOf(const Held &h, int id)
{
    DepreciableAsset a;
    a.id = id;
    a.name = QString::fromUtf8(h.what);
    a.quantity = 1;
    a.purchase = D(h.bought);
    a.disposal = *h.disposed ? D(h.disposed) : 0;
    a.partialDate = *h.partial ? D(h.partial) : 0;
    a.partialAmount = Currency::fromYen(30000);
    a.price = Currency::fromYen(100000);
    a.life = 5;
    a.kind = h.kind;
    a.method = h.method;
    return a;
}

class DepreciableReturnTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { LoadRateTable(); }
};

TEST_F(DepreciableReturnTest, ListsAtTheirBoundaryDates)
{
    // Tax year 2025: held on 1 January 2025; the changes from 2 January 2024 to 1 January 2025.
    const Held cases[] = {
        {"bought 1 Jan Y-1 counts in Y-2", "2024-01-01", "", "", true, false},
        {"bought 2 Jan Y-1 is an increase", "2024-01-02", "", "", true, true},
        {"bought 1 Jan Y counts in Y-1", "2025-01-01", "", "", true, true},
        {"bought 2 Jan Y is next year's", "2025-01-02"},
        {"disposed 1 Jan Y-1 was never declared for Y-1", "2020-05-01", "2024-01-01"},
        {"disposed 2 Jan Y-1", "2020-05-01", "2024-01-02", "", false, false, "全部", 100000},
        {"disposed 1 Jan Y", "2020-05-01", "2025-01-01", "", false, false, "全部", 100000},
        {"disposed 2 Jan Y is still held", "2020-05-01", "2025-01-02", "", true},
        {"bought and disposed inside the window", "2024-03-01", "2024-06-01"},
        {"part disposed inside the window", "2020-05-01", "", "2024-05-01", true, false, "一部", 30000},
        {"part disposed 1 Jan Y-1 belongs to last year", "2020-05-01", "", "2024-01-01", true},
        {"part then whole disposed: the whole as declared", "2020-05-01", "2024-08-01", "2024-05-01", false, false,
         "全部", 100000},
        {"part disposed earlier and whole now: less the part", "2020-05-01", "2024-08-01", "2023-05-01", false, false,
         "全部", 70000},
        {"kind 0 is not declared", "2024-03-01", "", "", false, false, "", 0, 0},
        {"not depreciated is not declared", "2024-03-01", "", "", false, false, "", 0, 6, 2},
    };
    QList<DepreciableAsset> assets;
    int id = 0;
    // Ids are the 1-based case positions, so each row can be traced back to its case.
    for (const Held &h : cases)
        assets << assetOf(h, ++id);

    const QList<DepreciableRow> all = DepreciableReturn::list(assets, 2025, DepreciableList::All);
    const QList<DepreciableRow> increase = DepreciableReturn::list(assets, 2025, DepreciableList::Increase);
    const QList<DepreciableRow> decrease = DepreciableReturn::list(assets, 2025, DepreciableList::Decrease);
    // Collects every row with the id, so a duplicate row would fail the size checks.
    auto find = [](const QList<DepreciableRow> &rows, int rowId) {
        QList<DepreciableRow> found;
        for (const DepreciableRow &row : rows)
            if (row.id == rowId)
                found << row;
        return found;
    };
    id = 0;
    for (const Held &h : cases) {
        ++id;
        SCOPED_TRACE(h.what);
        // Each asset appears once or not at all on each list.
        EXPECT_EQ(find(all, id).size(), h.all ? 1 : 0);
        EXPECT_EQ(find(increase, id).size(), h.increase ? 1 : 0);
        const QList<DepreciableRow> decreased = find(decrease, id);
        ASSERT_EQ(decreased.size(), *h.decrease ? 1 : 0);
        if (*h.decrease) {
            const DepreciableRow &row = decreased.first();
            EXPECT_EQ(row.decrease == DepreciableRow::Decrease::Whole ? "全部" : "一部", std::string(h.decrease));
            // A whole decrease lists 100000, a partial one the 30000 taken off. A whole disposal
            // after an earlier partial one, outside the window, lists 100000 − 30000 = 70000.
            EXPECT_EQ(row.acquisitionYen, h.listedPrice);
            // None of these assets sets a reason, and each decrease row must carry reason 4.
            EXPECT_EQ(row.decreaseReason, 4);
            // A decrease CSV line has 15 commas, that is 16 fields.
            EXPECT_EQ(DepreciableReturn::csvLine(row, DepreciableList::Decrease).count(u','), 15);
        }
    }
}

TEST_F(DepreciableReturnTest, SummaryColumnsAddUpPerMunicipalityWithTheUnsetLast)
{
    QList<DepreciableAsset> assets;
    // Adds an asset whose partial amount is a quarter of its price; the municipality name is "市"
    // plus the code, or empty without a code.
    auto add = [&assets](const char *code, int kind, const char *bought, long long yen, const char *disposed = "",
                         const char *partial = "") {
        DepreciableAsset a;
        a.id = int(assets.size()) + 1;
        a.purchase = D(bought);
        a.disposal = *disposed ? D(disposed) : 0;
        a.partialDate = *partial ? D(partial) : 0;
        a.partialAmount = Currency::fromYen(yen / 4);
        a.price = Currency::fromYen(yen);
        a.life = 10;
        a.kind = kind;
        a.municipalityCode = QString::fromUtf8(code);
        a.municipalityName = *code ? QStringLiteral("市%1").arg(QString::fromUtf8(code)) : QString();
        assets << a;
    };
    add("131016", 6, "2019-04-01", 2000000);
    add("131016", 6, "2024-07-01", 800000);                          // increase
    // Tokyo's kind 1 previous is 5000000 + 3000000 = 8000000. The decrease is 5000000 whole plus
    // 3000000 / 4 = 750000 partial, leaving a total of 8000000 − 5750000 = 2250000.
    add("131016", 1, "2018-04-01", 5000000, "2024-09-30");           // whole decrease
    add("131016", 1, "2018-04-01", 3000000, "", "2024-09-30");       // partial decrease
    add("011002", 2, "2023-12-01", 400000);
    add("", 6, "2022-02-01", 120000);
    const QList<DepreciableSummary> summaries = DepreciableReturn::summaries(assets, 2025);
    // Codes come in ascending order, and the unset group comes last under the name 市町村未設定.
    ASSERT_EQ(summaries.size(), 3);
    EXPECT_EQ(summaries[0].municipalityCode, QStringLiteral("011002"));
    EXPECT_EQ(summaries[1].municipalityCode, QStringLiteral("131016"));
    EXPECT_EQ(summaries[2].municipalityName, QStringLiteral("市町村未設定"));

    const DepreciableSummary &tokyo = summaries[1];
    EXPECT_EQ(tokyo.kinds[0].previous, 8000000);
    EXPECT_EQ(tokyo.kinds[0].decrease, 5000000 + 750000);
    EXPECT_EQ(tokyo.kinds[0].increase, 0);
    EXPECT_EQ(tokyo.kinds[0].total, 2250000);
    EXPECT_EQ(tokyo.kinds[5].previous, 2000000);
    EXPECT_EQ(tokyo.kinds[5].increase, 800000);
    EXPECT_EQ(tokyo.kinds[5].total, 2800000);
    for (const DepreciableSummary &s : summaries) {
        SCOPED_TRACE(s.municipalityCode.toStdString());
        std::int64_t listed = 0, value = 0, taxable = 0;
        for (const DepreciableRow &row : DepreciableReturn::list(assets, 2025, DepreciableList::All, s.municipalityCode)) {
            listed += row.acquisitionYen;
            value += row.valueYen;
            taxable += row.taxableYen;
        }
        // The totals of the listed rows are compared only for groups that have a code.
        if (!s.municipalityCode.isEmpty()) {
            EXPECT_EQ(s.total.total, listed);
            EXPECT_EQ(s.total.value, value);
            EXPECT_EQ(s.total.taxable, taxable);
        }
        EXPECT_EQ(s.total.total, s.total.previous - s.total.decrease + s.total.increase);
        // belowExemption holds exactly when taxable is under 1500000; for example, the 011002
        // group holds 400000.
        EXPECT_EQ(s.belowExemption, s.total.taxable < 1500000);
    }
    EXPECT_FALSE(tokyo.belowExemption);
    EXPECT_TRUE(summaries[0].belowExemption);
}

class DepreciableRegisterTest : public ReportsTest
{
protected:
    void SetUp() override
    {
        ReportsTest::SetUp();
        LoadRateTable();
    }
};

TEST_F(DepreciableRegisterTest, ReadsKindsMunicipalitiesAndSettings)
{
    // Account 300 and account 400 get no kind column, so their kind comes from the name; account
    // 500 sets kind 5 itself.
    sql(QStringLiteral("INSERT INTO kamoku (ID, kamokumei) VALUES (300, '構築物')"));
    sql(QStringLiteral("INSERT INTO kamoku (ID, kamokumei) VALUES (400, '教育機器備品')"));
    sql(QStringLiteral("INSERT INTO kamoku (ID, kamokumei, 償却資産区分) VALUES (500, '車輌運搬具', 5)"));
    sql(QStringLiteral("INSERT INTO kyoten (kyotenID, kyotenmei, sityosonmei, sityosonCD) VALUES (1, '本部拠点', '千代田区', '131016')"));
    sql(QStringLiteral("UPDATE Bumon SET kyoten_ID = 1"));
    sql(QStringLiteral("UPDATE Bumon SET Bsityosonmei = '札幌市', BsityosonCD = '011002' WHERE ID = 2"));
    add({.id = 1, .kamoku = 300, .bumon = 1, .bought = "2023-06-01"});
    add({.id = 2, .kamoku = 400, .bumon = 2, .bought = "2023-06-01"});
    add({.id = 3, .kamoku = 500, .bumon = 1, .bought = "2023-06-01"});
    add({.id = 4, .kamoku = 100, .bumon = 1, .bought = "2023-06-01"});
    add({.id = 5, .kamoku = 100, .bumon = 1, .name = "テスト, \"機器\"", .bought = "2024-01-01"});
    sql(QStringLiteral("UPDATE daicyoA SET 償却資産種類 = 2, 非課税 = TRUE, 非課税根拠 = '地方税法第348条第2項第10号の7',"
                       " 特例率分子 = 2, 特例率分母 = 3 WHERE ID = 5"));

    // Assets come back in id order.
    const QList<DepreciableAsset> assets = DepreciableReturn::read(data());
    ASSERT_EQ(assets.size(), 5);
    EXPECT_EQ(assets[0].kind, 1);   // by name
    EXPECT_EQ(assets[1].kind, 6);   // by name
    EXPECT_EQ(assets[2].kind, 5);   // the account's own setting
    EXPECT_EQ(assets[3].kind, 0);   // 建物
    // The asset's own kind overrides the one from its account.
    EXPECT_EQ(assets[4].kind, 2);   // the asset's own setting
    EXPECT_EQ(assets[0].municipalityCode, QStringLiteral("131016")); // the location's
    EXPECT_EQ(assets[1].municipalityCode, QStringLiteral("011002")); // the department's own wins
    EXPECT_EQ(assets[1].municipalityName, QStringLiteral("札幌市"));
    // Distinct codes in ascending order.
    EXPECT_EQ(DepreciableReturn::municipalityCodes(data()), (QStringList{"011002", "131016"}));

    const QList<DepreciableRow> rows = DepreciableReturn::list(assets, 2025, DepreciableList::All, QStringLiteral("131016"));
    // Asset 4, of kind 0, is not declared. The rows come out by kind: asset 1 (kind 1), asset 5
    // (kind 2), asset 3 (kind 5).
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(DepreciableReturn::csvLine(rows[0], DepreciableList::All),
              QStringLiteral("1,1,\"備品\",1,2023/06,100000,10,0.794,71221,1,71221,1,,,131016,\"\""));
    // A name with a comma and quotes is quoted, with inner quotes doubled. The non-taxable asset
    // shows its rate as 2/3, a taxable amount of 0, and the ground in the last field.
    EXPECT_EQ(DepreciableReturn::csvLine(rows[1], DepreciableList::All),
              QStringLiteral("2,5,\"テスト, \"\"機器\"\"\",1,2023/12,100000,10,0.794,71221,2/3,0,1,,,131016,"
                             "\"非課税 地方税法第348条第2項第10号の7\""));
    EXPECT_EQ(rows[2].kind, 5);
}

} // namespace
} // namespace qpn
