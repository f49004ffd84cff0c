#include "reports/forms/ReportRunner.h"

#include "lib/ShowFailure.h"
#include "platform/forms/ReportPreview.h"

#include <QApplication>
#include <QProgressDialog>

namespace qpn {

namespace {

report::ReportDocument layOut(const QString &caption, const ReportRunner::Layout &layout,
                              const report::ReportPageSetup *setup, QWidget *parent)
{
    QProgressDialog progress(caption, QStringLiteral("キャンセル"), 0, 0, parent);
    progress.setObjectName(QStringLiteral("ReportProgress"));
    progress.setMinimumDuration(500);
    return layout(setup, [&progress](int done, int total) {
        progress.setMaximum(total);
        progress.setValue(done);
        QApplication::processEvents();
        return !progress.wasCanceled();
    });
}

} // namespace

bool ReportRunner::preview(const QString &caption, const Layout &layout, QWidget *parent)
{
    // Every report form previews through here, so a failure of its query or
    // layout is shown once, here, and never reaches the event loop.
    try {
        return Guarded([&] {
            report::ReportDocument document = layOut(caption, layout, nullptr, parent);
            ReportPreview::Execute(
                std::move(document),
                [caption, layout, parent](const report::ReportPageSetup &setup) {
                    return layOut(caption, layout, &setup, parent);
                },
                parent);
        });
    } catch (const report::ReportCancelled &) {
        return false;
    }
}

} // namespace qpn
