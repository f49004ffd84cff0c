/*
 * Builds a ready-made register by running its steps in a fixed order. First every dialog goes to
 * FirstAnswer, SchemaMaker makes HeadM in the base folder and the tables in QPNdata, and the rate
 * table and fiscal year options are set. Then the header row, the Bumon and Ukeire names and one
 * daicyoA row per Samples entry are written. AssetOperations recalculates all assets last, once
 * every row is posted. IDs follow the order of Samples, and each asset's department comes from its
 * ID.
 */
#include "app/SampleRegister.h"

#include "depreciation/RateTable.h"
#include "engine/Field.h"
#include "engine/Table.h"
#include "lib/AppOptions.h"
#include "lib/Dialogs.h"
#include "lib/ShownNotices.h"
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
    // Chooses Yes whenever it is offered, Ok when no buttons are given, otherwise the first
    // button, so every question raised during the build is answered without a user.
    DialogButton message(DialogKind, const QString &, const QList<DialogButton> &buttons,
                         const QString &) override
    {
        return buttons.contains(DialogButton::Yes) ? DialogButton::Yes
               : buttons.isEmpty()                 ? DialogButton::Ok
                                                   : buttons.first();
    }
    // Every prompt is refused and every folder or file chooser returns empty, so no step of the
    // build waits on input.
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

// One asset as written to daicyoA: price and subsidy in whole yen, life in years, method and
// kamoku as the ids stored in houhou_ID and kamoku_ID; only the two method-2 entries have life 0.
struct Sample {
    const char *name;
    const char *bought;
    qint64 price;
    qint64 subsidy;
    int life;
    int method;
    int kamoku;
    // The shorter initialisers leave these null or 0; build writes the disposal fields only when a
    // date is set, and partAmount only together with partlyDisposed.
    const char *disposed = nullptr;
    const char *partlyDisposed = nullptr;
    qint64 partAmount = 0;
};

// Thirty-six entries; their order fixes each asset's ID and, through the ID, its department.
const Sample Samples[] = {
    {"応接セット", "2019/04/01", 1200000, 0, 8, 0, 250},
    {"送迎用車両", "2021/07/15", 3800000, 1900000, 6, 0, 240},
    {"厨房設備一式", "2016/10/01", 5400000, 2700000, 15, 1, 230},
    {"事務用パソコン", "2023/05/10", 260000, 0, 4, 0, 250},
    {"介護用ベッド", "2012/04/01", 450000, 0, 8, 0, 250, "2025/05/31"},
    {"美術品（絵画）", "2010/12/01", 900000, 0, 0, 2, 250},
    {"会議用テーブル", "2024/09/01", 180000, 0, 8, 3, 300},
    {"空調設備", "2018/06/20", 2400000, 1200000, 13, 0, 230, nullptr, "2025/10/31", 800000},
    {"浴室リフト", "2020/02/14", 1650000, 825000, 8, 0, 240},
    {"デイルーム家具一式", "2017/04/01", 980000, 0, 8, 1, 250},
    {"複合機", "2022/08/01", 720000, 0, 5, 0, 250},
    {"車いす（５台）", "2021/04/01", 350000, 0, 4, 0, 250},
    {"洗濯乾燥機", "2019/11/11", 540000, 0, 6, 1, 230},
    {"防犯カメラ設備", "2023/01/15", 860000, 430000, 6, 0, 230},
    {"ワゴン車", "2015/07/01", 2980000, 0, 6, 1, 240, "2025/09/30"},
    {"パソコン一式（事務室）", "2024/04/10", 420000, 0, 4, 0, 250},
    {"ナースコール設備", "2016/03/25", 3200000, 1600000, 10, 0, 230},
    {"厨房食器洗浄機", "2021/12/01", 1280000, 0, 6, 1, 230, nullptr, "2025/07/31", 300000},
    {"送迎用軽自動車", "2024/10/01", 1380000, 690000, 4, 0, 240},
    {"書庫", "2014/04/01", 260000, 0, 15, 0, 250},
    {"ピアノ", "2013/09/01", 780000, 0, 5, 1, 250},
    {"庭園灯", "2018/03/31", 640000, 0, 15, 0, 230},
    {"掲示板", "2025/06/01", 95000, 0, 5, 3, 300},
    {"会議用椅子（２０脚）", "2025/05/15", 140000, 0, 5, 3, 300},
    {"カーテン一式", "2022/04/01", 310000, 0, 3, 0, 250},
    {"給湯設備", "2012/10/01", 1900000, 950000, 15, 0, 230},
    {"記念碑", "2011/04/01", 1500000, 0, 0, 2, 250},
    {"電話交換機", "2017/10/01", 860000, 0, 6, 1, 250, "2025/12/15"},
    {"介護用ベッド（１０台）", "2024/04/01", 1800000, 900000, 8, 0, 250},
    {"園庭遊具", "2019/07/01", 1100000, 550000, 10, 0, 230},
    {"タブレット端末（６台）", "2025/04/20", 330000, 0, 4, 0, 250},
    {"収納棚", "2020/09/01", 210000, 0, 8, 3, 300},
    {"自家発電装置", "2016/12/01", 4600000, 2300000, 15, 0, 230},
    {"送迎用マイクロバス", "2018/04/01", 6200000, 3100000, 5, 1, 240},
    {"応接テーブル", "2023/09/01", 160000, 0, 8, 3, 300},
    {"エアコン（相談室）", "2021/06/01", 240000, 0, 6, 0, 230},
};

} // namespace

