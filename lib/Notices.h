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
    // How a message or question is put: a warning, or a plain one.
    enum class Tone { Plain, Warning };

    virtual ~Notices() = default;

    // A message; the work goes on after it.
    virtual void notice(const QString &text, Tone tone) = 0;
    void notice(const QString &text) { notice(text, Tone::Plain); }
    // A question whose answer decides whether the work goes on: true for Yes.
    virtual bool confirm(const QString &question, Answers answers, Tone tone) = 0;
    bool confirm(const QString &question, Answers answers) { return confirm(question, answers, Tone::Warning); }
};

// Keeps nothing and answers No: for a calculation that is only a step of
// another, whose own pass reports.
class SilentNotices final : public Notices
{
public:
    using Notices::confirm;
    using Notices::notice;
    void notice(const QString &, Tone) override {}
    bool confirm(const QString &, Answers, Tone) override { return false; }
};

} // namespace qpn
