/*
 * Provides shared test helpers for the depreciation tests. RecordingDialogs records each message
 * text and answers with a preset button. MakeAsset and StoredRow build minimal records, and BookOf
 * and SubsidyBookOf turn year rows into whole-yen tuples that gtest can compare and print.
 * PassTest loads the rate table, holds options for a fiscal year starting 1 April, and runs the
 * calculator's two passes over one asset in memory.
 */
#include "tests/depreciation/DepreciationFixture.h"

#include "depreciation/RateTable.h"

namespace qpn {

namespace test {

DialogButton RecordingDialogs::message(DialogKind, const QString &text, const QList<DialogButton> &buttons,
                                       const QString &)
{
    messages << text;
    // The preset answer is used only when it is one of the offered buttons. Otherwise the first
    // button is returned, or Ok when none are offered.
    if (buttons.contains(answer))
        return answer;
    return buttons.isEmpty() ? DialogButton::Ok : buttons.first();
}

AssetRecord MakeAsset(int id, int method, DateTime bought, std::int64_t priceYen, double life)
{
    AssetRecord asset;
    asset.ID = id;
    asset.houhou_ID = method;
    asset.houhou2_ID = 0;
    asset.品名 = QStringLiteral("資産%1").arg(id);
    asset.購入日 = ToQDate(bought);
    asset.購入価格 = Y(priceYen);
    asset.償却年数 = life;
    asset.残率 = 0;
    asset.yobi3_ID = 1;
    return asset;
}

YearRow StoredRow(int id, int sub, int nendo)
{
    YearRow row;
    row.ID = id;
    row.Sub = sub;
    row.storedSub = sub;
    row.Nendo = nendo;
    return row;
}

std::int64_t YenOf(const std::optional<Currency> &value)
{
    // Converts the stored units into whole yen by dividing by UnitsPerYen.
    return Nz(value).units() / Currency::UnitsPerYen;
}

void PrintTo(const Book &book, std::ostream *os)
{
    *os << "{" << book.nendo << ": " << book.opening << " -" << book.depreciation << " = " << book.closing << "}";
}

std::vector<Book> BookOf(const std::vector<YearRow> &rows)
{
    std::vector<Book> books;
    for (const YearRow &row : rows)
        books.push_back({Nz(row.Nendo), YenOf(row.期首残高), YenOf(row.当年償却額), YenOf(row.期末残高)});
    return books;
}

void PrintTo(const SubsidyBook &book, std::ostream *os)
{
    *os << "{" << book.nendo << ": " << book.opening << " -" << book.drawdown << " = " << book.closing
        << ", drawn " << book.openingTotal << " -> " << book.closingTotal << "}";
}

std::vector<SubsidyBook> SubsidyBookOf(const std::vector<YearRow> &rows)
{
    std::vector<SubsidyBook> books;
    for (const YearRow &row : rows)
        books.push_back({Nz(row.Nendo), YenOf(row.国補期首残高), YenOf(row.国補当年取崩額), YenOf(row.国補期末残高),
                         YenOf(row.国補期首取崩累計), YenOf(row.国補期末取崩累計)});
    return books;
}

PassTest::PassTest() : m_scope(m_dialogs), m_calculator(m_notices) {}

void PassTest::SetUp()
{
    // The rate table is loaded before the fiscal year is set, so every test starts in fiscal 2020.
    LoadRateTable();
    setFiscalYear(2020);
}

void PassTest::setFiscalYear(int year)
{
    // Only the four fiscal fields are copied from a fresh set, so any other option a test has set
    // in m_options survives a year change.
    const CalcOptions fresh = CalcOptions::forFiscalStart(D(year, 4, 1));
    m_options.FiscalStart = fresh.FiscalStart;
    m_options.FiscalEnd = fresh.FiscalEnd;
    m_options.FiscalYear = fresh.FiscalYear;
    m_options.FiscalMonth = fresh.FiscalMonth;
}

AssetPassEnd PassTest::run(AssetData &data, CalcMode mode, std::optional<Currency> change,
                           std::optional<Currency> subsidyChange)
{
    // Options are passed in before each run. Calc1B runs after Calc1A with the same arguments,
    // even when Calc1A ends early, and the result is Calc1A's end.
    m_calculator.setOptions(m_options);
    const AssetPassEnd end = m_calculator.Calc1A(data, mode, change, subsidyChange);
    m_calculator.Calc1B(data, mode, change, subsidyChange);
    return end;
}

} // namespace test
} // namespace qpn
