#pragma once

#include "reports/MovementTables.h"
#include "reports/forms/ReportContext.h"

#include <QDialog>

class QPushButton;

namespace qpn {

class RadioGroup;

// The print form of 資産増加表 (kind 1) and 資産減少表 (kind 2): by department
// or in total, the choice read from Regist when the form shows and written
// back when it closes, after a print or a cancel.
class TPrintsettei : public QDialog
{
    Q_OBJECT

public:
    TPrintsettei(ReportContext context, int reportKind, const QString &reportTitle, QWidget *parent = nullptr);
    static void Execute(ReportContext context, int reportKind, const QString &reportTitle, QWidget *parent = nullptr);

    void FormShow();
    void Button1Click();
    void Button2Click();
    void FormClose();

    RadioGroup *RadioGroup1;
    QPushButton *Button1, *Button2, *CancelButton;

protected:
    void done(int result) override;

private:
    void print(MovementKind kind);

    ReportContext m_context;
    int m_reportKind;
};

} // namespace qpn
