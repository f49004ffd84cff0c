/*
 * Defines the マスター2 form: a MasterListForm with one grid over the Master2 table, showing ID and
 * Master2, placed in the inherited body. A static Execute runs the form modally on the stack and
 * returns ExecModal's result.
 */
#include "register/forms/TMaster2.h"

#include "platform/forms/ModalForms.h"

#include <QVBoxLayout>

namespace qpn {

TMaster2::TMaster2(const QString &database, QWidget *parent)
    : MasterListForm(QStringLiteral("マスター2"), database, parent)
{
    setObjectName(QStringLiteral("TMaster2"));
    DBGrid1 = addGrid(QStringLiteral("DBGrid1"), QStringLiteral("Master2"),
                      {{QStringLiteral("ID"), QStringLiteral("区分コード")}, {QStringLiteral("Master2"), QStringLiteral("区分名")}});
    m_body->addWidget(DBGrid1);
}

int TMaster2::Execute(QWidget *parent, const QString &database)
{
    TMaster2 form(database, parent);
    return ExecModal(form);
}

} // namespace qpn
