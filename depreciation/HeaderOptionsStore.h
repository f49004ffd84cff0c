#pragma once

#include "lib/HeaderOptions.h"

#include <QString>

namespace qpn {

namespace engine {
class Dataset;
}

// The one reader and the one writer of the settings the header row (HeadM)
// keeps; every form and command goes through them, so an option is mapped to
// its column in one place.

// The settings of the dataset's current row; every setting its default when
// the dataset has no row. A null option reads as item 0, a null PM7 as none.
HeaderOptions ReadHeaderOptions(const engine::Dataset &head);

// The same, opening HeadM in the header database (a handle name or a folder).
HeaderOptions LoadHeaderOptions(const QString &headerDatabase, const QString &session = QString());

// Makes the settings the process-wide ones (AppOptions).
void PublishHeaderOptions(const HeaderOptions &options);

// Fills AppOptions from the stored header row: the corporation name and the
// settings. Writes nothing.
void LoadAppOptions(const QString &headerDatabase);

// Which of the settings a write stores.
enum class HeaderColumns {
    All,                // fiscal period, every option and the transition year
    CalculationChoices, // PM1 to PM4, as the batch calculation form edits them
    SubsidyResidual,    // PM3 alone, as the conversion of old data takes it over
};

// How a write treats a column the stored row holds as null.
enum class NullColumns {
    ReadAsDefault, // as ReadHeaderOptions reads it (an option as item 0): left null when that is the value
    Fill,          // written: the row was made just now and gets every value
};

// Stores the settings in the header row: only the columns whose value differs
// from the stored one, so settings applied without a change write nothing and
// log nothing. Writing all of them, or PM3, into a table without a row appends
// one; the calculation choices are stored only in an existing row. PM7 is left
// as it is when PartialDisposal is empty.
void WriteHeaderOptions(const HeaderOptions &options, const QString &headerDatabase,
                        HeaderColumns columns = HeaderColumns::All, const QString &session = QString(),
                        NullColumns nulls = NullColumns::ReadAsDefault);

} // namespace qpn
