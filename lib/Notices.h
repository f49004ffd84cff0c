#pragma once

#include <QString>

namespace qpn {

// What a long piece of work tells the user while it goes on: an asset it
// skipped, a row it could not save, the end of a run. Domain code reports to
// the one it is given and never shows anything itself; a form passes one that
// shows each through the dialog seam, qpn one that prints it, a test one that
// records it. A failure that ends the work is thrown instead (lib/Error.h).
class Notices
{
public:
    // The answers a question offers; Cancel, when offered, answers as No.
    enum class Answers { YesNo, YesNoCancel };

    virtual ~Notices() = default;

    // A message; the work goes on after it.
    virtual void notice(const QString &text) = 0;
    // A question whose answer decides whether the work goes on: true for Yes.
    virtual bool confirm(const QString &question, Answers answers) = 0;
};

// Keeps nothing and answers No: for a calculation that is only a step of
// another, whose own pass reports.
class SilentNotices final : public Notices
{
public:
    void notice(const QString &) override {}
    bool confirm(const QString &, Answers) override { return false; }
};

} // namespace qpn
