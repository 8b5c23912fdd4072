#pragma once

#include "core/grid/DatasetModel.h"

#include <QBrush>
#include <QHash>
#include <QIcon>

namespace ui {

// The grid's model as views use it: the logic model plus the roles that need the desktop's
// fonts, colours and pictures (bold, text and background colours, cell pictures), resolved
// from the cell style the window's rules give.
class GridItemModel : public core::grid::DatasetModel {
    Q_OBJECT

public:
    using DatasetModel::DatasetModel;

    // The picture drawn for a style's icon name.
    void setIcon(const QString& name, const QIcon& icon) { m_icons.insert(name, icon); }

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // A grid colour on the desktop's palette; an invalid colour for GridColor::none().
    static QColor resolve(const core::grid::GridColor& color);

private:
    QHash<QString, QIcon> m_icons;
};

}  // namespace ui
