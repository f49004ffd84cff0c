#pragma once

#include "platform/report/ReportTemplate.h"

#include <QFont>
#include <QHash>
#include <QImage>
#include <QStringList>

#include <memory>

namespace qpn::report {

// The one map from the designer's font names to the installed IPA fonts, and
// text measured with the font's own metrics in millimetres (at a printer's
// resolution, never a screen's).
class ReportFonts
{
public:
    ReportFonts();
    ~ReportFonts();
    ReportFonts(const ReportFonts &) = delete;
    ReportFonts &operator=(const ReportFonts &) = delete;

    static QString installedFamily(const QString &designFamily);
    static QFont qtFont(const ReportFont &font);

    double textWidth(const ReportFont &font, const QString &text);
    double lineHeight(const ReportFont &font);
    // The text broken into lines that fit the width (at line breaks, then
    // between characters, keeping a Latin word whole where it fits).
    QStringList wrap(const ReportFont &font, const QString &text, double width, bool wordWrap);

private:
    struct Measured;
    Measured &measured(const ReportFont &font);

    QImage m_device; // gives the metrics a printer's resolution
    QHash<QString, std::shared_ptr<Measured>> m_cache;
    // The font asked for last: a report measures cell after cell in the same
    // font, and building the cache key for each was a tenth of a long layout.
    ReportFont m_lastFont;
    Measured *m_last = nullptr;
};

} // namespace qpn::report
