/*
 * Tests GuideCheck, which holds a chapter of the user guide up against the program. It checks the
 * guide's 「」 quotes against the program's string literals, its qpn command lines against the
 * tool's --help output, and its picture links against the picture list. A GuideCheck is built once
 * from literals, picture names and a help callback, then check() runs on each chapter.
 * problemTexts turns the problems into "file:line: …" strings for comparison. The first two tests
 * feed hand-made input and expect exact problem lists. The last two read the real pictures.txt and
 * source folders under QPN_SOURCE_DIR and run the built QPN_TOOL.
 */
#include "docs/manual/render/GuideCheck.h"
#include "lib/UserGuide.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

namespace qpn {
namespace {

QString readText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Keeps the order check() returned, so comparing with EXPECT_EQ against a list also checks that
// problems come in line order.
QStringList problemTexts(const QList<GuideCheck::Problem> &problems)
{
    QStringList texts;
    for (const GuideCheck::Problem &problem : problems)
        texts << problem.toString();
    return texts;
}

TEST(GuideCheck, LiteralsAreReadAsTheProgramShowsThem)
{
    // The expected list shows what counts as a literal. Comments and the char literal yield
    // nothing. The escaped \r\n disappears. The two adjacent pieces on separate lines join into
    // one literal. An escaped quote becomes a plain quote. %1 becomes "…".
    const QString source = QStringLiteral(
        "// \"a comment\" is no literal\n"
        "/* nor \"this\" */\n"
        "const char quote = '\"';\n"
        "ShowMessage(QStringLiteral(\"一行目\\r\\n二行目\"));\n"
        "const char *joined = \"前半、\"\n"
        "                     \"後半。\";\n"
        "QString(\"登録番号【%1】の\\\"資産\\\"\").arg(id);\n");
    EXPECT_EQ(GuideCheck::Literals(source),
              (QStringList{QStringLiteral("一行目二行目"), QStringLiteral("前半、後半。"),
                           QStringLiteral("登録番号【…】の\"資産\"")}));
}

TEST(GuideCheck, NamesEveryQuoteCommandOptionAndPictureTheProgramLacks)
{
    const QStringList literals{QStringLiteral("一括更新計算"), QStringLiteral("ＣＳＶ出力"),
                               QStringLiteral("「…」は整数ではありません。"),
                               QStringLiteral("【償却残存率】が正しい値ではありませんので、確認してください。登録番号【…】")};
    const auto help = [](const QString &command) {
        if (command.isEmpty())
            return QStringLiteral("usage: qpn [--base DIR] COMMAND\n  --version\n\ncommands:\n"
                                  "  calc [--recalculate]\n      the batch run\n"
                                  "  report NAME (--pdf FILE | --png FOLDER)\n      reports\n");
        if (command == QLatin1String("report"))
            return QStringLiteral("usage: qpn report NAME\n  --pdf FILE\n  --style 0|1\n  --from N\n");
        return QStringLiteral("usage: qpn calc [--recalculate]\n");
    };
    const GuideCheck check(literals, {QStringLiteral("batch-run.png")}, help);
    const ManualChapter chapter{
        QStringLiteral("06-batch.md"), QStringLiteral("一括更新計算"),
        QStringLiteral("# 一括更新計算\n"
                       "「一括更新計算」を押します。『画面の名前』は自由です。\n"                 // 2: both fine
                       "「ＣＳＶ出力」と「CSV出力」\n"                                         // 3: half-width differs
                       "「「1.9」は整数ではありません。」\n"                                   // 4: nested, matches %1
                       "「【償却残存率】が正しい値ではありませんので、確認してください。…」\n" // 5: … leaves out the rest
                       "`qpn calc --recalculate` と `qpn --base ~/法人 calc --all`\n"       // 6: --all unknown
                       "```sh\n"
                       "qpn --base \"$DIR\" report ledger --from 1 --pdf a.pdf | lpr # --nothing\n" // 8: fine
                       "build/cli/qpn backup --to x\n"                                      // 9: no such command
                       "qpn COMMAND [OPTIONS]\n"                                           // 10: a placeholder
                       "```\n"
                       "![一括更新計算](pictures/batch-run.png) ![無い図](pictures/missing.png)\n" // 12
                       "![場所違い](batch-run.png)\n"                                      // 13
                       "「閉じない\n")};
    EXPECT_EQ(problemTexts(check.check(chapter)),
              (QStringList{
                  QStringLiteral("06-batch.md:3: 「CSV出力」 is not a caption or message of the program"),
                  QStringLiteral("06-batch.md:6: qpn calc --all is not in qpn calc --help"),
                  QStringLiteral("06-batch.md:9: qpn backup is not a command of qpn --help"),
                  QStringLiteral("06-batch.md:12: picture pictures/missing.png is not in docs/manual/pictures.txt"),
                  QStringLiteral("06-batch.md:13: picture batch-run.png is not in docs/manual/pictures.txt"),
                  QStringLiteral("06-batch.md:14: 「 is never closed"),
              }));
}

TEST(GuideCheck, EveryWindowTheProgramSavesIsInThePictureList)
{
    // QPN_SOURCE_DIR points at the source tree, so the list checked is the one kept under version
    // control, not a build copy.
    QStringList listed = GuideCheck::PictureNames(readText(QStringLiteral(QPN_SOURCE_DIR "/docs/manual/pictures.txt")));
    // Stops here on an empty list so each window isn't reported separately as missing.
    ASSERT_FALSE(listed.isEmpty());
    for (const QString &window : UserGuide::WindowPictures())
        EXPECT_TRUE(listed.contains(window)) << window.toStdString();
    // removeDuplicates returns how many entries it dropped, so zero means each picture is named
    // once.
    EXPECT_EQ(listed.removeDuplicates(), 0);
}

// The guide itself against this program: every problem is printed with its
// file and line so the chapter can be mended.
TEST(GuideCheck, TheGuideQuotesOnlyTheProgram)
{
    const QString root = QStringLiteral(QPN_SOURCE_DIR);
    // QPN_MANUAL_CHAPTERS checks chapters being written elsewhere.
    const QString chaptersFolder = qEnvironmentVariable("QPN_MANUAL_CHAPTERS", root + QStringLiteral("/docs/manual/ja"));
    // Returning early lets the test pass when the tree has no guide yet.
    if (!QDir(chaptersFolder).exists())
        return; // no guide in this tree yet: nothing it says can be wrong
    const QList<ManualChapter> chapters = ManualBook::ReadChapters(chaptersFolder);
    // ReadChapters only takes files named NN-name.md, so a folder of wrongly named files reads as
    // empty.
    EXPECT_FALSE(chapters.isEmpty()) << chaptersFolder.toStdString() << " holds no chapter (NN-name.md)";
    QStringList folders;
    for (const char *folder : {"app", "register", "depreciation", "reports", "store", "export", "lib", "engine",
                               "platform", "cli"})
        folders << root + QLatin1Char('/') + QString::fromLatin1(folder);
    // Runs the built tool with --help, or with COMMAND --help, and waits up to 30000 ms. Only
    // standard output is returned to the check.
    const auto help = [](const QString &command) {
        QProcess qpn;
        qpn.start(QStringLiteral(QPN_TOOL),
                  command.isEmpty() ? QStringList{QStringLiteral("--help")} : QStringList{command, QStringLiteral("--help")});
        qpn.waitForFinished(30000);
        return QString::fromUtf8(qpn.readAllStandardOutput());
    };
    // The literals come from every source file under the listed folders, so a caption in any of
    // them satisfies a quote.
    const GuideCheck check(GuideCheck::SourceLiterals(folders),
                           GuideCheck::PictureNames(readText(root + QStringLiteral("/docs/manual/pictures.txt"))), help);
    QStringList problems;
    for (const ManualChapter &chapter : chapters)
        problems << problemTexts(check.check(chapter));
    // Problems from all chapters are collected first, so one failure lists every one to mend.
    EXPECT_TRUE(problems.isEmpty()) << problems.size() << " problems in docs/manual/ja:\n"
                                    << problems.join(QLatin1Char('\n')).toStdString();
}

} // namespace
} // namespace qpn
