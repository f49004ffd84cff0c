/*
 * Shows a window-modal Qt progress dialog for a copy. start builds the dialog for a byte total,
 * advance updates its label and value and reports whether to go on, and finish destroys it. Every
 * value is divided by a power-of-1024 scale so the total fits the bar's int range. Calling advance
 * before start or after finish does nothing and answers true.
 */
#include "platform/forms/CopyProgressDialog.h"

#include <QFileInfo>
#include <QProgressDialog>

#include <limits>

namespace qpn {

CopyProgressDialog::CopyProgressDialog(QWidget *owner) : m_owner(owner) {}

CopyProgressDialog::~CopyProgressDialog() = default;

void CopyProgressDialog::start(qint64 total)
{
    // The bar counts in units that fit its int range.
    m_scale = 1;
    // Example: a total of 5,000,000,000 exceeds 2,147,483,647, so the scale becomes 1024 and the
    // bar's maximum is 4,882,812.
    while (total / m_scale > std::numeric_limits<int>::max())
        m_scale *= 1024;
    m_dialog = std::make_unique<QProgressDialog>(QStringLiteral("コピーしています..."), QStringLiteral("キャンセル"),
                                                 0, static_cast<int>(total / m_scale), m_owner);
    m_dialog->setWindowTitle(QStringLiteral("コピー中"));
    m_dialog->setWindowModality(Qt::WindowModal);
    m_dialog->setMinimumDuration(800);
    // With both off, reaching the maximum neither resets nor hides the dialog; only finish removes
    // it.
    m_dialog->setAutoClose(false);
    m_dialog->setAutoReset(false);
    m_dialog->setValue(0);
}

bool CopyProgressDialog::advance(qint64 done, const QString &file)
{
    if (!m_dialog)
        return true;
    m_dialog->setLabelText(QStringLiteral("コピーしています...\n") + QFileInfo(file).fileName());
    m_dialog->setValue(static_cast<int>(done / m_scale));
    // False tells the caller to stop once the user has pressed cancel.
    return !m_dialog->wasCanceled();
}

void CopyProgressDialog::finish()
{
    m_dialog.reset();
}

} // namespace qpn
