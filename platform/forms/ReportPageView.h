#pragma once

#include "platform/report/ReportDocument.h"

#include <QWidget>

namespace qpn {

// Paints one page of a laid-out report at a zoom factor (1.0: the page at its
// real size on the screen).
class ReportPageView : public QWidget
{
    Q_OBJECT

public:
    explicit ReportPageView(QWidget *parent = nullptr);

    void setPage(const report::ReportPage *page);
    void setZoom(double zoom);
    double zoom() const { return m_zoom; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double dotsPerMm() const;

    const report::ReportPage *m_page = nullptr;
    double m_zoom = 1.0;
};

} // namespace qpn
