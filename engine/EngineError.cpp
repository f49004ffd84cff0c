#include "engine/EngineError.h"

namespace qpn::engine {

EngineError::EngineError(const QString &message, Cause cause)
    : std::runtime_error(message.toStdString())
    , m_message(message)
    , m_cause(cause)
{
}

} // namespace qpn::engine
