#pragma once

#include "lib/HeaderOptions.h"

namespace qpn {

// The options a calculation reads: the header row's settings, taken from the
// process-wide ones or made for a fiscal year.
struct CalcOptions : HeaderOptions
{
    // The process-wide options as they stand now.
    static CalcOptions fromAppOptions();
    // Options for a fiscal year starting on the given date, ending the day
    // before the same date a year later; every setting 0.
    static CalcOptions forFiscalStart(DateTime start);
};

} // namespace qpn
