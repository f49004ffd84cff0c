#pragma once

#include "lib/Error.h"

#include <QString>

namespace qpn {

// A table of the register is missing from a data folder whose other tables
// hold rows, and it was not to be created empty: the message names the file.
class MissingTableRefused : public Error
{
public:
    explicit MissingTableRefused(const QString &message) : Error(message, {}, Kind::Refusal) {}
};

} // namespace qpn
