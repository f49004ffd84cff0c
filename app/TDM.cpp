/*
 * Holds the engine session, the two databases and the five shared tables, all created and named in
 * the constructor. The session comes first because the databases and tables attach to it by name;
 * HeadM lives in the base database and the list tables in the data database. The constructor also
 * sets the base folder to the working directory, tries a private folder under the temp folder and
 * registers the object for instance(). SetPeriodCaptions works out display formats for the
 * header's period dates, and applyDateFormats reapplies them on each HeadM state change.
 */
#include "app/TDM.h"

#include "app/Mylib.h"
#include "lib/PeriodCaptions.h"
#include "engine/Database.h"
#include "engine/Field.h"
#include "engine/Session.h"
#include "engine/Table.h"
#include "lib/AppOptions.h"

#include <QDir>
#include <QFileInfo>

namespace qpn {

namespace {

// Tables find the session and databases by these names, so each table's names must match the ones
// used when the session and databases are created.
const QString SessionName = QStringLiteral("BBB");
const QString DataDatabaseName = QStringLiteral("AAA");
const QString BaseDatabaseName = QStringLiteral("WWW");

// Set by the most recently constructed TDM and cleared only when that same object is destroyed, so
// destroying an older one leaves the newer one registered.
TDM *g_instance = nullptr;

} // namespace

TDM::TDM(QObject *parent)
    : QObject(parent),
      m_session(std::make_unique<engine::Session>(SessionName)),
      m_kisyuFormat(InitialPeriodFormat()),
      m_kimatuFormat(InitialPeriodFormat())
{
    setObjectName(QStringLiteral("DM"));
    // A locked table is tried up to 15 times, 100 ms apart: about 1.5 seconds of waiting.
    m_session->setLockRetryCount(15);
    m_session->setLockWaitMs(100);
    m_dataDatabase = std::make_unique<engine::Database>(*m_session, DataDatabaseName);
    m_baseDatabase = std::make_unique<engine::Database>(*m_session, BaseDatabaseName);

    HeadM = makeTable(QStringLiteral("HeadM"), QStringLiteral("HeadM"), BaseDatabaseName);
    kamokuTB = makeTable(QStringLiteral("kamokuTB"), QStringLiteral("kamoku"), DataDatabaseName);
    BumonTB = makeTable(QStringLiteral("BumonTB"), QStringLiteral("Bumon"), DataDatabaseName);
    UkeireTB = makeTable(QStringLiteral("UkeireTB"), QStringLiteral("Ukeire"), DataDatabaseName);
    RegistTB = makeTable(QStringLiteral("RegistTB"), QStringLiteral("Regist"), DataDatabaseName);
    // The fields are made afresh each time the table opens; the period
    // formats must survive that.
    connect(HeadM, &engine::Dataset::stateChanged, this, &TDM::applyDateFormats);

    DataModuleCreate();
    g_instance = this;
}

TDM::~TDM()
{
    if (g_instance == this)
        g_instance = nullptr;
}

TDM *TDM::instance()
{
    return g_instance;
}

engine::Table *TDM::makeTable(const QString &objectName, const QString &tableName, const QString &database)
{
    // m_tables owns each table through its unique_ptr; the returned raw pointer stays valid for
    // the TDM's life, even when the vector grows.
    auto *table = m_tables.emplace_back(std::make_unique<engine::Table>()).get();
    table->setObjectName(objectName);
    table->setSessionName(SessionName);
    table->setDatabaseName(database);
    table->setTableName(tableName);
    return table;
}

QString TDM::privateFolderPath()
{
    // A "$$" folder inside the temp folder, with native separators and a trailing separator, as
    // ForceFolder needs to create its last level.
    return QDir::toNativeSeparators(QDir(QDir::tempPath()).filePath(QStringLiteral("$$"))) + QDir::separator();
}

void TDM::DataModuleCreate()
{
    // Taken from the working directory at construction, so the directory must already be the
    // data's base folder when the TDM is made.
    AppOptions().BaseFolder = QDir::toNativeSeparators(QDir::currentPath());
    m_baseDatabase->setFolder(AppOptions().BaseFolder);

    // A private folder we cannot make or write leaves the engine's own default.
    const QString privateFolder = privateFolderPath();
    ForceFolder(privateFolder);
    const QFileInfo info(privateFolder);
    if (info.isDir() && info.isWritable())
        m_session->setPrivateFolder(privateFolder);
}

void TDM::applyDateFormats()
{
    // Called on every state change; a closed HeadM has no fields to format, and reopening brings
    // new fields that need the formats again.
    if (!HeadM->active())
        return;
    // findField instead of fieldByName, so a header without one of these columns is simply passed
    // over.
    if (engine::Field *start = HeadM->findField(QStringLiteral("KisyuDate")))
        start->setDisplayFormat(m_kisyuFormat);
    if (engine::Field *end = HeadM->findField(QStringLiteral("KimatuDate")))
        end->setDisplayFormat(m_kimatuFormat);
}

void TDM::SetPeriodCaptions(int mode)
{
    // Reads the header row; a closed table is opened for the read and closed again.
    const bool wasOpen = HeadM->active();
    if (!wasOpen) {
        HeadM->open();
        HeadM->first();
    }
    const DateTime start = HeadM->fieldByName(QStringLiteral("KisyuDate")).asDateTime();
    const DateTime end = HeadM->fieldByName(QStringLiteral("KimatuDate")).asDateTime();
    // The era display option and mode choose the pair of formats; they are kept in members before
    // applying, so a later reopen of HeadM gets the same formats.
    const PeriodFormats formats = PeriodCaptionFormats(start, end, ItemIndex(AppOptions().EraDisplay), mode);
    m_kisyuFormat = formats.start;
    m_kimatuFormat = formats.end;
    applyDateFormats();
    if (!wasOpen)
        HeadM->close();
}

} // namespace qpn
