/*
 * Draws a bold summary row under the grid, with cells lined up with the header's sections. It
 * takes texts, tooltips and horizontal alignment from the model's footer cells. It repaints on the
 * model's footerChanged signal and whenever a header section is resized or moved or the header
 * geometry changes. Model and header are held by reference, so both must outlive the footer. A
 * tooltip shows the cell's own tip, or else its full text when that text does not fit.
 */
#include "ui/widgets/GridFooter.h"

#include "ui/widgets/GridItemModel.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

namespace ui {
namespace {

constexpr int kTextMargin = 3;

}  // namespace

GridFooter::GridFooter(const GridItemModel& model, const QHeaderView& header, QWidget* parent)
    : QWidget(parent), m_model(model), m_header(header)
{
    setAutoFillBackground(false);
    connect(&model, &core::grid::DatasetModel::footerChanged, this, qOverload<>(&QWidget::update));
    connect(&header, &QHeaderView::sectionResized, this, qOverload<>(&QWidget::update));
    connect(&header, &QHeaderView::sectionMoved, this, qOverload<>(&QWidget::update));
    connect(&header, &QHeaderView::geometriesChanged, this, qOverload<>(&QWidget::update));
}

QFont GridFooter::footerFont() const
{
    QFont font = this->font();
    font.setBold(true);
    return font;
}

int GridFooter::rowHeight() const
{
    // The height is one line of the bold font plus a margin above and below, so a 16-pixel line
    // gives 22.
    return QFontMetrics(footerFont()).height() + 2 * kTextMargin;
}

int GridFooter::columnAt(int x) const
{
    return m_header.logicalIndexAt(x);
}

QString GridFooter::text(int column) const
{
    return m_model.footer().cell(column).text;
}

void GridFooter::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QColor background = palette().color(QPalette::ToolTipBase);
    const QColor foreground = palette().color(QPalette::ToolTipText);
    const QColor lines = palette().color(QPalette::Mid);
    painter.fillRect(rect(), background);
    painter.setFont(footerFont());
    // Walks visual positions so the cells follow the user's column order, mapping each one to its
    // logical column for size, text and alignment.
    for (int visual = 0; visual < m_header.count(); ++visual) {
        const int logical = m_header.logicalIndex(visual);
        if (m_header.isSectionHidden(logical))
            continue;
        const QRect cell(m_header.sectionViewportPosition(logical), 0, m_header.sectionSize(logical), height());
        // Cells scrolled fully out of the viewport are skipped.
        if (cell.right() < 0 || cell.left() > width())
            continue;
        painter.setPen(lines);
        // The separator is drawn even for empty cells, so the column lines continue through the
        // footer.
        painter.drawLine(cell.topRight(), cell.bottomRight());
        const QString text = this->text(logical);
        if (text.isEmpty())
            continue;
        const QRect area = cell.adjusted(kTextMargin, 0, -kTextMargin, 0);
        // Only the horizontal alignment comes from the column; the text is always centred
        // vertically.
        const Qt::Alignment alignment = (m_model.cellAlignment(logical) & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter;
        painter.setPen(foreground);
        painter.drawText(area, int(alignment), painter.fontMetrics().elidedText(text, Qt::ElideRight, area.width()));
    }
    painter.setPen(lines);
    painter.drawLine(rect().topLeft(), rect().topRight());
}

bool GridFooter::event(QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    auto* help = static_cast<QHelpEvent*>(event);
    const int column = columnAt(help->pos().x());
    QString tip;
    if (column >= 0) {
        const core::grid::FooterCell& cell = m_model.footer().cell(column);
        tip = cell.toolTip;
        const int room = m_header.sectionSize(column) - 2 * kTextMargin;
        // The room measured here matches the width of the painted text area, so the full text
        // appears as a tooltip exactly when painting would elide it.
        if (tip.isEmpty() && QFontMetrics(footerFont()).horizontalAdvance(cell.text) > room)
            tip = cell.text;
    }
    if (tip.isEmpty()) {
        QToolTip::hideText();
        // With no tip, any tooltip already showing is hidden and the event is ignored, but the
        // method still returns true.
        event->ignore();
    } else {
        QToolTip::showText(help->globalPos(), tip, this);
    }
    return true;
}

}  // namespace ui
