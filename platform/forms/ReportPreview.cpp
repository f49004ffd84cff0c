/*
 * Shows a laid-out report page by page in a scrollable modal dialog with paging, zoom, printing,
 * PDF and workbook export, search and an optional page setup. showPage clamps the current page,
 * keeps the page box, count label and navigation buttons in step, hands the page to the view and
 * reapplies the zoom. applyZoom derives the view's scale from the page size, the viewport size and
 * the zoom box text, and runs again on every resize. The document is replaced only when a relayout
 * function rebuilds it after an accepted page setup, which returns the view to the first page.
 */
#include "platform/forms/ReportPreview.h"

#include "lib/Dialogs.h"
#include "platform/forms/ModalForms.h"
#include "platform/forms/ReportPageSetupDialog.h"
#include "platform/forms/ReportPageView.h"
#include "platform/report/ReportFiles.h"
#include "platform/report/ReportPainter.h"
#include "platform/report/ReportWorkbook.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QVBoxLayout>

namespace qpn {

namespace {

// The buttons are not auto-default, so the Enter key does not press whichever tool button last had
// focus.
QPushButton *toolButton(const QString &name, const QString &caption, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    return button;
}

} // namespace

ReportPreview::ReportPreview(report::ReportDocument document, Relayout relayout, QWidget *parent)
    : QDialog(parent), m_document(std::move(document)), m_relayout(std::move(relayout))
{
    setObjectName(QStringLiteral("ReportPreview"));
    setWindowTitle(QStringLiteral("プレビュー - %1").arg(m_document.title()));
    resize(1000, 800);

    auto *bar = new QHBoxLayout;
    FirstButton = toolButton(QStringLiteral("FirstButton"), QStringLiteral("|◀"), this);
    PriorButton = toolButton(QStringLiteral("PriorButton"), QStringLiteral("◀"), this);
    PageEdit = new QSpinBox(this);
    PageEdit->setObjectName(QStringLiteral("PageEdit"));
    PageCountLabel = new QLabel(this);
    NextButton = toolButton(QStringLiteral("NextButton"), QStringLiteral("▶"), this);
    LastButton = toolButton(QStringLiteral("LastButton"), QStringLiteral("▶|"), this);
    ZoomBox = new QComboBox(this);
    ZoomBox->setObjectName(QStringLiteral("ZoomBox"));
    ZoomBox->addItems({QStringLiteral("ページ全体"), QStringLiteral("ページ幅"), QStringLiteral("50%"), QStringLiteral("75%"),
                       QStringLiteral("100%"), QStringLiteral("150%"), QStringLiteral("200%")});
    PrintButton = toolButton(QStringLiteral("PrintButton"), QStringLiteral("印刷"), this);
    PdfButton = toolButton(QStringLiteral("PdfButton"), QStringLiteral("PDF出力"), this);
    XlsxButton = toolButton(QStringLiteral("XlsxButton"), QStringLiteral("エクセル出力"), this);
    FindEdit = new QLineEdit(this);
    FindEdit->setObjectName(QStringLiteral("FindEdit"));
    FindEdit->setPlaceholderText(QStringLiteral("検索する文字"));
    FindButton = toolButton(QStringLiteral("FindButton"), QStringLiteral("検索"), this);
    PageSetupButton = toolButton(QStringLiteral("PageSetupButton"), QStringLiteral("ページ設定"), this);
    // Page setup needs a relayout function; without one this button stays disabled, and
    // PageSetupClick also returns early.
    PageSetupButton->setEnabled(static_cast<bool>(m_relayout));
    CloseButton = toolButton(QStringLiteral("CloseButton"), QStringLiteral("閉じる"), this);
    for (QWidget *widget : std::initializer_list<QWidget *>{FirstButton, PriorButton, PageEdit, PageCountLabel, NextButton,
                                                           LastButton, ZoomBox, PrintButton, PdfButton, XlsxButton,
                                                           FindEdit, FindButton, PageSetupButton, CloseButton})
        bar->addWidget(widget);

    // The view has no parent until setWidget hands it to the scroll area, which then owns it.
    m_view = new ReportPageView;
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("PageScroll"));
    m_scroll->setAlignment(Qt::AlignHCenter);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_scroll->setWidget(m_view);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(m_scroll, 1);

