#include "app/SampleRegister.h"

#include "depreciation/RateTable.h"
#include "engine/Field.h"
#include "engine/Table.h"
#include "lib/AppOptions.h"
#include "lib/Dialogs.h"
#include "register/AssetOperations.h"
#include "store/SchemaMaker.h"

#include <QDate>
#include <QDir>

namespace qpn
{
namespace
{

// Takes the social-welfare account list and keeps the passes' messages quiet.
class FirstAnswer final : public Dialogs
{
public:
    DialogButton message(DialogKind, const QString &, const QList<DialogButton> &buttons,
                         const QString &) override
    {
        return buttons.contains(DialogButton::Yes) ? DialogButton::Yes
               : buttons.isEmpty()                 ? DialogButton::Ok
                                                   : buttons.first();
    }
    bool prompt(const QString &, const QString &, QString &, bool) override { return false; }
    QString chooseFolder(const QString &, const QString &) override { return {}; }
    QString chooseOpenFile(const QString &, const QString &, const QString &) override
    {
        return {};
    }
    QString chooseSaveFile(const QString &, const QString &, const QString &) override
    {
        return {};
    }
};

struct Sample {
    const char *name;
    const char *bought;
    qint64 price;
    qint64 subsidy;
    int life;
    int method;
    int kamoku;
    const char *disposed = nullptr;
};

const Sample Samples[] = {
    {"応接セット", "2019/04/01", 1200000, 0, 8, 0, 250},
    {"送迎用車両", "2021/07/15", 3800000, 1900000, 6, 0, 240},
    {"厨房設備一式", "2016/10/01", 5400000, 2700000, 15, 1, 230},
    {"事務用パソコン", "2023/05/10", 260000, 0, 4, 0, 250},
    {"介護用ベッド", "2012/04/01", 450000, 0, 8, 0, 250, "2025/05/31"},
    {"美術品（絵画）", "2010/12/01", 900000, 0, 0, 2, 250},
    {"会議用テーブル", "2024/09/01", 180000, 0, 8, 3, 300},
};

} // namespace

void SampleRegister::build(const QString &baseFolder)
{
    FirstAnswer answers;
    const ScopedDialogs scope(answers);
    const QString data = QDir(baseFolder).filePath(QStringLiteral("QPNdata"));
    QDir().mkpath(data);
    SchemaMaker maker;
    maker.MakeHeadM(baseFolder);
    maker.MakeTBL(data);

    LoadRateTable();
    AppOptions().setFiscalStart(EncodeDate(2025, 4, 1));
    AppOptions().FiscalEnd = EncodeDate(2026, 3, 31);
    {
        engine::Table head;
        head.setDatabaseName(baseFolder);
        head.setTableName(QStringLiteral("HeadM"));
        head.open();
        head.first();
        head.isEmpty() ? head.append() : head.edit();
        head.fieldByName(QStringLiteral("meisyou"))
            .setAsString(QStringLiteral("社会福祉法人　ほどほど福祉会"));
        head.fieldByName(QStringLiteral("KisyuDate")).setValue(QDate(2025, 4, 1));
        head.fieldByName(QStringLiteral("KimatuDate")).setValue(QDate(2026, 3, 31));
        for (const char *option : {"PM1", "PM2", "PM3", "PM4", "PM7"})
            head.fieldByName(QString::fromLatin1(option)).setAsInteger(0);
        head.post();
    }
    {
        engine::Table assets;
        assets.setDatabaseName(data);
        assets.setTableName(QStringLiteral("daicyoA"));
        assets.open();
        int id = 0;
        for (const Sample &s : Samples) {
            assets.append();
            assets.fieldByName(QStringLiteral("ID")).setAsInteger(++id);
            assets.fieldByName(QStringLiteral("品名")).setAsString(QString::fromUtf8(s.name));
            assets.fieldByName(QStringLiteral("購入日")).setAsString(QString::fromLatin1(s.bought));
            assets.fieldByName(QStringLiteral("購入価格"))
                .setAsCurrency(Currency::fromYen(s.price));
            assets.fieldByName(QStringLiteral("国補積立金"))
                .setAsCurrency(Currency::fromYen(s.subsidy));
            assets.fieldByName(QStringLiteral("償却年数")).setAsFloat(s.life);
            assets.fieldByName(QStringLiteral("houhou_ID")).setAsInteger(s.method);
            assets.fieldByName(QStringLiteral("houhou2_ID")).setAsInteger(0);
            assets.fieldByName(QStringLiteral("残率")).setAsFloat(0);
            assets.fieldByName(QStringLiteral("yobi3_ID")).setAsInteger(1);
            assets.fieldByName(QStringLiteral("数量")).setAsInteger(1);
            assets.fieldByName(QStringLiteral("bumon_ID")).setAsInteger(1 + id % 3);
            assets.fieldByName(QStringLiteral("kamoku_ID")).setAsInteger(s.kamoku);
            if (s.disposed)
                assets.fieldByName(QStringLiteral("廃棄日"))
                    .setAsString(QString::fromLatin1(s.disposed));
            assets.post();
        }
    }
    AssetOperations(data).recalculateAll();
}

} // namespace qpn
