#pragma once

#include "platform/report/ReportTemplate.h"

#include <QDialog>

class QDoubleSpinBox;
class QRadioButton;

namespace qpn {

// The preview's page setup: margins and orientation for this run only.
class ReportPageSetupDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ReportPageSetupDialog(const report::ReportPageSetup &setup, QWidget *parent = nullptr);
    report::ReportPageSetup setup() const;

    QRadioButton *PortraitButton, *LandscapeButton;
    QDoubleSpinBox *LeftEdit, *RightEdit, *TopEdit, *BottomEdit;

private:
    report::ReportPageSetup m_setup;
};

} // namespace qpn
