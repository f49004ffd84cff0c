/*
 * Builds the asset list's SQL text and the calculated fields its templates share. sql joins the
 * account, department and location tables onto daicyoA and appends an ORDER BY for the chosen
 * grouping; the caller binds the dates :PM1 and :PM2. templateFields derives the method name and
 * two net amounts from each row as it is read.
 */
#include "reports/AssetListQuery.h"

#include "engine/Dataset.h"
#include "engine/Field.h"

namespace qpn {

QString AssetListQuery::sql(Order order, bool byLocation)
{
    // houhou_ID < 3 keeps only methods 0 to 2, the ones methodName names.
    QString text = QStringLiteral(
        "SELECT * FROM daicyoA"
        " LEFT JOIN kamoku ON daicyoA.kamoku_ID = kamoku.ID"
        " LEFT JOIN Bumon ON daicyoA.bumon_ID = Bumon.ID"
        " LEFT JOIN kyoten ON daicyoA.kyoten_ID = kyoten.kyotenID"
        " WHERE 購入日 >= :PM1 AND 購入日 <= :PM2 AND houhou_ID < 3"
        " AND NOT (廃棄日 IS NOT NULL AND 期首簿価 = 0)"
        " ORDER BY ");
    // ByDate without location gives ORDER BY bumon_ID, kamoku_ID, 購入日, daicyoA.ID; ByNumber leaves
    // out 購入日.
    text += byLocation ? QStringLiteral("daicyoA.kyoten_ID, ") : QStringLiteral("bumon_ID, ");
    text += QStringLiteral("kamoku_ID, ");
    if (order == Order::ByDate)
        text += QStringLiteral("購入日, ");
    text += QStringLiteral("daicyoA.ID");
    return text;
}

DateTime AssetListQuery::firstDate()
{
    return EncodeDate(1890, 4, 1);
}

QString AssetListQuery::methodName(int houhouId)
{
    switch (houhouId) {
    case 0: return QStringLiteral("定額法");
    case 1: return QStringLiteral("定率法");
    case 2: return QStringLiteral("無償却");
    default: return {};
    }
}

std::vector<CalculatedField> AssetListQuery::templateFields()
{
    const auto amount = [](const engine::Dataset &row, const char *name) {
        return row.fieldByName(QString::fromUtf8(name)).asCurrency();
    };
    return {
        {QStringLiteral("償却方法"),
         [](const engine::Dataset &row) {
             const engine::Field &method = row.fieldByName(QStringLiteral("houhou_ID"));
             return TextValue(method.isNull() ? QString() : methodName(method.asInteger()));
         }},
        {QStringLiteral("Syutokukin"),
         [amount](const engine::Dataset &row) {
             // Net acquisition amount is the purchase price less kin1, for example 1,000,000 −
             // 200,000 = 800,000, printed as #,#.
             return AmountValue(amount(row, "購入価格") - amount(row, "kin1"), QStringLiteral("#,#"));
         }},
        {QStringLiteral("kokukin"),
         [amount](const engine::Dataset &row) {
             // kokukin likewise nets kin2 off the subsidy reserve 国補積立金.
             return AmountValue(amount(row, "国補積立金") - amount(row, "kin2"), QStringLiteral("#,#"));
         }},
    };
}

} // namespace qpn
