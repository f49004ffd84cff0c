#pragma once

#include "lib/Notices.h"

namespace qpn {

// Shows each notice and question through the current dialog seam, in a box
// of its tone (a plain question is a confirmation box). The desktop program's
// forms pass it to the domain code; so does qpn, whose seam prints.
class ShownNotices final : public Notices
{
public:
    using Notices::confirm;
    using Notices::notice;
    void notice(const QString &text, Tone tone) override;
    bool confirm(const QString &question, Answers answers, Tone tone) override;
};

} // namespace qpn
