#pragma once

#include "lib/Error.h"

#include <QString>

namespace qpn {

// A failed data check of an asset: the whole operation (a batch run included)
// stops at that asset. The pass only throws; whoever ends the operation shows
// the message, once.
class CalculationStopped : public Error
{
public:
    CalculationStopped(int assetId, const QString &message)
        : Error(message, ErrorContext{QStringLiteral("daicyoA"), {}, 0, QStringLiteral("ID=%1").arg(assetId), {}},
                Kind::Refusal)
        , m_assetId(assetId)
    {
    }
    int assetId() const { return m_assetId; }

private:
    int m_assetId;
};

} // namespace qpn
