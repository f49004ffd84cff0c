/*
 * Puts LibEditRules behind a QLineEdit: context() gathers the edit's properties into a Context,
 * and every rule call gets it. Focus entry stores the normalised text as EnterText and picks
 * overwrite mode; keyPressEvent handles navigation itself and sends printable characters through
 * the rules' filter in typeCharacter; focus exit rewrites the text into its normalised, bounded
 * form. ExitText runs the same normalise-then-bound steps and converts the result, without
 * touching the widget.
 */
#include "lib/forms/TLibEdit.h"

#include "lib/Cp932.h"
#include "lib/DateFormat.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPalette>
#include <QWheelEvent>

namespace qpn
{
namespace
{

constexpr int Unlimited = 32767; // QLineEdit's own "no limit"
constexpr int WheelNotch = 120;

// The beep used when no environment is set; one shared instance, created on first use, serves
// every edit.
class SystemBeep : public DateEntryEnvironment
{
public:
    void beep() override { QApplication::beep(); }
};

SystemBeep &systemBeep()
{
    static SystemBeep beeper;
    return beeper;
}

} // namespace

TLibEdit::TLibEdit(QWidget *parent) : QLineEdit(parent)
{
    SetShortDatePattern(QStringLiteral("yyyy/mm/dd"));
    setAttribute(Qt::WA_InputMethodEnabled, false); // input method closed
    // House style: Enter and the arrows move, the text is selected on entry,
    // 12-point text in a 24-pixel control.
    QFont bigger = font();
    bigger.setPixelSize(16);
    setFont(bigger);
    setMinimumHeight(24);
    // The base colour at construction is restored on focus out; EnterColor starts equal to it, so
    // entry shows no change until setEnterColor is called.
    m_normalColor = palette().color(QPalette::Base);
    m_enterColor = m_normalColor;
    setEditType(TEditType::Strin);
}

void TLibEdit::setEditType(TEditType type)
{
    m_editType = type;
    setUsingText(LibEditRules::usingTextOf(type));
    setAlignment(LibEditRules::rightAligned(type) ? Qt::AlignRight | Qt::AlignVCenter
                                                  : Qt::AlignLeft | Qt::AlignVCenter);
}

void TLibEdit::setUsingText(const QString &pattern)
{
    m_usingText = pattern;
    setMaxLength(LibEditRules::maxLengthOf(m_editType, pattern));
    update();
}

void TLibEdit::setMaxLength(int length)
{
    m_maxLength = length;
    // Strin never gets a QLineEdit limit: its limit counts CP932 bytes, which filterKey enforces
    // per key, while QLineEdit counts characters. Zero also means no limit.
    QLineEdit::setMaxLength(length > 0 && m_editType != TEditType::Strin ? length : Unlimited);
}

void TLibEdit::setExitMinChk(const QString &bound)
{
    m_minimum = LibEditRules::normaliseBound(bound, context());
}

void TLibEdit::setExitMaxChk(const QString &bound)
{
    m_maximum = LibEditRules::normaliseBound(bound, context());
}

int TLibEdit::charLimit() const
{
    return m_editType == TEditType::Strin ? m_maxLength : 0;
}

LibEditRules::Context TLibEdit::context() const
{
    LibEditRules::Context c;
    c.type = m_editType;
    c.exitMode = m_exitMode;
    c.usingText = m_usingText;
    c.maxLength = m_maxLength;
    c.charLimit = charLimit();
    c.enterText = m_enterText;
    c.checkBeep = CheckBeep;
    // Without an environment the Context still carries one, the shared system beep, so the rules
    // never see null from here.
    c.environment = m_environment ? m_environment : &systemBeep();
    return c;
}

QString TLibEdit::ExitText() const
{
    const LibEditRules::Context c = context();
    // Bounds compare against the normalised text, the same two steps as showNormalised, so
    // ExitText matches what focus out shows.
    const QString bounded =
        LibEditRules::applyBounds(LibEditRules::normalise(text(), c), m_minimum, m_maximum, c);
    return LibEditRules::exitText(bounded, c);
}

void TLibEdit::beep()
{
    if (CheckBeep)
        (m_environment ? *m_environment : static_cast<DateEntryEnvironment &>(systemBeep())).beep();
}

void TLibEdit::focusInEvent(QFocusEvent *event)
{
    m_firstKey = true;
    // Stored normalised so that Escape restores it and number and time normalising fall back to
    // the text as it stood on entry.
    m_enterText = LibEditRules::normalise(text(), context());
    m_modified = false;
    // Every kind but Strin and Numin starts in overwrite mode; Insert toggles it for the rest of
    // the visit.
    OverWrite = m_editType != TEditType::Strin && m_editType != TEditType::Numin;
    QPalette entering = palette();
    entering.setColor(QPalette::Base, m_enterColor);
    setPalette(entering);
    QLineEdit::focusInEvent(event);
    if (EnteringCursorTop)
        setCursorPosition(0);
}

void TLibEdit::focusOutEvent(QFocusEvent *event)
{
    QPalette leaving = palette();
    leaving.setColor(QPalette::Base, m_normalColor);
    setPalette(leaving);
    showNormalised();
    QLineEdit::focusOutEvent(event);
}

void TLibEdit::showNormalised()
{
    const LibEditRules::Context c = context();
    const QString shown =
        LibEditRules::applyBounds(LibEditRules::normalise(text(), c), m_minimum, m_maximum, c);
    if (shown != text())
        setText(shown);
}

void TLibEdit::moveFocus(bool forward, QWidget *explicitTarget)
{
    // An explicit target is used only when it can take focus now; a hidden, disabled or
    // unfocusable one falls back to the normal tab order.
    if (explicitTarget && explicitTarget->isVisible() && explicitTarget->isEnabled() &&
        explicitTarget->focusPolicy() != Qt::NoFocus) {
        explicitTarget->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return;
    }
    focusNextPrevChild(forward);
}

void TLibEdit::startTyping()
{
    if (isReadOnly())
        return;
    m_modified = true;
    // The first key of a visit replaces the content, but only at caret 0 with no selection, and
    // for Strin only with AutoClear; a selection is left for QLineEdit to replace.
    if (m_firstKey && (m_editType != TEditType::Strin || AutoClear) && cursorPosition() == 0 &&
        !hasSelectedText())
        clear();
    m_firstKey = false;
}

bool TLibEdit::typeCharacter(QKeyEvent *event)
{
    const QString typed = event->text();
    // Only one printable character goes through the filter; anything else returns false so
    // keyPressEvent hands it to QLineEdit.
    if (typed.size() != 1 || !typed.at(0).isPrint())
        return false;
    const QChar key = typed.at(0);
    // Bytes, not characters: with the caret after two full-width characters this is 4.
    const int caretBytes = Cp932ByteLength(QStringView(text()).left(cursorPosition()));
    switch (LibEditRules::filterKey(m_editType, key, m_usingText, caretBytes, charLimit())) {
    case LibEditRules::KeyVerdict::Drop:
        return true;
    case LibEditRules::KeyVerdict::Reject:
        beep();
        return true;
    case LibEditRules::KeyVerdict::Accept:
        break;
    }
    startTyping();
    // Overwrite deletes the character after the caret first so the typed one takes its place; at
    // the end of the text it simply appends.
    if (OverWrite && !hasSelectedText() && cursorPosition() < text().size())
        del();
    QLineEdit::keyPressEvent(event);
    // AutoRelease leaves once the text fills MaxLength with the caret at its end.
    if (AutoRelease && m_maxLength > 0 && text().size() == m_maxLength &&
        cursorPosition() == text().size())
        moveFocus(true, nullptr);
    return true;
}

void TLibEdit::keyPressEvent(QKeyEvent *event)
{
    if (!hasFocus()) {
        event->ignore();
        return;
    }
    const bool plain =
        !(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (EnterKeyNextField)
            moveFocus(true, TabStopEnter);
        return; // the Enter character itself is discarded
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (NextPrevKey) {
            const bool down = event->key() == Qt::Key_Down;
            moveFocus(down, down ? TabStopDown : TabStopUp);
        }
        return;
    case Qt::Key_Home:
        // Home at the start with no selection clears the content instead of moving the caret.
        if (plain && !hasSelectedText() && cursorPosition() == 0 && !isReadOnly()) {
            clear();
            m_modified = true;
            return;
        }
        break;
    case Qt::Key_Left:
    case Qt::Key_Right:
        m_firstKey = false;
        break;
    case Qt::Key_Insert:
        OverWrite = !OverWrite;
        return;
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        if (!isReadOnly())
            m_modified = true;
        m_firstKey = false;
        break;
    case Qt::Key_Escape:
        setText(m_enterText); // undo the visit's typing
        m_modified = false;
        return;
    default:
        if (event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut)) {
            if (!isReadOnly())
                m_modified = true;
            m_firstKey = false;
            break;
        }
        if (typeCharacter(event))
            return;
        break;
    }
    QLineEdit::keyPressEvent(event);
}

void TLibEdit::wheelEvent(QWheelEvent *event)
{
    const int delta = event->angleDelta().y();
    // Only a single notch moves focus: down (negative) goes forward, up goes back; other deltas do
    // nothing, and the event is always accepted so no parent scrolls.
    if (delta == WheelNotch || delta == -WheelNotch)
        moveFocus(delta < 0, nullptr);
    event->accept();
}

} // namespace qpn
