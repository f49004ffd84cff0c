/*
 * Drives TLibEdit through real key, wheel and focus events in a shown window to check its input
 * kinds: which keys each kind accepts, how its text is shown, and what ExitText gives back once
 * the focus leaves. CountingDay fixes today's date and counts beeps, and every edit in the window
 * shares it. Most checks type into the middle edit and then move the focus to the next one,
 * because the text is normalised on exit. The edits before and after also serve as targets for
 * Enter, the arrow keys and the wheel.
 */
#include "lib/forms/TLibEdit.h"

#include "lib/DateValue.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace qpn
{
namespace
{

// Fixes today's date and counts beeps, so a case can check how many keys or entries were refused.
class CountingDay : public DateEntryEnvironment
{
public:
    DateTime today() const override { return EncodeDate(2024, 6, 10); }
    void beep() override { ++beeps; }
    int beeps = 0;
};

// Three edits in a window: before, the one under test, after.
class TLibEditTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_window = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(m_window.get());
        before = new TLibEdit(m_window.get());
        edit = new TLibEdit(m_window.get());
        after = new TLibEdit(m_window.get());
        // All three edits share one environment, so a beep from any of them adds to the same
        // count.
        for (TLibEdit *e : {before, edit, after}) {
            layout->addWidget(e);
            e->setEnvironment(&day);
        }
        m_window->show();
        m_window->activateWindow();
        // Focus changes need an active window; if it never becomes active, the fatal failure in
        // SetUp keeps the test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    }

    // Sends each character as the keyboard would, Unicode included.
    static void type(QWidget *widget, const QString &text)
    {
        for (const QChar c : text) {
            // Digits carry a key code as well as their text; other characters carry only the text,
            // with key code 0.
            QKeyEvent press(QEvent::KeyPress, c.isDigit() ? Qt::Key_0 + c.digitValue() : 0,
                            Qt::NoModifier, QString(c));
            QApplication::sendEvent(widget, &press);
        }
    }

    // Enters the edit, types, leaves it for the next one; returns the shown text.
    QString typeAndLeave(const QString &typed)
    {
        edit->setFocus();
        type(edit, typed);
        // Moving the focus away is what triggers the exit normalisation that the returned text
        // reflects.
        after->setFocus();
        return edit->text();
    }

    CountingDay day;
    std::unique_ptr<QWidget> m_window;
    TLibEdit *before = nullptr;
    TLibEdit *edit = nullptr;
    TLibEdit *after = nullptr;
};

TEST_F(TLibEditTest, EachKindFiltersKeysAndNormalisesOnExit)
{
    struct Case {
        const char *name;
        TEditType type;
        const char16_t *typed;
        const char16_t *shown;
        const char16_t *exitText;
        int beeps = 0;
        TExitMode exitMode = TExitMode::None;
        // -1 keeps the kind's own limit and 0 means no limit; for text the limit counts bytes, so
        // a wide character that would cross it is cut.
        int maxLength = -1; // -1: the kind's own
    };
    // shown is the text after leaving, and exitText is the value handed on: for numbers and codes
    // it drops the separators, and for era dates it is the Western date.
    const Case cases[] = {
        {"text keeps what was typed, trailing blanks dropped", TEditType::Strin, u"机 いす　 ",
         u"机 いす", u"机 いす"},
        {"text to full width", TEditType::Strin, u"abc1", u"ａｂｃ１", u"ａｂｃ１", 0,
         TExitMode::Zenkaku},
        {"text to half width drops kanji", TEditType::Strin, u"ｱいう１漢", u"ｱｲｳ1", u"ｱｲｳ1", 0,
         TExitMode::Hankaku},
        {"ten bytes take ten keys, the eleventh is dropped silently", TEditType::Strin,
         u"12345678901", u"1234567890", u"1234567890", 0, TExitMode::None, 10},
        {"a wide character across the byte limit is cut", TEditType::Strin, u"123456789机",
         u"123456789", u"123456789", 0, TExitMode::None, 10},
        {"no limit takes any length", TEditType::Strin, u"12345678901234567890",
         u"12345678901234567890", u"12345678901234567890", 0, TExitMode::None, 0},
        {"number with separators", TEditType::Numin, u"1234567.5", u"1,234,567.5", u"1234567.5"},
        {"number: comma and point accepted, backslash and letters beep", TEditType::Numin,
         u"1,2a\\3.", u"123", u"123", 2},
        {"number: a leading point gets its zero", TEditType::Numin, u".25", u"0.25", u"0.25"},
        {"number: negative", TEditType::Numin, u"-.5", u"-0.5", u"-0.5"},
        {"number too large gives back the entered text", TEditType::Numin, u"1000000000000", u"0",
         u"0", 1},
        {"number with leading zeros", TEditType::NuminNo, u"123", u"00000123", u"00000123"},
        {"code filled into its pattern", TEditType::Codein, u"98-765", u"098-765-000",
         u"098765000"},
        {"code of nine digits", TEditType::Codein, u"987654321", u"987-654-321", u"987654321"},
        {"numbered text", TEditType::StrinNo, u"987654321", u"987-654-321", u"987-654-321"},
        {"numbered text of zero is blank", TEditType::StrinNo, u"0", u"", u""},
        {"date: an impossible day is corrected with a beep", TEditType::Dayin, u"2024/4/31",
         u"2024/04/30", u"2024/04/30", 1},
        {"date: letters other than eras beep", TEditType::Dayin, u"2024x/5/1", u"2024/05/01",
         u"2024/05/01", 1},
        {"era date in Heisei", TEditType::DayinWa, u"H1/1/8", u"平成 01/01/08", u"1989/01/08"},
        {"era date in Reiwa by its letter", TEditType::DayinWa, u"r6/6/10", u"令和 06/06/10",
         u"2024/06/10"},
        {"era date in Reiwa by its kanji", TEditType::DayinBi, u"令6.6.10", u"令和 06年 06月 10日",
         u"2024/06/10"},
        {"first days of 1989 show as Heisei", TEditType::DayinWa, u"1989/1/5", u"平成 01/01/05",
         u"1989/01/05"},
        {"time filled into its pattern", TEditType::Timein, u"12:34", u"12:34:00", u"12:34:00"},
        {"impossible time gives back the entered text", TEditType::Timein, u"25:00", u"", u"", 1},
        {"time of zero is blank", TEditType::TimeinH, u"0", u"", u""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The text is cleared before the kind changes, so no case starts from the previous case's
        // text.
        edit->setText(QString());
        edit->setEditType(c.type);
        edit->setExitMode(c.exitMode);
        // A limit set in one case stays for the later ones, so every case after the unlimited one
        // runs with no limit.
        if (c.maxLength >= 0)
            edit->setMaxLength(c.maxLength);
        day.beeps = 0;
        EXPECT_EQ(typeAndLeave(QString::fromUtf16(c.typed)), QString::fromUtf16(c.shown));
        EXPECT_EQ(edit->ExitText(), QString::fromUtf16(c.exitText));
        EXPECT_EQ(day.beeps, c.beeps);
    }
}

TEST_F(TLibEditTest, BoundsReplaceContentOutsideThemAndAreOrderedAsNumbers)
{
    edit->setEditType(TEditType::Numin);
    edit->setExitMinChk(QStringLiteral("10"));
    // Once swapped to 9 and 10, the bounds raise 5 to 9, keep 9.5 and lower 500 to 10; it is the
    // numeric comparison that puts 9.5 inside them.
    edit->setExitMaxChk(QStringLiteral("9")); // given the wrong way round: swapped with a beep
    struct Case {
        const char *typed;
        const char *shown;
    };
    const Case cases[] = {{"5", "9"}, {"9.5", "9.5"}, {"500", "10"}};
    for (const Case &c : cases) {
        edit->setText(QString());
        EXPECT_EQ(typeAndLeave(QString::fromLatin1(c.typed)), QString::fromLatin1(c.shown))
            << c.typed;
    }
    EXPECT_GE(day.beeps, 1);

    edit->setEditType(TEditType::Dayin);
    edit->setExitMinChk(QStringLiteral("2020/4/1"));
    // An empty maximum leaves only the lower bound, so a date before it is raised to 2020/04/01.
    edit->setExitMaxChk(QString());
    edit->setText(QString());
    EXPECT_EQ(typeAndLeave(QStringLiteral("2019/5/1")), QStringLiteral("2020/04/01"));
}

TEST_F(TLibEditTest, EnterAndArrowsMoveHomeTwiceClearsEscapeUndoes)
{
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_TRUE(after->hasFocus()) << "Enter moves forward";
    QTest::keyClick(after, Qt::Key_Up);
    EXPECT_TRUE(edit->hasFocus()) << "Up moves back";
    QTest::keyClick(edit, Qt::Key_Down);
    EXPECT_TRUE(after->hasFocus()) << "Down moves forward";

    // TabStopEnter names the edit that Enter moves to, in place of the next one in order.
    edit->TabStopEnter = before;
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_TRUE(before->hasFocus()) << "an explicit Enter target wins";

    // With EnterKeyNextField off, Enter keeps the focus and adds nothing to the text.
    edit->EnterKeyNextField = false;
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->text(), QString()) << "the Enter character is discarded";

    // The first Home only moves the cursor; a second Home at the start clears the text and marks
    // it modified.
    edit->setText(QStringLiteral("机"));
    edit->setFocus();
    edit->deselect();
    edit->setCursorPosition(1);
    QTest::keyClick(edit, Qt::Key_Home);
    EXPECT_EQ(edit->text(), QStringLiteral("机"));
    QTest::keyClick(edit, Qt::Key_Home);
    EXPECT_EQ(edit->text(), QString()) << "Home at the start clears";
    EXPECT_TRUE(edit->modified());

    // Leaving and entering again makes the new text the text on entry, which Escape then restores
    // after the typed x.
    after->setFocus();
    edit->setText(QStringLiteral("本棚"));
    edit->setFocus();
    edit->setCursorPosition(2);
    type(edit, QStringLiteral("x"));
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(edit->text(), QStringLiteral("本棚")) << "Escape brings back the text on entry";
}

TEST_F(TLibEditTest, OnlyOneWheelNotchMovesTheFocus)
{
    struct Case {
        int delta;
        TLibEdit *focused;
    };
    // One notch of 120 moves back going up and forward going down; two notches or half a notch
    // leave the focus where it was.
    const Case cases[] = {{120, before}, {-120, after}, {240, edit}, {-60, edit}};
    for (const Case &c : cases) {
        edit->setFocus();
        QWheelEvent wheel(QPointF(5, 5), edit->mapToGlobal(QPointF(5, 5)), QPoint(),
                          QPoint(0, c.delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                          false);
        QApplication::sendEvent(edit, &wheel);
        EXPECT_TRUE(c.focused->hasFocus()) << c.delta;
    }
}

TEST_F(TLibEditTest, NumbersReplaceTheTextOnTheFirstKeyTextAppends)
{
    // In a number edit, the first key typed after entering replaces the whole text; a text edit
    // inserts at the cursor instead.
    edit->setEditType(TEditType::Numin);
    edit->setText(QStringLiteral("500"));
    edit->setFocus();
    edit->deselect();
    edit->setCursorPosition(0);
    type(edit, QStringLiteral("7"));
    EXPECT_EQ(edit->text(), QStringLiteral("7"));

    edit->setEditType(TEditType::Strin);
    after->setFocus();
    edit->setText(QStringLiteral("机"));
    edit->setFocus();
    edit->deselect();
    edit->setCursorPosition(0);
    type(edit, QStringLiteral("大"));
    EXPECT_EQ(edit->text(), QStringLiteral("大机"));
}

} // namespace
} // namespace qpn
