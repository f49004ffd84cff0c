#pragma once

#include "cli/CliCommand.h"

namespace qpn::cli {

// The prologue of every command that writes to the register: a register on a
// network file system is used all the same (a script has nobody to answer),
// but the desktop program's warning goes to standard error first.
void WarnIfOnNetworkFolder(const CliContext &context);

} // namespace qpn::cli
