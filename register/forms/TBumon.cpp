/*
 * Builds the 部門マスター form on MasterListForm, with two grids in a tab widget: page 0 over the Bumon
 * table and page 1 over kyoten. Page 0 is added with no columns and gets them only after page 1
 * exists, because its location column looks names up in table(1). Switching tabs retargets the
 * inherited navigator to the shown page's table and model.
 */
#include "register/forms/TBumon.h"

#include "platform/forms/ModalForms.h"
#include "reports/DepreciableSettings.h"

#include <QVBoxLayout>

#include <QTabWidget>

namespace qpn {

TBumon::TBumon(const QString &database, QWidget *parent)
    : MasterListForm(QStringLiteral("部門マスター"), database, parent)
{
    setObjectName(QStringLiteral("TBumon"));
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // No columns yet: the location lookup needs table(1), which the next addGrid creates.
    DBGrid1 = addGrid(QStringLiteral("DBGrid1"), QStringLiteral("Bumon"), {}, PageControl1);
    // A department's own municipality wins over its location's.
    const auto municipalityCode = [](const QString &field) {
        DatasetModel::Column code(field, QStringLiteral("市町村コード"), false, 90);
        // Both municipality-code columns, on the department page and the location page, are
        // checked by the same DepreciableSettings function.
        code.check = &DepreciableSettings::MunicipalityCodeProblem;
        return code;
    };
    DBGrid2 = addGrid(QStringLiteral("DBGrid2"), QStringLiteral("kyoten"),
                      {{QStringLiteral("kyotenID"), QStringLiteral("拠点区分ID")},
                       {QStringLiteral("kyotenmei"), QStringLiteral("拠点区分名"), false, 200},
                       {QStringLiteral("sityosonmei"), QStringLiteral("市町村名"), false, 120},
                       municipalityCode(QStringLiteral("sityosonCD"))},
                      PageControl1);
    DatasetModel::Column location(QStringLiteral("kyoten_ID"), QStringLiteral("拠点名"), false, 160);
    // The column shows kyotenmei from the kyoten row whose kyotenID equals this row's kyoten_ID.
    // FormActivate opens both tables before it binds either grid.
    location.lookupDataset = table(1);
    location.lookupKeyField = QStringLiteral("kyotenID");
    location.lookupResultField = QStringLiteral("kyotenmei");
    setPageColumns(0, {{QStringLiteral("ID"), QStringLiteral("部門コード")},
                       {QStringLiteral("Bumon"), QStringLiteral("部門名"), false, 200},
                       {QStringLiteral("kyoten_ID"), QStringLiteral("拠点コード")},
                       location,
                       {QStringLiteral("Bsityosonmei"), QStringLiteral("市町村名"), false, 120},
                       municipalityCode(QStringLiteral("BsityosonCD"))});
    PageControl1->addTab(DBGrid1, QStringLiteral("部門登録"));
    PageControl1->addTab(DBGrid2, QStringLiteral("区分登録"));
    m_body->addWidget(PageControl1, 1);
    // Tabs are added in addGrid order, so a tab's index equals its page index in table() and
    // grid().
    connect(PageControl1, &QTabWidget::currentChanged, this, &TBumon::PageControl1Change);
}

void TBumon::PageControl1Change()
{
    const int page = PageControl1->currentIndex();
    DBNavigator1->setDataset(table(page), grid(page)->datasetModel());
}

int TBumon::Execute(QWidget *parent, const QString &database)
{
    TBumon form(database, parent);
    // The form lives on the stack for the modal run, and Execute returns ExecModal's result.
    return ExecModal(form);
}

} // namespace qpn
