#pragma once

#include "depreciation/HeaderOptionsStore.h"
#include "lib/DateValue.h"
#include "lib/Error.h"
#include "lib/HeaderOptions.h"

#include <QString>

namespace qpn {

// A fiscal start the settings cannot take; the caller shows its message.
class SettingsRefused : public Error
{
public:
    explicit SettingsRefused(const QString &message) : Error(message, {}, Kind::Refusal) {}
};

// The last day of the fiscal year starting on a date: the same date a year
// later, minus one day. A start of 29 February has no such date and is
// refused with "会計期首に2月29日は指定できません。".
DateTime FiscalEndFor(DateTime fiscalStart);

// What closing the settings form does with the settings it was given (the
// fiscal start and the options; the fiscal end is derived): stores them in the
// header row (HeadM, in the header database), fixes every year row before the
// new fiscal year (CalcF1 on the data database) and publishes them to
// AppOptions. Throws SettingsRefused, changing nothing, for 29 February.
// A header row the settings form made just now gets every column (Fill);
// otherwise a null option left at the item it reads as stays null.
void ApplyCalculationSettings(const HeaderOptions &settings, const QString &headerDatabase,
                              const QString &dataDatabase, NullColumns nulls = NullColumns::ReadAsDefault);

} // namespace qpn
