#include "platform/report/ReportPainter.h"

#include "platform/report/ReportFonts.h"

#include <QPainter>

#include <algorithm>
#include <tuple>
#include <vector>

namespace qpn::report {

namespace {

QRectF toDots(const QRectF &mm, double dotsPerMm)
{
    return QRectF(mm.x() * dotsPerMm, mm.y() * dotsPerMm, mm.width() * dotsPerMm, mm.height() * dotsPerMm);
}

void paintFrame(QPainter &painter, const ReportBox &box, const QRectF &rect)
{
    if (box.frame == FrameNone)
        return;
    if (box.frame == FrameAll) {
        painter.drawRect(rect);
        return;
    }
    if (box.frame & FrameTop)
        painter.drawLine(rect.topLeft(), rect.topRight());
    if (box.frame & FrameBottom)
        painter.drawLine(rect.bottomLeft(), rect.bottomRight());
    if (box.frame & FrameLeft)
        painter.drawLine(rect.topLeft(), rect.bottomLeft());
    if (box.frame & FrameRight)
        painter.drawLine(rect.topRight(), rect.bottomRight());
}

// The painter's pen and font are set only when a box needs other ones: most
// boxes of a page share them, and setting them is much of the cost of a page.
class PainterState
{
public:
    PainterState(QPainter &painter, double dotsPerMm) : m_painter(painter), m_dotsPerMm(dotsPerMm)
    {
        m_painter.setBrush(Qt::NoBrush);
    }

    void pen(double widthMm)
    {
        if (widthMm == m_penWidth)
            return;
        m_penWidth = widthMm;
        m_painter.setPen(QPen(Qt::black, std::max(widthMm * m_dotsPerMm, 1.0), Qt::SolidLine, Qt::SquareCap));
    }

    void font(const ReportFont &font)
    {
        if (m_hasFont && font.family == m_font.family && font.size == m_font.size && font.bold == m_font.bold
            && font.underline == m_font.underline)
            return;
        m_font = font;
        m_hasFont = true;
        m_painter.setFont(ReportFonts::qtFont(font));
    }

private:
    QPainter &m_painter;
    double m_dotsPerMm;
    double m_penWidth = -1;
    ReportFont m_font;
    bool m_hasFont = false;
};

void paintText(QPainter &painter, const ReportBox &box, const QRectF &rect, double dotsPerMm)
{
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
    PainterState state(painter, dotsPerMm);
    // Grounds and frames first, then the texts font by font, so a page
    // switches fonts a few times rather than at every cell.
    std::vector<const ReportBox *> texts;
    texts.reserve(page.boxes.size());
    for (const ReportBox &box : page.boxes) {
        const QRectF rect = toDots(box.rect, dotsPerMm);
        if (box.fill.isValid())
            painter.fillRect(rect, box.fill);
        if (box.frame != FrameNone) {
            state.pen(box.frameWidth);
            paintFrame(painter, box, rect);
        }
        if (!box.text.isEmpty())
            texts.push_back(&box);
    }
    for (const ReportLine &line : page.lines) {
        state.pen(line.width);
        painter.drawLine(line.from * dotsPerMm, line.to * dotsPerMm);
    }
    std::stable_sort(texts.begin(), texts.end(), [](const ReportBox *a, const ReportBox *b) {
        return std::tie(a->font.family, a->font.size, a->font.bold, a->font.underline)
               < std::tie(b->font.family, b->font.size, b->font.bold, b->font.underline);
    });
    for (const ReportBox *box : texts) {
        state.font(box->font);
        paintText(painter, *box, toDots(box->rect, dotsPerMm), dotsPerMm);
    }
    painter.restore();
}

} // namespace qpn::report
