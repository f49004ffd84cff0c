/*
 * Turns the stored option codes of the header row into the captions of the entry page's options
 * panel. read() opens HeadM and takes the option columns, PM7 and the year from it, and of() picks
 * a caption text for each code. A code without a known text, including the -1 that read() uses for
 * a null field or an empty table, keeps the bare caption.
 */
#include "register/AssetEntryCaptions.h"

#include "engine/Field.h"
#include "engine/Table.h"

namespace qpn
{

AssetEntryCaptions AssetEntryCaptions::of(int pm1, int pm2, int pm3, int pm4, int pm7,
                                          int transitionYear)
{
    AssetEntryCaptions c;
    switch (pm2) {
    case 0:
        c.straightLineBasis = QStringLiteral("[A] 耐用年数による計算");
        break;
    case 1:
        c.straightLineBasis = QStringLiteral("[B] 耐用年数省令別表による計算");
        break;
    default:
        c.straightLineBasis = QStringLiteral("定額法の計算方法");
    }
    switch (pm1) {
    case 0:
        c.residualMethod = QStringLiteral("[ｱ] 税法に基づく計算");
        break;
    case 1:
        c.residualMethod = QStringLiteral("[ｲ] 今までの償却額で単純償却");
        break;
    default:
        c.residualMethod = QStringLiteral("残価1円までの償却方法");
    }
    switch (pm4) {
    case 0:
        c.rounding = QStringLiteral("円未満四捨五入");
        break;
    case 1:
        c.rounding = QStringLiteral("円未満切り捨て");
        break;
    default:
        c.rounding = QStringLiteral("端数処理");
    }
    // The bare caption comes first and a suffix is appended: code 2 appends the transition year's
    // number, and any other code leaves the caption bare.
    c.subsidyResidual = QStringLiteral("国庫補助金の残価率");
    switch (pm3) {
    case 0:
        c.subsidyResidual += QStringLiteral(":　０円まで取崩");
        break;
    case 1:
        c.subsidyResidual += QStringLiteral(":　10%を残す");
        break;
    case 2:
        c.subsidyResidual +=
            QStringLiteral(":　新会計基準対応の取崩　移行年度") + QString::number(transitionYear);
        break;
    default:
        break;
    }
    // PM7 is passed on as it is and has no caption.
    c.partialDisposal = pm7;
    return c;
}

AssetEntryCaptions AssetEntryCaptions::read(const QString &baseDatabase)
{
    engine::Table head;
    head.setDatabaseName(baseDatabase);
    head.setTableName(QStringLiteral("HeadM"));
    head.open();
    // A null option has no caption of its own (the bare caption shows).
    const auto option = [&head](const char *column) {
        const engine::Field &f = head.fieldByName(QString::fromLatin1(column));
        return f.isNull() ? -1 : f.asInteger();
    };
    // An empty table gives every bare caption and partialDisposal 0.
    const AssetEntryCaptions captions =
        head.isEmpty() ? of(-1, -1, -1, -1, 0, 0)
                       : of(option("PM1"), option("PM2"), option("PM3"), option("PM4"),
                            head.fieldByName(QStringLiteral("PM7")).asInteger(),
                            head.fieldByName(QStringLiteral("年度")).asInteger());
    head.close();
    return captions;
}

} // namespace qpn
