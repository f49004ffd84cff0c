#pragma once

#include "platform/report/ReportTemplate.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QStringList>

#include <vector>

namespace qpn::report {

// A laid-out cell: where it is on its page (mm), its ground, frame and text
// broken into the lines every painter draws as they stand.
struct ReportBox
{
    QRectF rect;
    QString text;
    QStringList lines;
    double lineHeight = 0; // mm
    ReportFont font;
    HAlign align = HAlign::Left;
    VAlign valign = VAlign::Center;
    int frame = FrameNone;
    double frameWidth = HairlineMm;
    QColor fill;
    // A number keeps its value and display format for the workbook.
    bool isNumber = false;
    double number = 0;
    QString numberFormat;
};

struct ReportLine
{
    QPointF from, to; // mm
    double width = HairlineMm;
};

struct ReportPage
{
    QSizeF size; // mm
    std::vector<ReportBox> boxes;
    std::vector<ReportLine> lines;
};

// A report laid out once. Preview, printer, PDF, pictures and workbook paint
// these pages and never change them.
class ReportDocument
{
public:
    ReportDocument() = default;
    ReportDocument(QString title, ReportPageSetup setup, std::vector<ReportPage> pages)
        : m_title(std::move(title)), m_setup(setup), m_pages(std::move(pages))
    {
    }

    const QString &title() const { return m_title; }
    const ReportPageSetup &pageSetup() const { return m_setup; }
    int pageCount() const { return static_cast<int>(m_pages.size()); }
    const ReportPage &page(int index) const { return m_pages.at(static_cast<size_t>(index)); }
    const std::vector<ReportPage> &pages() const { return m_pages; }

    // Pages (0-based) holding a box whose text contains the words.
    std::vector<int> findText(const QString &words) const;
    // Every box as "page x y w h |text|" lines, for tests and golden files.
    QString dump() const;

private:
    QString m_title;
    ReportPageSetup m_setup;
    std::vector<ReportPage> m_pages;
};

} // namespace qpn::report
