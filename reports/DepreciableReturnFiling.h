#pragma once

#include "lib/Error.h"
#include "reports/DepreciableReturn.h"

#include <QList>
#include <QString>

namespace qpn {

// Everything a year of the return prints: the three lists and イ of the 総括表.
struct DepreciableReturnYear
{
    QList<DepreciableRow> all;
    QList<DepreciableRow> increase;
    QList<DepreciableRow> decrease;
    QList<DepreciablePrevious> previous;

    const QList<DepreciableRow> &rows(DepreciableList which) const;
    QList<DepreciableSummary> summaries() const;
    // Only the municipality's rows; empty keeps every municipality.
    DepreciableReturnYear only(const QString &municipality) const;

    bool operator==(const DepreciableReturnYear &) const = default;
};

// A year filed again with other rows than it was filed with; the form asks
// before replacing, the command line refuses.
class FiledYearDiffers : public Error
{
public:
    explicit FiledYearDiffers(int year);
};

// The filed years of the depreciable-asset return, kept in the table Sinkoku
// of the data folder. Filing a year keeps every row as it prints then; from
// then on the year prints exactly so, whatever happens to the assets, and the
// next year's イ is this year's ニ. A year not filed is computed from the
// register, its イ from the filed year before when there is one.
class DepreciableReturnFiling
{
public:
    static const QString TableName; // Sinkoku

    // A data database: a handle name of the program ("AAA") or a folder.
    explicit DepreciableReturnFiling(QString dataDatabase);

    // What the form asks before filing a filed year again (Yes: File replaces it).
    static QString RefileQuestion(int year);

    bool IsFiled(int year) const;
    QList<int> FiledYears() const;
    // True when the year is filed and files now with the very same rows, so
    // filing it again would change nothing.
    bool MatchesFiled(int year) const;
    // Keeps the year's rows as they print now, in one transaction, replacing
    // an earlier filing of the year.
    void File(int year);
    // As File, but a year already filed with other rows is refused with
    // FiledYearDiffers; filed with the same rows it is left as it is.
    // Answers true when it wrote.
    bool FileUnlessChanged(int year);

    // What the year prints: as filed, else computed from the register.
    DepreciableReturnYear year(int year) const;
    // What the year would be filed with now, from the register.
    DepreciableReturnYear computed(int year) const;

    QList<DepreciableRow> list(int year, DepreciableList which, const QString &municipality = {}) const;
    QList<DepreciableSummary> summaries(int year, const QString &municipality = {}) const;

private:
    bool tableExists() const;
    DepreciableReturnYear filed(int year) const;

    QString m_dataDatabase;
};

} // namespace qpn
