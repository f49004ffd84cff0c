#pragma once

#include "reports/LedgerSheets.h"
#include "reports/forms/ReportContext.h"

#include <QDialog>

#include <optional>

class QLineEdit;
class QPushButton;

namespace qpn {

class RadioGroup;

// 単票連続印刷: the range of registration numbers and the years of the
// schedule; each run leaves the form open with its choices.
class TDaicyoInsatu : public QDialog
{
    Q_OBJECT

public:
    explicit TDaicyoInsatu(ReportContext context, QWidget *parent = nullptr);
    static void Execute(ReportContext context, QWidget *parent = nullptr);

    // The range the edits and the choice give; none (after a message) when an
    // edit does not hold a whole number.
    std::optional<LedgerRange> range() const;
    void Button1Click();

    QLineEdit *REdit1, *REdit2;
    RadioGroup *RadioGroup1;
    QPushButton *Button1, *CancelButton;

private:
    ReportContext m_context;
};

} // namespace qpn
