#pragma once

#include "reports/DepreciableReturnChoices.h"
#include "reports/forms/ReportContext.h"

#include <QDialog>

#include <memory>

class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace qpn {

class RadioGroup;

// "償却資産申告": the depreciable-asset return of a tax year, for every
// municipality or one, as one of the three 種類別明細書 or the 総括表, into the
// preview (print, PDF, workbook) or as CSV. Assets without a municipality
// are named in a warning before anything is printed.
class TSyoukyakuShinkoku : public QDialog
{
    Q_OBJECT

public:
    explicit TSyoukyakuShinkoku(ReportContext context, QWidget *parent = nullptr);
    ~TSyoukyakuShinkoku() override;
    static void Execute(ReportContext context, QWidget *parent = nullptr);

    QSpinBox *SpinEdit1;       // tax year
    QComboBox *ComboBox1;      // municipality
    RadioGroup *RadioGroup1;   // which print
    QLabel *LabelWarning;
    QPushButton *Button1;      // 印刷実行: the preview
    QPushButton *Button2;      // ＣＳＶ出力
    QPushButton *Button3;      // 申告済みにする
    QLabel *LabelFiled;        // 申告済み
    QPushButton *CancelButton; // 閉じる

    void FormShow();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    // Follows the choice: the warning, and CSV for the lists only.
    void ChoiceChange();

private:
    DepreciableReturnChoices::Print print() const;
    QString municipality() const;

    ReportContext m_context;
    std::unique_ptr<DepreciableReturnChoices> m_choices;
};

} // namespace qpn
