#pragma once
#include <QColor>
#include <QFont>

namespace fl {

// The colours and fonts a grid paints with, element by element. `standardQuv()` is the default
// look of the program's grids.
struct GridStyleSheet {
    struct Element {
        QColor background;   // invalid: the palette's
        QColor text;         // invalid: the palette's
        bool bold = false;
        QString fontFamily;  // empty: the grid's font
    };
    QFont font;              // Tahoma 8 where present, a close sans serif otherwise
    Element background, content, contentEven, contentOdd, filterBox, incSearch, footer, group, groupByBox,
        groupSummary, header, inactive, indicator, preview, selection;

    static const GridStyleSheet& standardQuv();
};

// Tahoma 8 points, falling back to fonts of a Debian desktop with similar metrics.
QFont tahoma8();

} // namespace fl