    connect(FirstButton, &QPushButton::clicked, this, [this] { showPage(0); });
    // Indices past either end from the prior and next buttons are clamped by showPage, so no
    // bounds check is needed here.
    connect(PriorButton, &QPushButton::clicked, this, [this] { showPage(m_page - 1); });
    connect(NextButton, &QPushButton::clicked, this, [this] { showPage(m_page + 1); });
    connect(LastButton, &QPushButton::clicked, this, [this] { showPage(m_document.pageCount() - 1); });
    // The box is 1-based. showPage blocks its signals while updating it, so this fires only for
    // edits made in the box and cannot loop back into showPage.
    connect(PageEdit, &QSpinBox::valueChanged, this, [this](int number) { showPage(number - 1); });
    connect(ZoomBox, &QComboBox::currentTextChanged, this, [this] { applyZoom(); });
    connect(PrintButton, &QPushButton::clicked, this, &ReportPreview::PrintClick);
    connect(PdfButton, &QPushButton::clicked, this, &ReportPreview::PdfClick);
    connect(XlsxButton, &QPushButton::clicked, this, &ReportPreview::XlsxClick);
    connect(FindButton, &QPushButton::clicked, this, &ReportPreview::FindClick);
    connect(FindEdit, &QLineEdit::returnPressed, this, &ReportPreview::FindClick);
    connect(PageSetupButton, &QPushButton::clicked, this, &ReportPreview::PageSetupClick);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::accept);

    // Sets the initial zoom choice before the first page is shown; resizeEvent reapplies it once
    // the dialog has its real size.
    ZoomBox->setCurrentText(QStringLiteral("ページ幅"));
    showPage(0);
}

ReportPreview::~ReportPreview() = default;

// Runs the preview modally through ExecModal and returns when it closes. The dialog lives on the
// stack, so it is destroyed on return.
void ReportPreview::Execute(report::ReportDocument document, Relayout relayout, QWidget *parent)
{
    ReportPreview preview(std::move(document), std::move(relayout), parent);
    ExecModal(preview);
}

void ReportPreview::showPage(int index)
{
    const int count = m_document.pageCount();
    // With count 5, index 7 becomes 4 and index -1 becomes 0. With count 0 the upper bound is also
    // 0, so m_page stays 0.
    m_page = std::clamp(index, 0, std::max(count - 1, 0));
    {
        // Blocking signals keeps setRange and setValue from emitting valueChanged, which would
        // call showPage again.
        const QSignalBlocker blocker(PageEdit);
        // An empty report shows 0 of 0, in a 0..0 range.
        PageEdit->setRange(count > 0 ? 1 : 0, count);
        PageEdit->setValue(count > 0 ? m_page + 1 : 0);
    }
    PageCountLabel->setText(QStringLiteral("/ %1").arg(count));
    FirstButton->setEnabled(m_page > 0);
    PriorButton->setEnabled(m_page > 0);
    NextButton->setEnabled(m_page + 1 < count);
    LastButton->setEnabled(m_page + 1 < count);
    // With no pages the view gets null and paints a blank white area.
    m_view->setPage(count > 0 ? &m_document.page(m_page) : nullptr);
    applyZoom();
}

void ReportPreview::setZoomText(const QString &text)
{
    ZoomBox->setCurrentText(text);
    applyZoom();
}

double ReportPreview::zoom() const
{
    return m_view->zoom();
}

void ReportPreview::applyZoom()
{
    // An empty report has no page size to fit, so the view keeps its previous zoom.
    if (m_document.pageCount() == 0)
        return;
    const QSizeF page = m_document.page(m_page).size;
    const double dotsPerMm = m_view->logicalDpiX() / 25.4;
    // The 8-pixel allowance keeps a fitted page slightly inside the viewport.
    const QSize room = m_scroll->viewport()->size() - QSize(8, 8);
    const QString text = ZoomBox->currentText();
    double zoom = 1.0;
    // For the whole-page choice the smaller ratio wins. An A4 page of 210×297 mm at 96 DPI is
    // about 794×1123 px; in a 992×592 room the ratios are 1.25 and 0.53, so the zoom is 0.53. Page
    // width uses only the width ratio, and any other text is read as a percentage, so "150%" gives
    // 1.5.
    if (text == QStringLiteral("ページ全体"))
        zoom = std::min(room.width() / (page.width() * dotsPerMm), room.height() / (page.height() * dotsPerMm));
    else if (text == QStringLiteral("ページ幅"))
        zoom = room.width() / (page.width() * dotsPerMm);
    else
        zoom = QString(text).remove(QLatin1Char('%')).toDouble() / 100;
    m_view->setZoom(std::max(zoom, 0.1));
}

void ReportPreview::resizeEvent(QResizeEvent *event)
{
    // The base handler runs first; the fitted zoom choices then depend on the new viewport size.
    QDialog::resizeEvent(event);
    applyZoom();
}

