#pragma once

#include "lib/Currency.h"
#include "lib/DateValue.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

namespace qpn {

// One asset as the depreciable-asset return reads it, its settings resolved:
// the kind is the asset's own, else its account's, else its account name's default.
struct DepreciableAsset
{
    int id = 0;
    QString name;
    int quantity = 0;
    DateTime purchase = 0;
    DateTime disposal = 0;        // 0: still held
    DateTime partialDate = 0;     // 0: no partial disposal
    Currency price;
    Currency partialAmount;
    int life = 0;
    int method = 0;               // houhou_ID: 0 定額法, 1 定率法
    int kind = 0;                 // 0 not declared, 1 to 6
    bool taxable = true;
    QString ground;               // the legal ground of a non-taxable asset
    int rateNumerator = 1;
    int rateDenominator = 1;
    int increaseReason = 1;
    int decreaseReason = 4;
    QString municipalityCode;     // empty: 市町村未設定
    QString municipalityName;
};

enum class DepreciableList { All, Increase, Decrease };

// A line of a 種類別明細書. residualThousandths 0: a decrease line, no valuation.
struct DepreciableRow
{
    enum class Decrease { None, Whole, Part };

    int kind = 0;
    int id = 0;
    QString name;
    int quantity = 0;
    int acquiredYear = 0;
    int acquiredMonth = 0;
    std::int64_t acquisitionYen = 0;
    int life = 0;
    int residualThousandths = 0;
    std::int64_t valueYen = 0;
    int rateNumerator = 1;
    int rateDenominator = 1;
    std::int64_t taxableYen = 0;
    int increaseReason = 0;       // 0 on the decrease list
    int decreaseReason = 0;       // 0 off the decrease list
    Decrease decrease = Decrease::None;
    QString municipalityCode;
    QString municipalityName;
    QString remark;               // 摘要

    bool operator==(const DepreciableRow &) const = default;
};

// イ of one kind in one municipality: the 取得価額 declared for the year before.
struct DepreciablePrevious
{
    QString municipalityCode;
    QString municipalityName;
    int kind = 0;
    std::int64_t yen = 0;

    bool operator==(const DepreciablePrevious &) const = default;
};

// One line of the 総括表: イ declared last year, ロ decreases, ハ increases, ニ = イ − ロ + ハ.
struct DepreciableSummaryLine
{
    std::int64_t previous = 0;
    std::int64_t decrease = 0;
    std::int64_t increase = 0;
    std::int64_t total = 0;
    std::int64_t value = 0;
    std::int64_t taxable = 0;
};

struct DepreciableSummary
{
    QString municipalityCode;
    QString municipalityName;
    std::array<DepreciableSummaryLine, 6> kinds{}; // kinds 1 to 6
    DepreciableSummaryLine total;
    bool belowExemption = false;  // total 課税標準額 below 1 500 000 yen
};

// The depreciable-asset return (償却資産申告) for the tax year Y: which assets
// are declared, the three lists and the 総括表, per municipality. Plain data in,
// plain data out; read() is the one place that touches the register.
class DepreciableReturn
{
public:
    static constexpr std::int64_t ExemptionPoint = 1500000;

    static QString UnsetMunicipality(); // 市町村未設定
    static QString KindName(int kind);
    static QString IncreaseReasonName(int reason);
    static QString DecreaseReasonName(int reason);
    // The kind an account gets from its name when none is set.
    static int KindForAccountName(const QString &accountName);

    // Every asset of the register with its settings resolved.
    static QList<DepreciableAsset> read(const QString &dataFolder);
    // The municipality codes the departments and locations name.
    static QStringList municipalityCodes(const QString &dataFolder);

    // Held on 1 January of the year: acquired on or before it, not disposed on or before it.
    static bool heldOn(const DepreciableAsset &asset, int year);
    // Declared for the year: kind 1 to 6, 定額法 or 定率法, held on 1 January.
    static bool declared(const DepreciableAsset &asset, int year);

    // The list's lines, by municipality (unset last), kind and registration
    // number; `municipality` empty: every municipality.
    static QList<DepreciableRow> list(const QList<DepreciableAsset> &assets, int year, DepreciableList which,
                                      const QString &municipality = {});
    static QList<DepreciableSummary> summaries(const QList<DepreciableAsset> &assets, int year,
                                               const QString &municipality = {});
    // イ computed from the assets: what was declared for the year before, valued as of its own 1 January.
    static QList<DepreciablePrevious> previous(const QList<DepreciableAsset> &assets, int year,
                                               const QString &municipality = {});
    // イ taken from last year's 総括表: its ニ, per municipality and kind.
    static QList<DepreciablePrevious> carriedForward(const QList<DepreciableSummary> &lastYear);
    // The 総括表 from its parts: イ and the year's three lists.
    static QList<DepreciableSummary> summarise(const QList<DepreciablePrevious> &previous,
                                               const QList<DepreciableRow> &all, const QList<DepreciableRow> &increase,
                                               const QList<DepreciableRow> &decrease);

    static QString csvHeader();
    static QString csvLine(const DepreciableRow &row, DepreciableList which);
};

} // namespace qpn
