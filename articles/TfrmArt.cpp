#include "TfrmArt.h"

#include "ArticleQuickEdit.h"
#include "TfrmArtDet.h"
#include "session/TdmQuv.h"
#include "common/nomenclature/NomenclatureForm.h"
#include "platform/ui/forms/FormRegistry.h"

#include <QLineEdit>
#include <QPushButton>

namespace fl::articles {

using namespace fl::nom;

void editInArtDet(NomenclatureForm& list, bool newRow) {
    auto* det = fl::FormRegistry::instance<TfrmArtDet>(QStringLiteral("frmArtDet"));
    if (!det) return;
    fl::Dataset& ds = list.dataset();
    if (!ds.isOpen()) ds.open();
    ds.setReadOnly(false);
    struct ReadOnlyAgain {
        fl::Dataset& ds;
        ~ReadOnlyAgain() { ds.setReadOnly(true); }
    } again{ds};
    if (newRow) ds.append();
    det->showModal();
}

namespace {

void applyAddRight(NomenclatureForm& f) {
    const bool may = dmQuv->session().rights.addArticle;
    for (const char* name : {"btnEdit", "btnInsert"})
        if (auto* b = f.findChild<QPushButton*>(QLatin1String(name))) b->setEnabled(may);
}

} // namespace

const Descriptor TfrmArt{
    .form = "TfrmArt", .caption = "Adaugare Articol", .menuCode = "Adaugare Articol",
    .table = "articol", .key = {"articol"}, .sql = quickListSql(),
    // writable only while the dialog is shown
    .readOnly = true, .datasetName = "dsArt",
    .columns = {{.field = "articol", .width = 320}, {.field = "cod_art"}, {.field = "grupa_articol"},
                {.field = "da_nu_stocabil", .caption = "stocabil"}, {.field = "producator", .width = 160},
                {.field = "cod_la_producator"}, {.field = "cod_bare", .width = 110}, {.field = "articol_lang", .width = 220},
                {.field = "discontinued", .caption = "inactiv"}},
    // the list is read once; the dialog's refresh reads it again
    .creation = Creation::H, .showing = Showing::O, .activation = Activation::N, .ci = true,
    .filterBox = {.fields = {"articol", "cod_art", "cod_bare", "grupa_articol", "articol_lang"}},
    .buttons = {{.caption = "Edit", .name = "btnEdit", .action = [](NomenclatureForm& f) { editInArtDet(f, false); }, .onRow = true},
                {.caption = "Insert", .name = "btnInsert", .action = [](NomenclatureForm& f) { editInArtDet(f, true); }}},
    .size = {1100, 600},
    .hooks = {.create =
                  [](NomenclatureForm& f) {
                      QObject::connect(&f.dataset(), &fl::Dataset::afterPost, &f, [&f] {
                          f.grid()->guarded([&f] { placeInNameOrder(f.dataset(), dmQuv->pgConn); });
                      });
                  },
              .beforeOpen = [](NomenclatureForm& f) { f.dataset().setParam(QStringLiteral("pLang"), dmQuv->session().operatorLanguage); },
              .show =
                  [](NomenclatureForm& f) {
                      applyAddRight(f);
                      if (f.filterEdit()) f.filterEdit()->setFocus();
                  }},
};

} // namespace fl::articles
