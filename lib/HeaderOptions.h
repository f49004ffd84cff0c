#pragma once

#include "lib/DateValue.h"

#include <optional>

namespace qpn {

// The choices of the settings form. Each is the item index of its radio group,
// as the header row's PM column stores it and the passes read it.
enum class ResidualMethodChoice : int { TaxLaw = 0, PastAmountsSimple = 1, KeepTenPercent = 2 }; // PM1 [ｱ] [ｲ] [ｳ]
enum class StraightLineBasisChoice : int { ReciprocalOfLife = 0, StatutoryRateTable = 1 };       // PM2 [A] [B]
enum class SubsidyResidualChoice : int { DownToZero = 0, KeepTenPercent = 1, Proportional = 2 };  // PM3
enum class RoundingChoice : int { HalfUp = 0, Down = 1 };                                         // PM4
enum class EraDisplayChoice : int { Western = 0, Japanese = 1 };                                  // PM6
enum class PartialDisposalChoice : int { Off = 0, Offered = 1 };                                  // PM7
enum class DisposalMonthsChoice : int { WholeYear = 0, ByMonths = 1 };                            // PM8

// A choice as the item index its column stores, and back. An index outside a
// choice's items is kept as it is, as the column holds it.
template <typename Choice>
constexpr int ItemIndex(Choice choice)
{
    return static_cast<int>(choice);
}
template <typename Choice>
constexpr Choice ChoiceAt(int itemIndex)
{
    return static_cast<Choice>(itemIndex);
}

// The settings the header row keeps: the current fiscal year, the calculation
// options and the display options. Declared once: the process-wide options
// (AppOptionsData), a calculation's own copy (CalcOptions) and what closing the
// settings form applies are all made of it.
struct HeaderOptions
{
    DateTime FiscalStart = 0;   // HeadM.KisyuDate
    DateTime FiscalEnd = 0;     // HeadM.KimatuDate
    int FiscalYear = 0;
    int FiscalMonth = 0;
    int FiscalDay = 0;
    ResidualMethodChoice ResidualMethod = ResidualMethodChoice::TaxLaw;
    StraightLineBasisChoice StraightLineBasis = StraightLineBasisChoice::ReciprocalOfLife;
    SubsidyResidualChoice SubsidyResidual = SubsidyResidualChoice::DownToZero;
    RoundingChoice RoundingMode = RoundingChoice::HalfUp;
    DisposalMonthsChoice DisposalMonthly = DisposalMonthsChoice::WholeYear;
    EraDisplayChoice EraDisplay = EraDisplayChoice::Western;
    std::optional<PartialDisposalChoice> PartialDisposal; // empty: the column is left as it is
    int TransitionYear = 0;     // HeadM.年度

    // Sets FiscalStart and its year, month and day together.
    void setFiscalStart(DateTime start);
};

} // namespace qpn
