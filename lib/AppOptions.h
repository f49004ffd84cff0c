#pragma once

#include "lib/HeaderOptions.h"

#include <QString>

namespace qpn {

// The process-wide settings, filled at start-up from the header row and
// refreshed by the settings form. Option values are radio-group item indexes.
struct AppOptionsData : HeaderOptions
{
    QString BaseFolder;          // holds the program file and HeadM
    QString DataFolder;          // BaseFolder + "/QPNdata/"
    QString ProductStamp = QStringLiteral("QPN2");
    QString CorporationName;     // HeadM.meisyou
    int ReportKind = 0;
    QString ReportTitle;
};

AppOptionsData &AppOptions();

} // namespace qpn
