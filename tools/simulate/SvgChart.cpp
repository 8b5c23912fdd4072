/*
 * Builds a fixed-size SVG line chart as one string and can save it to a file. svg first scans all
 * series for the x range and the largest y, then rounds the top of the y scale up to a round step.
 * It then maps data to pixels inside the margins and writes the grid lines with their y labels,
 * the x tick labels, both axes and the axis names. Last, each series adds a polyline, its dots and
 * a legend entry in the right margin. write renders this string and stores it.
 */
#include "SvgChart.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace simulate {

namespace {

// The plot area is the canvas less the margins, 760-70-170 = 520 wide and 340-40-50 = 250 high;
// the wide right margin holds the legend.
constexpr double kWidth = 760;
constexpr double kHeight = 340;
constexpr double kLeft = 70;
constexpr double kRight = 170;
constexpr double kTop = 40;
constexpr double kBottom = 50;
// Series take colours by index modulo the number of entries, so a ninth series reuses the first
// colour.
const char* const kColours[] = {"#1f77b4", "#ff7f0e", "#2ca02c", "#d62728", "#9467bd", "#8c564b", "#e377c2", "#7f7f7f"};

QString escaped(const QString& text)
{
    // Escaping keeps a title or name containing < or & from breaking the markup.
    return text.toHtmlEscaped();
}

// A round step that divides `range` into about five parts.
double niceStep(double range)
{
    // A range of zero or less gets step 1, which also keeps log10 away from zero.
    if (range <= 0)
        return 1;
    const double rough = range / 5;
    // power is the largest power of ten not above rough; range 730 gives rough 146 and power 100,
    // so factor 2 yields step 200.
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    for (const double factor : {1.0, 2.0, 5.0, 10.0})
        if (rough <= factor * power)
            return factor * power;
    return 10 * power;
}

QString number(double value)
{
    // 2500000 prints as "2.5M" and 15000 as "15k"; values below 10000 print as they are, with up
    // to four significant digits.
    if (std::fabs(value) >= 1e9)
        return QString::number(value / 1e9, 'g', 3) + QStringLiteral("G");
    if (std::fabs(value) >= 1e6)
        return QString::number(value / 1e6, 'g', 3) + QStringLiteral("M");
    if (std::fabs(value) >= 1e4)
        return QString::number(value / 1e3, 'g', 3) + QStringLiteral("k");
    return QString::number(value, 'g', 4);
}

}  // namespace

SvgChart::SvgChart(QString title, QString xName, QString yName)
    : m_title(std::move(title)), m_xName(std::move(xName)), m_yName(std::move(yName))
{
}

void SvgChart::addSeries(const QString& name, const QList<QPointF>& points)
{
    m_series << Series{name, points};
}

