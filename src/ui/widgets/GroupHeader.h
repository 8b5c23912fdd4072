#pragma once

#include <QHeaderView>
#include <QSize>
#include <QString>

namespace ui {

// The column titles of a grid in two levels: a group title spans neighbouring columns that name
// the same group, their own captions stand below it; columns without a group use both levels.
// Titles show the sort mark the model reports. Clicks on a group title do not count as title
// clicks.
class GroupHeader : public QHeaderView {
    Q_OBJECT

public:
    explicit GroupHeader(QWidget* parent = nullptr);

    bool hasGroups() const;
    // The group band's height when groups are shown (half the header).
    int bandHeight() const { return hasGroups() ? height() / 2 : 0; }

signals:
    // A click on a column's caption (not on a group title), after QHeaderView's own handling.
    void titleClicked(int logicalIndex);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    QSize sizeHint() const override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QString groupOf(int logicalIndex) const;
    QRect groupRect(int section, const QRect& sectionRect) const;
    void paintCell(QPainter* painter, const QRect& rect, const QString& text, int logicalIndex, bool sortable) const;

    bool m_pressInBand = false;
    // The size hint of the header texts it was measured for: Qt measures every section's text
    // again on each reset of the model, and a grid's model is reset on every reload.
    mutable QString m_measuredTexts;
    mutable QSize m_measuredSize;
};

}  // namespace ui
