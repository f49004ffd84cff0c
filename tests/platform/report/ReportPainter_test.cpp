/*
 * Checks pixel for pixel that ReportPainter::paint draws a box's lines exactly as
 * QPainter::drawText would, at 300 dpi, across alignments, fonts, weights, underline and awkward
 * text. For each case one image is painted by ReportPainter and another by hand. The hand-drawn
 * image converts the box from millimetres to dots and insets it by the cell padding. It then
 * stacks the lines at lineHeight, centred vertically as a block, and draws each one vertically
 * centred in its slot with the case's horizontal alignment and no clipping.
 */
#include "platform/report/ReportDocument.h"
#include "platform/report/ReportFonts.h"
#include "platform/report/ReportPainter.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace qpn::report {
namespace {

constexpr double Dpi = 300;
// 300 / 25.4 ≈ 11.81 dots per millimetre.
constexpr double DotsPerMm = Dpi / 25.4;

QImage blank()
{
    // 90 × 30 mm gives 1062 × 354 px after truncation by int().
    QImage image(int(90 * DotsPerMm), int(30 * DotsPerMm), QImage::Format_RGB32);
    // 300 / 0.0254 ≈ 11811 dots per metre. This gives the image a logical resolution of 300 dpi,
    // so point-sized fonts scale the same on both images.
    image.setDotsPerMeterX(qRound(Dpi / 0.0254));
    image.setDotsPerMeterY(qRound(Dpi / 0.0254));
    image.fill(Qt::white);
    return image;
}

// The painter draws plain lines from the font's cached glyphs and leaves the
// rest to Qt's text layout; either way a line must land on the very pixels
// QPainter::drawText gives it, in every alignment.
TEST(ReportPainter, TextLandsWhereQtsLayoutPutsIt)
{
    struct Case
    {
        const char *what;
        QStringList lines;
        HAlign align = HAlign::Left;
        const char *family = "ＭＳ Ｐ明朝";
        bool bold = false;
        bool underline = false;
    };
    // Cases marked "(Qt's layout)" take the text-layout path, while the others use the cached
    // glyphs. The family defaults to ＭＳ Ｐ明朝, in regular weight without underline.
    const Case cases[] = {
        {"Latin and digits, left", {"Model-1 fi (ABC) 0.631"}},
        {"an amount, right", {"12,345,678"}, HAlign::Right},
        {"kanji and kana, centred", {"工具、器具及び備品　新品取得"}, HAlign::Center},
        {"proportional Gothic, bold", {"課税標準額 Ｗｉｄｅ"}, HAlign::Right, "ＭＳ Ｐゴシック", true},
        {"two lines", {"一行目", "second line"}, HAlign::Center},
        {"spaces at the ends (Qt's layout)", {" 前後に空白 "}, HAlign::Right},
        {"a surrogate pair (Qt's layout)", {QStringLiteral("𠮷野家")}},
        {"underlined (Qt's layout)", {"合計"}, HAlign::Left, "ＭＳ Ｐ明朝", false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ReportBox box;
        box.rect = QRectF(5, 5, 80, 16);
        box.lines = c.lines;
        box.text = c.lines.join(QLatin1Char('\n'));
        box.lineHeight = 5;
        box.align = c.align;
        box.font.family = QString::fromUtf8(c.family);
        box.font.size = 10;
        box.font.bold = c.bold;
        box.font.underline = c.underline;
        // The page holds just this box and no lines.
        ReportPage page{QSizeF(90, 30), {box}, {}};

        QImage painted = blank();
        {
            // The painter lives in its own scope so that it finishes before the images are
            // compared.
            QPainter painter(&painted);
            ReportPainter::paint(painter, page, DotsPerMm);
        }
        QImage expected = blank();
        {
            QPainter painter(&expected);
            painter.setFont(ReportFonts::qtFont(box.font));
            const int align = c.align == HAlign::Right    ? Qt::AlignRight
                              : c.align == HAlign::Center ? Qt::AlignHCenter
                                                          : Qt::AlignLeft;
            const QRectF inner = QRectF(box.rect.x() * DotsPerMm, box.rect.y() * DotsPerMm,
                                        box.rect.width() * DotsPerMm, box.rect.height() * DotsPerMm)
                                     .adjusted(CellPaddingXMm * DotsPerMm, CellPaddingYMm * DotsPerMm,
                                               -CellPaddingXMm * DotsPerMm, -CellPaddingYMm * DotsPerMm);
            const double lineHeight = box.lineHeight * DotsPerMm;
            // The block of lines is centred in the inset area. For two 5 mm lines in a 16 mm box,
            // the gap above them is half of the inner height less 10 mm.
            double top = inner.top() + (inner.height() - lineHeight * c.lines.size()) / 2;
            for (const QString &line : c.lines) {
                painter.drawText(QRectF(inner.left(), top, inner.width(), lineHeight),
                                 Qt::AlignVCenter | Qt::TextDontClip | align, line);
                top += lineHeight;
            }
        }
        // Guards against a pass where both images are simply blank and so equal.
        EXPECT_NE(painted, blank()) << "nothing was drawn";
        // QImage equality compares every pixel, so any shift of a glyph fails the case.
        EXPECT_EQ(painted, expected);
    }
}

} // namespace
} // namespace qpn::report
