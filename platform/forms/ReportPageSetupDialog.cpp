/*
 * Builds a modal form that edits a report page setup's orientation and four margins, starting from
 * the setup passed in. After the dialog is accepted, setup() reads the widgets back onto a stored
 * copy of that setup. Any setup field the form does not show passes through unchanged.
 */
#include "platform/forms/ReportPageSetupDialog.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

namespace qpn {

namespace {

// Makes one margin spin box limited to 0–100 mm with one decimal. A starting value of 120 shows as
// 100, and 12.34 shows as 12.3.
QDoubleSpinBox *marginEdit(const QString &name, double value, QWidget *parent)
{
    auto *edit = new QDoubleSpinBox(parent);
    edit->setObjectName(name);
    edit->setRange(0, 100);
    edit->setDecimals(1);
    edit->setSuffix(QStringLiteral(" mm"));
    // The value is set last so that it is clamped and rounded against the 0–100 range and one
    // decimal, not against the spin box's default range and precision.
    edit->setValue(value);
    return edit;
}

} // namespace

ReportPageSetupDialog::ReportPageSetupDialog(const report::ReportPageSetup &setup, QWidget *parent)
    : QDialog(parent), m_setup(setup)
{
    setObjectName(QStringLiteral("ReportPageSetupDialog"));
    setWindowTitle(QStringLiteral("ページ設定"));
    auto *orientation = new QGroupBox(QStringLiteral("印刷の向き"), this);
    PortraitButton = new QRadioButton(QStringLiteral("縦"), orientation);
    PortraitButton->setObjectName(QStringLiteral("PortraitButton"));
    LandscapeButton = new QRadioButton(QStringLiteral("横"), orientation);
    LandscapeButton->setObjectName(QStringLiteral("LandscapeButton"));
    (setup.landscape ? LandscapeButton : PortraitButton)->setChecked(true);
    auto *row = new QHBoxLayout(orientation);
    row->addWidget(PortraitButton);
    row->addWidget(LandscapeButton);

    auto *margins = new QGroupBox(QStringLiteral("余白"), this);
    auto *form = new QFormLayout(margins);
    LeftEdit = marginEdit(QStringLiteral("LeftEdit"), setup.left, margins);
    RightEdit = marginEdit(QStringLiteral("RightEdit"), setup.right, margins);
    TopEdit = marginEdit(QStringLiteral("TopEdit"), setup.top, margins);
    BottomEdit = marginEdit(QStringLiteral("BottomEdit"), setup.bottom, margins);
    form->addRow(QStringLiteral("左"), LeftEdit);
    form->addRow(QStringLiteral("右"), RightEdit);
    form->addRow(QStringLiteral("上"), TopEdit);
    form->addRow(QStringLiteral("下"), BottomEdit);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(orientation);
    layout->addWidget(margins);
    layout->addWidget(buttons);
}

report::ReportPageSetup ReportPageSetupDialog::setup() const
{
    // Starting from the stored copy keeps every field this dialog does not edit. The two radio
    // buttons share one group box and are therefore auto-exclusive, so portrait is implied
    // whenever landscape is off.
    report::ReportPageSetup setup = m_setup;
    setup.landscape = LandscapeButton->isChecked();
    setup.left = LeftEdit->value();
    setup.right = RightEdit->value();
    setup.top = TopEdit->value();
    setup.bottom = BottomEdit->value();
    return setup;
}

} // namespace qpn
