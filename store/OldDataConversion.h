#pragma once

#include <QString>

#include <functional>
#include <stdexcept>

namespace qpn {

namespace engine {
class Database;
class ChangeLogOperation;
}

// The import of the previous version's register (Paradox tables) into the
// current tables: the subsidy option PM3 is taken over first; then, after the
// user's confirmation and inside one transaction, the assets, accounts,
// departments and suppliers are replaced, the methods recoded, the one-yen
// memorandum values marked, and every asset calculated twice (every year from
// the purchase, then again from the previous version's opening values of the
// current fiscal year). Any failure rolls the whole transaction back, so the
// register is either converted or exactly as it was.
class OldDataConversion
{
public:
    enum Numbering { KeepNumbers = 0, Renumber = 1 };
    enum class Outcome {
        Converted,
        NoHead,     // Head is missing or unreadable: its message has been shown
        NoDataPath, // "データパス名が正しくないので中断します。" has been shown
        Declined,   // the confirmation was not answered Yes
        Failed,     // rolled back; message() says where
    };
    // Called before each asset of the recalculation with its position from 0.
    using Progress = std::function<void(int index, int count)>;

    // `data` is the data folder's database; the header table HeadM is found
    // through headerDatabase (a handle name or the base folder).
    OldDataConversion(engine::Database &data, QString headerDatabase);

    void setProgress(Progress progress) { m_progress = std::move(progress); }

    // The conversion of the form's button, from the installation folder.
    Outcome run(const QString &installationFolder, Numbering numbering);

    // After Failed: the message (already shown through the dialog seam).
    QString message() const { return m_message; }
    int assetsConverted() const { return m_assets; }

    // "ほどほど固定資産台帳" in the user's home folder.
    static QString DefaultFolder();
    // The method codes of the previous version in today's codes.
    static int RecodedMethod(int oldCode);

private:
    void takeOverSubsidyOption(const QString &installationFolder);
    // One transaction, which carries the run's closing entry in the change log.
    void convert(const QString &dataPath, Numbering numbering, engine::ChangeLogOperation &logged);

    engine::Database &m_data;
    QString m_headerDatabase;
    Progress m_progress;
    QString m_message;
    int m_assets = 0;
};

} // namespace qpn
