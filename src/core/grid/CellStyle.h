#pragma once

#include <QString>

#include <cstdint>

namespace core::grid {

// A colour of a grid cell. Besides plain RGB colours the windows use a few colours of the
// desktop's palette (the tooltip background of read-only columns, the light 3-D shade of
// lines changed after sending, the hot-light text), which only the view can resolve.
struct GridColor {
    enum class Kind { None, Rgb, InfoBackground, Light3D, HotLight };

    Kind kind = Kind::None;
    std::uint32_t rgb = 0;  // 0xRRGGBB for Kind::Rgb

    static constexpr GridColor none() { return {}; }
    static constexpr GridColor fromRgb(std::uint32_t value) { return {Kind::Rgb, value}; }
    static constexpr GridColor info() { return {Kind::InfoBackground, 0}; }
    static constexpr GridColor light3D() { return {Kind::Light3D, 0}; }
    static constexpr GridColor hotLight() { return {Kind::HotLight, 0}; }

    bool isSet() const { return kind != Kind::None; }
    bool operator==(const GridColor&) const = default;
};

// The colours the windows name.
namespace colors {
inline constexpr GridColor teal = GridColor::fromRgb(0x008080);
inline constexpr GridColor green = GridColor::fromRgb(0x008000);
inline constexpr GridColor red = GridColor::fromRgb(0xFF0000);
inline constexpr GridColor navy = GridColor::fromRgb(0x000080);
inline constexpr GridColor silver = GridColor::fromRgb(0xC0C0C0);
inline constexpr GridColor moneyGreen = GridColor::fromRgb(0xC0DCC0);
inline constexpr GridColor mediumGray = GridColor::fromRgb(0xA0A0A4);
inline constexpr GridColor gray = GridColor::fromRgb(0x808080);
}  // namespace colors

// How one cell is drawn: the window's colouring rules return it per row and column.
struct CellStyle {
    bool bold = false;
    GridColor foreground;
    GridColor background;
    QString icon;       // a picture the grid draws in the cell (the grid maps the name to an image)
    bool hideText = false;  // picture-only and colour-only columns

    bool operator==(const CellStyle&) const = default;
};

}  // namespace core::grid
