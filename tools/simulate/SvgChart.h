#pragma once

#include <QList>
#include <QPointF>
#include <QString>

namespace simulate {

// A line chart written as an SVG file: a few series of (x, y) points over shared axes, with a
// title, axis names, ticks and a legend. Drawn here so the report needs no plotting program.
class SvgChart {
public:
    SvgChart(QString title, QString xName, QString yName);

    void addSeries(const QString& name, const QList<QPointF>& points);
    QString svg() const;
    // Throws std::runtime_error when the file cannot be written.
    void write(const QString& path) const;

private:
    struct Series {
        QString name;
        QList<QPointF> points;
    };

    QString m_title;
    QString m_xName;
    QString m_yName;
    QList<Series> m_series;
};

}  // namespace simulate
