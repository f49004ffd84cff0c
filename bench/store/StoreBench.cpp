// The conversion of a previous version's register of generated assets (with
// the recalculation of every asset twice), then the verified backup of the
// register it made against a plain `cp -r` of the same folder, each run twice
// in turns so that both meet the same page cache.
//
//   qpn_bench_store [ASSETS] [FOLDER]      (default 20000 assets, a temporary folder)
#include "tests/store/ParadoxFixture.h"

#include "depreciation/RateTable.h"
#include "engine/Database.h"
#include "engine/Session.h"
#include "lib/AppOptions.h"
#include "lib/Dialogs.h"
#include "lib/Error.h"
#include "lib/ShownNotices.h"
#include "store/DataBackUp.h"
#include "store/OldDataConversion.h"
#include "store/SchemaMaker.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

extern "C" {
#include <paradox.h>
}

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <random>

using namespace qpn;

namespace {

// Answers every question Yes and keeps the passes' messages quiet.
class QuietDialogs final : public Dialogs
{
public:
    // Any question that offers Yes is answered Yes and is not counted. Every other message is
    // counted and its text kept, and the reply is its first button, or Ok when it offers none.
    DialogButton message(DialogKind, const QString &text, const QList<DialogButton> &buttons, const QString &) override
    {
        if (buttons.contains(DialogButton::Yes))
            return DialogButton::Yes;
        last = text;
        ++messages;
        return buttons.isEmpty() ? DialogButton::Ok : buttons.first();
    }
    // Prompts are declined and folder or file choosers return an empty path.
    bool prompt(const QString &, const QString &, QString &, bool) override { return false; }
    QString chooseFolder(const QString &, const QString &) override { return {}; }
    QString chooseOpenFile(const QString &, const QString &, const QString &) override { return {}; }
    QString chooseSaveFile(const QString &, const QString &, const QString &) override { return {}; }
    // messages is printed after the conversion, and last is appended to the error text when the
    // conversion throws.
    int messages = 0;
    QString last;
};

// Writes a previous installation: Head.DB in the folder, and daicyo with three lookup tables under
// Data. The fixed seed makes the generated register the same on every run for a given ASSETS.
void writeOldInstallation(const QString &folder, int assets)
{
    std::mt19937 random(20070331);
    const auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    QDir().mkpath(folder + QStringLiteral("/Data"));
    test::WriteParadox(folder + QStringLiteral("/Head.DB"), {{"PM3", pxfShort, 2}}, {{1}});
    std::vector<QVariantList> rows;
    rows.reserve(size_t(assets));
    for (int id = 1; id <= assets; ++id) {
        // The method comes from id % 10: 0–4 give 1, 5–7 give 2, 8 gives 0 and 9 gives 4. For
        // example, id 17 has 7 and gets method 2.
        const int method = id % 10 < 5 ? 1 : id % 10 < 8 ? 2 : id % 10 < 9 ? 0 : 4;
        const QDate bought(pick(1985, 2006), pick(1, 12), pick(1, 28));
        const double price = pick(10, 5000) * 10000.0;
        // Every ninth asset has an opening balance of 1. The others get the floor of 5–95 % of the
        // price.
        const double opening = id % 9 == 0 ? 1.0 : std::floor(price * pick(5, 95) / 100.0);
        rows.push_back({QString::number(id), QStringLiteral("資産%1").arg(id), bought, QVariant(), 210 + id % 5 * 10,
                        1 + id % 3, method, 1 + id % 2, id % 2 == 0, false, price,
                        id % 10 == 3 ? price * 0.3 : 0.0, pick(2, 50), method == 1 && id % 2 == 0 ? 0.1 : 0.0,
                        id % 50 == 0 ? QVariant(QStringLiteral("備考").repeated(20)) : QVariant(), opening,
                        id % 10 == 3 ? std::floor(price * 0.15) : 0.0});
    }
    test::WriteParadox(folder + QStringLiteral("/Data/daicyo.DB"),
                       {{"ID", pxfAlpha, 10},          {"name", pxfAlpha, 40},       {"syutokudate", pxfDate, 4},
                        {"haikidate", pxfDate, 4},     {"kamoku_ID", pxfShort, 2},   {"syozoku_ID", pxfShort, 2},
                        {"houhou_ID", pxfShort, 2},    {"ukeire_ID", pxfShort, 2},   {"flg", pxfLogical, 1},
                        {"flg2", pxfLogical, 1},       {"kakaku", pxfCurrency, 8},   {"kokuhojokin", pxfCurrency, 8},
                        {"nensu", pxfShort, 2},        {"zanritu", pxfNumber, 8},    {"bikou", pxfMemoBLOb, 20},
                        {"kisyuzan1", pxfCurrency, 8}, {"kisyuzan2", pxfCurrency, 8}},
                       rows);
    // The lookup tables hold only the rows listed here.
    test::WriteParadox(folder + QStringLiteral("/Data/kamoku.DB"), {{"ID", pxfShort, 2}, {"kamokumei", pxfAlpha, 30}},
                       {{210, QStringLiteral("建物")}, {250, QStringLiteral("器具及び備品")}});
    test::WriteParadox(folder + QStringLiteral("/Data/syozoku.db"), {{"ID", pxfShort, 2}, {"syozokumei", pxfAlpha, 30}},
                       {{1, QStringLiteral("本部")}});
    test::WriteParadox(folder + QStringLiteral("/Data/ukeire.db"), {{"ID", pxfShort, 2}, {"ukeiresaki", pxfAlpha, 30}},
                       {{1, QStringLiteral("商会")}});
}

double processCpu()
{
    timespec now{};
    // Covers every thread of this process but not the child processes. childrenCpu measures those.
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Processor time of the finished child processes (cp).
double childrenCpu()
{
    rusage usage{};
    // Counts only children that have already been waited for, which is why runProcess reads it
    // again after waitForFinished.
    getrusage(RUSAGE_CHILDREN, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double median(std::vector<double> values)
{
    // The vector is taken by copy, so the caller's order is kept. With Rounds = 5 the median is
    // element 2, and an even count would pick the upper middle.
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

qint64 folderBytes(const QString &folder)
{
    qint64 bytes = 0;
    // Hidden files in every subfolder are included.
    QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext())
        bytes += files.nextFileInfo().size();
    return bytes;
}

struct Timing
{
    double wall = 0;
    double cpu = 0;
};

// Times one child process to completion. Its standard output is discarded, and the wait has no
// timeout. The CPU figure is the change in the children's total, so it holds only this child.
Timing runProcess(const QString &program, const QStringList &arguments)
{
    QElapsedTimer timer;
    const double cpu = childrenCpu();
    timer.start();
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(program, arguments);
    process.waitForFinished(-1);
    return {timer.nsecsElapsed() / 1e9, childrenCpu() - cpu};
}

Timing plainCopy(const QString &source, const QString &target)
{
    // Each round uses a new target name, so cp -r creates the target as a copy of the source
    // folder.
    return runProcess(QStringLiteral("cp"), {QStringLiteral("-r"), source, target});
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // atoi turns a non-numeric argument into 0.
    const int assets = argc > 1 ? std::atoi(argv[1]) : 20000;
    QTemporaryDir temporary;
    const QString root = argc > 2 ? QString::fromLocal8Bit(argv[2]) : temporary.path();
    // The register goes to APP/QPNdata and the old installation to old, both under root.
    const QString base = QDir(root).filePath(QStringLiteral("APP"));
    const QString data = QDir(base).filePath(QStringLiteral("QPNdata"));
    const QString old = QDir(root).filePath(QStringLiteral("old"));
    QDir().mkpath(data);

    QuietDialogs dialogs;
    const ScopedDialogs scope(dialogs);
    ShownNotices schemaNotices;
    SchemaMaker maker(schemaNotices);
    maker.MakeHeadM(base);
    maker.MakeTBL(data);
    // The rate table and fiscal options are set before the old installation is written and
    // converted.
    LoadRateTable();
    AppOptions().setFiscalStart(EncodeDate(2006, 4, 1));
    AppOptions().FiscalEnd = EncodeDate(2007, 3, 31);
    AppOptions().StraightLineBasis = StraightLineBasisChoice::StatutoryRateTable;
    writeOldInstallation(old, assets);

    engine::Database database(engine::Session::defaultSession(), QStringLiteral("AAA"), data);
    ShownNotices notices;
    OldDataConversion conversion(database, base, notices);
    QElapsedTimer timer;
    timer.start();
    const double cpuStart = processCpu();
    // Any outcome other than Converted, like a thrown Error, ends the program with status 1.
    OldDataConversion::Outcome outcome = OldDataConversion::Outcome::Declined;
    try {
        // The conversion is timed in wall and whole-process CPU seconds.
        outcome = conversion.run(old, OldDataConversion::KeepNumbers);
    } catch (const Error &error) {
        std::printf("conversion stopped: %s\n", qPrintable(error.message() + dialogs.last));
        return 1;
    }
    const double converted = timer.nsecsElapsed() / 1e9;
    const double convertedCpu = processCpu() - cpuStart;
    if (outcome != OldDataConversion::Outcome::Converted) {
        std::printf("conversion declined\n");
        return 1;
    }
    std::printf("conversion of %d old assets with their recalculation: %.2f s wall, %.2f s cpu (%d messages of the "
                "passes)\n",
                conversion.assetsConverted(), converted, convertedCpu, dialogs.messages);

    // Measures the whole APP folder after the conversion, which is also what every copy and backup
    // below copies.
    const qint64 bytes = folderBytes(base);
    std::printf("register folder: %.1f MB\n", bytes / 1048576.0);
    std::printf("%-20s %8s %8s\n", "run", "wall s", "cpu s");
    std::vector<double> copies, backups, copyCpu, backupCpu, toolWall, toolCpu;
    constexpr int Rounds = 5;
    // Each run starts with the disk's write-back done, so neither pays for the last one's.
    const auto settle = [] { QProcess::execute(QStringLiteral("sync"), {}); };
    for (int round = 1; round <= Rounds; ++round) {
        settle();
        const Timing copy = plainCopy(base, QDir(root).filePath(QStringLiteral("cp%1").arg(round)));
        copies.push_back(copy.wall);
        copyCpu.push_back(copy.cpu);
        std::printf("%-20s %8.3f %8.3f\n", "cp -r", copy.wall, copy.cpu);
        settle();
        VerifiedCopy copier(dialogs);
        double copied = 0;
        copier.setAfterCopy([&](const QString &) { copied = timer.nsecsElapsed() / 1e9; });
        const QString destination = QDir(root).filePath(QStringLiteral("bk%1").arg(round));
        timer.restart();
        const double cpu = processCpu();
        // The same destination is passed for both destination arguments.
        const DataBackUp::Outcome backup = DataBackUp(copier).run(base, destination, destination);
        backups.push_back(timer.nsecsElapsed() / 1e9);
        backupCpu.push_back(processCpu() - cpu);
        std::printf("%-20s %8.3f %8.3f  (copy %.3f, verification %.3f)%s\n", "verified backup", backups.back(),
                    backupCpu.back(), copied, backups.back() - copied, backup.ok ? "" : "  (failed)");
        settle();
        // QPN_TOOL must be defined when this is built. The tool runs as a child process, so its
        // CPU is measured through childrenCpu.
        const Timing tool = runProcess(QStringLiteral(QPN_TOOL),
                                       {QStringLiteral("--base"), base, QStringLiteral("backup"),
                                        QDir(root).filePath(QStringLiteral("qpn%1").arg(round)),
                                        QStringLiteral("--overwrite")});
        toolWall.push_back(tool.wall);
        toolCpu.push_back(tool.cpu);
        std::printf("%-20s %8.3f %8.3f\n", "qpn backup", tool.wall, tool.cpu);
        // The copies go again, so every round meets the same amount of free memory.
        for (const char *made : {"cp%1", "bk%1", "qpn%1"})
            QDir(QDir(root).filePath(QString::fromLatin1(made).arg(round))).removeRecursively();
    }
    // The worst case sets the slowest backup against the fastest cp over all rounds.
    std::printf("backup / cp -r, wall: median %.2fx, worst (slowest backup / fastest cp) %.2fx; cpu: median %.2fx\n",
                median(backups) / median(copies),
                *std::max_element(backups.begin(), backups.end()) / *std::min_element(copies.begin(), copies.end()),
                median(backupCpu) / median(copyCpu));
    std::vector<double> cpuRatios;
    // For each round, the larger CPU time of the two backups is divided by that round's cp CPU
    // time.
    for (size_t i = 0; i < copyCpu.size(); ++i)
        cpuRatios.push_back(std::max(backupCpu[i], toolCpu[i]) / copyCpu[i]);
    std::printf("qpn backup / cp -r, cpu: median %.2fx, wall median %.2fx; worst round (cpu, either backup): %.2fx\n",
                median(toolCpu) / median(copyCpu), median(toolWall) / median(copies),
                *std::max_element(cpuRatios.begin(), cpuRatios.end()));
    return 0;
}
