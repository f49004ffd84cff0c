/*
 * Plots two lines against shared year and amount axes: the book value and the subsidy balance at
 * the end of each year row of a year dataset. The constructor builds the chart once and attaches
 * both series to both axes. showYears then replaces all points in one step and rescales both axes
 * from the new points, so it can be called again whenever the year rows change.
 */
#include "register/forms/YearChart.h"

#include "engine/Dataset.h"
#include "engine/Field.h"
#include "lib/Currency.h"

#include <QChart>
#include <QLineSeries>
#include <QValueAxis>

#include <algorithm>

namespace qpn
{

YearChart::YearChart(QWidget *parent)
    : QChartView(parent), m_book(new QLineSeries), m_subsidy(new QLineSeries),
      m_years(new QValueAxis), m_amounts(new QValueAxis)
{
    setFocusPolicy(Qt::NoFocus);
    setRenderHint(QPainter::Antialiasing);
    m_book->setName(QStringLiteral("期末簿価"));
    m_subsidy->setName(QStringLiteral("国補期末残高"));
    auto *chart = new QChart; // owned by the view
    chart->addSeries(m_book);
    chart->addSeries(m_subsidy);
    m_years->setLabelFormat(QStringLiteral("%.0f"));
    m_amounts->setLabelFormat(QStringLiteral("%.0f"));
    QFont small = font();
    small.setPointSizeF(small.pointSizeF() * 0.8);
    m_years->setLabelsFont(small);
    m_amounts->setLabelsFont(small);
    chart->addAxis(m_years, Qt::AlignBottom);
    chart->addAxis(m_amounts, Qt::AlignLeft);
    // Each series is attached to both axes only after the axes have been added to the chart;
    // attaching earlier would leave the points unscaled against them.
    for (QLineSeries *series : {m_book, m_subsidy}) {
        series->attachAxis(m_years);
        series->attachAxis(m_amounts);
    }
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->setMargins(QMargins(2, 2, 2, 2));
    setChart(chart);
}

int YearChart::pointCount() const
{
    return static_cast<int>(m_book->count());
}

void YearChart::showYears(const engine::Dataset &years)
{
    QList<QPointF> book;
    QList<QPointF> subsidy;
    if (years.active()) {
        const engine::Field *year = years.findField(QStringLiteral("Nendo"));
        const engine::Field *closing = years.findField(QStringLiteral("期末残高"));
        const engine::Field *subsidyClosing = years.findField(QStringLiteral("国補期末残高"));
        const auto yen = [](const QVariant &v) {
            // An invalid (null) amount plots as 0.
            return v.isValid() ? static_cast<double>(v.value<Currency>().toLongDouble()) : 0.0;
        };
        // If any of the three columns is missing, no points are added and both series end up empty
        // rather than failing.
        for (int row = 0; year && closing && subsidyClosing && row < years.recordCount(); ++row) {
            const double nendo = years.valueAt(row, year->index()).toDouble();
            book << QPointF(nendo, yen(years.valueAt(row, closing->index())));
            subsidy << QPointF(nendo, yen(years.valueAt(row, subsidyClosing->index())));
        }
    }
    m_book->replace(book);
    m_subsidy->replace(subsidy);
    // top starts at 1 so an empty or all-zero dataset still gets a nonzero amount range. The axis
    // runs 5% above the highest point: a top of 2,000,000 gives a range of 0 to 2,100,000.
    double top = 1;
    for (const QPointF &p : book + subsidy)
        top = std::max(top, p.y());
    // The year range comes from the first and last book points, so the rows are expected in
    // ascending year order. A single year 2020 gives 2020 to 2021, because last is at least first
    // + 1, and no rows gives 0 to 1.
    const double first = book.isEmpty() ? 0 : book.first().x();
    const double last = book.isEmpty() ? 1 : std::max(book.last().x(), first + 1);
    m_years->setRange(first, last);
    // One tick per year, clamped to 2–4: 2018 to 2020 gives 3 ticks, and ten years gives 4.
    m_years->setTickCount(std::clamp(static_cast<int>(last - first) + 1, 2, 4));
    m_amounts->setRange(0, top * 1.05);
}

} // namespace qpn
