#include "CurrencyMembers.h"

#include "CentralBankRates.h"
#include "common/nomenclature/NomenclatureForm.h"
#include "platform/ui/forms/ClearableDateEdit.h"
#include "platform/ui/forms/FormRegistry.h"
#include "platform/ui/forms/MessageBox.h"
#include "platform/ui/forms/SmallWidgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace fl::nom {

namespace {

fl::ClearableDateEdit* dataCurs(NomenclatureForm& f) { return f.findChild<fl::ClearableDateEdit*>(QStringLiteral("cxDataCurs")); }

// "Curs": the rates of the current currency in their own window.
void showRates(NomenclatureForm& f) {
    fl::Form* curs = fl::FormRegistry::instance(QStringLiteral("frmCurs"));
    if (!curs) return;
    const fl::Dataset& ds = f.dataset();
    curs->openFor({{QStringLiteral("moneda"), ds.isOpen() && ds.currentRow() >= 0 ? ds.value(QStringLiteral("moneda")) : QVariant()}});
}

// "PreluareCursBNR": the central bank's rates of the chosen day.
void fetchRates(NomenclatureForm& f) {
    fl::ClearableDateEdit* edit = dataCurs(f);
    std::optional<QString> done;
    {
        fl::BusyCursor busy;
        done = fetchCentralBankRates(*f.dataset().connection(), edit->dateOrNull(), edit->text());
    }
    if (done) fl::showMessage(&f, *done);
}

// The rate fetch group beside "Ok": the day and its button.
QWidget* rateFetchGroup(NomenclatureForm& f) {
    auto* group = new QWidget(&f);
    auto* row = new QHBoxLayout(group);
    row->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(QStringLiteral("Data Curs"), group);
    label->setObjectName(QStringLiteral("Label1"));
    auto* date = new fl::ClearableDateEdit(group);
    date->setObjectName(QStringLiteral("cxDataCurs"));
    auto* fetch = new QPushButton(QStringLiteral("PreluareCursBNR"), group);
    fetch->setObjectName(QStringLiteral("cxButton4"));
    fetch->setAutoDefault(false);
    row->addWidget(label);
    row->addWidget(date);
    row->addWidget(fetch);
    QObject::connect(fetch, &QPushButton::clicked, &f, [&f] { fl::runAction(&f, [&f] { fetchRates(f); }); });
    return group;
}

} // namespace

const Descriptor TfrmMoneda{
    .form = "TfrmMoneda", .caption = "Moneda", .menuCode = "Monede", .table = "moneda", .key = {"moneda"},
    .columns = {{.field = "moneda", .caption = "Moneda"}, {.field = "den_moneda", .caption = "Denumire Moneda", .width = 200},
                {.field = "lim_sup_reg_inc_pl", .caption = "Limita Reglare"}, {.field = "discontinued", .caption = "Inactiv"}},
    .creation = Creation::H, .showing = Showing::R, .closing = Closing::A, .activation = Activation::T,
    .ci = true,
    .buttons = {{.caption = "Curs", .name = "cxButton2", .action = showRates, .onRow = true}},
    .bottomPanel = rateFetchGroup,
    .ok = {.name = "cxButton3"},
    .size = {640, 460},
    .hooks = {.show = [](NomenclatureForm& f) { dataCurs(f)->setDate(QDate::currentDate()); }},
};

// The rates of one currency, opened by "Curs" of the currency list with its currency.
const Descriptor TfrmCurs{
    .form = "TfrmCurs", .caption = "Curs", .table = "curs", .key = {"data_curs", "moneda"},
    .sql = {"select * from curs where moneda = :moneda order by data_curs desc"}, .readOnly = true,
    .parameters = {"moneda"},
    .columns = {{.field = "data_curs", .caption = "DataCurs"}, {.field = "moneda", .caption = "Moneda"},
                {.field = "curs_bnr", .caption = "CursBNR"}, {.field = "curs_contabil", .caption = "CursContabil"},
                {.field = "curs_vinzare", .caption = "CursVinzare"}},
    .creation = Creation::E, .showing = Showing::RF, .closing = Closing::A, .activation = Activation::T,
    .ci = true, .fr = true, .ro = true, .enterMovesToNextCell = true,
    .cancelButton = false, .refreshEnabled = false, .appending = false,
    .gridSortField = "data_curs",  // oldest day first, whatever the query's order
    .filterBox = {.fields = {"data_curs", "moneda"}},
};

// The editable rates of every currency, newest day first.
const Descriptor TfrmCurs_Monede{
    .form = "TfrmCurs_Monede", .caption = "frmCurs_Monede", .menuCode = "Curs", .table = "curs", .key = {"data_curs", "moneda"},
    .sql = {"select * from curs order by data_curs desc"},
    .columns = {{.field = "data_curs", .caption = "DataCurs"}, {.field = "moneda", .caption = "Moneda"},
                {.field = "curs_bnr", .caption = "CursBNR"}, {.field = "curs_vinzare", .caption = "CursVanzare"},
                {.field = "curs_vama", .caption = "CursVama"}, {.field = "curs_contabil", .caption = "CursContabil"}},
    .creation = Creation::E, .showing = Showing::RF, .closing = Closing::A, .activation = Activation::T,
    .ci = true,
    .filterBox = {.fields = {"data_curs", "moneda"}},
    .lookups = {{.field = "moneda", .picker = "frmMoneda"}},
    .exportPair = true,
    .size = {720, 500},
};

const Descriptor TfrmBanca{
    .form = "TfrmBanca", .caption = "frmBanca", .menuCode = "Banci", .table = "banca", .key = {"banca"},
    .columns = {{.field = "banca", .caption = "Banca", .width = 230}, {.field = "da_nu_trezorerie", .caption = "Trezorerie"},
                {.field = "banca_centrala", .caption = "BancaCentrala", .width = 200}, {.field = "localit", .caption = "Localit", .width = 120},
                {.field = "swift", .caption = "SWIFT", .width = 90}, {.field = "cod_bic", .caption = "CodBIC", .width = 100},
                {.field = "cod_bnr", .caption = "CodBNR"}, {.field = "discontinued", .caption = "Inactiv"}},
    .creation = Creation::H, .showing = Showing::RF, .closing = Closing::A, .activation = Activation::T,
    .ci = true, .fr = true, .enterMovesToNextCell = true, .newRowInFirstCell = true,
    .filterBox = {.fields = {"banca"}, .textOnly = true, .caption = " Caut Banca "},
    .lookups = {{.field = "banca_centrala", .picker = "frmBanca_centrala"}, {.field = "localit", .picker = "frmLocalitate"}},
    .size = {860, 480},
};

const Descriptor TfrmBanca_centrala{
    .form = "TfrmBanca_centrala", .caption = "frmBancaCentrala", .table = "banca_centrala", .key = {"banca_centrala"},
    .sql = {"select * from banca_centrala order by banca_centrala ;"},
    .columns = {{.field = "banca_centrala", .caption = "BancaCentrala", .width = 230},
                {.field = "conta_banca_centrala", .caption = "ContaBancaCentrala"},
                {.field = "format_export_op", .caption = "FormatExportOP", .width = 110}},
    .creation = Creation::E, .showing = Showing::R, .closing = Closing::A, .activation = Activation::N,
    .ci = true, .fr = true, .groupByBox = false, .enterMovesToNextCell = true, .newRowInFirstCell = true,
};

} // namespace fl::nom
