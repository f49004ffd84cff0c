#pragma once

#include "reports/AssetLabels.h"
#include "reports/forms/ReportContext.h"

#include <QDialog>

#include <optional>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace qpn {

// 固定資産ラベルの印刷: the range of registration numbers, the top and left
// adjustments, and a button per label sheet. With 枠のみ the buttons print the
// outline of every label of their sheet instead, for a test print held
// against a sheet of labels.
class TshisanLabel : public QDialog
{
    Q_OBJECT

public:
    explicit TshisanLabel(ReportContext context, QWidget *parent = nullptr);
    static void Execute(ReportContext context, QWidget *parent = nullptr);

    void FormActivate(); // rebuilds the work table empty
    void Button1Click(); // 2 × 6, sheet 28311
    void Button2Click(); // 3 × 10, sheet 72230
    // The run the edits describe; empty (after a message) when an adjustment
    // is not a whole number.
    std::optional<LabelRun> run(LabelSheet sheet) const;

    QLineEdit *REdit1, *REdit2, *REdit4, *REdit5;
    QCheckBox *CheckBox1;
    QPushButton *Button1, *Button2, *CloseButton;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void print(LabelSheet sheet);

    ReportContext m_context;
};

} // namespace qpn
