/*
 * Tests HeaderSettings, which opens the single HeadM row, fills in missing option defaults and
 * lets callers read and set texts and options. On close it checks the fiscal start, writes the
 * row, publishes the options into AppOptions and marks earlier year rows as fixed. Each test
 * builds a fresh HeaderSettings on the fixture's register. Results are read back through the
 * fixture helpers, which query the tables directly rather than through the object under test.
 */
#include "depreciation/CalculationSettings.h"
#include "engine/EngineError.h"
#include "engine/Query.h"
#include "lib/AppOptions.h"
#include "register/HeaderSettings.h"
#include "store/ChangeLog.h"
#include "tests/register/HeaderFixture.h"
#include "tests/support/SupportPrinters.h"

#include <QDate>

namespace qpn::test
{
namespace
{

// A short QDate builder that keeps the case tables compact.
QDate Q(int year, int month, int day)
{
    return QDate(year, month, day);
}

TEST_F(HeaderTest, OpeningANewRowSetsTheMissingOptionsAndProposesAFiscalStart)
{
    struct Case {
        const char *name;
        QDate today;
        QString proposal;
    };
    // The fiscal start is proposed as 1 April: 15 Feb 2020 falls in the year that began
    // 2019/04/01, 1 Apr 2020 begins a new one, and 31 Mar 2021 still belongs to 2020/04/01.
    const Case cases[] = {
        {"February belongs to the year before", Q(2020, 2, 15), QStringLiteral("2019/04/01")},
        {"the first of April starts a year", Q(2020, 4, 1), QStringLiteral("2020/04/01")},
        {"March 31 is still the old year", Q(2021, 3, 31), QStringLiteral("2020/04/01")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case pins its own today, because the proposed start is derived from it.
        setToday(FromQDate(c.today));
        // The row must be absent so opening takes the new-row path; the wipe at the end of the
        // loop restores that for the next case.
        ASSERT_FALSE(hasHeaderRow());
        {
            // The object is destroyed here without close, so the proposed start never reaches the
            // table.
            HeaderSettings settings(base(), data());
            settings.open();
            EXPECT_EQ(settings.text(QStringLiteral("KisyuDate")), c.proposal);
        }
        // The option defaults are posted at opening, the proposal only on close.
        ASSERT_TRUE(hasHeaderRow());
        const std::map<QString, QVariant> expected{{QStringLiteral("PM1"), 0},
                                                   {QStringLiteral("PM2"), 1},
                                                   {QStringLiteral("PM3"), 0},
                                                   {QStringLiteral("PM4"), 1},
                                                   {QStringLiteral("PM6"), 0}};
        for (const auto &[column, value] : expected)
            EXPECT_EQ(header(column), value) << column.toStdString();
        // PM8 gets no default at opening and stays null.
        EXPECT_FALSE(header(QStringLiteral("PM8")).isValid());
        EXPECT_FALSE(header(QStringLiteral("KisyuDate")).isValid());
        // Deleting the row returns HeadM to empty, so the next case opens a new row again.
        engine::Query wipe;
        wipe.setDatabaseName(base());
        wipe.setSql(QStringLiteral("delete from HeadM"));
        wipe.execSql();
    }
}

TEST_F(HeaderTest, OpeningKeepsStoredValues)
{
    // PM1 is left out, so it is null when opened and takes its default of 0; the stored columns
    // keep their values.
    setHeader({{QStringLiteral("KisyuDate"), Q(2018, 10, 1)},
               {QStringLiteral("PM2"), 0},
               {QStringLiteral("PM4"), 0},
               {QStringLiteral("PM8"), 1}});
    HeaderSettings settings(base(), data());
    settings.open();
    EXPECT_EQ(settings.text(QStringLiteral("KisyuDate")), QStringLiteral("2018/10/01"));
    EXPECT_EQ(settings.option(QStringLiteral("PM2")), 0);
    EXPECT_EQ(settings.option(QStringLiteral("PM4")), 0);
    EXPECT_EQ(settings.option(QStringLiteral("PM8")), 1);
    EXPECT_EQ(settings.option(QStringLiteral("PM1")), 0);
}

TEST_F(HeaderTest, ClosingDerivesTheFiscalEndAndPublishesTheOptions)
{
    struct Case {
        const char *start;
        QDate end;
        int year;
    };
    // The end is the start plus one year less a day: 2019/10/01 gives 2020/09/30, and 2020/03/01
    // gives 2021/02/28 because 2021 has no 29 February. The unpadded 2019/3/1 is also accepted and
    // gives 2020/02/29 in the leap year. FiscalYear is the start's year.
    const Case cases[] = {
        {"2019/04/01", Q(2020, 3, 31), 2019},
        {"2019/10/01", Q(2020, 9, 30), 2019},
        {"2020/03/01", Q(2021, 2, 28), 2020},
        {"2019/3/1", Q(2020, 2, 29), 2019},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.start);
        HeaderSettings settings(base(), data());
        settings.open();
        settings.setText(QStringLiteral("KisyuDate"), QString::fromUtf8(c.start));
        // The value typed for 年度 comes back as AppOptions TransitionYear.
        settings.setText(QStringLiteral("年度"), QStringLiteral("2019"));
        settings.setOption(QStringLiteral("PM1"), 2);
        settings.setOption(QStringLiteral("PM3"), 2);
        settings.setOption(QStringLiteral("PM8"), 1);
        settings.setOption(QStringLiteral("PM6"), 1);
        // A successful close posts the row and leaves the object closed.
        settings.close();
        EXPECT_FALSE(settings.isOpen());
        EXPECT_EQ(header(QStringLiteral("KimatuDate")), QVariant(c.end));
        EXPECT_EQ(header(QStringLiteral("PM1")), QVariant(2));
        EXPECT_EQ(header(QStringLiteral("PM8")), QVariant(1));
        const AppOptionsData &options = AppOptions();
        EXPECT_EQ(options.FiscalYear, c.year);
        EXPECT_EQ(ToQDate(options.FiscalEnd), c.end);
        // Each expected index is either a value set above or a default posted at opening.
        EXPECT_EQ(ItemIndex(options.ResidualMethod), 2);
        EXPECT_EQ(ItemIndex(options.StraightLineBasis), 1);
        EXPECT_EQ(ItemIndex(options.SubsidyResidual), 2);
        EXPECT_EQ(ItemIndex(options.RoundingMode), 1);
        EXPECT_EQ(ItemIndex(options.DisposalMonthly), 1);
        EXPECT_EQ(ItemIndex(options.EraDisplay), 1);
        EXPECT_EQ(options.TransitionYear, 2019);
    }
    // A valid close shows no message.
    EXPECT_TRUE(m_dialogs.messages().isEmpty());
}

TEST_F(HeaderTest, ClosingFixesEveryYearBeforeTheNewFiscalYear)
{
    // Two assets, each with open rows for 2018 through 2022 at Sub 0 through 4.
    for (int id : {1, 2}) {
        int sub = 0;
        for (int nendo = 2018; nendo <= 2022; ++nendo)
            addYearRow(id, sub++, nendo);
    }
    HeaderSettings settings(base(), data());
    settings.open();
    settings.setText(QStringLiteral("KisyuDate"), QStringLiteral("2021/04/01"));
    settings.close();
    // With a start of 2021/04/01, years 2018 to 2020 are marked fixed (1) and 2021 onward stay
    // open (0), for both assets.
    const std::map<int, int> expected{{2018, 1}, {2019, 1}, {2020, 1}, {2021, 0}, {2022, 0}};
    EXPECT_EQ(fixedMarks(1), expected);
    EXPECT_EQ(fixedMarks(2), expected);

    // Moving the start back does not reopen a closed year.
    HeaderSettings again(base(), data());
    again.open();
    again.setText(QStringLiteral("KisyuDate"), QStringLiteral("2019/04/01"));
    again.close();
    EXPECT_EQ(fixedMarks(1), expected);
}

TEST_F(HeaderTest, AStartThatCannotFormAFiscalYearIsRefusedWithNothingWritten)
{
    // A valid start and end are stored first, so the test can show that a refused close leaves
    // them untouched.
    setHeader({{QStringLiteral("KisyuDate"), Q(2019, 4, 1)},
               {QStringLiteral("KimatuDate"), Q(2020, 3, 31)}});
    addYearRow(1, 0, 2019);
    struct Case {
        QString start;
        QString message;
    };
    // A 29 February start and an empty start are refused, each with its own message.
    const Case cases[] = {
        {QStringLiteral("2020/02/29"), QStringLiteral("会計期首に2月29日は指定できません。")},
        {QString(), QStringLiteral("会計期首を入力してください。")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.start.toStdString());
        HeaderSettings settings(base(), data());
        settings.open();
        settings.setText(QStringLiteral("KisyuDate"), c.start);
        // An option change, set so the test can show it is not written when the close is refused.
        settings.setOption(QStringLiteral("PM1"), 2);
        try {
            settings.close();
            // Reached only if close returned instead of throwing.
            ADD_FAILURE() << "accepted";
        } catch (const SettingsRefused &refused) {
            EXPECT_EQ(refused.message(), c.message);
        }
        EXPECT_TRUE(m_dialogs.texts().isEmpty()); // the form or the command shows it
        EXPECT_TRUE(settings.isOpen()); // the row stays in edit state
        EXPECT_EQ(header(QStringLiteral("KisyuDate")), QVariant(Q(2019, 4, 1)));
        EXPECT_FALSE(header(QStringLiteral("PM1")).isValid()); // null as stored: opening left it, reading as item 0
        // Options are published only by a successful close, so FiscalYear keeps the 0 set in
        // SetUp.
        EXPECT_EQ(AppOptions().FiscalYear, 0);
        EXPECT_EQ(fixedMarks(1), (std::map<int, int>{{2019, 0}}));
    }
    // A refused start can be corrected and the same row closed.
    HeaderSettings settings(base(), data());
    settings.open();
    settings.setText(QStringLiteral("KisyuDate"), QStringLiteral("2020/02/29"));
    // The same object takes a corrected start after a refusal: 2020/03/01 then closes with an end
    // of 2021/02/28.
    EXPECT_THROW(settings.close(), SettingsRefused);
    settings.setText(QStringLiteral("KisyuDate"), QStringLiteral("2020/03/01"));
    settings.close();
    EXPECT_EQ(header(QStringLiteral("KimatuDate")), QVariant(Q(2021, 2, 28)));
}

TEST_F(HeaderTest, ATextTheColumnCannotTakeIsRefusedByTheField)
{
    HeaderSettings settings(base(), data());
    settings.open();
    // A month of 13, a non-date and a non-numeric integer are rejected by the engine field when
    // the text is set, not later at close.
    for (const auto &[column, text] : {std::pair{"KisyuDate", "2020/13/01"},
                                       std::pair{"KisyuDate", "abc"}, std::pair{"PM5", "12a4"}}) {
        SCOPED_TRACE(column);
        EXPECT_THROW(settings.setText(QString::fromUtf8(column), QString::fromUtf8(text)),
                     engine::EngineError);
    }
    // Leading zeros are accepted, and "0123" is stored as the integer 123.
    settings.setText(QStringLiteral("PM5"), QStringLiteral("0123"));
    settings.close();
    EXPECT_EQ(header(QStringLiteral("PM5")), QVariant(123));
}

TEST_F(HeaderTest, SettingsClosedWithoutAChangeWriteNothing)
{
    // A stored row whose era, disposal months and transition year were never
    // chosen: null, read as item 0.
    setHeader({{QStringLiteral("meisyou"), QStringLiteral("法人")},
               {QStringLiteral("KisyuDate"), QDate(2020, 4, 1)},
               {QStringLiteral("KimatuDate"), QDate(2021, 3, 31)},
               {QStringLiteral("PM1"), 0}, {QStringLiteral("PM2"), 0}, {QStringLiteral("PM3"), 0},
               {QStringLiteral("PM4"), 0}});
    // Flattens the change log into table|column|before|after lines, so whole logs can be compared.
    const auto entries = [this] {
        QStringList lines;
        for (const store::ChangeLogEntry &entry : store::ReadChangeLog(data(), {}))
            lines << entry.table + QLatin1Char('|') + entry.column + QLatin1Char('|') + entry.before
                         + QLatin1Char('|') + entry.after;
        return lines;
    };
    const QStringList before = entries();
    ASSERT_FALSE(before.isEmpty()); // the register keeps a log
    // Copies the form's behaviour: chooseOption is called for every option that shows a choice,
    // even an unchanged one. Unchanged re-choices must therefore add nothing to the log.
    const auto openAndClose = [this](const std::map<QString, int> &choices) {
        HeaderSettings settings(base(), data());
        settings.open();
        for (const HeaderOption &option : HeaderSettings::Options()) {
            // A negative shown value is skipped unless the case supplies a choice for that column.
            const int shown = settings.shownOption(option);
            const auto chosen = choices.find(option.column);
            // The form hands back every choice it shows, changed or not.
            if (chosen != choices.end() || shown >= 0)
                settings.chooseOption(option, chosen != choices.end() ? chosen->second : shown);
        }
        settings.close();
    };
    openAndClose({});
    // An open and close with no real change adds no log entry and leaves PM6 null.
    EXPECT_EQ(entries(), before);
    EXPECT_FALSE(header(QStringLiteral("PM6")).isValid());

    // A choice writes that column alone.
    openAndClose({{QStringLiteral("PM6"), 1}});
    // Exactly one entry is added, with an empty before value and an after value of 1.
    EXPECT_EQ(entries(), before + QStringList{QStringLiteral("HeadM|PM6||1")});
    EXPECT_EQ(header(QStringLiteral("PM6")), QVariant(1));
}

} // namespace
} // namespace qpn::test
