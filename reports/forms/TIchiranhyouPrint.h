#pragma once

#include "reports/AssetListReport.h"
#include "reports/forms/ReportContext.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace qpn {

class RadioGroup;

// The asset list report's selection form: the style (5 and 6 are the
// statements of social-welfare corporations), the order within an account and
// the page break per department; each run leaves the form open.
class TIchiranhyouPrint : public QDialog
{
    Q_OBJECT

public:
    explicit TIchiranhyouPrint(ReportContext context, QWidget *parent = nullptr);
    static void Execute(ReportContext context, QWidget *parent = nullptr);

    void Button1Click();
    // The choices of the form as a run's options.
    AssetListOptions options() const;

    RadioGroup *RadioGroup1, *RadioGroup3, *RadioGroup4;
    QPushButton *Button1, *CloseButton;
    QLabel *Label1;

private:
    void runWorkbook(const AssetListOptions &options);
    void runStatement(const AssetListOptions &options); // styles 5 and 6

    ReportContext m_context;
};

} // namespace qpn
