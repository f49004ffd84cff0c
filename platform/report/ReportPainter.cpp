#include "platform/report/ReportPainter.h"

#include "platform/report/ReportFonts.h"

#include <QPainter>

namespace qpn::report {

namespace {

QRectF toDots(const QRectF &mm, double dotsPerMm)
{
    return QRectF(mm.x() * dotsPerMm, mm.y() * dotsPerMm, mm.width() * dotsPerMm, mm.height() * dotsPerMm);
}

void paintFrame(QPainter &painter, const ReportBox &box, const QRectF &rect, double dotsPerMm)
{
    if (box.frame == FrameNone)
        return;
    painter.setPen(QPen(Qt::black, std::max(box.frameWidth * dotsPerMm, 1.0), Qt::SolidLine, Qt::SquareCap));
    if (box.frame & FrameTop)
        painter.drawLine(rect.topLeft(), rect.topRight());
    if (box.frame & FrameBottom)
        painter.drawLine(rect.bottomLeft(), rect.bottomRight());
    if (box.frame & FrameLeft)
        painter.drawLine(rect.topLeft(), rect.bottomLeft());
    if (box.frame & FrameRight)
        painter.drawLine(rect.topRight(), rect.bottomRight());
}

void paintText(QPainter &painter, const ReportBox &box, const QRectF &rect, double dotsPerMm)
{
    if (box.text.isEmpty())
        return;
    painter.setFont(ReportFonts::qtFont(box.font));
    painter.setPen(Qt::black);
    const double lineHeight = box.lineHeight * dotsPerMm;
    const QRectF inner = rect.adjusted(CellPaddingXMm * dotsPerMm, CellPaddingYMm * dotsPerMm,
                                       -CellPaddingXMm * dotsPerMm, -CellPaddingYMm * dotsPerMm);
    const double block = lineHeight * box.lines.size();
    double top = inner.top();
    if (box.valign == VAlign::Center)
        top = inner.top() + (inner.height() - block) / 2;
    else if (box.valign == VAlign::Bottom)
        top = inner.bottom() - block;
    int flags = Qt::AlignVCenter | Qt::TextDontClip;
    flags |= box.align == HAlign::Right ? Qt::AlignRight : box.align == HAlign::Center ? Qt::AlignHCenter : Qt::AlignLeft;
    for (const QString &line : box.lines) {
        painter.drawText(QRectF(inner.left(), top, inner.width(), lineHeight), flags, line);
        top += lineHeight;
    }
}

} // namespace

void ReportPainter::paint(QPainter &painter, const ReportPage &page, double dotsPerMm)
{
    painter.save();
    for (const ReportBox &box : page.boxes) {
        const QRectF rect = toDots(box.rect, dotsPerMm);
        if (box.fill.isValid())
            painter.fillRect(rect, box.fill);
        paintFrame(painter, box, rect, dotsPerMm);
        paintText(painter, box, rect, dotsPerMm);
    }
    for (const ReportLine &line : page.lines) {
        painter.setPen(QPen(Qt::black, std::max(line.width * dotsPerMm, 1.0)));
        painter.drawLine(line.from * dotsPerMm, line.to * dotsPerMm);
    }
    painter.restore();
}

} // namespace qpn::report
