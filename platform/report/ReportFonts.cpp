/*
 * Maps designer font names to installed families and measures text in millimetres, using metrics
 * taken from a 1×1 image set to 1200 dpi so widths follow a printer's resolution rather than the
 * screen's. Measured data are cached per family, size and boldness, and the most recent entry is
 * kept as a fast path. Per-character advances are cached inside each entry. wrap is built on
 * textWidth and splits text at line breaks first, then character by character.
 */
#include "platform/report/ReportFonts.h"

#include <QFontMetricsF>

namespace qpn::report {

namespace {

constexpr int MeasureDpi = 1200;
// One dot at 1200 dpi is 25.4 / 1200 ≈ 0.02117 mm. Every measurement in dots is multiplied by
// this.
constexpr double MmPerDot = 25.4 / MeasureDpi;

} // namespace

struct ReportFonts::Measured
{
    // height is read once here. It relies on metrics being declared first, since members
    // initialise in declaration order.
    explicit Measured(const QFont &font, QPaintDevice *device) : metrics(font, device), height(metrics.height()) {}
    QFontMetricsF metrics;
    double height; // dots
    // Filled lazily by textWidth, one UTF-16 unit at a time, so a text's width is the plain sum of
    // its characters' advances.
    QHash<QChar, double> advance; // mm
};

ReportFonts::ReportFonts() : m_device(1, 1, QImage::Format_ARGB32)
{
    // 1200 / 0.0254 = 47244.09 rounds to 47244 dots per metre, which the font metrics read back as
    // about 1200 dpi.
    const int dotsPerMeter = qRound(MeasureDpi / 0.0254);
    m_device.setDotsPerMeterX(dotsPerMeter);
    m_device.setDotsPerMeterY(dotsPerMeter);
}

ReportFonts::~ReportFonts() = default;

QString ReportFonts::installedFamily(const QString &designFamily)
{
    static const QHash<QString, QString> map{
        {QStringLiteral("ＭＳ 明朝"), QStringLiteral("IPAMincho")},
        {QStringLiteral("ＭＳ Ｐ明朝"), QStringLiteral("IPAPMincho")},
        {QStringLiteral("ＭＳ ゴシック"), QStringLiteral("IPAGothic")},
        {QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic")},
        {QStringLiteral("Arial"), QStringLiteral("Liberation Sans")}, // metric-compatible
    };
    // A name missing from the table passes through unchanged as the family to ask for.
    return map.value(designFamily, designFamily);
}

QFont ReportFonts::qtFont(const ReportFont &font)
{
    QFont qt(installedFamily(font.family));
    qt.setPointSizeF(font.size);
    qt.setBold(font.bold);
    qt.setUnderline(font.underline);
    // With hinting and kerning off, a character's advance does not depend on its neighbours, so
    // textWidth's per-character sums match what the painter draws.
    qt.setHintingPreference(QFont::PreferNoHinting);
    qt.setKerning(false);
    return qt;
}

ReportFonts::Measured &ReportFonts::measured(const ReportFont &font)
{
    // Underline is compared neither here nor in the cache key, so underlined and plain text share
    // one entry.
    if (m_last && font.size == m_lastFont.size && font.bold == m_lastFont.bold && font.family == m_lastFont.family)
        return *m_last;
    // For example, Arial at 10.5 pt bold gives the key "Arial/10.5b", and the same font not bold
    // gives "Arial/10.5".
    const QString key = font.family + QLatin1Char('/') + QString::number(font.size) + QString(font.bold ? QStringLiteral("b") : QString());
    auto found = m_cache.find(key);
    if (found == m_cache.end())
        found = m_cache.insert(key, std::make_shared<Measured>(qtFont(font), &m_device));
    m_lastFont = font;
    m_last = found->get();
    return **found;
}

double ReportFonts::textWidth(const ReportFont &font, const QString &text)
{
    Measured &m = measured(font);
    double width = 0;
    for (const QChar c : text) {
        auto found = m.advance.find(c);
        if (found == m.advance.end())
            found = m.advance.insert(c, m.metrics.horizontalAdvance(c) * MmPerDot);
        width += *found;
    }
    return width;
}

double ReportFonts::lineHeight(const ReportFont &font)
{
    return measured(font).height * MmPerDot;
}

QStringList ReportFonts::wrap(const ReportFont &font, const QString &text, double width, bool wordWrap)
{
    QStringList lines;
    // Stripping \r makes CRLF text split like LF. Every paragraph starts a new line even without
    // wordWrap, and an empty paragraph yields an empty line.
    const QStringList paragraphs = QString(text).remove(QLatin1Char('\r')).split(QLatin1Char('\n'));
    for (const QString &paragraph : paragraphs) {
        if (!wordWrap || textWidth(font, paragraph) <= width) {
            lines << paragraph;
            continue;
        }
        QString line;
        double lineWidth = 0;
        for (qsizetype i = 0; i < paragraph.size(); ++i) {
            const QChar c = paragraph.at(i);
            const double advance = textWidth(font, QString(c));
            // A character that would overflow a non-empty line ends that line. A single character
            // wider than the width still gets a line of its own.
            if (!line.isEmpty() && lineWidth + advance > width) {
                // Keep a Latin word whole when the line has a space to break at.
                const qsizetype space = c.isSpace() ? -1 : line.lastIndexOf(QLatin1Char(' '));
                // Breaks at the last space only when both the incoming character and the line's
                // last one are ASCII. For example, with "total amou" full when "n" arrives,
                // "total" is emitted and "amou" carries over to become "amoun".
                if (space > 0 && c.unicode() < 0x80 && line.back().unicode() < 0x80) {
                    lines << line.left(space);
                    line = line.mid(space + 1);
                } else {
                    lines << line;
                    line.clear();
                }
                // Recomputed because the carried-over part of a word has a width of its own.
                lineWidth = textWidth(font, line);
                // A space that caused the break is dropped instead of opening the next line.
                if (c.isSpace())
                    continue;
            }
            line += c;
            lineWidth += advance;
        }
        lines << line;
    }
    return lines;
}

} // namespace qpn::report
