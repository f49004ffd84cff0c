// The one rule set every way an asset comes in is checked by: assets, each
// breaking rules in turn, against the first rule they break.
#include "lib/AssetRules.h"

#include <gtest/gtest.h>

#include <functional>

namespace qpn {
namespace {

// Shorthand for a Currency of whole yen.
Currency Y(std::int64_t yen) { return Currency::fromYen(yen); }

// Keeps every rule: ID 1, a subsidy below the price, method and first-year choice 0, a residual
// rate of 0.1 and a purchase date. Each case changes this asset to break one rule or more.
AssetValues ValidAsset()
{
    AssetValues a;
    a.ID = 1;
    a.購入価格 = Y(1000000);
    a.国補積立金 = Y(300000);
    a.houhou_ID = 0;
    a.houhou2_ID = 0;
    a.残率 = 0.1;
    a.購入日 = QDate(2020, 4, 1);
    return a;
}

TEST(AssetRules, FirstBrokenRuleIsReported)
{
    struct Case
    {
        const char *name;
        std::function<void(AssetValues &)> change;
        // An empty column marks a case that must pass; otherwise the column names the field of the
        // first broken rule and message gives its text.
        const char *column = ""; // empty: every rule kept
        const char *message = "";
    };
    // The first five cases sit at the edges the rules allow: nulls, a rate of 0.999, disposal on
    // the purchase day, and a partial disposal equal to the price. The last two break several
    // rules at once to fix the order of checks: the ID before the price, and the price before the
    // rate.
    const Case cases[] = {
        {"a valid asset", [](AssetValues &) {}},
        {"nulls read as nothing", [](AssetValues &a) { a = AssetValues(); a.ID = 1; }},
        {"residual rate just below 1", [](AssetValues &a) { a.残率 = 0.999; }},
        {"disposed on the purchase day", [](AssetValues &a) { a.廃棄日 = a.購入日; a.一部除却日 = a.購入日; }},
        {"the whole price disposed", [](AssetValues &a) { a.一部除却額 = a.購入価格; }},
        {"no registration number", [](AssetValues &a) { a.ID.reset(); }, "ID", "登録番号は１以上の番号で入力してください。"},
        {"registration number 0", [](AssetValues &a) { a.ID = 0; }, "ID", "登録番号は１以上の番号で入力してください。"},
        {"registration number -5", [](AssetValues &a) { a.ID = -5; }, "ID", "登録番号は１以上の番号で入力してください。"},
        {"negative price", [](AssetValues &a) { a.購入価格 = Y(-1); }, "購入価格",
         "【購入価格】が正しい値ではありませんので、確認してください。"},
        {"negative subsidy", [](AssetValues &a) { a.国補積立金 = Y(-1); }, "国補積立金",
         "国庫補助金の額が正しくありませんので、確認してください。"},
        {"subsidy above the price", [](AssetValues &a) { a.国補積立金 = Y(1000001); }, "国補積立金",
         "国庫補助金の額が購入価格を超えていますので、確認してください。"},
        {"method 99", [](AssetValues &a) { a.houhou_ID = 99; }, "houhou_ID",
         "【減価償却の方法】が正しい値ではありませんので、確認してください。"},
        {"method -1", [](AssetValues &a) { a.houhou_ID = -1; }, "houhou_ID",
         "【減価償却の方法】が正しい値ではありませんので、確認してください。"},
        {"first-year choice 2", [](AssetValues &a) { a.houhou2_ID = 2; }, "houhou2_ID",
         "【初年度償却】が正しい値ではありませんので、確認してください。"},
        {"residual rate 1", [](AssetValues &a) { a.残率 = 1.0; }, "残率",
         "【償却残存率】が正しい値ではありませんので、確認してください。"},
        {"residual rate 2.5", [](AssetValues &a) { a.残率 = 2.5; }, "残率",
         "【償却残存率】が正しい値ではありませんので、確認してください。"},
        {"residual rate -0.1", [](AssetValues &a) { a.残率 = -0.1; }, "残率",
         "【償却残存率】が正しい値ではありませんので、確認してください。"},
        {"disposed before bought", [](AssetValues &a) { a.廃棄日 = QDate(2020, 3, 31); }, "廃棄日",
         "廃棄日が購入日より前になっていますので、確認してください。"},
        {"partly disposed before bought", [](AssetValues &a) { a.一部除却日 = QDate(2019, 4, 1); }, "一部除却日",
         "一部除却日が購入日より前になっていますので、確認してください。"},
        {"negative partial disposal", [](AssetValues &a) { a.一部除却額 = Y(-1); }, "一部除却額",
         "【一部除却額】が正しい値ではありませんので、確認してください。"},
        {"more disposed than bought", [](AssetValues &a) { a.一部除却額 = Y(1000001); }, "一部除却額",
         "一部除却額が購入価格を超えていますので、確認してください。"},
        {"the number is checked first", [](AssetValues &a) { a.ID = 0; a.購入価格 = Y(-1); a.残率 = 3; }, "ID",
         "登録番号は１以上の番号で入力してください。"},
        {"the price before the rate", [](AssetValues &a) { a.購入価格 = Y(-1); a.残率 = 3; }, "購入価格",
         "【購入価格】が正しい値ではありませんので、確認してください。"},
    };
    for (const Case &c : cases) {
        AssetValues asset = ValidAsset();
        c.change(asset);
        const std::optional<AssetRuleFailure> failure = AssetRules::check(asset);
        // The streamed message is built only when the expectation fails, which is only when a
        // failure came back, so failure-> is never reached on an empty optional.
        if (*c.column == 0) {
            EXPECT_FALSE(failure) << c.name << ": " << failure->message.toStdString();
            continue;
        }
        // ASSERT ends the test if no failure came back, so the lines below never dereference an
        // empty optional.
        ASSERT_TRUE(failure) << c.name;
        EXPECT_EQ(failure->column, QString::fromUtf8(c.column)) << c.name;
        EXPECT_EQ(failure->message, QString::fromUtf8(c.message)) << c.name;
    }
}

// No text may hold a control character; only a memo may hold CR and LF, and NUL and tab are
// refused even there.
TEST(AssetRules, TextHoldsNoControlCharacterButAMemoItsLineBreaks)
{
    struct Case
    {
        const char *name;
        QString text;
        bool memo;
        bool refused;
    };
    const Case cases[] = {
        {"plain text", QStringLiteral("机　①㈱"), false, false},
        {"line break in a memo", QStringLiteral("一行目\r\n二行目\n三行目"), true, false},
        {"line break in a name", QStringLiteral("机\r\n"), false, true},
        {"NUL in a name", QStringLiteral("机") + QChar(0) + QStringLiteral("椅子"), false, true},
        {"NUL in a memo", QStringLiteral("メモ") + QChar(0), true, true},
        {"tab in a memo", QStringLiteral("メモ\t"), true, true},
        {"DEL", QStringLiteral("a\x7f"), false, true},
    };
    for (const Case &c : cases) {
        // The name passed first is the one shown in brackets in the refusal message.
        const std::optional<AssetRuleFailure> failure = AssetRules::checkText(QStringLiteral("品名"), c.text, c.memo);
        EXPECT_EQ(failure.has_value(), c.refused) << c.name;
        if (failure) {
            EXPECT_EQ(failure->message, QStringLiteral("【品名】に使えない制御文字が含まれていますので、確認してください。"));
        }
    }
}

} // namespace
} // namespace qpn
