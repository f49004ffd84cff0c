#include "depreciation/BatchRun.h"

#include "depreciation/AssetCalculation.h"
#include "depreciation/BatchTransactions.h"
#include "depreciation/CalculationStopped.h"
#include "engine/ChangeLogOperation.h"
#include "engine/Database.h"
#include "lib/AppOptions.h"
#include "lib/Notices.h"

#include <algorithm>
#include <limits>

namespace qpn {

namespace {

// Assets are read a slice at a time, so a large register never sits in memory whole.
constexpr size_t SliceSize = 256;

} // namespace

BatchRun::BatchRun(engine::Database &database, Notices &notices) : m_database(database), m_notices(notices)
{
}

BatchRun::Outcome BatchRun::run(Choice choice)
{
    m_stoppedAssetId = 0;
    m_assetsCalculated = 0;
    if (choice == Choice::Recalculate
        && !m_notices.confirm(QStringLiteral("この処理を実行すると、今までの計算がクリアされて減価償却計算をやり直します。"
                                             "実行してもよいですか。"),
                              Notices::Answers::YesNoCancel))
        return Outcome::Cancelled;

    AssetCalculation calculation(m_database, m_notices);
    const std::vector<int> ids = calculation.store().assetIds();
    if (ids.empty()) {
        m_notices.notice(QStringLiteral("計算する資産がありません。"));
        return Outcome::NoAssets;
    }
    // A recalculation clears every fixed mark. The marks of the assets are
    // cleared in memory as each is calculated, so a row whose mark the pass
    // sets again is not written twice; the rows of no asset are cleared
    // slice by slice, and the rows of the assets a stop leaves uncalculated
    // at the stop.
    const bool recalculate = choice == Choice::Recalculate;
    // The fixed marks set here are the run's first change in the log.
    engine::ChangeLogOperation logged(QString(), engine::ChangeLogOperation::Kind::Bulk,
                                      recalculate ? QStringLiteral("再計算") : QStringLiteral("計算"));
    const AssetStore &store = calculation.store();
    if (!recalculate)
        store.fixYearsBefore(m_protectYear.value_or(AppOptions().FiscalYear));
    const auto clearFrom = [&](int firstId) {
        if (recalculate)
            store.clearFixedMarks(firstId, std::numeric_limits<int>::max());
    };

    const int count = static_cast<int>(ids.size());
    BatchTransactions batch(m_database);
    int currentId = 0;
    try {
        for (size_t first = 0; first < ids.size(); first += SliceSize) {
            const size_t last = std::min(first + SliceSize, ids.size()) - 1;
            // The span reaches the next slice, so it holds every row of no asset.
            const int low = first == 0 ? std::numeric_limits<int>::min() : ids[first - 1] + 1;
            const int high = last + 1 == ids.size() ? std::numeric_limits<int>::max() : ids[last];
            // Read inside the transaction: another program's commit cannot
            // slip between what is read and what is written from it.
            batch.open();
            std::vector<int> orphans;
            std::vector<AssetData> slice = store.load(low, high, orphans);
            for (const int orphan : orphans) {
                if (recalculate)
                    store.clearFixedMarks(orphan, orphan);
            }
            for (AssetData &data : slice) {
                if (m_progress)
                    m_progress(m_assetsCalculated, count);
                currentId = data.asset.ID;
                batch.asset([&] {
                    const AssetData stored = data;
                    if (recalculate) {
                        for (YearRow &row : data.rows)
                            row.F1.reset();
                    }
                    calculation.calculate(data, stored, CalcMode::KeepFixedYears, std::nullopt, std::nullopt);
                });
                ++m_assetsCalculated;
            }
        }
        batch.finish([&] { logged.close(QStringLiteral("%1 件の資産を計算しました。").arg(m_assetsCalculated)); });
    } catch (const CalculationStopped &stop) {
        m_notices.notice(stop.message()); // the run ends here: its one report
        // The assets after the stopped one were not calculated: their marks are
        // cleared now, in the same transaction as the assets before it.
        batch.stop([&] { clearFrom(currentId + 1); });
        m_stoppedAssetId = stop.assetId();
        return Outcome::Stopped;
    } catch (...) {
        batch.fail();
        throw;
    }
    return Outcome::Completed;
}

} // namespace qpn
