/*
 * Builds an engine failure that keeps its cause beside the message.
 */
#include "engine/EngineError.h"

#include <utility>

namespace qpn::engine {

EngineError::EngineError(const QString &message, Cause cause, ErrorContext context)
    : Error(message, std::move(context)), m_cause(cause)
{
}

} // namespace qpn::engine
