/*
 * Checks the base folder against a fresh NetworkFolder and prints its warning when it matches.
 */
#include "cli/NetworkFolderWarning.h"

#include "platform/NetworkFolder.h"

namespace qpn::cli {

void WarnIfOnNetworkFolder(const CliContext &context)
{
    // Flushed at once, so the warning shows before the command's later output.
    if (NetworkFolder().IsOnNetwork(context.baseFolder))
        context.err << NetworkFolder::WarningText() << '\n' << Qt::flush;
}

} // namespace qpn::cli