QString SvgChart::svg() const
{
    // These bounds stand when there are no points: x from 0 to 1 and y up to 1.
    double xMin = 0, xMax = 1, yMax = 1;
    bool any = false;
    for (const Series& series : m_series)
        for (const QPointF& point : series.points) {
            // The first point seeds the bounds instead of the defaults; yMax never drops below
            // zero because the y scale starts at zero.
            xMin = any ? std::min(xMin, point.x()) : point.x();
            xMax = any ? std::max(xMax, point.x()) : point.x();
            yMax = any ? std::max(yMax, point.y()) : std::max(point.y(), 0.0);
            any = true;
        }
    // When every x is the same, the range is widened to 1 so that x does not divide by zero.
    if (xMax <= xMin)
        xMax = xMin + 1;
    const double yStep = niceStep(yMax);
    // Rounds the top up to a whole number of steps, so 730 with step 200 becomes 800; all-zero
    // data still gets a height of one step.
    yMax = std::max(yStep, std::ceil(yMax / yStep) * yStep);
    const double plotWidth = kWidth - kLeft - kRight;
    const double plotHeight = kHeight - kTop - kBottom;
    // x sends xMin to the left edge and xMax to the right; y flips the axis so that 0 is at the
    // bottom of the plot and yMax at the top.
    const auto x = [&](double value) { return kLeft + (value - xMin) / (xMax - xMin) * plotWidth; };
    const auto y = [&](double value) { return kTop + plotHeight - value / yMax * plotHeight; };

    QString out;
    out += QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%2\" font-family=\"sans-serif\" "
                          "font-size=\"11\">\n")
               .arg(kWidth)
               .arg(kHeight);
    out += QStringLiteral("<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n");
    out += QStringLiteral("<text x=\"%1\" y=\"20\" font-size=\"14\" font-weight=\"bold\">%2</text>\n").arg(kLeft).arg(escaped(m_title));
    // Half a step of slack keeps rounding in the repeated additions from dropping the top tick.
    for (double tick = 0; tick <= yMax + yStep / 2; tick += yStep) {
        out += QStringLiteral("<line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%2\" stroke=\"#ddd\"/>\n")
                   .arg(kLeft).arg(y(tick)).arg(kLeft + plotWidth);
        out += QStringLiteral("<text x=\"%1\" y=\"%2\" text-anchor=\"end\">%3</text>\n").arg(kLeft - 5).arg(y(tick) + 4).arg(number(tick));
    }
    // The x step is at least 1, so ticks fall on whole numbers.
    const double xStep = std::max(1.0, niceStep(xMax - xMin));
    // Ticks start at the first multiple of the step not below xMin; xMin 3 with step 5 gives 5, 10
    // and so on.
    for (double tick = std::ceil(xMin / xStep) * xStep; tick <= xMax + 1e-9; tick += xStep)
        out += QStringLiteral("<text x=\"%1\" y=\"%2\" text-anchor=\"middle\">%3</text>\n")
                   .arg(x(tick)).arg(kTop + plotHeight + 15).arg(number(tick));
    out += QStringLiteral("<line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%2\" stroke=\"black\"/>\n")
               .arg(kLeft).arg(kTop + plotHeight).arg(kLeft + plotWidth);
    out += QStringLiteral("<line x1=\"%1\" y1=\"%2\" x2=\"%1\" y2=\"%3\" stroke=\"black\"/>\n").arg(kLeft).arg(kTop).arg(kTop + plotHeight);
    out += QStringLiteral("<text x=\"%1\" y=\"%2\" text-anchor=\"middle\">%3</text>\n")
               .arg(kLeft + plotWidth / 2).arg(kHeight - 12).arg(escaped(m_xName));
    out += QStringLiteral("<text x=\"15\" y=\"%1\" text-anchor=\"middle\" transform=\"rotate(-90 15 %1)\">%2</text>\n")
               .arg(kTop + plotHeight / 2).arg(escaped(m_yName));
    // The axes are still drawn when there is no data, with this note in the middle of the empty
    // plot.
    if (!any)
        out += QStringLiteral("<text x=\"%1\" y=\"%2\" text-anchor=\"middle\" fill=\"#888\">no data</text>\n")
                   .arg(kLeft + plotWidth / 2).arg(kTop + plotHeight / 2);
    for (qsizetype i = 0; i < m_series.size(); ++i) {
        const Series& series = m_series.at(i);
        const QString colour = QString::fromLatin1(kColours[i % std::size(kColours)]);
        QStringList points;
        for (const QPointF& point : series.points)
            points << QStringLiteral("%1,%2").arg(x(point.x()), 0, 'f', 1).arg(y(point.y()), 0, 'f', 1);
        // A polyline needs two points, so a single point is drawn only as its dot.
        if (points.size() > 1)
            out += QStringLiteral("<polyline fill=\"none\" stroke=\"%1\" stroke-width=\"1.5\" points=\"%2\"/>\n").arg(colour, points.join(u' '));
        for (const QPointF& point : series.points)
            out += QStringLiteral("<circle cx=\"%1\" cy=\"%2\" r=\"2.5\" fill=\"%3\"/>\n")
                       .arg(x(point.x()), 0, 'f', 1).arg(y(point.y()), 0, 'f', 1).arg(colour);
        // Legend entries stack 16 pixels apart, starting 10 pixels below the top margin.
        const double legendY = kTop + 10 + double(i) * 16;
        out += QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"12\" height=\"3\" fill=\"%3\"/>\n")
                   .arg(kWidth - kRight + 15).arg(legendY - 4).arg(colour);
        out += QStringLiteral("<text x=\"%1\" y=\"%2\">%3</text>\n").arg(kWidth - kRight + 32).arg(legendY).arg(escaped(series.name));
    }
    out += QStringLiteral("</svg>\n");
    return out;
}

void SvgChart::write(const QString& path) const
{
    QFile file(path);
    // A failure to open the file or a write error throws; the file is truncated first, so old
    // content is not kept.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(svg().toUtf8()) < 0)
        throw std::runtime_error(("cannot write " + path).toStdString());
}

}  // namespace simulate
