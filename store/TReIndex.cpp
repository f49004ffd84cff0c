#include "store/TReIndex.h"

#include "engine/ChangeLogOperation.h"
#include "engine/Database.h"
#include "engine/EngineError.h"
#include "engine/Maintenance.h"
#include "engine/Session.h"
#include "store/ChangeLogRepair.h"
#include "store/RepairedAssets.h"

#include <exception>
#include <functional>

namespace qpn {

namespace {

const QString RepairStep = QStringLiteral("修復");
const QString OptimiseStep = QStringLiteral("最適化");
const QString PrimaryIndexStep = QStringLiteral("主インデックスの作成");

// Runs one step; a failure is recorded with the engine's words and returns false.
bool attempt(QList<TReIndex::Failure> &failures, const QString &table, const QString &step,
             const std::function<void()> &work)
{
    try {
        work();
        return true;
    } catch (const engine::EngineError &error) {
        failures.append({table, step, error.message()});
    } catch (const std::exception &error) {
        failures.append({table, step, QString::fromLocal8Bit(error.what())});
    }
    return false;
}

} // namespace

TReIndex::TReIndex(QString dataFolder) : m_dataFolder(std::move(dataFolder)) {}

const QStringList &TReIndex::Tables()
{
    static const QStringList tables{QStringLiteral("Bumon.DAT"), QStringLiteral("daicyoA.DAT"),
                                    QStringLiteral("daicyoB.DAT"), QStringLiteral("kamoku.DAT"),
                                    QStringLiteral("Ukeire.DAT")};
    return tables;
}

QString TReIndex::Warning()
{
    return QStringLiteral("現在、把握しているデータファイルの破損で修復可能な作業を実行します。\r"
                          "この処理を行う前に必ずデータフォルダのバックアップを取ってから実行してください。\r"
                          "この処理でも復旧しない場合は、障害が生じる前にバックアップをしたデータファイルで復旧させてください。\r"
                          "この処理を実行する場合は 【はい】 中断する場合は 【いいえ】 を選んでください。　　 　　　　     ");
}

QString TReIndex::ClosingMessage(const QList<Failure> &failures)
{
    QString message = QStringLiteral("データ修復及びインデックスの再構築が終わりました。");
    if (failures.isEmpty())
        return message;
    message += QStringLiteral("\r\n\r\n次のテーブルは修復できませんでした。");
    for (const Failure &failure : failures)
        message += QStringLiteral("\r\n%1（%2）: %3").arg(failure.table, failure.step, failure.reason);
    return message;
}

QList<TReIndex::Failure> TReIndex::Repair() const
{
    // A bulk run in the change log: its opening entry is committed before a
    // file is touched; the assets whose row the repair changed and the
    // closing entry are committed together once every step has run.
    const QString name = engine::ChangeLogOperation::current() ? QString() : QStringLiteral("データテーブルの修復");
    engine::ChangeLogOperation logged(name, engine::ChangeLogOperation::Kind::Bulk, Tables().join(QStringLiteral("、")));
    QList<Failure> failures;
    // The change log first: every later write, the opening entry included,
    // appends to it, and appending to a damaged log fails.
    attempt(failures, QStringLiteral("Rireki.DAT"), RepairStep, [&] { store::RepairChangeLog(m_dataFolder); });
    engine::Database data(engine::Session::defaultSession(), QStringLiteral("__repair"), m_dataFolder);
    engine::Transaction(data).commit();
    const RepairedAssets before = RepairedAssets::read(m_dataFolder);

    for (const QString &table : Tables()) {
        // A table that could not be repaired is not optimised.
        if (attempt(failures, table, RepairStep, [&] { engine::RepairTable(m_dataFolder, table); }))
            attempt(failures, table, OptimiseStep, [&] { engine::OptimiseTable(m_dataFolder, table); });
    }
    attempt(failures, QStringLiteral("daicyoB"), PrimaryIndexStep, [&] {
        engine::AddPrimaryIndex(m_dataFolder, QStringLiteral("daicyoB"), {QStringLiteral("ID;sub")});
    });

    engine::Transaction transaction(data);
    engine::OwnEntries entries(m_dataFolder);
    const int changed = before.logChanges(RepairedAssets::read(m_dataFolder), entries);
    logged.close(QStringLiteral("テーブル %1 件、変わった資産 %2 件、できなかった処理 %3 件")
                     .arg(Tables().size())
                     .arg(changed)
                     .arg(failures.size()));
    transaction.commit();
    return failures;
}

} // namespace qpn
