#include "store/TReIndex.h"

#include "engine/EngineError.h"
#include "engine/Maintenance.h"
#include "lib/Dialogs.h"
#include "store/ChangeLogRepair.h"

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
    QList<Failure> failures;
    // The change log first: every later write of the program appends to it.
    attempt(failures, QStringLiteral("Rireki.DAT"), RepairStep, [&] { store::RepairChangeLog(m_dataFolder); });
    for (const QString &table : Tables()) {
        // A table that could not be repaired is not optimised.
        if (attempt(failures, table, RepairStep, [&] { engine::RepairTable(m_dataFolder, table); }))
            attempt(failures, table, OptimiseStep, [&] { engine::OptimiseTable(m_dataFolder, table); });
    }
    attempt(failures, QStringLiteral("daicyoB"), PrimaryIndexStep, [&] {
        engine::AddPrimaryIndex(m_dataFolder, QStringLiteral("daicyoB"), {QStringLiteral("ID;sub")});
    });
    return failures;
}

QList<TReIndex::Failure> TReIndex::Work() const
{
    const QList<Failure> failures = Repair();
    MessageDlg(ClosingMessage(failures), failures.isEmpty() ? DialogKind::Plain : DialogKind::Warning,
               {DialogButton::Ok});
    return failures;
}

} // namespace qpn
