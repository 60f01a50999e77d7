#include "GridStyleSheet.h"

#include <QVector>

namespace fl {

QFont tahoma8() {
    QFont f;
    f.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans"),
                   QStringLiteral("Liberation Sans"), QStringLiteral("Sans Serif")});
    f.setPointSize(8);
    return f;
}

namespace {

using Element = GridStyleSheet::Element;

Element el(QColor bg, QColor text, bool bold = false, const QString& family = {}) { return Element{bg, text, bold, family}; }

const QColor kBlack(Qt::black), kNavy(0, 0, 128), kWhite(Qt::white);

GridStyleSheet makeStandardQuv() {
    GridStyleSheet g;
    g.name = QStringLiteral("StandardQuv");
    g.font = tahoma8();
    g.background = el(QColor(0xFF, 0xFF, 0xEA), {});
    g.content = el(QColor(0xD9, 0xEA, 0xF7), QColor(Qt::red));
    g.contentEven = el(QColor(0xD7, 0xD6, 0xB3), kBlack);
    g.contentOdd = el(QColor(0xE7, 0xE7, 0xD1), kBlack);
    g.filterBox = el(QColor(0x99, 0x9A, 0x85), kBlack);
    g.incSearch = el(QColor(0xE0, 0xD9, 0xA7), kBlack);
    g.footer = el(QColor(0xD7, 0xD6, 0xB3), kNavy);
    g.group = el(QColor(0xD7, 0xD6, 0xB3), {}, true);
    g.groupByBox = el(QColor(0xE0, 0xD9, 0xA7), kBlack, true);
    g.groupSummary = el({}, {}, true);
    g.header = el(kWhite, kBlack, true);
    g.inactive = el(QColor(0x94, 0xB1, 0xAB), {});
    g.indicator = el({}, {});
    g.preview = el(QColor(0xFF, 0xFF, 0xE1), kNavy);
    g.selection = el(QColor(0xC0, 0xC0, 0xC0), kBlack, false, QStringLiteral("Arial Unicode MS"));
    return g;
}

// The colours below StandardQuv are this program's own choice: the sheets carry only a name.
GridStyleSheet makeAlbastru() {
    GridStyleSheet g;
    g.name = QStringLiteral("cxGridTableViewStyleSheetAlbastru");
    g.font = tahoma8();
    g.background = el(QColor(0xF3, 0xF7, 0xFD), {});
    g.content = el(kWhite, kBlack);
    g.contentEven = el(QColor(0xEB, 0xF3, 0xFD), kBlack);
    g.contentOdd = el(kWhite, kBlack);
    g.filterBox = el(QColor(0x7D, 0xA2, 0xCE), kWhite);
    g.incSearch = el(QColor(0xFF, 0xE0, 0x8F), kBlack);
    g.footer = el(QColor(0xC6, 0xDB, 0xF5), kNavy);
    g.group = el(QColor(0xBD, 0xD4, 0xF2), kNavy, true);
    g.groupByBox = el(QColor(0x7D, 0xA2, 0xCE), kWhite, true);
    g.groupSummary = el({}, kNavy, true);
    g.header = el(QColor(0xA6, 0xCA, 0xF0), kBlack, true);
    g.inactive = el(QColor(0xC6, 0xDB, 0xF5), kBlack);
    g.indicator = el(QColor(0xA6, 0xCA, 0xF0), {});
    g.preview = el(QColor(0xF5, 0xF9, 0xFE), kNavy);
    g.selection = el(QColor(0x31, 0x6A, 0xC5), kWhite);
    return g;
}

// Its parent's look, with a warm selection over lighter headers.
GridStyleSheet makeDevExpress() {
    GridStyleSheet g = makeAlbastru();
    g.name = QStringLiteral("GridTableViewStyleSheetDevExpress");
    g.header = el(QColor(0xDD, 0xE8, 0xF5), kBlack, true);
    g.contentOdd = el(QColor(0xF8, 0xFB, 0xFF), kBlack);
    g.selection = el(QColor(0xFF, 0xD2, 0x7F), kBlack);
    g.inactive = el(QColor(0xFF, 0xE9, 0xBF), kBlack);
    return g;
}

// The platform's plain look; only the group-by box has a colour (StandardQuv's).
GridStyleSheet makeStandardImplicit() {
    GridStyleSheet g;
    g.name = QStringLiteral("StandardImplicit");
    g.font = tahoma8();
    g.groupByBox = makeStandardQuv().groupByBox;
    return g;
}

// StandardQuv with a yellow filter strip and incremental search.
GridStyleSheet makeGalbenFiltru() {
    GridStyleSheet g = makeStandardQuv();
    g.name = QStringLiteral("GalbenFiltru");
    g.filterBox = el(QColor(0xFF, 0xFF, 0x80), kBlack, true);
    g.incSearch = el(QColor(0xFF, 0xFF, 0x00), kBlack);
    return g;
}

GridStyleSheet makeBandedQuv() {
    GridStyleSheet g = makeStandardQuv();
    g.name = QStringLiteral("BandedQuv");
    return g;
}

// StandardQuv's elements from Background to Selection; the totals take the grid's own font.
GridStyleSheet makeStandardQuvRosu() {
    GridStyleSheet g = makeStandardQuv();
    g.name = QStringLiteral("StandardQuv_rosu");
    g.groupSummary = {};
    return g;
}

// Sage greens for analysis grids, totals in bold.
GridStyleSheet makeGridAnaliza() {
    GridStyleSheet g;
    g.name = QStringLiteral("GridAnaliza");
    g.font = tahoma8();
    const QColor dark(0x37, 0x56, 0x23);
    g.background = el(QColor(0xF7, 0xFA, 0xF1), {});
    g.content = el(kWhite, kBlack);
    g.contentEven = el(QColor(0xEB, 0xF1, 0xDE), kBlack);
    g.contentOdd = el(kWhite, kBlack);
    g.filterBox = el(QColor(0xC4, 0xD7, 0x9B), kBlack);
    g.incSearch = el(QColor(0xFF, 0xE6, 0x99), kBlack);
    g.footer = el(QColor(0xC4, 0xD7, 0x9B), dark, true);
    g.group = el(QColor(0xD8, 0xE4, 0xBC), dark, true);
    g.groupByBox = el(QColor(0xC4, 0xD7, 0x9B), kBlack, true);
    g.groupSummary = el({}, dark, true);
    g.header = el(QColor(0xD8, 0xE4, 0xBC), kBlack, true);
    g.inactive = el(QColor(0xD8, 0xE4, 0xBC), kBlack);
    g.indicator = el({}, {});
    g.preview = el(QColor(0xF7, 0xFA, 0xF1), dark);
    g.selection = el(QColor(0x76, 0x93, 0x3C), kWhite);
    return g;
}

// The pivot grid's sheet, read by a table as GridAnaliza's colours.
GridStyleSheet makePivotGridAnaliza() {
    GridStyleSheet g = makeGridAnaliza();
    g.name = QStringLiteral("PivotGridAnaliza");
    return g;
}

const QVector<GridStyleSheet>& all() {
    static const QVector<GridStyleSheet> sheets{
        makeStandardQuv(), makeDevExpress(),  makeAlbastru(),   makeStandardImplicit(), makeGalbenFiltru(),
        makeBandedQuv(),   makeStandardQuvRosu(), makeGridAnaliza(), makePivotGridAnaliza()};
    return sheets;
}

} // namespace

const GridStyleSheet& GridStyleSheet::standardQuv() { return all().first(); }

const GridStyleSheet* GridStyleSheet::byName(const QString& name) {
    for (const GridStyleSheet& s : all())
        if (s.name.compare(name, Qt::CaseInsensitive) == 0) return &s;
    return nullptr;
}

QStringList GridStyleSheet::names() {
    QStringList out;
    for (const GridStyleSheet& s : all()) out << s.name;
    return out;
}

} // namespace fl
