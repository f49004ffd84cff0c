/*
 * Tests DepreciableSettings::MunicipalityCodeProblem. The function rewrites the typed code in
 * place, trimming it and converting full-width digits, and returns an empty problem for an empty
 * code or a six-digit code whose check digit matches. Wrong digits, wrong lengths and letters are
 * kept as typed and return a message.
 */
#include "reports/DepreciableSettings.h"

#include <gtest/gtest.h>

namespace qpn {
namespace {

TEST(DepreciableSettings, MunicipalityCodesNeedTheirCheckDigit)
{
    struct Case { const char *typed; const char *stored; bool taken; };
    const Case cases[] = {
        {"131016", "131016", true},   // 千代田区
        {"011002", "011002", true},   // 札幌市
        {"131130", "131130", true},   // 渋谷区: remainder 1, check digit 0
        {"131041", "131041", true},   // 新宿区: remainder 0, check digit 1
        {" １３１０１６ ", "131016", true},
        {"", "", true},               // none: the location's, or 市町村未設定
        {"131017", "131017", false},
        {"13101", "13101", false},
        {"1310160", "1310160", false},
        {"13101a", "13101a", false},
    };
    for (const Case &c : cases) {
        // Not const, because the function rewrites the text it is given.
        QString typed = QString::fromUtf8(c.typed);
        const QString problem = DepreciableSettings::MunicipalityCodeProblem(typed);
        EXPECT_EQ(problem.isEmpty(), c.taken) << c.typed;
        EXPECT_EQ(typed, QString::fromUtf8(c.stored)) << c.typed;
    }
}

} // namespace
} // namespace qpn
