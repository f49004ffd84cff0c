/*
 * Defines the マスター1 form: a MasterListForm with one grid over the Master1 table, showing ID and
 * Master1, placed in the inherited body. A static Execute runs the form modally on the stack and
 * returns ExecModal's result.
 */
#include "register/forms/TMaster1.h"

#include "platform/forms/ModalForms.h"

#include <QVBoxLayout>

namespace qpn {

TMaster1::TMaster1(const QString &database, QWidget *parent)
    : MasterListForm(QStringLiteral("マスター1"), database, parent)
{
    setObjectName(QStringLiteral("TMaster1"));
    DBGrid1 = addGrid(QStringLiteral("DBGrid1"), QStringLiteral("Master1"),
                      {{QStringLiteral("ID"), QStringLiteral("区分コード")}, {QStringLiteral("Master1"), QStringLiteral("区分名")}});
    m_body->addWidget(DBGrid1);
}

int TMaster1::Execute(QWidget *parent, const QString &database)
{
    TMaster1 form(database, parent);
    return ExecModal(form);
}

} // namespace qpn
