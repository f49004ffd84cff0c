#pragma once

namespace qpn::bench {

// The peak resident set of the process (VmHWM) in kilobytes, -1 when the
// system does not say.
long PeakResidentKb();

// Starts the peak over from the present resident set, so each phase of a
// benchmark reports its own peak.
void ResetPeakResident();

} // namespace qpn::bench
