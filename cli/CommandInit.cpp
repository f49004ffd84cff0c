/*
 * Creates or upgrades the register's tables from the command line. runInit checks its options,
 * makes the QPNdata folder, and installs InitDialogs for the run. SchemaMaker then builds HeadM
 * and the data tables, and storeHeader writes the header row. InitDialogs answers the account-list
 * question from --accounts and records whether that question came up. A MissingTableRefused is
 * turned into a hint about --create-missing; other failures go through RunReported.
 */
#include "cli/CliCommand.h"
#include "cli/NetworkFolderWarning.h"

#include "engine/EngineError.h"
#include "engine/Field.h"
#include "engine/Table.h"
#include "lib/Dialogs.h"
#include "store/MissingTableRefused.h"
#include "store/SchemaMaker.h"
#include "lib/ShownNotices.h"

#include <QDir>

namespace qpn::cli {

namespace {

// Answers the account-list question from the command line's option and
// passes every other message on to standard error.
class InitDialogs final : public Dialogs
{
public:
    // The answer is fixed at construction: Yes for social-welfare, No for school.
    InitDialogs(DialogButton accountAnswer, QTextStream &err) : m_answer(accountAnswer), m_err(err) {}

    DialogButton message(DialogKind, const QString &text, const QList<DialogButton> &buttons,
                         const QString &) override
    {
        // Any message offering both Yes and No is taken to be the account-list question; it gets
        // the fixed answer and marks the question as asked.
        if (buttons.contains(DialogButton::Yes) && buttons.contains(DialogButton::No)) {
            m_asked = true;
            return m_answer;
        }
        m_err << text << '\n';
        // Every other message is written to err and answered with its first button, or Ok when it
        // offers none.
        return buttons.isEmpty() ? DialogButton::Ok : buttons.first();
    }
    // Input, folder and file prompts are never answered: false or an empty path.
    bool prompt(const QString &, const QString &, QString &, bool) override { return false; }
    QString chooseFolder(const QString &, const QString &) override { return {}; }
    QString chooseOpenFile(const QString &, const QString &, const QString &) override { return {}; }
    QString chooseSaveFile(const QString &, const QString &, const QString &) override { return {}; }

    bool asked() const { return m_asked; }

private:
    DialogButton m_answer;
    QTextStream &m_err;
    bool m_asked = false;
};

bool isBlank(QString text)
{
    return text.remove(QLatin1Char(' ')).remove(QChar(0x3000)).isEmpty();
}

// The header table holds one row; the first start appends it, as the
// corporation-name registration does, and the name goes into meisyou.
void storeHeader(const QString &baseFolder, const QString *name)
{
    // There are three cases. An empty table gets a new row, with the name if one was given. An
    // existing row is edited only when a name was given. An existing row with no name is left
    // untouched and the table is not posted.
    engine::Table head;
    head.setDatabaseName(baseFolder);
    head.setTableName(QStringLiteral("HeadM"));
    head.open();
    if (head.isEmpty())
        head.append();
    else if (name)
        head.edit();
    else
        return;
    if (name)
        head.fieldByName(QStringLiteral("meisyou")).setAsString(*name);
    head.post();
    head.close();
}

int runInit(CliContext &context)
{
    QString accounts = QStringLiteral("social-welfare");
    QString name;
    // These calls take the options out of context.args itself, so only unknown arguments are left
    // for the check below.
    TakeOption(context.args, QStringLiteral("--accounts"), accounts);
    const bool hasName = TakeOption(context.args, QStringLiteral("--name"), name);
    const bool createMissing = TakeFlag(context.args, QStringLiteral("--create-missing"));
    if (!context.args.isEmpty()) {
        context.err << "qpn init: 不明な引数です: " << context.args.join(QLatin1Char(' ')) << '\n';
        return 2;
    }
    if (accounts != QStringLiteral("social-welfare") && accounts != QStringLiteral("school")) {
        context.err << "qpn init: --accounts は social-welfare か school です: " << accounts << '\n';
        return 2;
    }
    // A name made only of spaces, ASCII or ideographic, is refused with status 2 before anything
    // is created.
    if (hasName && isBlank(name)) {
        context.err << "qpn init: 法人名が空白です。\n";
        return 2;
    }

    WarnIfOnNetworkFolder(context);
    const QString dataFolder = QDir(context.baseFolder).filePath(QStringLiteral("QPNdata"));
    // mkpath also succeeds when the folder already exists, so running init again goes on to
    // upgrade.
    if (!QDir().mkpath(dataFolder)) {
        context.err << "データフォルダが作成できませんでしたので、終了します。\n";
        return 1;
    }
    const bool socialWelfare = accounts == QStringLiteral("social-welfare");
    InitDialogs dialogs(socialWelfare ? DialogButton::Yes : DialogButton::No, context.err);
    // The dialogs stay installed until runInit returns, so every question SchemaMaker asks while
    // the lambdas run reaches InitDialogs.
    const ScopedDialogs scope(dialogs);
    const auto initialise = [&]() -> int {
        ShownNotices schemaNotices;
        SchemaMaker maker(schemaNotices);
        // Without --create-missing, a missing table makes SchemaMaker throw MissingTableRefused,
        // which is caught below.
        maker.setMissingTables(createMissing ? SchemaMaker::MissingTables::Create : SchemaMaker::MissingTables::Refuse);
        maker.MakeHeadM(context.baseFolder);
        maker.MakeTBL(dataFolder);
        // The header row is written after both makers, so HeadM exists by then.
        storeHeader(context.baseFolder, hasName ? &name : nullptr);
        context.out << "QPNdata: " << QDir::toNativeSeparators(dataFolder) << '\n';
        if (!maker.appliedSteps().isEmpty()) {
            QStringList steps;
            for (const int step : maker.appliedSteps())
                steps.append(QString::number(step));
            context.out << "upgrade steps: " << steps.join(QLatin1Char(' ')) << '\n';
        }
        // kamoku is reported only when the Yes/No question actually came up during this run.
        if (dialogs.asked())
            context.out << "kamoku: " << (socialWelfare ? "social-welfare" : "school") << '\n';
        return 0;
    };
    return RunReported(context, [&]() -> int {
        try {
            // The refusal is caught inside the RunReported body, so it gets its own hint; any
            // other Error falls through to RunReported.
            return initialise();
        } catch (const MissingTableRefused &refused) {
            context.err << refused.message() << "空のテーブルを作成するには --create-missing を付けてください。\n";
            return 1;
        }
    });
}

const CommandRegistrar registrar({
    QStringLiteral("init"),
    QStringLiteral("init [--accounts social-welfare|school] [--name TEXT] [--create-missing]"),
    QStringLiteral("creates or upgrades the register's tables (QPNdata/ and HeadM) and seeds the empty lists"),
    &runInit,
});

} // namespace

} // namespace qpn::cli
