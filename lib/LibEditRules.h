#pragma once

#include "lib/DateEntryEnvironment.h"

#include <QChar>
#include <QString>

namespace qpn
{

// The kinds of content the entry edit knows; each sets a display pattern and
// an alignment.
enum class TEditType {
    Strin,
    Numin,
    NuminNo,
    Dayin,
    DayinWa,
    DayinBi,
    StrinNo,
    Codein,
    Timein,
    TimeinH
};
// How typed text is normalised when the edit is left.
enum class TExitMode { None, Zenkaku, Hankaku };

// What the entry edit does to text, without the widget: which typed keys it
// takes, how it normalises its content on exit, the exit text it writes, and
// its bounds. The widget (lib/forms/TLibEdit) only calls these.
class LibEditRules
{
public:
    enum class KeyVerdict { Accept, Reject, Drop }; // Reject beeps, Drop is silent

    // Everything normalising needs to know about the edit.
    struct Context {
        TEditType type = TEditType::Strin;
        TExitMode exitMode = TExitMode::None;
        QString usingText;
        int maxLength = 0; // 0: none
        int charLimit = 0; // Strin: the limit in CP932 bytes, 0 for none
        QString enterText; // numbers and times fall back to it
        bool checkBeep = true;
        DateEntryEnvironment *environment = nullptr; // today and the beep; a silent clock when null
    };

    static QString usingTextOf(TEditType type);
    static bool rightAligned(TEditType type) { return type == TEditType::Numin; }
    static bool isDateKind(TEditType type);
    static bool isNumericKind(TEditType type); // compared as numbers by the bounds
    // MaxLength a display pattern sets: its length, plus 5 for the date kinds.
    static int maxLengthOf(TEditType type, const QString &usingText);

    // The character filter. caretBytes is the CP932 length of the text before
    // the caret (the Strin limit counts bytes).
    static KeyVerdict filterKey(TEditType type, QChar key, const QString &usingText, int caretBytes,
                                int charLimit);

    // "000-000-000" with "98-765" gives "098-765-000".
    static QString maskFill(const QString &pattern, const QString &text);

    // ExitMode first, then the kind's own normalisation.
    static QString normalise(const QString &text, const Context &context);
    // The normalised text converted for storage: plain numbers, "yyyy/mm/dd" dates.
    static QString exitText(const QString &text, const Context &context);

    // A bound as it is stored: normalised, dates read first; empty stays empty.
    static QString normaliseBound(const QString &bound, const Context &context);
    // The text to show for content against the bounds (the bound itself when
    // the content lies outside). Swaps bounds given in the wrong order, with a
    // beep. Bounds must already be normalised.
    static QString applyBounds(const QString &normalised, QString minimum, QString maximum,
                               const Context &context);
};

} // namespace qpn
