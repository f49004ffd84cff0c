#pragma once

#include "lib/Error.h"

#include <QString>
#include <QVariant>

namespace qpn::engine
{
class Field;
}

namespace qpn
{

// Typed text of an entry-page field turned into the field's value, and the
// field's value as its edit shows it. Text the field cannot take is refused
// with a message in Japanese naming the field, before anything is written.
class EntryFieldText
{
public:
    // Shown in an error box, as the engine's refusals of a value are.
    class InputError : public Error
    {
    public:
        explicit InputError(const QString &message) : Error(message) {}
    };

    // Blank text gives null. Numbers may carry thousands separators; dates are
    // year/month/day ("2024/4/1", "2024-04-01"). caption names the field in messages.
    static QVariant valueOf(const engine::Field &field, const QString &text,
                            const QString &caption);
    // The text an edit shows while the field is not being typed in (its display format applied).
    static QString shownText(const engine::Field &field);
    // The text an edit offers for typing: amounts without separators.
    static QString editText(const engine::Field &field);
};

} // namespace qpn
