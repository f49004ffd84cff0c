/*
 * Shows the asset class master as one editable grid over the kamoku table, headed by a note on
 * setting the group and the depreciable kind. The constructor puts the label and grid into the
 * inherited body; Execute runs the form modally.
 */
#include "register/forms/Tkamoku.h"

#include "platform/forms/ModalForms.h"
#include "reports/DepreciableSettings.h"

#include <QVBoxLayout>

#include <QLabel>

namespace qpn {

Tkamoku::Tkamoku(const QString &database, QWidget *parent)
    : MasterListForm(QStringLiteral("資産分類マスター"), database, parent)
{
    setObjectName(QStringLiteral("Tkamoku"));
    // Built as its own Column so its pickList can be set before it is passed to addGrid; the grid
    // then offers the DepreciableSettings kinds for this column.
    DatasetModel::Column kind(QStringLiteral("償却資産区分"), QStringLiteral("償却資産の種類"), false, 150);
    kind.pickList = DepreciableSettings::Kinds();
    DBGrid1 = addGrid(QStringLiteral("DBGrid1"), QStringLiteral("kamoku"),
                      {{QStringLiteral("ID"), QStringLiteral("科目コード")},
                       {QStringLiteral("kamokumei"), QStringLiteral("科目名"), false, 200},
                       {QStringLiteral("kubun"), QStringLiteral("区分")},
                       kind});
    Label1 = new QLabel(QStringLiteral("別紙１を作成する場合の区分は次のように設定してください。\n"
                                       "１：基本財産　２：有形固定資産　３：無形固定資産\n"
                                       "償却資産の種類（償却資産申告）が空欄の科目は、科目名から決まります"
                                       "（構築物 1、機械及び装置 2、器具及び備品・教育機器備品・その他機器備品 6、"
                                       "ほかは申告しない）。"),
                        this);
    Label1->setObjectName(QStringLiteral("Label1"));
    // The label is added first so it sits above the grid; the grid's stretch of 1 gives it the
    // spare height.
    m_body->addWidget(Label1);
    m_body->addWidget(DBGrid1, 1);
}

int Tkamoku::Execute(QWidget *parent, const QString &database)
{
    Tkamoku form(database, parent);
    return ExecModal(form);
}

} // namespace qpn
