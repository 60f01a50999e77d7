/*
 * Builds the country descriptor once in its accessor. The descriptor's create hook, addLinks,
 * takes the filter box out of the form's layout and puts it back in the same place inside a
 * horizontal row, followed by a help link and a link to the ISO country codes page.
 */
#include "CountryAndLocalityMembers.h"
#include "WebLinks.h"
#include "common/nomenclature/NomenclatureForm.h"

#include <QBoxLayout>
#include <QGroupBox>

namespace fl::nom {

namespace {
// The two links beside the filter box: this window's help page and the ISO 3166-1 page.
void addLinks(NomenclatureForm& f) {
    // A form whose layout is not a box layout, or that has no filter box, is left unchanged.
    auto* lay = qobject_cast<QBoxLayout*>(f.layout());
    QGroupBox* box = f.filterBox();
    if (!lay || !box) return;
    // The index is taken before the box is removed, so the new row goes back where the box stood.
    const int at = lay->indexOf(box);
    lay->removeWidget(box);
    auto* row = new QHBoxLayout;
    // Stretch 1 gives the filter box all spare width, which keeps the links at their own size on
    // the right.
    row->addWidget(box, 1);
    auto* help = new WebLinkLabel(QStringLiteral(" help "), [] { return helpPage(QStringLiteral("frmTara.htm")); }, &f);
    help->setObjectName(QStringLiteral("lblHelp"));
    auto* iso = new WebLinkLabel(QStringLiteral(" Codificare ISO a tarilor "), isoCountryCodesPage, &f);
    iso->setObjectName(QStringLiteral("lblCodificareIso"));
    row->addWidget(help);
    row->addWidget(iso);
    lay->insertLayout(at, row);
}
} // namespace

// Returns the same static descriptor on every call, and addLinks runs through hooks.create.
const Descriptor& TfrmTara() {
    static const Descriptor d{
        .form = QStringLiteral("TfrmTara"),
        .caption = QStringLiteral("Tara"),
        .table = QStringLiteral("tara"),
        .key = {QStringLiteral("tara")},
        .sql = {QStringLiteral("select * from  tara order by tara")},
        .columns = {{.field = QStringLiteral("tara"), .caption = QStringLiteral("Tara (3)")},
                    {.field = QStringLiteral("da_nu_ue"), .caption = QStringLiteral("    UE")},
                    {.field = QStringLiteral("den_tara"), .caption = QStringLiteral("DenumireTara"), .width = 220},
                    {.field = QStringLiteral("tara_2"), .caption = QStringLiteral("Tara (2)")},
                    {.field = QStringLiteral("cod_tara"), .caption = QStringLiteral("CodTara")},
                    {.field = QStringLiteral("discontinued"), .caption = QStringLiteral("Inactiv")}},
        .creation = Creation::H,
        .showing = Showing::RF,
        .closing = Closing::C,
        .activation = Activation::T,
        .ci = true,
        .fr = true,
        .enterMovesToNextCell = true,
        .filterBox = {.fields = {QStringLiteral("tara"), QStringLiteral("den_tara")}},
        .size = {720, 480},
        .hooks = {.create = addLinks},
    };
    return d;
}

} // namespace fl::nom
