#pragma once

#include <QList>
#include <QString>

#include <utility>

namespace qpn {

// The settings of the depreciable-asset return as the master lists and the
// entry window offer them: codes with their names, and the check of a
// municipality's code.
class DepreciableSettings
{
public:
    using Items = QList<std::pair<int, QString>>;

    // 0 申告しない, then the kinds 1 to 6 ("1 構築物", ...).
    static Items Kinds();
    // 1 新品取得 to 4 その他.
    static Items IncreaseReasons();
    // 1 売却 to 4 その他.
    static Items DecreaseReasons();

    // A local-government code as typed: half-width, trimmed; empty stays empty.
    // The message refusing it, empty when it is six digits whose last one
    // checks the first five (11 − Σ digit × (6, 5, 4, 3, 2) mod 11, last digit).
    static QString MunicipalityCodeProblem(QString &typed);
};

} // namespace qpn
