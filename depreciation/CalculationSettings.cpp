#include "depreciation/CalculationSettings.h"

#include "depreciation/AssetStore.h"
#include "depreciation/HeaderOptionsStore.h"
#include "lib/AppOptions.h"

namespace qpn {

DateTime FiscalEndFor(DateTime fiscalStart)
{
    int year = 0, month = 0, day = 0;
    DecodeDate(fiscalStart, year, month, day);
    if (month == 2 && day == 29)
        throw SettingsRefused(QStringLiteral("会計期首に2月29日は指定できません。"));
    return EncodeDate(year + 1, month, day) - 1;
}

void ApplyCalculationSettings(const HeaderOptions &settings, const QString &headerDatabase,
                              const QString &dataDatabase, NullColumns nulls)
{
    HeaderOptions applied = settings;
    applied.setFiscalStart(settings.FiscalStart);
    applied.FiscalEnd = FiscalEndFor(settings.FiscalStart);
    WriteHeaderOptions(applied, headerDatabase, HeaderColumns::All, QString(), nulls);
    AssetStore(dataDatabase).CalcF1(applied.FiscalYear);
    // Published once stored, so a failed write leaves the program's options
    // as they were; a PM7 left alone keeps its published value.
    if (!applied.PartialDisposal)
        applied.PartialDisposal = AppOptions().PartialDisposal;
    PublishHeaderOptions(applied);
}

} // namespace qpn
