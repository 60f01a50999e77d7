#include "ArticleEditForms.h"

#include "TfrmArticolForma.h"
#include "common/nomenclature/NomenclatureDescriptor.h"
#include "platform/ui/forms/FormRegistry.h"

namespace {
using namespace fl::nom;

// The suppliers' catalogue: the menu's list and the dialog of "Preluare din catalog".
const Descriptor& TfrmCatalog_pret_furn() {
    static const Descriptor d{
        .form = QStringLiteral("TfrmCatalog_pret_furn"),
        .caption = QStringLiteral("frmCatalog_pret_furn"),
        .table = QStringLiteral("catalog_pret_furn"),
        .key = {QStringLiteral("partener"), QStringLiteral("cod_art")},
        .sql = {QStringLiteral("select * from catalog_pret_furn order by partener, articol")},
        .columns = {{.field = QStringLiteral("partener")}, {.field = QStringLiteral("cod_art")},
                    {.field = QStringLiteral("articol")}, {.field = QStringLiteral("articol_romana")},
                    {.field = QStringLiteral("detaliu_articol")}, {.field = QStringLiteral("detaliu_articol_romana")},
                    {.field = QStringLiteral("um")}, {.field = QStringLiteral("grupa_articol")},
                    {.field = QStringLiteral("greutate_neta")}, {.field = QStringLiteral("greutate_bruta")},
                    {.field = QStringLiteral("pret")}, {.field = QStringLiteral("moneda")},
                    {.field = QStringLiteral("producator")}, {.field = QStringLiteral("discount")},
                    {.field = QStringLiteral("cod_bare")}, {.field = QStringLiteral("tip_cod_bare")}},
        .creation = Creation::None,
        .showing = Showing::R,
        .closing = Closing::A,
        .activation = Activation::T,
        .lookups = {{.field = QStringLiteral("partener"), .picker = QStringLiteral("frmPartener"),
                     .sourceForm = QStringLiteral("frmPartenerForma"), .sourceDataset = QStringLiteral("dsPartener")}},
        .size = {1000, 520},
    };
    return d;
}
} // namespace

void registerArticleEditForms() {
    fl::FormRegistry::registerForm(QStringLiteral("frmArticolForma"), [] { return new TfrmArticolForma; });
    registerMember(TfrmCatalog_pret_furn());
}