void ReportPreview::PrintClick()
{
    // Full-page mode with zero margins puts the painter's origin at the paper's corner, matching
    // the report's own millimetre layout.
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(m_document.title());
    printer.setFullPage(true);
    if (m_document.pageCount() > 0) {
        // The paper is taken from the first page. A 297×210 mm page is wider than it is tall, so
        // it is set up as a 210×297 size in landscape orientation.
        const QSizeF size = m_document.page(0).size;
        const bool landscape = size.width() > size.height();
        printer.setPageLayout(QPageLayout(QPageSize(landscape ? size.transposed() : size, QPageSize::Millimeter),
                                          landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF()));
    }
    // Offers every page as the default range in the print dialog.
    printer.setFromTo(1, m_document.pageCount());
    QPrintDialog dialog(&printer, this);
    if (ExecModal(dialog) != QDialog::Accepted)
        return;
    int first = 1, last = m_document.pageCount();
    // A chosen range is clipped to the document, so 3–99 on a 10-page report prints pages 3–10. An
    // empty report gives first 1 and last 0, so the loop prints nothing.
    if (printer.printRange() == QPrinter::PageRange) {
        first = std::max(printer.fromPage(), 1);
        last = std::min(printer.toPage(), last);
    }
    QPainter painter;
    if (!painter.begin(&printer)) {
        MessageDlg(QStringLiteral("印刷できませんでした。"), DialogKind::Error, {DialogButton::Ok});
        return;
    }
    // Converts the printer's dots per inch into dots per millimetre, so the painter draws the
    // millimetre layout at device scale.
    const double dotsPerMm = printer.resolution() / 25.4;
    for (int number = first; number <= last; ++number) {
        // A new page is started only between pages, because begin already opened the first one.
        if (number > first)
            printer.newPage();
        report::ReportPainter::paint(painter, m_document.page(number - 1), dotsPerMm);
    }
    painter.end();
}

void ReportPreview::runExport(const QString &caption, const QString &filter, const QString &suffix,
                              const std::function<void(const QString &)> &write)
{
    // The suggested name is the report title plus the suffix. An empty path means the picker was
    // cancelled.
    QString path = CurrentDialogs().chooseSaveFile(caption, m_document.title() + suffix, filter);
    if (path.isEmpty())
        return;
    // Adds the suffix when the chosen name lacks it. The check ignores case, so "A.PDF" is kept as
    // it is.
    if (!path.endsWith(suffix, Qt::CaseInsensitive))
        path += suffix;
    // A ReportCancelled thrown by the writer ends the export with no message. Any other
    // std::exception is shown as an error box with its text.
    try {
        write(path);
    } catch (const report::ReportCancelled &) {
    } catch (const std::exception &error) {
        MessageDlg(QString::fromUtf8(error.what()), DialogKind::Error, {DialogButton::Ok});
    }
}

namespace {

// A progress window with a cancel button for an export of many pages.
report::ReportProgress progressWindow(QProgressDialog &dialog)
{
    // Sets the bar to done of total and processes pending events, so the window repaints and its
    // Cancel button can be pressed. The callback returns false once Cancel has been pressed. It
    // holds the dialog by reference, so it must not be used after the dialog is gone.
    return [&dialog](int done, int total) {
        dialog.setMaximum(total);
        dialog.setValue(done);
        QApplication::processEvents();
        return !dialog.wasCanceled();
    };
}

} // namespace

void ReportPreview::PdfClick()
{
    runExport(QStringLiteral("PDF出力"), QStringLiteral("PDF (*.pdf)"), QStringLiteral(".pdf"), [this](const QString &path) {
        QProgressDialog progress(QStringLiteral("PDF出力中"), QStringLiteral("キャンセル"), 0, m_document.pageCount(), this);
        // QProgressDialog shows the window only when the work is expected to last longer than 500
        // ms.
        progress.setMinimumDuration(500);
        report::ReportFiles::writePdf(m_document, path, progressWindow(progress));
    });
}

void ReportPreview::XlsxClick()
{
    runExport(QStringLiteral("エクセル出力"), QStringLiteral("Excel (*.xlsx)"), QStringLiteral(".xlsx"),
              [this](const QString &path) {
                  QProgressDialog progress(QStringLiteral("エクセル出力中"), QStringLiteral("キャンセル"), 0,
                                           m_document.pageCount(), this);
                  progress.setMinimumDuration(500);
                  report::ReportWorkbook::write(m_document, path, progressWindow(progress));
              });
}

void ReportPreview::FindClick()
{
    // findText returns page indices in ascending order, which upper_bound below relies on.
    const std::vector<int> pages = m_document.findText(FindEdit->text());
    if (pages.empty()) {
        MessageDlg(QStringLiteral("「%1」は見つかりませんでした。").arg(FindEdit->text()), DialogKind::Information,
                   {DialogButton::Ok});
        return;
    }
    // The next page holding the text after the shown one, wrapping round.
    const auto next = std::upper_bound(pages.begin(), pages.end(), m_page);
    // Suppose the matches are on pages 2, 5 and 9 (0-based). From page 5 the search moves to 9,
    // and from page 9 it wraps to 2.
    showPage(next != pages.end() ? *next : pages.front());
}

void ReportPreview::PageSetupClick()
{
    if (!m_relayout)
        return;
    ReportPageSetupDialog dialog(m_document.pageSetup(), this);
    if (ExecModal(dialog) != QDialog::Accepted)
        return;
    // The relayout builds a new document from the edited setup. showPage(0) must follow: the new
    // document may have fewer pages, and the view still points into the replaced pages.
    m_document = m_relayout(dialog.setup());
    showPage(0);
}

} // namespace qpn
