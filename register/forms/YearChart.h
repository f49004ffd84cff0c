#pragma once

#include <QChartView>

class QLineSeries;
class QValueAxis;

namespace qpn::engine
{
class Dataset;
}

namespace qpn
{

// A small chart beside the year grids: the shown asset's book value and
// subsidy balance at the end of each of its years. It only shows; it takes
// no focus.
class YearChart : public QChartView
{
    Q_OBJECT

public:
    explicit YearChart(QWidget *parent = nullptr);

    // Reads the rows of the year dataset as they stand (without moving its cursor).
    void showYears(const engine::Dataset &years);
    int pointCount() const;

private:
    QLineSeries *m_book = nullptr;
    QLineSeries *m_subsidy = nullptr;
    QValueAxis *m_years = nullptr;
    QValueAxis *m_amounts = nullptr;
};

} // namespace qpn