void SampleRegister::build(const QString &baseFolder)
{
    FirstAnswer answers;
    // scope lives until build returns, so FirstAnswer stays in place for every step below, the
    // final recalculation included.
    const ScopedDialogs scope(answers);
    const QString data = QDir(baseFolder).filePath(QStringLiteral("QPNdata"));
    // mkpath makes every missing level, so the schema maker always has the folder to write the
    // tables into.
    QDir().mkpath(data);
    ShownNotices schemaNotices;
    SchemaMaker maker(schemaNotices);
    maker.MakeHeadM(baseFolder);
    maker.MakeTBL(data);

    // The fiscal year 2025/04/01 to 2026/03/31 goes into AppOptions here and into the header row
    // below, so the options match the register.
    LoadRateTable();
    AppOptions().setFiscalStart(EncodeDate(2025, 4, 1));
    AppOptions().FiscalEnd = EncodeDate(2026, 3, 31);
    {
        engine::Table head;
        head.setDatabaseName(baseFolder);
        head.setTableName(QStringLiteral("HeadM"));
        head.open();
        head.first();
        // The header holds a single row: an existing one is edited and an empty table gets one
        // appended, so building twice still leaves one header.
        head.isEmpty() ? head.append() : head.edit();
        head.fieldByName(QStringLiteral("meisyou"))
            .setAsString(QStringLiteral("社会福祉法人　ほどほど福祉会"));
        head.fieldByName(QStringLiteral("KisyuDate")).setValue(QDate(2025, 4, 1));
        head.fieldByName(QStringLiteral("KimatuDate")).setValue(QDate(2026, 3, 31));
        for (const char *option : {"PM1", "PM2", "PM3", "PM4", "PM7"})
            head.fieldByName(QString::fromLatin1(option)).setAsInteger(0);
        head.post();
    }
    // The lists get names a reader recognises instead of the placeholders.
    const auto name = [&data](const char *table, const QStringList &names) {
        engine::Table list;
        list.setDatabaseName(data);
        list.setTableName(QString::fromLatin1(table));
        list.open();
        for (int id = 1; id <= names.size(); ++id) {
            list.findKey({id}) ? list.edit() : list.append();
            list.fieldByName(QStringLiteral("ID")).setAsInteger(id);
            list.fieldByName(QString::fromLatin1(table)).setAsString(names.at(id - 1));
            if (qstrcmp(table, "Bumon") == 0) {
                // The municipality the depreciable-asset return is filed with.
                list.fieldByName(QStringLiteral("Bsityosonmei")).setAsString(QStringLiteral("さいたま市"));
                list.fieldByName(QStringLiteral("BsityosonCD")).setAsString(QStringLiteral("111007"));
            }
            list.post();
        }
    };
    name("Bumon", {QStringLiteral("法人本部"), QStringLiteral("特別養護老人ホーム"), QStringLiteral("デイサービスセンター")});
    name("Ukeire", {QStringLiteral("株式会社みどり商会"), QStringLiteral("ひかり自動車販売"), QStringLiteral("さくら電機")});
    {
        engine::Table assets;
        assets.setDatabaseName(data);
        assets.setTableName(QStringLiteral("daicyoA"));
        assets.open();
        int id = 0;
        // Rows are appended without any key lookup; IDs run from 1 to 36 in array order.
        for (const Sample &s : Samples) {
            assets.append();
            assets.fieldByName(QStringLiteral("ID")).setAsInteger(++id);
            assets.fieldByName(QStringLiteral("品名")).setAsString(QString::fromUtf8(s.name));
            // Dates are stored as text in the same yyyy/mm/dd form used in Samples.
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
            // Spreads the assets over the three departments named above: ID 1 goes to 2, ID 2 to
            // 3, ID 3 to 1, and so on.
            assets.fieldByName(QStringLiteral("bumon_ID")).setAsInteger(1 + id % 3);
            assets.fieldByName(QStringLiteral("kamoku_ID")).setAsInteger(s.kamoku);
            // Disposal fields are written only for entries that carry a date; the others leave
            // them untouched.
            if (s.disposed)
                assets.fieldByName(QStringLiteral("廃棄日"))
                    .setAsString(QString::fromLatin1(s.disposed));
            if (s.partlyDisposed) {
                assets.fieldByName(QStringLiteral("一部除却日"))
                    .setAsString(QString::fromLatin1(s.partlyDisposed));
                // For example 空調設備, bought for 2,400,000 yen, has 800,000 yen removed on
                // 2025/10/31.
                assets.fieldByName(QStringLiteral("一部除却額"))
                    .setAsCurrency(Currency::fromYen(s.partAmount));
            }
            assets.post();
        }
    }
    ShownNotices notices;
    // Runs only after every row is posted, so each asset is calculated from its stored values; its
    // notices go to a ShownNotices separate from the schema maker's.
    AssetOperations(notices, data).recalculateAll();
}

} // namespace qpn
