#pragma once

#include <QWidget>

class QHeaderView;

namespace ui {

class GridItemModel;

// The footer row under a grid's data: sums and texts per column in bold on the tooltip
// background, aligned with the columns and scrolled with them. It stays visible while the rows
// scroll.
class GridFooter : public QWidget {
    Q_OBJECT

public:
    GridFooter(const GridItemModel& model, const QHeaderView& header, QWidget* parent);

    int rowHeight() const;
    // The logical column under an x position of the footer, -1 when none.
    int columnAt(int x) const;
    // The text the footer shows under a column.
    QString text(int column) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    QFont footerFont() const;

    const GridItemModel& m_model;
    const QHeaderView& m_header;
};

}  // namespace ui
