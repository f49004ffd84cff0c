/*
 * Offers the code lists for the depreciable-asset settings (kinds, increase reasons and decrease
 * reasons, each as a code with "code name" text) and checks a typed municipality code. The code is
 * normalised in place, then accepted when empty or when it is six digits with a matching check
 * digit.
 */
#include "reports/DepreciableSettings.h"

#include "lib/Jcode.h"
#include "reports/DepreciableReturn.h"

#include <QRegularExpression>

namespace qpn {

namespace {

// Each item reads "code name", so code 2 with its name gives "2 " followed by that name.
DepreciableSettings::Items numbered(int first, int last, QString (*name)(int))
{
    DepreciableSettings::Items items;
    for (int code = first; code <= last; ++code)
        items.append({code, QStringLiteral("%1 %2").arg(code).arg(name(code))});
    return items;
}

} // namespace

DepreciableSettings::Items DepreciableSettings::Kinds()
{
    // Code 0, which leaves the asset out of the return, comes first, ahead of kinds 1 to 6.
    Items items{{0, QStringLiteral("0 申告しない")}};
    items.append(numbered(1, 6, &DepreciableReturn::KindName));
    return items;
}

DepreciableSettings::Items DepreciableSettings::IncreaseReasons()
{
    return numbered(1, 4, &DepreciableReturn::IncreaseReasonName);
}

DepreciableSettings::Items DepreciableSettings::DecreaseReasons()
{
    return numbered(1, 4, &DepreciableReturn::DecreaseReasonName);
}

QString DepreciableSettings::MunicipalityCodeProblem(QString &typed)
{
    // The normalised text is written back to the caller even when it is refused, and the message
    // quotes that text.
    typed = ToHankaku(typed).trimmed();
    if (typed.isEmpty())
        return QString();
    static const QRegularExpression six(QStringLiteral("^\\d{6}$"));
    bool valid = six.match(typed).hasMatch();
    if (valid) {
        int sum = 0;
        for (int i = 0; i < 5; ++i)
            sum += typed.at(i).digitValue() * (6 - i);
        // Example: 12345 gives 1×6+2×5+3×4+4×3+5×2 = 50, 50 mod 11 = 6, 11−6 = 5, so 123455
        // passes; a remainder of 0 gives 11 mod 10 = 1, and a remainder of 1 gives 0.
        valid = typed.at(5).digitValue() == (11 - sum % 11) % 10;
    }
    return valid ? QString()
                 : QStringLiteral("【市町村コード】「%1」は正しい市町村コードではありません（全国地方公共団体コード6桁）。")
                       .arg(typed);
}

} // namespace qpn
