#pragma once

#include "platform/report/ReportDocument.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QSpinBox;

namespace qpn {

class ReportPageView;

// The report preview: the pages of a laid-out report with zoom, paging, a
// page number box, printing, PDF and workbook export, text search and a page
// setup for this run. It shows the pages and never changes them; a new page
// setup lays the report out again through the caller's function.
class ReportPreview : public QDialog
{
    Q_OBJECT

public:
    using Relayout = std::function<report::ReportDocument(const report::ReportPageSetup &)>;

    explicit ReportPreview(report::ReportDocument document, Relayout relayout = {}, QWidget *parent = nullptr);
    ~ReportPreview() override;

    // Shows the report through the modal seam; returns when it is closed.
    static void Execute(report::ReportDocument document, Relayout relayout = {}, QWidget *parent = nullptr);

    const report::ReportDocument &document() const { return m_document; }
    int currentPage() const { return m_page; } // 0-based
    void showPage(int index);
    // "ページ全体", "ページ幅" or a percentage such as "100%".
    void setZoomText(const QString &text);
    double zoom() const;

    void PrintClick();
    void PdfClick();
    void XlsxClick();
    void FindClick();
    void PageSetupClick();

    QPushButton *FirstButton, *PriorButton, *NextButton, *LastButton;
    QSpinBox *PageEdit;
    QLabel *PageCountLabel;
    QComboBox *ZoomBox;
    QPushButton *PrintButton, *PdfButton, *XlsxButton;
    QLineEdit *FindEdit;
    QPushButton *FindButton, *PageSetupButton, *CloseButton;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void applyZoom();
    void runExport(const QString &caption, const QString &filter, const QString &suffix,
                   const std::function<void(const QString &)> &write);

    report::ReportDocument m_document;
    Relayout m_relayout;
    int m_page = 0;
    QScrollArea *m_scroll = nullptr;
    ReportPageView *m_view = nullptr;
};

} // namespace qpn
