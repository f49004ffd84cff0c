/*
 * Checks how failures reach the user through dialogs recorded by ScriptedDialogs. Guarded runs a
 * handler and shows a thrown Error once, choosing a plain or an error box from the error's kind,
 * while a std::logic_error passes through unshown. ShowCurrentFailure shows the exception being
 * handled, and an Error keeps its context apart from the message the user sees.
 */
#include "lib/Error.h"
#include "lib/ShowFailure.h"
#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace qpn {
namespace {

// A form's handler shows what the domain threw once, a refusal as a plain
// message and a failure in an error box; a fault of the program is not
// swallowed on the way.
TEST(ShowFailure, AHandlerShowsWhatWasThrownOnceByItsKind)
{
    struct Case { const char *name; Error error; DialogKind kind; };
    const Case cases[] = {
        {"refusal", Error(QStringLiteral("品名がありませんので、確認してください。登録番号【2】"), {}, Error::Kind::Refusal),
         DialogKind::Plain},
        {"failure", Error(QStringLiteral("Table 'daicyoA' does not exist"), ErrorContext{QStringLiteral("daicyoA"), {}, 0, {}, {}}),
         DialogKind::Error},
    };
    // A fresh ScriptedDialogs in each case keeps the message count per case at exactly one.
    for (const Case &c : cases) {
        ScriptedDialogs dialogs;
        EXPECT_FALSE(Guarded([&] { throw c.error; })) << c.name;
        ASSERT_EQ(dialogs.messages().size(), 1) << c.name;
        EXPECT_EQ(dialogs.messages().front().text, c.error.message()) << c.name;
        EXPECT_EQ(dialogs.messages().front().kind, c.kind) << c.name;
    }
    ScriptedDialogs dialogs;
    // Guarded returns true when the handler throws nothing.
    EXPECT_TRUE(Guarded([] {}));
    // A std::logic_error is rethrown, and neither call shows anything.
    EXPECT_THROW(Guarded([] { throw std::logic_error("a fault of the program"); }), std::logic_error);
    EXPECT_TRUE(dialogs.messages().isEmpty());
}

TEST(ShowFailure, AnyExceptionBeingHandledIsShownWithItsText)
{
    ScriptedDialogs dialogs;
    try {
        throw std::runtime_error("windows-31j encoding failed");
    } catch (...) {
        ShowCurrentFailure();
    }
    try {
        // An exception that is not a std::exception gets the fixed unknown-error text.
        throw 42;
    } catch (...) {
        ShowCurrentFailure();
    }
    EXPECT_EQ(dialogs.texts(), (QStringList{QStringLiteral("windows-31j encoding failed"),
                                            QStringLiteral("不明なエラーが発生しました。")}));
}

TEST(Error, ContextStaysApartFromTheUsersText)
{
    const Error error(QStringLiteral("ＣＳＶファイルの3行目は項目が22を超えています。"),
                      ErrorContext{QStringLiteral("daicyoA"), QStringLiteral("in.csv"), 3, QStringLiteral("ID"), {}});
    EXPECT_EQ(error.message(), QStringLiteral("ＣＳＶファイルの3行目は項目が22を超えています。"));
    // contextText lists the set context fields as key=value pairs and leaves out the empty last
    // one, while what() gives the message as UTF-8.
    EXPECT_EQ(error.contextText(), QStringLiteral("table=daicyoA file=in.csv line=3 column=ID"));
    EXPECT_EQ(QString::fromUtf8(error.what()), error.message());
}

} // namespace
} // namespace qpn
