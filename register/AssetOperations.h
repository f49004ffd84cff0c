#pragma once

#include "lib/Currency.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace qpn::engine {
class Database;
class Query;
class Table;
} // namespace qpn::engine

namespace qpn {

class Notices;

// What the asset entry form does to the stored data, without the form: the
// asset table (daicyoA in key order) with its year rows (daicyoB, linked by
// ID), New, Copy, Register (save and recalculate one asset), Delete, the year
// rows' fixed mark, Jump, Search with its sums and write-back, and the CSV
// import with the recalculation of every asset. Questions and messages go to
// the notices it is given; the calculation uses AppOptions as they stand.
class AssetOperations
{
public:
    enum class Mode { Browse, NewEntry };
    enum class RegisterResult {
        Refused,    // a rule of the asset broken (its message shown): nothing saved
        Calculated, // saved and recalculated; back in browse mode
    };
    struct RegisterInput
    {
        int protection = 0;          // 0 保護する, 1 保護しない
        QString bookValueChange;     // blank: none
        QString subsidyValueChange;  // blank: none
        std::optional<int> method;     // 償却方法 choice; empty keeps houhou_ID
        std::optional<int> firstYear;  // 初年度の償却 choice; empty keeps houhou2_ID
    };
    struct SearchCriteria
    {
        std::optional<int> bumon;   // empty: 全て
        std::optional<int> kamoku;  // empty: 全て
        bool includeDisposed = false; // 廃棄を含む
        bool disposedOnly = false;    // 廃棄のみ
        QString name;
    };
    struct SearchSums
    {
        Currency price, openingBook, closingBook, depreciation, subsidyOpening, subsidyClosing, subsidyDrawdown;
    };

    // The data folder's database: a registered handle name ("AAA") or a folder path.
    explicit AssetOperations(Notices &notices, const QString &database = QStringLiteral("AAA"));
    ~AssetOperations();

    void open();
    void close();
    engine::Table &assets() const { return *m_assets; }
    engine::Table &yearRows() const { return *m_years; }
    Mode mode() const { return m_mode; }

    // Every move to another asset: the memorandum switch, then the position
    // "%.5d/%.5d".
    QString showAsset();
    void newAsset();
    void copyAsset();
    // Saves the asset and recalculates it. When a change amount is no amount or
    // the calculation fails (a failed check, an engine error) the saved row
    // stays, the mode is as before, and the failure is thrown for the form to
    // show.
    RegisterResult registerAsset(const RegisterInput &input);
    // Asks "レコード（データ）を削除します。"; false when not answered yes.
    bool deleteAsset();
    // Saves a pending edit and moves to the asset numbered id or the next higher one.
    void jump(int id);
    // 0 当年度以降 (only years from the fiscal year on), 1 購入時から.
    void setListChoice(int choice);
    // Double-click on a year row's * cell: toggles F1 between 1 and empty and saves.
    void toggleFixed();

    // Runs the search into the query (opened, editable) and returns its sums.
    SearchSums search(const SearchCriteria &criteria, engine::Query &result) const;
    // Copies the current result row into the asset with the same ID and saves it.
    void writeBack(const engine::Query &result);

    struct ImportResult
    {
        int imported = 0;       // lines added or replacing an asset
        int calculated = 0;     // assets recalculated
        int stoppedAssetId = 0; // the asset a failed check stopped the recalculation at, 0 for none
    };
    // Imports the file by ID (key mode 1) and recalculates every asset. Throws
    // CsvError for a bad line, the register unchanged. A file without data
    // lines changes nothing ("取り込むデータがありません。"); a recalculation
    // that stops keeps the import and says from which asset on it is missing.
    ImportResult importCsv(const QString &path);
    // Recalculates every asset in ID order with mode 1 and its own opening
    // values: a bulk run of the change log, or a step of the caller's.
    int recalculateAll();
    // The asset at which the last recalculateAll stopped, 0 when it did not.
    int stoppedAssetId() const { return m_stoppedAssetId; }

    // A typed change amount: none for blank; throws an Error (refusal) for no amount.
    static std::optional<Currency> parseChange(const QString &text);

private:
    engine::Database &database();
    // recalculateAll; `closing` gives the run's closing counts from the
    // assets calculated, written with the last commit when it completes.
    int recalculate(const std::function<QString(int calculated)> &closing);
    void leaveNewEntry() { m_mode = Mode::Browse; }

    Notices &m_notices;
    QString m_database;
    std::unique_ptr<engine::Database> m_ownDatabase;
    std::unique_ptr<engine::Table> m_assets;
    std::unique_ptr<engine::Table> m_years;
    Mode m_mode = Mode::Browse;
    int m_stoppedAssetId = 0;
};

} // namespace qpn
