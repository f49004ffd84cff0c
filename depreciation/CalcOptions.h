#pragma once

#include "lib/CalculationOptions.h"
#include "lib/DateValue.h"

namespace qpn {

// The options a calculation reads: the current fiscal year and the
// calculation settings (radio-group item indexes).
struct CalcOptions : CalculationOptions
{
    // The process-wide options as they stand now.
    static CalcOptions fromAppOptions();
    // Options for a fiscal year starting on the given date, ending the day
    // before the same date a year later; every setting 0.
    static CalcOptions forFiscalStart(DateTime start);
};

} // namespace qpn
