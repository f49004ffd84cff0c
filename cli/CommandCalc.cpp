#include "cli/CliCommand.h"
#include "cli/NetworkFolderWarning.h"
#include "cli/ConsoleDialogs.h"

#include "depreciation/BatchRun.h"
#include "depreciation/RateTable.h"
#include "engine/Database.h"
#include "engine/EngineError.h"
#include "engine/Session.h"
#include "depreciation/HeaderOptionsStore.h"
#include "lib/ShownNotices.h"

#include <QDir>

namespace qpn::cli
{

namespace
{

// Progress on standard error, a step per percent, so a large register does
// not flood the terminal.
class ProgressLine
{
public:
    explicit ProgressLine(QTextStream &err) : m_err(err) {}
    ~ProgressLine() { end(); } // a failure's message starts on a line of its own
    void show(int index, int count)
    {
        const int percent = count > 0 ? (index + 1) * 100 / count : 100;
        if (percent == m_percent)
            return;
        m_percent = percent;
        m_err << "\r計算中 " << index + 1 << '/' << count << " (" << percent << "%)";
        m_err.flush();
    }
    void end()
    {
        if (m_percent >= 0)
            m_err << '\n';
        m_percent = -1;
        m_err.flush();
    }

private:
    QTextStream &m_err;
    int m_percent = -1;
};

// The batch update: protection choice 0, or 1 with --recalculate (its
// question answered yes). Exit status 1 when a failed check stopped the run.
int runCalc(CliContext &context)
{
    QStringList args = context.args;
    const bool recalculate = TakeFlag(args, QStringLiteral("--recalculate"));
    if (!args.isEmpty()) {
        context.err << "usage: qpn [--base DIR] calc [--recalculate]\n";
        return 2;
    }
    return RunReported(context, [&]() -> int {
        if (!HasRegister(context))
            return 1;
        WarnIfOnNetworkFolder(context);
        LoadAppOptions(context.baseFolder);
        LoadRateTable();
        engine::Database data(engine::Session::defaultSession(), QStringLiteral("AAA"),
                              QDir(context.baseFolder).filePath(QStringLiteral("QPNdata")));

        ConsoleDialogs dialogs(context.out, recalculate);
        const ScopedDialogs scope(dialogs);
        ProgressLine progress(context.err);
        ShownNotices notices; // through the console seam: messages to standard output
        BatchRun batch(data, notices);
        batch.setProgress([&progress](int index, int count) { progress.show(index, count); });
        const BatchRun::Outcome outcome =
            batch.run(recalculate ? BatchRun::Choice::Recalculate : BatchRun::Choice::Protect);
        progress.end();
        switch (outcome) {
        case BatchRun::Outcome::Completed:
            context.out << batch.assetsCalculated() << " 件の資産を計算しました。\n";
            return 0;
        case BatchRun::Outcome::NoAssets:
            return 0;
        case BatchRun::Outcome::Cancelled:
        case BatchRun::Outcome::Stopped:
            context.out << batch.assetsCalculated() << " 件の資産を計算して中断しました。\n";
            return 1;
        }
        return 1;
    });
}

const CommandRegistrar registrar(
    {QStringLiteral("calc"), QStringLiteral("calc [--recalculate]"),
     QStringLiteral("the batch depreciation update (一括更新計算): past years protected, or "
                    "with --recalculate every year recalculated from the purchase"),
     &runCalc});

} // namespace

} // namespace qpn::cli
