#pragma once

#include <QString>

namespace qpn {

// The print choice of the increase and decrease tables, kept in the row of
// Regist whose ID is 1 (column P1: the item index of the choice), so it
// survives from one opening of the form to the next and across runs.
class PrintChoice
{
public:
    enum Choice { ByDepartment = 0, Total = 1 };

    // The stored choice; Total when the row is missing.
    static int read(const QString &dataDatabase);
    // Stores the choice, creating the row when it is missing (one transaction).
    static void write(const QString &dataDatabase, int choice);
};

} // namespace qpn
