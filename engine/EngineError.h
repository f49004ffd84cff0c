#pragma once

#include "lib/Error.h"

#include <QString>

namespace qpn::engine {

// Every failure of the engine: the message is one of the engine's texts with the
// names filled in ("Table 'daicyoA' does not exist"), ready to show to the user.
class EngineError : public Error
{
public:
    explicit EngineError(const QString &message, ErrorContext context = {});
};

} // namespace qpn::engine
