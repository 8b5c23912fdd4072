/*
 * Draws a horizontal header in two rows when any visible column has a group title from
 * GroupTitleRole. paintSection draws each grouped column's slice of the group band above its
 * caption, while ungrouped columns use the full height for the caption. sizeHint doubles the
 * height when groups exist and caches the result under a key built from every text it depends on.
 * mousePressEvent records whether a press fell in the band, and the sectionClicked handler then
 * withholds titleClicked.
 */
#include "ui/widgets/GroupHeader.h"

#include "core/grid/DatasetModel.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionHeader>

namespace ui {

using core::grid::DatasetModel;
using core::grid::SortMark;

GroupHeader::GroupHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsClickable(true);
    setSectionsMovable(true);
    setHighlightSections(false);
    setDefaultAlignment(Qt::AlignCenter);
    // m_pressInBand was set by the press that started this click, so a click on a group band emits
    // nothing.
    connect(this, &QHeaderView::sectionClicked, this, [this](int logical) {
        if (!m_pressInBand)
            emit titleClicked(logical);
    });
}

QString GroupHeader::groupOf(int logicalIndex) const
{
    // Without a model every column counts as ungrouped.
    return model() ? model()->headerData(logicalIndex, Qt::Horizontal, DatasetModel::GroupTitleRole).toString()
                   : QString();
}

bool GroupHeader::hasGroups() const
{
    // Only visible columns count, so hiding every grouped column drops the band and halves the
    // header.
    for (int i = 0; i < count(); ++i) {
        if (!isSectionHidden(i) && !groupOf(i).isEmpty())
            return true;
    }
    return false;
}

QSize GroupHeader::sizeHint() const
{
    // The cache key joins the font, the sort indicator, and for each section a hidden or shown
    // marker, its group and its caption, with separator characters between them. Any change to
    // these, such as a new sort column, gives a new key and forces a new measurement.
    QString texts = font().toString() + QString::number(sortIndicatorSection()) + QString::number(sortIndicatorOrder());
    if (model()) {
        for (int section = 0; section < count(); ++section) {
            texts += QChar(isSectionHidden(section) ? u'\x1e' : u'\x1f');
            texts += groupOf(section) + u'\x1d' + model()->headerData(section, orientation(), Qt::DisplayRole).toString();
        }
    }
    // m_measuredSize starts invalid, so the first call always measures.
    if (texts == m_measuredTexts && m_measuredSize.isValid())
        return m_measuredSize;
    QSize size = QHeaderView::sizeHint();
    // For example, a 24 px base hint becomes 48 px, and bandHeight is then half of it, 24 px.
    if (hasGroups())
        size.setHeight(size.height() * 2);
    m_measuredTexts = texts;
    m_measuredSize = size;
    return size;
}

QRect GroupHeader::groupRect(int section, const QRect& sectionRect) const
{
    const QString group = groupOf(section);
    // Walks outward over visual neighbours while they are visible and share the group. For visual
    // columns 2, 3 and 4 in group "A", starting from 3 gives first 2 and last 4. A hidden column
    // or a different group stops the walk, so it splits the band.
    int first = visualIndex(section);
    int last = first;
    auto sameGroup = [&](int visual) {
        const int logical = logicalIndex(visual);
        return logical >= 0 && !isSectionHidden(logical) && groupOf(logical) == group;
    };
    while (first > 0 && sameGroup(first - 1))
        --first;
    while (last + 1 < count() && sameGroup(last + 1))
        ++last;
    // Viewport positions make the band scroll with the columns. The band takes the top half of the
    // section's height.
    const int left = sectionViewportPosition(logicalIndex(first));
    const int right = sectionViewportPosition(logicalIndex(last)) + sectionSize(logicalIndex(last));
    return QRect(left, sectionRect.top(), right - left, sectionRect.height() / 2);
}

void GroupHeader::paintCell(QPainter* painter, const QRect& rect, const QString& text, int logicalIndex,
                            bool sortable) const
{
    QStyleOptionHeader option;
    initStyleOption(&option);
    option.rect = rect;
    option.section = logicalIndex;
    // Text that does not fit the cell width minus 4 px is cut with an ellipsis on the right.
    option.text = painter->fontMetrics().elidedText(text, Qt::ElideRight, rect.width() - 4);
    option.textAlignment = Qt::AlignCenter;
    option.position = QStyleOptionHeader::Middle;
    option.state |= QStyle::State_Raised;
    if (!isEnabled())
        option.state &= ~QStyle::State_Enabled;
    if (sortable && model()) {
        // The sort arrow comes from the model's SortMarkRole, not from the header's own sort
        // indicator.
        const auto mark = static_cast<SortMark>(
            model()->headerData(logicalIndex, Qt::Horizontal, DatasetModel::SortMarkRole).toInt());
        // The style draws "sort down" as an arrow pointing up, the usual ascending mark.
        option.sortIndicator = mark == SortMark::Ascending    ? QStyleOptionHeader::SortDown
                               : mark == SortMark::Descending ? QStyleOptionHeader::SortUp
                                                              : QStyleOptionHeader::None;
    }
    style()->drawControl(QStyle::CE_Header, &option, painter, this);
}

void GroupHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    if (!rect.isValid() || !model())
        return;
    const QString caption = model()->headerData(logicalIndex, Qt::Horizontal, Qt::DisplayRole).toString();
    const QString group = groupOf(logicalIndex);
    if (group.isEmpty()) {
        paintCell(painter, rect, caption, logicalIndex, true);
        return;
    }
    const QRect band = groupRect(logicalIndex, rect);
    painter->save();
    // Each section draws the whole band, clipped to its own width, so neighbouring slices join
    // into one cell with one centred title. save and restore remove the clip before the caption is
    // drawn.
    painter->setClipRect(QRect(rect.left(), rect.top(), rect.width(), band.height()));
    // sortable is false, so the band never shows a sort arrow.
    paintCell(painter, band, group, logicalIndex, false);
    painter->restore();
    paintCell(painter, QRect(rect.left(), rect.top() + band.height(), rect.width(), rect.height() - band.height()),
              caption, logicalIndex, true);
}

void GroupHeader::mousePressEvent(QMouseEvent* event)
{
    const int logical = logicalIndexAt(event->position().toPoint());
    // Only grouped columns have a band. On an ungrouped column a press at any height counts as a
    // caption press.
    m_pressInBand = logical >= 0 && !groupOf(logical).isEmpty() && event->position().y() < bandHeight();
    // The base class still handles every press, so moving and clicking sections keep working; only
    // titleClicked depends on the flag.
    QHeaderView::mousePressEvent(event);
}

}  // namespace ui
