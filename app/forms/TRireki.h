#pragma once

#include "reports/ChangeLogBrowser.h"
#include "reports/forms/ReportContext.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace qpn {

class ChoiceBox;
class TLibXGrid;

// 変更履歴: the change log in a grid, newest first, with the period,
// registration number, operation and user to select by; 検証 checks the
// whole log, ＣＳＶ出力 and エクセル出力 write what the grid shows, 印刷 the
// report 変更履歴 of the same selection in the preview.
class TRireki : public QDialog
{
    Q_OBJECT

public:
    explicit TRireki(ReportContext context, QWidget *parent = nullptr);
    ~TRireki() override;

    static void Execute(const ReportContext &context, QWidget *parent = nullptr);

    QLineEdit *EditFrom, *EditTo, *EditAsset;
    ChoiceBox *ComboOperation, *ComboUser; // lists filled when first opened
    QPushButton *ButtonShow, *ButtonVerify, *ButtonCsv, *ButtonExcel, *ButtonPrint, *ButtonClose;
    QLabel *LabelCount;
    TLibXGrid *DBGrid1;

    void ButtonShowClick();
    void ButtonVerifyClick();
    void ButtonCsvClick();
    void ButtonExcelClick();
    void ButtonPrintClick();

private:
    ChangeLogSelection typedSelection() const;
    // The operations and users of the whole log into both lists.
    void fillChoices();

    ReportContext m_context;
    ChangeLogBrowser m_browser;
};

} // namespace qpn
