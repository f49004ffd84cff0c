/*
 * Holds the entry rules of the program's edit fields by edit type: each type's pattern, the keys
 * it lets through, and how typed text becomes the shown text (normalise), the stored text
 * (exitText) and a value kept within bounds (applyBounds). normalise applies the exit mode's width
 * change and right trim, then formats by type. exitText runs normalise and turns the result back
 * into plain number text or the date reader's text. A number past the limit or an impossible
 * Timein value brings back enterText with a beep, heard only when checkBeep is set.
 */
#include "lib/LibEditRules.h"

#include "lib/Cp932.h"
#include "lib/DateFormat.h"
#include "lib/DateText.h"
#include "lib/DisplayFormat.h"
#include "lib/Jcode.h"
#include "lib/MbText.h"

#include <cmath>

namespace qpn
{
namespace
{

// Numbers beyond this are taken as a typing accident and give back the entered text.
constexpr long double LargestNumber = 500000000000.0L;

// Used when a context names no environment: its beep does nothing, so the date reader and beep()
// always have an environment to call.
class SilentClock : public DateEntryEnvironment
{
public:
    void beep() override {}
};

DateEntryEnvironment &environmentOf(const LibEditRules::Context &context)
{
    static SilentClock silent;
    return context.environment ? *context.environment : silent;
}

void beep(const LibEditRules::Context &context)
{
    if (context.checkBeep)
        environmentOf(context).beep();
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

long double numberOf(const QString &text)
{
    return NumericText(text).toDouble();
}

QString rightTrim(const QString &text)
{
    return MbTrim(text, u"R");
}

QString applyExitMode(const QString &text, TExitMode mode)
{
    // Every mode ends in a right trim; Hankaku turns hiragana into katakana before narrowing, then
    // passes the text through MbDropWide.
    switch (mode) {
    case TExitMode::None:
        return rightTrim(text);
    case TExitMode::Zenkaku:
        return rightTrim(ToZenkaku(text, JcodeAll));
    case TExitMode::Hankaku:
        return rightTrim(MbDropWide(ToHankaku(HiraganaToKatakana(text), JcodeAll)));
    }
    return text;
}

DateReadMode readModeOf(TEditType type)
{
    // Only Dayin reads Western dates; DayinWa and DayinBi read era dates.
    return type == TEditType::Dayin ? DateReadMode::Western : DateReadMode::Era;
}

QString keepLast(const QString &text, int maxLength)
{
    // A maxLength of 0 or less means no limit; otherwise the rightmost characters stay, e.g. 7 of
    // 123,456,789 keeps 456,789.
    return maxLength > 0 && text.size() > maxLength ? text.right(maxLength) : text;
}

QString keepFirst(const QString &text, int maxLength)
{
    return maxLength > 0 && text.size() > maxLength ? text.left(maxLength) : text;
}

QString plainNumber(const QString &text, bool dropMinus)
{
    QString plain = NumericText(text);
    return dropMinus ? MbDeleteAll(QStringLiteral("-"), plain) : plain;
}

QString normaliseNumber(const QString &text, const LibEditRules::Context &context)
{
    const long double value = numberOf(text);
    QString shown = FormatNumber(context.usingText, value);
    // If the pattern shows 0.5 as .5, a 0 goes in front of the point, giving 0.5 or -0.5.
    if (shown.startsWith(u'.'))
        shown.prepend(u'0');
    else if (shown.startsWith(QStringLiteral("-.")))
        shown.insert(1, u'0');
    // An exponent in the shown text or a magnitude over 500,000,000,000 counts as a slip: beep and
    // show enterText again, still cut to maxLength.
    if (shown.contains(u'E') || std::fabs(value) > LargestNumber) {
        beep(context);
        shown = context.enterText;
    }
    return keepLast(shown, context.maxLength);
}

QString normaliseDate(const QString &text, const LibEditRules::Context &context)
{
    const QString read =
        ReadDateText(text, context.usingText, readModeOf(context.type), environmentOf(context));
    // Text the reader cannot take, or its no-date marker, clears the field rather than keeping
    // what was typed.
    if (read.isEmpty() || read == NoDateMarkerText())
        return {};
    const QDate date = QDate::fromString(read, QStringLiteral("yyyy/MM/dd"));
    // A day QDate rejects, such as 2023/02/30, clears it too; a valid one is reformatted with the
    // field's pattern.
    if (!date.isValid())
        return {};
    return FixShowa64(FormatDateTime(context.usingText, FromQDate(date)), context.usingText);
}

QString normaliseStrinNo(const QString &text, const LibEditRules::Context &context)
{
    QString shown;
    // A non-zero number is spread over the mask by maskFill; zero formats the mask's 0 with every
    // 0 turned to a space and the trailing spaces dropped.
    if (numberOf(text) != 0) {
        shown = LibEditRules::maskFill(context.usingText, text);
    } else {
        shown = FormatNumber(context.usingText, 0LL).replace(u'0', u' ');
        while (shown.endsWith(u' '))
            shown.chop(1);
    }
    // Trailing blanks, points and dashes are chopped one by one, so a zero whose mask leaves only
    // separators and blanks ends up empty.
    while (!shown.isEmpty() &&
           (shown.endsWith(u' ') || shown.endsWith(u'.') || shown.endsWith(u'-')))
        shown.chop(1);
    return keepFirst(shown, context.maxLength);
}

bool isTime(const QString &filled)
{
    // At most three parts, each a number below 24, 60 and 60 in turn: 23:59:59 passes, while
    // 24:00, 1:2:3:4 and an empty part fail.
    const QStringList parts = filled.split(u':');
    if (parts.size() > 3)
        return false;
    const int limits[] = {24, 60, 60};
    for (qsizetype i = 0; i < parts.size(); ++i) {
        bool ok = false;
        const int value = parts.at(i).toInt(&ok);
        if (!ok || value < 0 || value >= limits[i])
            return false;
    }
    return true;
}

QString normaliseTime(const QString &text, const LibEditRules::Context &context)
{
    const QString source = numberOf(text) != 0 ? text : QString();
    QString shown =
        source.isEmpty() ? QString() : LibEditRules::maskFill(context.usingText, source);
    return keepFirst(shown, context.maxLength);
}

} // namespace

QString LibEditRules::usingTextOf(TEditType type)
{
    switch (type) {
    case TEditType::Strin:
        return {};
    case TEditType::Numin:
        return QStringLiteral("###,###,###,###,##0.####");
    case TEditType::NuminNo:
        return QStringLiteral("00000000");
    case TEditType::Dayin:
        return QStringLiteral("yyyy/mm/dd");
    case TEditType::DayinWa:
        return QStringLiteral("gg ee/mm/dd");
    case TEditType::DayinBi:
        return QStringLiteral("gg ee\"年\" mm\"月\" dd\"日\"");
    case TEditType::StrinNo:
    case TEditType::Codein:
        return QStringLiteral("000-000-000");
    case TEditType::Timein:
    case TEditType::TimeinH:
        return QStringLiteral("00:00:00");
    }
    return {};
}

bool LibEditRules::isDateKind(TEditType type)
{
    return type == TEditType::Dayin || type == TEditType::DayinWa || type == TEditType::DayinBi;
}

bool LibEditRules::isNumericKind(TEditType type)
{
    switch (type) {
    case TEditType::Numin:
    case TEditType::NuminNo:
    case TEditType::StrinNo:
    case TEditType::Codein:
    case TEditType::Timein:
    case TEditType::TimeinH:
        return true;
    default:
        return false;
    }
}

int LibEditRules::maxLengthOf(TEditType type, const QString &usingText)
{
    // Date kinds get five characters beyond their pattern: yyyy/mm/dd, 10 long, allows 15.
    return static_cast<int>(usingText.size()) + (isDateKind(type) ? 5 : 0);
}

LibEditRules::KeyVerdict LibEditRules::filterKey(TEditType type, QChar key,
                                                 const QString &usingText, int caretBytes,
                                                 int charLimit)
{
    const auto acceptIf = [](bool ok) { return ok ? KeyVerdict::Accept : KeyVerdict::Reject; };
    const auto inPattern = [&usingText](QChar c) { return usingText.contains(c); };
    switch (type) {
    case TEditType::Strin:
        // Strin only stops keys once caretBytes reaches a positive charLimit, and then gives Drop
        // rather than Reject.
        return charLimit > 0 && caretBytes >= charLimit ? KeyVerdict::Drop : KeyVerdict::Accept;
    case TEditType::Numin:
        // Separator keys pass only when the pattern holds them: the Numin pattern has ',' and '.'
        // but no '\\', so the backslash is rejected; digits and '-' always pass.
        if (key == u',' || key == u'.' || key == u'\\')
            return acceptIf(inPattern(key));
        return acceptIf(isDigit(key) || key == u'-');
    case TEditType::NuminNo:
    case TEditType::StrinNo:
    case TEditType::Codein:
        // NuminNo's 00000000 lets neither '-' nor '.' in; StrinNo's and Codein's 000-000-000 lets
        // '-' in but not '.'.
        if (key == u'-' || key == u'.')
            return acceptIf(inPattern(key));
        return acceptIf(isDigit(key));
    case TEditType::Dayin:
    case TEditType::DayinWa:
    case TEditType::DayinBi: {
        // The era letters of every era the date reader knows, 令和 included.
        static const QString accepted =
            QStringLiteral(" -/,.0123456789MTSHRmtshrＭＴＳＨＲｍｔｓｈｒ明治大正昭和平成令");
        return acceptIf(accepted.contains(key));
    }
    case TEditType::Timein:
    case TEditType::TimeinH:
        if (key == u':')
            return acceptIf(inPattern(key));
        return acceptIf(isDigit(key));
    }
    return KeyVerdict::Reject;
}

QString LibEditRules::maskFill(const QString &pattern, const QString &text)
{
    // The digit runs of the text, in order.
    QStringList digitRuns;
    QString run;
    for (const QChar c : text) {
        if (isDigit(c)) {
            run += c;
        } else if (!run.isEmpty()) {
            digitRuns << run;
            run.clear();
        }
    }
    if (!run.isEmpty())
        digitRuns << run;

    QString result;
    qsizetype at = 0;
    while (at < pattern.size()) {
        const QChar c = pattern.at(at);
        if (c != u'#' && !isDigit(c)) {
            result += c;
            ++at;
            continue;
        }
        qsizetype end = at;
        while (end < pattern.size() && (pattern.at(end) == u'#' || isDigit(pattern.at(end))))
            ++end;
        const QString patternRun = pattern.mid(at, end - at);
        QString digits = QStringLiteral("0");
        if (!digitRuns.isEmpty()) {
            digits = digitRuns.takeFirst();
            // A digit run longer than its pattern run is split: the front fills this run and the
            // rest becomes the next run. With 000-000-000 and 12345678, the runs take 123, 456 and
            // 78, giving 123-456- followed by 78 formatted with 000.
            if (digits.size() > patternRun.size()) {
                digitRuns.prepend(digits.mid(patternRun.size()));
                digits.truncate(patternRun.size());
            }
        }
        result += FormatNumber(patternRun, digits.toLongLong());
        at = end;
    }
    return result;
}

QString LibEditRules::normalise(const QString &text, const Context &context)
{
    const QString typed = applyExitMode(text, context.exitMode);
    switch (context.type) {
    case TEditType::Strin:
        return context.charLimit > 0 ? CutToBytes(typed, context.charLimit) : typed;
    case TEditType::Numin:
    case TEditType::NuminNo:
        return normaliseNumber(typed, context);
    case TEditType::Dayin:
    case TEditType::DayinWa:
    case TEditType::DayinBi:
        return normaliseDate(typed, context);
    case TEditType::StrinNo:
        return normaliseStrinNo(typed, context);
    case TEditType::Codein:
        return keepLast(maskFill(context.usingText, typed), context.maxLength);
    case TEditType::Timein: {
        // Timein checks the filled mask first; an impossible time beeps and shows enterText again,
        // while TimeinH takes any digits.
        if (!isTime(maskFill(context.usingText, typed))) {
            beep(context);
            return normaliseTime(context.enterText, context);
        }
        return normaliseTime(typed, context);
    }
    case TEditType::TimeinH:
        return normaliseTime(typed, context);
    }
    return typed;
}

QString LibEditRules::exitText(const QString &text, const Context &context)
{
    const QString normalised = normalise(text, context);
    switch (context.type) {
    case TEditType::Numin:
    case TEditType::NuminNo:
    case TEditType::Codein: {
        // Only Numin keeps a minus; NuminNo and Codein lose every '-' before and after the value
        // is reformatted through the pattern.
        const bool dropMinus = context.type != TEditType::Numin;
        const QString plain = plainNumber(normalised, dropMinus);
        return plainNumber(FormatNumber(context.usingText, plain.toDouble()), dropMinus);
    }
    case TEditType::Dayin:
    case TEditType::DayinWa:
    case TEditType::DayinBi: {
        // An empty shown date stays empty; otherwise the shown text is read again, and the no-date
        // marker becomes empty.
        if (normalised.isEmpty())
            return {};
        const QString read = ReadDateText(normalised, context.usingText, readModeOf(context.type),
                                          environmentOf(context));
        return read == NoDateMarkerText() ? QString() : read;
    }
    default:
        return normalised;
    }
}

QString LibEditRules::normaliseBound(const QString &bound, const Context &context)
{
    if (bound.isEmpty())
        return {};
    Context quiet = context;
    quiet.checkBeep = false;
    return normalise(bound, quiet);
}

QString LibEditRules::applyBounds(const QString &normalised, QString minimum, QString maximum,
                                  const Context &context)
{
    // Number bounds are ordered as numbers: as texts, 9 would sort after 10.
    const bool numeric = isNumericKind(context.type);
    // Bounds given the wrong way round are swapped with a beep; number kinds compare as numbers,
    // so minimum 9 and maximum 10 stay as they are.
    if (!minimum.isEmpty() && !maximum.isEmpty() &&
        (numeric ? numberOf(minimum) > numberOf(maximum) : minimum > maximum)) {
        beep(context);
        std::swap(minimum, maximum);
    }
    // An empty value is left empty and never raised to the minimum.
    if (normalised.isEmpty())
        return normalised;
    const auto below = [&](const QString &bound) {
        return numeric ? numberOf(normalised) < numberOf(bound) : normalised < bound;
    };
    const auto above = [&](const QString &bound) {
        return numeric ? numberOf(normalised) > numberOf(bound) : normalised > bound;
    };
    if (!minimum.isEmpty() && below(minimum))
        return minimum;
    if (!maximum.isEmpty() && above(maximum))
        return maximum;
    return normalised;
}

} // namespace qpn
