#pragma once

#include <QString>

#include <functional>
#include <stdexcept>

namespace qpn {

class Notices;

namespace engine {
class Database;
class ChangeLogOperation;
}

// The import of the previous version's register (Paradox tables) into the
// current tables: the subsidy option PM3 is taken over first; then, after the
// user's confirmation (asked of the notices) and inside one transaction, the assets, accounts,
// departments and suppliers are replaced, the methods recoded, the one-yen
// memorandum values marked, and every asset calculated twice (every year from
// the purchase, then again from the previous version's opening values of the
// current fiscal year). Any failure rolls the whole transaction back, so the
// register is either converted or exactly as it was. A conversion that stops
// throws an Error with the user's message; the form or command shows it.
class OldDataConversion
{
public:
    enum Numbering { KeepNumbers = 0, Renumber = 1 };
    enum class Outcome {
        Converted,
        Declined, // the confirmation was not answered Yes
    };
    // Called before each asset of the recalculation with its position from 0.
    using Progress = std::function<void(int index, int count)>;

    // `data` is the data folder's database; the header table HeadM is found
    // through headerDatabase (a handle name or the base folder). The question
    // and the messages of the passes go to the notices.
    OldDataConversion(engine::Database &data, QString headerDatabase, Notices &notices);

    void setProgress(Progress progress) { m_progress = std::move(progress); }

    // The conversion of the form's button, from the installation folder.
    // Throws an Error (a refusal) when Head or the data folder cannot be read,
    // and an Error (a failure) saying where when the conversion was rolled back.
    Outcome run(const QString &installationFolder, Numbering numbering);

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
    Notices &m_notices;
    Progress m_progress;
    int m_assets = 0;
};

} // namespace qpn
