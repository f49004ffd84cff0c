#pragma once

#include "lib/Error.h"

#include <QString>

namespace qpn::engine {

// A failed SQLite call, before it is turned into one of the engine's texts by
// the layer that knows which table was involved (see MapFailure). Its message
// is SQLite's own.
class DbFailure : public Error
{
public:
    DbFailure(int code, const QString &message) : Error(message, ErrorContext{{}, {}, 0, {}, message}), m_code(code) {}
    int code() const { return m_code; }          // extended result code
    int primaryCode() const { return m_code & 0xff; }

private:
    int m_code;
};

} // namespace qpn::engine
