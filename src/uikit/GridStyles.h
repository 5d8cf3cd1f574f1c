#pragma once

#include <QColor>
#include <QPalette>

// A colour of a grid style: a fixed colour, a colour of the system palette, or not set (the grid
// keeps its own).
struct TGridColor {
    QPalette::ColorRole role = QPalette::NoRole;
    QColor fixed;

    static TGridColor System(QPalette::ColorRole role) { return {role, QColor()}; }
    static TGridColor Rgb(int red, int green, int blue)
    {
        return {QPalette::NoRole, QColor(red, green, blue)};
    }

    bool IsSet() const { return role != QPalette::NoRole || fixed.isValid(); }
    QColor Resolve(const QPalette &palette) const
    {
        return role != QPalette::NoRole ? palette.color(role) : fixed;
    }
};

// The look of one part of a list grid. The list forms set the font sizes (GridTitleFontSize for
// the header, GridDataFontSize for the rest) before they take the styles.
struct TGridStyle {
    TGridColor background;
    TGridColor textColor;
    bool bold = false;
    int fontPointSize = 9;
};

// The styles the list grids take, with the colours they ship with.
struct TGridStyles {
    TGridStyle Style_Content{TGridColor::System(QPalette::Base), TGridColor::System(QPalette::Text), false};
    TGridStyle Style_Selection{TGridColor::Rgb(214, 232, 255), TGridColor::System(QPalette::Text), true};
    TGridStyle Style_ContentEven{TGridColor(), TGridColor::System(QPalette::Text), false};
    TGridStyle Style_Footer{TGridColor::Rgb(255, 248, 204), TGridColor::System(QPalette::Text), true};
    TGridStyle Style_Header{TGridColor(), TGridColor::System(QPalette::Text), false};
    TGridStyle Style_ContentOdd{TGridColor::Rgb(247, 248, 250), TGridColor::System(QPalette::Text), false};
    TGridStyle Style_GroupSummary{TGridColor::Rgb(255, 248, 204), TGridColor::System(QPalette::Text), true};
    TGridStyle Style_Group{TGridColor::System(QPalette::Base), TGridColor::System(QPalette::Text), true};
    TGridStyle Style_Background{TGridColor::System(QPalette::Base), TGridColor(), false};

    // Header at titleSize points, every other style at dataSize points.
    void SetFontSizes(int titleSize, int dataSize)
    {
        Style_Header.fontPointSize = titleSize;
        for (TGridStyle *style : {&Style_Content, &Style_Selection, &Style_ContentEven, &Style_Footer,
                                  &Style_ContentOdd, &Style_GroupSummary, &Style_Group, &Style_Background})
            style->fontPointSize = dataSize;
    }
};
