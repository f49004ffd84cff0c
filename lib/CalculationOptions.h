#pragma once

#include "lib/DateValue.h"

namespace qpn {

// Item indexes of the settings form's choices, as the header row's PM columns
// store them and the passes read them.
enum ResidualMethodChoice : int { ResidualMethodA = 0, ResidualMethodB = 1, ResidualMethodC = 2 }; // PM1 [ｱ] [ｲ] [ｳ]
enum StraightLineBasisChoice : int { ReciprocalOfLife = 0, StatutoryRateTable = 1 };              // PM2
enum SubsidyResidualChoice : int { SubsidyDownToZero = 0, SubsidyDownToTenPercent = 1, SubsidyProportional = 2 }; // PM3
enum RoundingChoice : int { RoundHalfUp = 0, RoundDown = 1 };                                       // PM4
enum DisposalMonthsChoice : int { DisposalWholeYear = 0, DisposalByMonths = 1 };                    // PM8

// The settings of the header row a calculation reads: the current fiscal year
// and the calculation options, as item indexes. Declared here once: the
// process-wide options (AppOptionsData) and a calculation's own copy
// (CalcOptions) are made of it.
struct CalculationOptions
{
    DateTime FiscalStart = 0;   // HeadM.KisyuDate
    DateTime FiscalEnd = 0;     // HeadM.KimatuDate
    int FiscalYear = 0;
    int FiscalMonth = 0;
    int ResidualMethod = 0;     // PM1, ResidualMethodChoice
    int StraightLineBasis = 0;  // PM2, StraightLineBasisChoice
    int SubsidyResidual = 0;    // PM3, SubsidyResidualChoice
    int RoundingMode = 0;       // PM4, RoundingChoice
    int DisposalMonthly = 0;    // PM8, DisposalMonthsChoice
    int TransitionYear = 0;     // HeadM.年度
};

} // namespace qpn
