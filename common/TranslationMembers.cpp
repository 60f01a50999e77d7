#include "TranslationMembers.h"

#include "session/TdmQuv.h"
#include "common/nomenclature/NomenclatureForm.h"
#include "platform/data/db/Dataset.h"
#include "platform/data/OperatorError.h"

#include <QSqlQuery>

namespace fl {

using namespace fl::nom;

namespace {

// The translator matches lower(trim(den)): a term that differs from another of the same
// language only in case or blanks would never be found.
void refuseFoldedDuplicate(NomenclatureForm&, fl::Dataset& ds) {
    QString sql = QStringLiteral("select 1 from den_frm_lang where lang = :lang and lower(btrim(den)) = lower(btrim(:den))");
    QVariantHash params{{QStringLiteral("lang"), ds.value(QStringLiteral("lang"))}, {QStringLiteral("den"), ds.value(QStringLiteral("den"))}};
    if (ds.state() == fl::Dataset::State::Edit) {  // not the row itself
        sql += QStringLiteral(" and not (lang = :old_lang and den = :old_den)");
        params.insert(QStringLiteral("old_lang"), ds.originalValue(QStringLiteral("lang")));
        params.insert(QStringLiteral("old_den"), ds.originalValue(QStringLiteral("den")));
    }
    if (fl::runSql(dmQuv->pgConn, sql, params).next())
        throw fl::InputError(QStringLiteral("Termenul exista deja in dictionar pentru aceasta limba!"));
}

// The menu shows one text per item and language: a second one would be refused by the server in
// its own words.
void refuseDuplicateMenuText(NomenclatureForm&, fl::Dataset& ds) {
    const QStringList key{QStringLiteral("aplicatie"), QStringLiteral("menuquv"), QStringLiteral("lang")};
    QVariantHash params;
    bool keyChanged = ds.state() == fl::Dataset::State::Insert;
    for (const QString& k : key) {
        params.insert(k, ds.value(k));
        keyChanged = keyChanged || ds.value(k) != ds.originalValue(k);
    }
    if (!keyChanged) return;
    if (fl::runSql(dmQuv->pgConn,
                   QStringLiteral("select 1 from menuquv_lang where aplicatie = :aplicatie and menuquv = :menuquv and lang = :lang"),
                   params).next())
        throw fl::InputError(QStringLiteral("Meniul %1 al aplicatiei %2 are deja traducere in limba %3!")
                                 .arg(ds.text(QStringLiteral("menuquv")), ds.text(QStringLiteral("aplicatie")),
                                      ds.text(QStringLiteral("lang"))));
}

// Every field of an account name is required, blanks counting as empty.
void requireEveryField(NomenclatureForm& f, fl::Dataset& ds) {
    for (const Column& c : f.descriptor().columns)
        if (ds.value(c.field).toString().trimmed().isEmpty())
            throw fl::InputError(QStringLiteral("Completati campul %1!").arg(c.caption.isEmpty() ? c.field : c.caption));
}

Lookup menuItem(const QString& field) {
    return {.field = field, .picker = QStringLiteral("frmMenuquv"),
            .copy = {{QStringLiteral("aplicatie"), QStringLiteral("aplicatie")}, {QStringLiteral("menuquv"), QStringLiteral("menuquv")}}};
}

} // namespace

// Opened at creation; closed on close, so every later show opens it again.
const Descriptor TfrmTraducereTermeniForme{
    .form = "TfrmTraducereTermeniForme", .caption = "frmTraducereTermeniForme", .menuCode = "Traducere Termeni pe Forme",
    .table = "den_frm_lang", .key = {"lang", "den"}, .sql = {"select * ", "from den_frm_lang ", "order by lang, ", "den", ";"},
    .columns = {{.field = "lang"}, {.field = "den"}, {.field = "den_lang"}},
    .creation = Creation::None, .showing = Showing::O, .closing = Closing::K, .activation = Activation::T,
    .enterMovesToNextCell = true, .newRowInFirstCell = true,
    .lookups = {{.field = "lang", .picker = "frmLang"}},
    .hooks = {.create = [](NomenclatureForm& f) { fl::runShowing(Showing::R, f.dataset()); },
              .beforePost = refuseFoldedDuplicate},
};

const Descriptor TfrmTraducereTermeniMeniu{
    .form = "TfrmTraducereTermeniMeniu", .caption = "frmTraducereTermeniMeniu", .menuCode = "Traducere Termeni in Meniu",
    .table = "menuquv_lang", .key = {"aplicatie", "menuquv", "lang"},
    .sql = {"select * ", "from menuquv_lang ", "order by aplicatie,", "lang,menuquv"},
    .columns = {{.field = "lang"}, {.field = "aplicatie"}, {.field = "menuquv"}, {.field = "menuquv_lang"}},
    .creation = Creation::None, .showing = Showing::R, .closing = Closing::K, .activation = Activation::N,
    .enterMovesToNextCell = true, .newRowInFirstCell = true,
    .lookups = {{.field = "lang", .picker = "frmLang"}, menuItem("aplicatie"), menuItem("menuquv")},
    .hooks = {.beforePost = refuseDuplicateMenuText},
};

const Descriptor TfrmMenuquv{
    .form = "TfrmMenuquv", .caption = "frmMenuquv", .table = "menuquv", .key = {"aplicatie", "menuquv"},
    .sql = {"select * ", "from menuquv ", "order by aplicatie, ", "menuquv"}, .readOnly = true,
    .columns = {{.field = "aplicatie"}, {.field = "menuquv"}},
    .creation = Creation::None, .showing = Showing::R, .closing = Closing::None, .activation = Activation::N,
};

const Descriptor TfrmContaLang{
    .form = "TfrmContaLang", .caption = "frmContaLang", .menuCode = "ContaLang", .table = "conta_lang", .key = {"conts", "conta", "lang"},
    .sql = {"select * ", "from conta_lang"},
    .columns = {{.field = "conts"}, {.field = "conta"}, {.field = "lang"}, {.field = "den_conta_lang"}},
    .creation = Creation::E, .showing = Showing::RF, .closing = Closing::None, .activation = Activation::T, .ci = true,
    .filterBox = {.fields = {"lang", "conts"}},
    // the grid closes the cell's editor before any pick, so it is closed whatever the pick's end
    .lookups = {{.field = "conts", .picker = "frmConta", .copy = {{"conts", "conts"}, {"conta", "conta"}}}},
    .hooks = {.beforePost = requireEveryField},
};

const QVector<const Descriptor*>& translationMembers() {
    static const QVector<const Descriptor*> all{&TfrmTraducereTermeniForme, &TfrmTraducereTermeniMeniu, &TfrmMenuquv, &TfrmContaLang};
    return all;
}

void registerTranslationForms() {
    for (const Descriptor* d : translationMembers()) registerMember(*d);
}

} // namespace fl
