#pragma once

#include "core/grid/LookupList.h"

#include <QString>
#include <Qt>

#include <memory>
#include <optional>

namespace core::grid {

// What the footer row shows under a column.
struct FooterSpec {
    enum class Kind { None, Sum, Text };

    Kind kind = Kind::None;
    QString text;     // Kind::Text
    QString format;   // number pattern of a sum; the column's own pattern when empty
    QString toolTip;  // shown when the mouse rests on the footer cell

    static FooterSpec sum(QString format = {}) { return {Kind::Sum, {}, std::move(format), {}}; }
    static FooterSpec label(QString text) { return {Kind::Text, std::move(text), {}, {}}; }
};

// One column of a grid. `field` names the dataset column it shows; a name the dataset does not
// have makes a calculated column whose values come from the window's rules (GridRules::value).
struct GridColumn {
    QString field;
    // The title; "Group|Caption" puts a group title over this and the neighbouring columns that
    // name the same group.
    QString title;
    int width = -1;           // pixels; -1 takes the grid's default for the field
    int narrowDefaultTo = 0;  // when the default width is used and exceeds this (> 0), narrow it
    QString displayFormat;    // number pattern ("#.##", ",#0.00"); empty shows the plain value
    FooterSpec footer;
    bool readOnly = true;
    bool titleButton = true;  // a title click sorts by this column
    QString sortField;        // the field a title click sorts by, when not `field` (keyed columns)
    bool ellipsis = false;    // a small button in every cell of the column
    bool toolTips = true;     // a cut text shows in full as a tooltip
    std::optional<Qt::Alignment> alignment;  // default: numbers right, the rest left
    std::shared_ptr<const LookupList> lookup;  // keyed drop-down: `field` holds the key

    // The lower title line: the text after "|" (or the whole title).
    QString caption() const
    {
        const qsizetype bar = title.indexOf(u'|');
        return bar < 0 ? title : title.mid(bar + 1);
    }
    // The group title over the column: the text before "|", empty when there is none.
    QString group() const
    {
        const qsizetype bar = title.indexOf(u'|');
        return bar < 0 ? QString() : title.left(bar);
    }
    const QString& sortByField() const { return sortField.isEmpty() ? field : sortField; }
};

}  // namespace core::grid
