#include "TickListDialogs.h"

#include "common/nomenclature/NomenclatureForm.h"
#include "platform/data/db/SqlText.h"
#include "platform/ui/forms/FormRegistry.h"
#include "platform/ui/grid/GridModel.h"

#include <QLineEdit>
#include <vector>

namespace fl::reportfilter {

using fl::nom::Column;
using fl::nom::Descriptor;
using fl::nom::NomenclatureForm;

namespace {
const QString kTick = QStringLiteral("da_nu_listare");

Column tick() { return {.field = kTick, .caption = QStringLiteral("Listare"), .width = 60}; }
Column shown(const QString& field, const QString& caption, int width = 0) {
    return {.field = field, .caption = caption, .readOnly = true, .width = width};
}

// Each show starts unfiltered; a dialog opened without a builder still has its table.
fl::nom::Hooks hooksFor(const TickList& list) {
    return {
        .beforeOpen = [&list](NomenclatureForm& f) { WorkTables::makeIfMissing(*f.dataset().connection(), list); },
        .show =
            [](NomenclatureForm& f) {
                f.grid()->filter().clear();
                f.grid()->filter().setActive(true);
                if (f.filterEdit()) {
                    f.filterEdit()->clear();
                    f.filterEdit()->setFocus();
                }
            },
        .close =
            [](NomenclatureForm& f) {
                // a tick left in edit by a cancelled dialog goes with it
                if (f.dataset().isEditing()) f.dataset().cancel();
                return true;
            },
        // "Accepta" counts a tick still in edit
        .ok = [](NomenclatureForm& f) { f.dataset().postPending(); },
        // the choice is the ticked rows, whichever row is current or shown: "Accepta" always has one
        .pickedRow = [](NomenclatureForm&) { return fl::PickedRow(QVariantMap{}); },
    };
}

// "Selectie multipla": every row the search shows is ticked in one statement, then the list shows
// the ticked rows.
void tickShownRows(NomenclatureForm& f, const TickList& list) {
    fl::Dataset& ds = f.dataset();
    ds.postPending();
    const int key = ds.fieldIndex(list.key);
    const int tickPos = ds.fieldIndex(kTick);
    const QVector<int>& shown = f.grid()->model()->visibleDatasetRows();
    std::vector<char> ticked(std::size_t(ds.rowCount()));
    for (int row = 0; row < ds.rowCount(); ++row) ticked[std::size_t(row)] = ds.valueAt(row, tickPos).toBool();
    std::vector<char> isShown(ticked.size());
    for (int row : shown) isShown[std::size_t(row)] = 1;
    // While the list holds the whole table, the statement names whichever rows are fewer: those
    // shown, or those hidden (none when the search shows them all).
    const bool allBut = ds.sqlLines() == listSql(list) && shown.size() * 2 > ds.rowCount();
    // the array's text is made at once, without a list of the keys between (a million rows)
    QByteArray keys("{");
    for (int row = 0; row < ds.rowCount(); ++row) {
        if (bool(isShown[std::size_t(row)]) == allBut) continue;
        if (keys.size() > 1) keys += ',';
        fl::appendArrayElement(keys, ds.valueAt(row, key).toString().toUtf8());
    }
    keys += '}';
    tickKeyArray(*ds.connection(), list, keys, allBut);
    // The work table is this session's own and now holds exactly what the rows held say: reading
    // it again would only bring the same rows back (a million of them).
    for (int row : shown) {
        if (!ticked[std::size_t(row)]) ds.setHeldValue(row, tickPos, true);
        ticked[std::size_t(row)] = 1;
    }
    ds.keepHeldRows({QStringLiteral("select *"), QStringLiteral("from pg_temp.") + list.table, QStringLiteral("where ") + kTick,
                     QStringLiteral("order by ") + list.orderBy()},
                    [&](int row) { return ticked[std::size_t(row)] != 0; });
}

Descriptor dialog(const TickList& list, Descriptor d) {
    d.form = QLatin1Char('T') + list.form;
    d.table = QStringLiteral("pg_temp.") + list.table;
    d.key = {list.key};
    d.sql = listSql(list);
    d.connection = fl::nom::Conn::PgConn;
    d.creation = fl::nom::Creation::E;  // the search and the filter row apply at once
    d.showing = fl::Showing::Reopen;
    d.ci = true;
    d.groupByBox = false;
    d.appending = false;
    d.insertDelete = false;
    d.refreshButton = false;
    d.cancelButton = false;
    d.ok.caption = QStringLiteral("Accepta");
    d.hooks = hooksFor(list);
    return d;
}
} // namespace

const Descriptor TfrmPartener_select = dialog(partnerList(), {
    .form = {}, .caption = QStringLiteral("Selectie parteneri"), .table = {},
    .columns = {shown(QStringLiteral("partener"), QStringLiteral("Partener"), 300), tick(),
                shown(QStringLiteral("gr_partener"), QStringLiteral("Grupa")), shown(QStringLiteral("cod_cci"), QStringLiteral("Cod CCI")),
                shown(QStringLiteral("localit"), QStringLiteral("Localitate"), 160)},
    .activation = fl::Activation::T, .fr = true,
    .filterBox = {.fields = {QStringLiteral("partener")}, .textOnly = true, .activates = true, .trimmed = true},
    .buttons = {{.caption = QStringLiteral("Selectie multipla"), .name = QStringLiteral("cxButton2"),
                 .action = [](NomenclatureForm& f) { tickShownRows(f, partnerList()); }}},
    .ok = {.caption = {}, .isDefault = false},
    .size = {800, 520},
});

const Descriptor TfrmGrupe_partener_select = dialog(partnerGroupList(), {
    .form = {}, .caption = QStringLiteral("Selectie grupe parteneri"), .table = {},
    .columns = {shown(QStringLiteral("gr_partener"), QStringLiteral("Grupa")),
                shown(QStringLiteral("grupa_partener"), QStringLiteral("Denumire grupa"), 300), tick()},
    .activation = fl::Activation::T,
});

const Descriptor TfrmGrupe_articol_select = dialog(articleGroupList(), {
    .form = {}, .caption = QStringLiteral("Selectie grupe articole"), .table = {},
    .columns = {shown(QStringLiteral("grupa_articol"), QStringLiteral("Grupa articol"), 200),
                shown(QStringLiteral("grupa_articol_sup"), QStringLiteral("Grupa superioara"), 200), tick()},
    .activation = fl::Activation::N,
});

const Descriptor TfrmArticol_Select = dialog(articleList(), {
    .form = {}, .caption = QStringLiteral("Selectie articole"), .table = {},
    .columns = {shown(QStringLiteral("articol"), QStringLiteral("Articol"), 300), tick(),
                shown(QStringLiteral("grupa_articol"), QStringLiteral("Grupa articol"), 160),
                shown(QStringLiteral("cod_art"), QStringLiteral("CodArticol"), 120)},
    .activation = fl::Activation::N,
    .filterBox = {.fields = {QStringLiteral("articol"), QStringLiteral("cod_art")},
                  .activates = true, .items = {QStringLiteral("Articol"), QStringLiteral("CodArticol")}, .trimmed = true},
    .size = {720, 520},
});

const Descriptor TfrmComisionar_Select = dialog(agentList(), {
    .form = {}, .caption = QStringLiteral("Selectie comisionari"), .table = {},
    .columns = {shown(QStringLiteral("comisionar"), QStringLiteral("Comisionar"), 300), tick()},
    .activation = fl::Activation::N,
    .filterBox = {.fields = {QStringLiteral("comisionar")}, .activates = true, .items = {QStringLiteral("Comisionar")},
                  .trimmed = true},
});

const Descriptor TfrmLoc_select = dialog(locationList(), {
    .form = {}, .caption = QStringLiteral("Selectie locuri"), .table = {},
    .columns = {shown(QStringLiteral("loc"), QStringLiteral("Loc"), 200), tick()},
    .activation = fl::Activation::T,
});

const QVector<const Descriptor*>& tickListDialogs() {
    static const QVector<const Descriptor*> list = {&TfrmPartener_select,  &TfrmGrupe_partener_select, &TfrmGrupe_articol_select,
                                                    &TfrmArticol_Select,   &TfrmComisionar_Select,     &TfrmLoc_select};
    return list;
}

void registerTickListDialogs() {
    for (const Descriptor* d : tickListDialogs())
        if (!fl::FormRegistry::isRegistered(d->instanceName()))
            fl::FormRegistry::registerForm({.name = d->instanceName(), .factory = [d] {
                                                auto* f = new NomenclatureForm(*d);
                                                if (d == &TfrmGrupe_partener_select)
                                                    f->grid()->setGridStyleSheet(QStringLiteral("StandardImplicit"));
                                                return f;
                                            }});
}

bool TickListDialogs::show(const TickList& list, const QStringList& listSql) {
    fl::Form* f = fl::FormRegistry::instance(list.form);
    f->replaceListSql(listSql);
    return f->showModal() == fl::ModalResult::Ok;
}

} // namespace fl::reportfilter
