#pragma once

#include "lib/Error.h"

#include <QString>

#include <utility>

namespace qpn {

// A failure of a CSV export or import, with a message for the user that names
// the file line and the column where it can.
class CsvError : public Error
{
public:
    explicit CsvError(const QString &message, ErrorContext context = {}) : Error(message, std::move(context)) {}
};

} // namespace qpn
