#include "platform/report/ReportPainter.h"

#include "platform/report/ReportFonts.h"

#include <QGlyphRun>
#include <QHash>
#include <QPainter>
#include <QPaintDevice>
#include <QRawFont>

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

// A font's glyphs and advances by character. Report fonts print with kerning
// off and without hinting, so a plain line of text is its characters' glyphs
// side by side; drawing it as a glyph run spares shaping every cell again,
// which was the larger part of writing a long report to PDF.
class GlyphCache
{
public:
    explicit GlyphCache(const QFont &font) : m_raw(QRawFont::fromFont(font)) {}

    // The line's glyphs placed from x 0 on the baseline; false when the line
    // needs Qt's own text layout: a character the font lacks (Qt would take
    // it from another font), a surrogate pair, a control character, or spaces
    // at either end (alignment leaves trailing spaces out).
    bool place(const QString &line, QGlyphRun &run, double &width)
    {
        if (!m_raw.isValid() || line.isEmpty() || line.front().isSpace() || line.back().isSpace())
            return false;
        QList<quint32> indexes;
        QList<QPointF> positions;
        indexes.reserve(line.size());
        positions.reserve(line.size());
        double x = 0;
        for (const QChar c : line) {
            if (c.isSurrogate() || c.category() == QChar::Other_Control)
                return false;
            auto found = m_glyphs.constFind(c.unicode());
            if (found == m_glyphs.cend()) {
                const QList<quint32> glyph = m_raw.glyphIndexesForString(QString(c));
                if (glyph.size() != 1)
                    return false;
                const QList<QPointF> advance = m_raw.advancesForGlyphIndexes(glyph);
                found = m_glyphs.insert(c.unicode(), Glyph{glyph.front(), advance.front().x()});
            }
            if (found->index == 0)
                return false;
            indexes.append(found->index);
            positions.append(QPointF(x, 0));
            x += found->advance;
        }
        run.setRawFont(m_raw);
        run.setGlyphIndexes(indexes);
        run.setPositions(positions);
        width = x;
        return true;
    }

    double ascent() const { return m_raw.ascent(); }
    double descent() const { return m_raw.descent(); }

private:
    struct Glyph
    {
        quint32 index = 0;
        double advance = 0;
    };
    QRawFont m_raw;
    QHash<char16_t, Glyph> m_glyphs;
};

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
        m_glyphs = font.underline ? nullptr : &glyphsFor(font);
    }

    // The current font's glyphs; none for an underlined font (a glyph run draws no underline).
    GlyphCache *glyphs() const { return m_glyphs; }

private:
    // Kept for the thread's life, by font and device resolution: a long
    // report paints hundreds of pages in a few fonts.
    GlyphCache &glyphsFor(const ReportFont &font)
    {
        thread_local QHash<QString, std::shared_ptr<GlyphCache>> caches;
        const QPaintDevice *device = m_painter.device();
        const QString key = QStringLiteral("%1/%2/%3/%4/%5")
                                .arg(font.family)
                                .arg(font.size)
                                .arg(font.bold)
                                .arg(device ? device->logicalDpiX() : 0)
                                .arg(device ? device->logicalDpiY() : 0);
        auto found = caches.find(key);
        if (found == caches.end())
            found = caches.insert(key, std::make_shared<GlyphCache>(m_painter.font()));
        return **found;
    }

    QPainter &m_painter;
    double m_dotsPerMm;
    double m_penWidth = -1;
    ReportFont m_font;
    bool m_hasFont = false;
    GlyphCache *m_glyphs = nullptr;
};

void paintText(QPainter &painter, GlyphCache *glyphs, const ReportBox &box, const QRectF &rect, double dotsPerMm)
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
    QGlyphRun run;
    double width = 0;
    for (const QString &line : box.lines) {
        if (glyphs && glyphs->place(line, run, width)) {
            // Where Qt's layout puts a line: centred in the line's height,
            // aligned by its width.
            double x = inner.left();
            if (box.align == HAlign::Right)
                x = inner.right() - width;
            else if (box.align == HAlign::Center)
                x = inner.left() + (inner.width() - width) / 2;
            const double baseline = top + (lineHeight - glyphs->ascent() - glyphs->descent()) / 2 + glyphs->ascent();
            painter.drawGlyphRun(QPointF(x, baseline), run);
        } else {
            painter.drawText(QRectF(inner.left(), top, inner.width(), lineHeight), flags, line);
        }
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
        paintText(painter, state.glyphs(), *box, toDots(box->rect, dotsPerMm), dotsPerMm);
    }
    painter.restore();
}

} // namespace qpn::report
