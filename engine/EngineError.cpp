#include "engine/EngineError.h"

#include <utility>

namespace qpn::engine {

EngineError::EngineError(const QString &message, ErrorContext context) : Error(message, std::move(context))
{
}

} // namespace qpn::engine
