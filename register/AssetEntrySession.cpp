/*
 * Hands the session's typed values to the asset operations as one register input.
 */
#include "register/AssetEntrySession.h"

namespace qpn
{

AssetOperations::RegisterResult AssetEntrySession::registerAsset(int method, int firstYear)
{
    AssetOperations::RegisterInput input;
    input.protection = m_protection;
    input.bookValueChange = m_bookValueChange;
    input.subsidyValueChange = m_subsidyValueChange;
    input.method = method;
    input.firstYear = firstYear;
    const AssetOperations::RegisterResult result = m_operations.registerAsset(input);
    // Only Calculated resets the form. A refusal leaves the texts and choice as typed, and a
    // thrown error skips the reset entirely.
    if (result == AssetOperations::RegisterResult::Calculated) {
        m_bookValueChange.clear();
        m_subsidyValueChange.clear();
        m_protection = 0;
    }
    return result;
}

} // namespace qpn
