/*
 * Paints one laid-out report page at a zoom factor. The widget sizes itself to the page's
 * millimetre size, converted through the screen's logical DPI; setPage and setZoom both resize it
 * and repaint it.
 */
#include "platform/forms/ReportPageView.h"

#include "platform/report/ReportPainter.h"

#include <QPainter>

namespace qpn {

ReportPageView::ReportPageView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PageView"));
    setAutoFillBackground(false);
}

void ReportPageView::setPage(const report::ReportPage *page)
{
    m_page = page;
    resize(sizeHint());
    update();
}

void ReportPageView::setZoom(double zoom)
{
    m_zoom = zoom;
    resize(sizeHint());
    update();
}

double ReportPageView::dotsPerMm() const
{
    // There are 25.4 mm per inch, so 96 DPI gives about 3.78 pixels per millimetre.
    return logicalDpiX() / 25.4;
}

QSize ReportPageView::sizeHint() const
{
    if (!m_page)
        return QSize(100, 100);
    return QSize(qRound(m_page->size.width() * dotsPerMm() * m_zoom),
                 qRound(m_page->size.height() * dotsPerMm() * m_zoom));
}

void ReportPageView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (!m_page)
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Zoom is applied as a painter scale, so the page painter only needs the unzoomed dots per
    // millimetre.
    painter.scale(m_zoom, m_zoom);
    report::ReportPainter::paint(painter, *m_page, dotsPerMm());
}

} // namespace qpn
