/*
 * Runs the start-up password check against the headM table in the base folder. It reads the stored
 * password and corporation name, closes the table, and asks the user. Once the password is
 * accepted it has a missing name registered and reloads the header to publish its options.
 */
#include "app/forms/TPassChk.h"

#include "app/PasswordRule.h"
#include "app/forms/TPW.h"
#include "app/forms/TSetUphoujinmei.h"
#include "depreciation/HeaderOptionsStore.h"
#include "engine/Field.h"
#include "engine/Table.h"
#include "lib/AppOptions.h"
#include "platform/forms/ModalForms.h"

#include <QLineEdit>

namespace qpn {

namespace {

// Looks a column up by its Latin-1 name and reads it as an integer.
int integer(const engine::Table &table, const char *column)
{
    return table.fieldByName(QString::fromLatin1(column)).asInteger();
}

} // namespace

TPassChk::TPassChk(TDM &dm, QObject *parent)
    : QObject(parent), m_dm(dm), m_headM(std::make_unique<engine::Table>())
{
    setObjectName(QStringLiteral("PassChk"));
    m_headM->setTableName(QStringLiteral("headM"));
}

TPassChk::~TPassChk() = default;

void TPassChk::openHeader()
{
    // The folder is read from AppOptions on each open.
    m_headM->setDatabaseName(AppOptions().BaseFolder);
    m_headM->open();
    m_headM->first();
}

bool TPassChk::CheckPassword(QWidget *window)
{
    openHeader();
    // The stored password is derived from PM5, and the table is closed before the prompt, so
    // nothing is held open while the user types.
    const QString stored = StoredPassword(integer(*m_headM, "PM5"));
    AppOptions().CorporationName = m_headM->fieldByName(QStringLiteral("meisyou")).asString();
    m_headM->close();

    QString typed;
    {
        TPW prompt(window);
        ExecModal(prompt);
        typed = prompt.Edit1->text(); // taken however the prompt was closed
    }
    if (!PasswordAccepted(stored, typed))
        return false;

    if (AppOptions().CorporationName.isEmpty()) {
        TSetUphoujinmei form(m_dm, window);
        ExecModal(form);
    }

    // The table is reopened because the registration form stores the name through the data
    // module's HeadM, a different table object, so the name and options are read as they now
    // stand.
    openHeader();
    AppOptions().CorporationName = m_headM->fieldByName(QStringLiteral("meisyou")).asString();
    PublishHeaderOptions(ReadHeaderOptions(*m_headM));
    m_headM->close();
    return true;
}

} // namespace qpn
