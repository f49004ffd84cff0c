/*
 * Brings the header table and a data folder to the current layout through SQL scripts run by
 * engine queries, then fills lists that are still empty. MakeTBL works in a fixed order: it checks
 * for missing core tables (which may throw before anything is created), runs the creation script,
 * runs the upgrade steps whose column is missing, starts the change log, seeds the accounts
 * (asking the notices which set) and seeds the department and supplier placeholders. The numbers
 * of the steps that ran are kept in members for appliedSteps.
 */
#include "store/SchemaMaker.h"

#include "engine/Database.h"
#include "engine/Query.h"
#include "engine/Table.h"
#include "engine/TableFile.h"
#include "lib/Notices.h"
#include "store/ChangeLog.h"
#include "store/MissingTableRefused.h"
#include "store/SchemaScripts.h"
#include "store/SeedLists.h"

#include <QDir>

#include <algorithm>

namespace qpn {

namespace {

// One query per script; the folder is what the engine is given as its database name.
void execute(const QString &folder, const QString &sql)
{
    engine::Query query;
    query.setDatabaseName(folder);
    query.setSql(sql);
    query.execSql();
}

void openTable(engine::Table &table, const QString &folder, const QString &name)
{
    table.setDatabaseName(folder);
    table.setTableName(name);
    table.open();
}

// Appends one row per "code,name" line, the pieces going to the fields in
// table order; fields beyond the pieces stay null.
void seed(engine::Table &table, const QStringList &lines)
{
    // A line with more pieces than the table has fields loses the extra pieces; each line is
    // posted as its own row.
    for (const QString &line : lines) {
        const QStringList pieces = line.split(QLatin1Char(','));
        table.append();
        for (int i = 0; i < pieces.size() && i < table.fieldCount(); ++i)
            table.field(i).setAsString(pieces.at(i));
        table.post();
    }
}

void seedIfEmpty(const QString &folder, const QString &tableName, const QStringList &lines)
{
    engine::Table table;
    openTable(table, folder, tableName);
    // Only an empty table is seeded, so lists the user has edited are never added to at a later
    // start.
    if (table.isEmpty())
        seed(table, lines);
    table.close();
}

// The tables every layout of the register has had; the classification,
// location and print-setting tables came with later upgrades, and an older
// data folder without them gets them silently.
const QStringList &coreTables()
{
    static const QStringList names{QStringLiteral("daicyoA"), QStringLiteral("daicyoB"), QStringLiteral("kamoku"),
                                   QStringLiteral("Bumon"), QStringLiteral("Ukeire")};
    return names;
}

bool holdsRows(const QString &folder, const QString &name)
{
    engine::Table table;
    openTable(table, folder, name);
    return !table.isEmpty();
}

} // namespace

void SchemaMaker::checkMissingTables(const QString &dataFolder) const
{
    // Table files are looked for in the folder that folderFor resolves, while the tables are
    // opened through dataFolder as given.
    const QString folder = engine::Database::folderFor(dataFolder);
    QStringList missing;
    bool rows = false;
    // Only tables that are present are asked whether they hold rows.
    for (const QString &name : coreTables()) {
        if (engine::tablefile::Locate(folder, name).isEmpty())
            missing << name;
        else
            rows = rows || holdsRows(dataFolder, name);
    }
    // Nothing is asked when no table is missing, when no present core table holds rows (a new or
    // emptied folder), or under Create. A missing daicyoB beside a daicyoA with rows reaches the
    // question under Ask.
    if (missing.isEmpty() || !rows || m_missingTables == MissingTables::Create)
        return;
    // Each missing table is asked about separately, and the first No throws; nothing has been
    // created yet, because creation only follows this check.
    for (const QString &name : std::as_const(missing)) {
        // The message names the file the table would get, shown with native separators.
        const QString file = QDir::toNativeSeparators(engine::tablefile::NewPath(folder, name));
        if (m_missingTables == MissingTables::Refuse)
            throw MissingTableRefused(file + QStringLiteral("が見つかりません。"));
        if (!m_notices.confirm(file + QStringLiteral("が見つかりません。空のテーブルを作成して続けますか？"),
                               Notices::Answers::YesNo, Notices::Tone::Plain))
            throw MissingTableRefused(file + QStringLiteral("が見つかりません。"));
    }
}

void SchemaMaker::MakeHeadM(const QString &baseFolder)
{
    execute(baseFolder, HeadMScript());
    // Header steps are kept apart from data steps; appliedSteps lists the header's first.
    m_headerSteps = runUpgradeSteps(baseFolder, HeaderUpgradeSteps());
}

void SchemaMaker::MakeTBL(const QString &dataFolder)
{
    // The check comes before the script, so a refusal leaves the folder untouched.
    checkMissingTables(dataFolder);
    execute(dataFolder, DataTablesScript());
    // The steps run after creation: a new folder's tables already carry the columns of steps 1 to
    // 10 and 12, so those are skipped, while 13 to 16 and 18 run.
    m_appliedSteps = runUpgradeSteps(dataFolder, UpgradeSteps());
    // Started after the upgrades because its step number 17 joins the list of applied steps.
    startChangeLog(dataFolder);
    seedAccounts(dataFolder);
    seedIfEmpty(dataFolder, QStringLiteral("Bumon"), PlaceholderList());
    seedIfEmpty(dataFolder, QStringLiteral("Ukeire"), PlaceholderList());
}

QList<int> SchemaMaker::runUpgradeSteps(const QString &folder, const QList<UpgradeStep> &steps)
{
    // A step runs when its table is absent or lacks the test column, so every start can go through
    // the whole list and only what is missing is done, in list order.
    QList<int> applied;
    for (const UpgradeStep &step : steps) {
        engine::Table table;
        table.setDatabaseName(folder);
        table.setTableName(step.table);
        bool missing = !table.exists();
        if (!missing) {
            table.open();
            missing = table.findField(step.testColumn) == nullptr;
            table.close();
        }
        if (!missing)
            continue;
        execute(folder, step.statement);
        applied.append(step.number);
    }
    return applied;
}

// The change log comes with step 17 and without a question; a log the
// register kept and that is gone is reported, never started afresh.
void SchemaMaker::startChangeLog(const QString &dataFolder)
{
    const store::ChangeLogStart start = store::StartChangeLog(dataFolder);
    if (start.created) {
        // Sorting places 17 among the other steps; [13,14,15,16,18] plus 17 becomes
        // [13,14,15,16,17,18].
        m_appliedSteps.append(ChangeLogStep);
        std::sort(m_appliedSteps.begin(), m_appliedSteps.end());
    }
    // A change-log problem is only reported, as a warning, and the start goes on.
    if (!start.problem.isEmpty())
        m_notices.notice(start.problem, Notices::Tone::Warning);
}

void SchemaMaker::seedAccounts(const QString &dataFolder)
{
    engine::Table kamoku;
    openTable(kamoku, dataFolder, QStringLiteral("kamoku"));
    // The account question is asked only while kamoku is empty.
    if (kamoku.isEmpty()) {
        // The line feed before the carriage return is how the text has always read.
        const bool socialWelfare = m_notices.confirm(
            QStringLiteral("社会福祉法人の場合は はい[Y] を選択してください。それ以外の学校法人・公益法人等は "
                           "いいえ[N] を選んでください。\n\r科目区分は後で修正が出来ます。"),
            Notices::Answers::YesNoCancel);
        // Any answer confirm reports as false gives the school accounts.
        seed(kamoku, socialWelfare ? SocialWelfareAccounts() : SchoolAccounts());
    }
    kamoku.close();
}

} // namespace qpn
