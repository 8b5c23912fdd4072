/*
 * Turns the cell styles that DatasetModel computes into Qt's font, text colour, background and
 * picture roles, and passes every other role to DatasetModel::data. Palette-based colour kinds are
 * looked up in the application palette on each call, so they follow the current desktop palette.
 */
#include "ui/widgets/GridItemModel.h"

#include <QFont>
#include <QGuiApplication>
#include <QPalette>

namespace ui {

QColor GridItemModel::resolve(const core::grid::GridColor& color)
{
    using Kind = core::grid::GridColor::Kind;
    switch (color.kind) {
    case Kind::None:
        return {};
    case Kind::Rgb:
        return QColor::fromRgb(color.rgb);
    case Kind::InfoBackground:
        return QGuiApplication::palette().color(QPalette::ToolTipBase);
    case Kind::Light3D:
        return QGuiApplication::palette().color(QPalette::Midlight);
    case Kind::HotLight:
        return QGuiApplication::palette().color(QPalette::Link);
    }
    // Reached only for a kind value outside the listed enumerators.
    return {};
}

QVariant GridItemModel::data(const QModelIndex& index, int role) const
{
    switch (role) {
    case Qt::FontRole: {
        // Non-bold cells return no font, so the view keeps its own font.
        if (!index.isValid() || !cellStyle(index.row(), index.column()).bold)
            return {};
        QFont font;
        font.setBold(true);
        return font;
    }
    case Qt::ForegroundRole:
    case Qt::BackgroundRole: {
        if (!index.isValid())
            return {};
        const core::grid::CellStyle style = cellStyle(index.row(), index.column());
        const QColor color = resolve(role == Qt::ForegroundRole ? style.foreground : style.background);
        // A None colour resolves to an invalid QColor, and the empty variant leaves the view's
        // default colour in place.
        return color.isValid() ? QVariant(QBrush(color)) : QVariant();
    }
    case Qt::DecorationRole: {
        // With no pictures registered, the cell style is not looked up at all.
        if (!index.isValid() || m_icons.isEmpty())
            return {};
        const QString name = cellStyle(index.row(), index.column()).icon;
        // An icon name with no registered picture gives QHash's default, a null QIcon.
        return name.isEmpty() ? QVariant() : QVariant(m_icons.value(name));
    }
    default:
        return DatasetModel::data(index, role);
    }
}

}  // namespace ui
