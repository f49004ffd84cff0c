#pragma once

#include "lib/LibEditRules.h"

#include <QColor>
#include <QLineEdit>
#include <QPointer>

namespace qpn
{

// The single-line entry control for keyboard-driven data entry: it filters
// keys by its kind, normalises what was typed when it is left (width, trim,
// number and date formats, bounds), and moves to the next or previous control
// on Enter and the arrow keys. The text rules live in LibEditRules; this class
// only applies them to key and focus events. Unbound: the content is the text.
class TLibEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit TLibEdit(QWidget *parent = nullptr);

    TEditType EditType() const { return m_editType; }
    void setEditType(TEditType type); // sets UsingText and the alignment
    TExitMode ExitMode() const { return m_exitMode; }
    void setExitMode(TExitMode mode) { m_exitMode = mode; }
    QString UsingText() const { return m_usingText; }
    void setUsingText(const QString &pattern); // sets MaxLength
    // 0: no limit. A Strin edit counts it in CP932 bytes.
    int MaxLength() const { return m_maxLength; }
    void setMaxLength(int length);

    QString EnterText() const { return m_enterText; }
    // The normalised, converted content: what a bound field would receive.
    QString ExitText() const;
    QString ExitMinChk() const { return m_minimum; }
    void setExitMinChk(const QString &bound);
    QString ExitMaxChk() const { return m_maximum; }
    void setExitMaxChk(const QString &bound);

    bool EnterKeyNextField = true;
    bool NextPrevKey = true;
    bool OverWrite = false;
    bool AutoClear = false;
    bool AutoRelease = false;
    bool CheckBeep = true;
    bool EnteringCursorTop = false;
    QPointer<QWidget> TabStopEnter;
    QPointer<QWidget> TabStopUp;
    QPointer<QWidget> TabStopDown;

    QColor EnterColor() const { return m_enterColor; }
    void setEnterColor(const QColor &colour) { m_enterColor = colour; }
    bool modified() const { return m_modified; }

    // Today and the beep; tests fix the day and count beeps. Not owned.
    void setEnvironment(DateEntryEnvironment *environment) { m_environment = environment; }

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    LibEditRules::Context context() const;
    int charLimit() const;
    void moveFocus(bool forward, QWidget *explicitTarget);
    bool typeCharacter(QKeyEvent *event);
    void startTyping();
    void showNormalised();
    void beep();

    TEditType m_editType = TEditType::Strin;
    TExitMode m_exitMode = TExitMode::None;
    QString m_usingText;
    QString m_enterText;
    QString m_minimum;
    QString m_maximum;
    QColor m_enterColor;
    QColor m_normalColor;
    int m_maxLength = 0;
    bool m_firstKey = false;
    bool m_modified = false;
    DateEntryEnvironment *m_environment = nullptr;
};

} // namespace qpn
