/*
 * Supplies the program's default grid look. tahoma8 builds an 8-point font with an ordered family
 * fallback list. standardQuv fills every element of one style sheet in a function-local static and
 * returns a reference to that same object on each call.
 */
#include "GridStyleSheet.h"

#include <QStringList>

namespace fl {

QFont tahoma8() {
    QFont f;
    f.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans"),
                   QStringLiteral("Liberation Sans"), QStringLiteral("Sans Serif")});
    f.setPointSize(8);
    return f;
}

const GridStyleSheet& GridStyleSheet::standardQuv() {
    // Built on the first call only; the static outlives every caller, so the returned reference
    // stays valid.
    static const GridStyleSheet s = [] {
        GridStyleSheet g;
        // Colours given as {} stay invalid QColors, which the header defines as the palette's;
        // only selection names its own font family.
        auto el = [](QColor bg, QColor text, bool bold = false, const QString& family = {}) {
            return Element{bg, text, bold, family};
        };
        g.font = tahoma8();
        const QColor black(Qt::black), navy(0, 0, 128), red(Qt::red);
        g.background = el(QColor(0xFF, 0xFF, 0xEA), {});
        g.content = el(QColor(0xD9, 0xEA, 0xF7), red);
        g.contentEven = el(QColor(0xD7, 0xD6, 0xB3), black);
        g.contentOdd = el(QColor(0xE7, 0xE7, 0xD1), black);
        g.filterBox = el(QColor(0x99, 0x9A, 0x85), black);
        g.incSearch = el(QColor(0xE0, 0xD9, 0xA7), black);
        g.footer = el(QColor(0xD7, 0xD6, 0xB3), navy);
        g.group = el(QColor(0xD7, 0xD6, 0xB3), {}, true);
        g.groupByBox = el(QColor(0xE0, 0xD9, 0xA7), black, true);
        g.groupSummary = el({}, {}, true);
        g.header = el(QColor(Qt::white), black, true);
        g.inactive = el(QColor(0x94, 0xB1, 0xAB), {});
        g.indicator = el({}, {});
        g.preview = el(QColor(0xFF, 0xFF, 0xE1), navy);
        g.selection = el(QColor(0xC0, 0xC0, 0xC0), black, false, QStringLiteral("Arial Unicode MS"));
        return g;
    }();
    return s;
}

} // namespace fl
