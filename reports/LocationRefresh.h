#pragma once

#include <QString>

namespace qpn {

// Before the appendix statement prints, every asset takes the location of its
// department (the location is kept on the department). All assets are written
// in one transaction, or none. An asset whose department row does not exist
// keeps the location it has.
class LocationRefresh
{
public:
    // Returns the assets whose location changed.
    static int run(const QString &dataDatabase);
};

} // namespace qpn
