#pragma once

#include "lib/Notices.h"

namespace qpn {

// Shows each notice through the current dialog seam, as a plain message, and
// asks each question in a warning box. The desktop program's forms pass it to
// the domain code; so does qpn, whose seam prints.
class ShownNotices final : public Notices
{
public:
    void notice(const QString &text) override;
    bool confirm(const QString &question, Answers answers) override;
};

} // namespace qpn
