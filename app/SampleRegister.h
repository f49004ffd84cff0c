#pragma once

#include <QString>

namespace qpn
{

// A small register for pictures of the program: the header with fiscal year
// 2025 from 1 April, three dozen assets of every method (some with a national
// subsidy, some disposed or partly disposed in the year), every asset
// calculated. Sets AppOptions to match.
class SampleRegister
{
public:
    // Builds the register in baseFolder (HeadM there, the tables in QPNdata).
    static void build(const QString &baseFolder);
};

} // namespace qpn
