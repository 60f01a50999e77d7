#pragma once
// A nomenclature window described as data. One generic window (NomenclatureForm) reads the
// descriptor; a member is a descriptor, not a class.
//
// How to add a member (one descriptor per member row, in the .cpp of its subsystem):
//
//   #include "common/nomenclature/NomenclatureDescriptor.h"
//   using namespace fl::nom;
//   const Descriptor& TfrmJudet() {
//       static const Descriptor d{
//           .form = "TfrmJudet", .caption = "Judet",
//           .table = "judet", .key = {"judet"},                  // SQL: select * from judet order by judet
//           .columns = {{.field = "judet", .caption = "Judet"},
//                       {.field = "zona", .caption = "Zona"},    // lookup button: see .lookups
//                       {.field = "discontinued", .caption = "Inactiv"}},
//           .creation = Creation::H, .showing = Showing::RF, .closing = Closing::A,
//           .activation = Activation::T, .ci = true,
//           .filterBox = {.fields = {"judet", "zona"}},
//           .lookups = {{.field = "zona", .picker = "frmZona"}},
//           .enterMovesToNextCell = true,
//       };
//       return d;
//   }
//   and in the subsystem's registration function: fl::nom::registerMember(TfrmJudet());
//
// Rules of designated initialisers: name the members in the order they are declared below and
// leave out what the member row does not give (the defaults are the template's). Codes of a
// member row map one to one: creation H/E/-, showing R/RF/Q, closing A/B/C/AK/K/-, activation T/N,
// flags ci/FR/RO, new row D/W/E (bits: NewRow::D | NewRow::W), X = .exportPair.
//
// What a member adds beyond its row goes in .hooks (std::function members, each optional); the
// window passes itself, so a hook reaches the dataset (form.dataset()), the grid (form.grid()),
// and the session values. Captions and messages are the member's own texts, as written.
//
// Names the window gives its parts, as the Parts call them: the window's object name is the form
// name without "T" ("frmJudet", also its registry name); the dataset "ds" + table ("dsJudet");
// the grid "cxGrid1", its columns "cxGrid1DBTableView1" + field; "Ok" "cxButton1"; the filter box
// "cxGroupBox1" with "cxComboBox1" and "cxTextEdit1"; the export pair "cxButton4", "cxButton5",
// "Label3" and "lblExportString".
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>

namespace fl {
class Dataset;
class Form;
} // namespace fl

namespace fl::nom {

class NomenclatureForm;

// Creation code (FormCreate): the grid filter the window starts with.
enum class Creation {
    None,   // "-": the filter is inactive until the operator builds one
    H,      // hide inactive rows: one removable item discontinued = False under an AND root, active
    E,      // an active AND root with no item (tables without discontinued)
};

// Showing code (FormShow), every show from the menu or as a pick.
enum class Showing {
    R,      // open when closed, else re-read (a pending row is posted when changed, else dropped)
    RF,     // R, then the focus goes to the filter box's text edit
    Q,      // close and open again, with the member's SQL set again
    O,      // open when closed; an open list is not re-read
};

// Closing code (FormClose), the unsaved-changes guard.
enum class Closing {
    None,   // "-": hides with whatever the dataset holds
    A,      // in edit or insert: "Apasati Commit sau RollBack.." and the window stays
    B,      // modified flag set: "Tastati Commit sau RollBack..." and the window stays
    C,      // the shared TfrmProcedures.VerificareDs: "Tastati Commit sau RollBack.."
    AK,     // A, and the dataset is closed when the close goes on
    K,      // the dataset is closed; nothing is refused
};

// Activation code (FormActivate).
enum class Activation {
    T,          // caption translation on every activation
    N,          // no translation
    OnCreate,   // translation once, when the window is created (a few members)
};

// New-row defaults (the dataset's new-record handler), as bits.
namespace NewRow {
constexpr unsigned None = 0;
constexpr unsigned D = 1;   // discontinued := False
constexpr unsigned W = 2;   // eu_punct_lucru := the session's work point (null when the operator has none)
constexpr unsigned E = 4;   // emitent := the session's operator
} // namespace NewRow

// The connection of the data module the dataset runs on.
enum class Conn { PgConn, PgConQuvGen, PgConnGrid, ConQuv };

struct Column {
    QString field;
    QString caption = {};          // empty: the field name
    bool readOnly = false;
    bool visible = true;
    int width = 0;                 // pixels; 0: the grid chooses
};

// A pick: the caller's lookup button opens `picker` modally; on "Ok" the caller's row goes into
// edit (an empty list starts a new row) and receives the picked key. It is never posted.
struct Lookup {
    QString field;                             // the caller's column that carries the button
    QString picker;                            // registry name of the pick list ("frmZona")
    // {caller field, picker field} pairs; empty: the one field of the same name. Key pairs list
    // two or three pairs (conts/conta; banca/cont_banca; partener/banca/cont_banca).
    QVector<QPair<QString, QString>> copy = {};
    bool asNumber = false;                     // copy as a number (the SIRUTA code)
    // rights-gated pick: copy only when dmQuv.dsEmitent.da_nu_schimbare_pl grants it, otherwise
    // "Sunteti utilizator fara drept schimbare punct de lucru!" and nothing is copied
    bool rightsGated = false;
    // result field: the picker's public result (a Qt property of the picker) instead of its row
    QString resultProperty = {};
    // read the picked row from another window's dataset (the partner picker protocol:
    // {"frmPartenerForma", "dsPartener"}); empty: the picker's own dataset
    QString sourceForm = {};
    QString sourceDataset = {};
    bool wholeField = false;                   // whole-field click: any click in the cell picks
    QString stampField = {};                   // stamped pick: today's date goes into this field
    // preparation before the picker shows (set a public field or a caption of the picker)
    std::function<void(fl::Form& picker)> prepare = {};
};

// The filter box above the grid: a combo of field names (the first is the default) and a text
// edit whose text + "%" filters that column with LIKE. textOnly: no combo, always fields[0].
struct FilterBox {
    QStringList fields = {};
    bool textOnly = false;
    QString caption = {};              // the group box's caption; empty: " Filtru "
    bool enabled() const { return !fields.isEmpty(); }
};

// What a member adds to the template. Every hook is optional and runs after the template's step.
struct Hooks {
    std::function<void(NomenclatureForm&)> create = {};      // after the creation code
    std::function<void(NomenclatureForm&)> beforeOpen = {};  // before each open or re-read (parameters)
    std::function<void(NomenclatureForm&)> show = {};        // after the showing code
    std::function<void(NomenclatureForm&)> activate = {};    // after the activation code
    std::function<bool(NomenclatureForm&)> close = {};       // after the guard agreed; false keeps it open
    std::function<void(NomenclatureForm&, fl::Dataset&)> newRecord = {};  // after the D/W/E defaults
    // after the new row is in place: what it sets counts as typed, so an untouched row is posted
    std::function<void(NomenclatureForm&, fl::Dataset&)> afterInsert = {};
    std::function<void(NomenclatureForm&, fl::Dataset&)> beforePost = {};
    std::function<void(NomenclatureForm&, fl::Dataset&)> beforeDelete = {};
    std::function<void(NomenclatureForm&)> ok = {};          // "Ok" clicked, before the pick closes
};

struct Descriptor {
    // 1. Form
    QString form;                      // class name, "TfrmJudet"; the instance is "frmJudet"
    QString caption;                   // window caption
    // 2. Data
    QString table;                     // the one table that posts and deletes write
    QStringList key = {};              // its primary key (the order of the select-all SQL)
    QStringList sql = {};              // the full SQL, line by line, when not "select * from table order by key"
    Conn connection = Conn::PgConn;
    bool readOnly = false;             // the dataset refuses edits
    QString datasetName = {};          // default "ds" + Table ("dsJudet")
    // 3. Columns, in order
    QVector<Column> columns = {};
    // 4. Handlers and grid flags
    Creation creation = Creation::None;
    Showing showing = Showing::R;
    Closing closing = Closing::None;
    Activation activation = Activation::T;
    bool ci = false;                   // case-insensitive filter
    bool fr = false;                   // filter row
    bool ro = false;                   // pick-only: no Insert, Delete, Edit, Post buttons
    bool groupByBox = true;
    bool enterMovesToNextCell = false;
    bool bookmarkButtons = true;       // the navigator's save and recall position buttons
    // read-only grids: no Cancel button, Refresh shown disabled, no appending after the last row
    bool cancelButton = true;
    bool refreshEnabled = true;
    bool appending = true;
    bool newRowInFirstCell = false;    // a new row starts in its first cell
    bool rowsGrowToText = false;       // rows grow in height to show long texts
    QString gridSortField = {};        // the grid's own ascending sort, whatever the query's order
    // 5. Filter box
    FilterBox filterBox = {};
    // 6. Lookups
    QVector<Lookup> lookups = {};
    // 7. New row
    unsigned newRow = NewRow::None;
    // 9. Other
    bool exportPair = false;           // X: "E&xportGrid" and "&Deschide"
    bool okButton = true;
    QSize size = {640, 420};
    Hooks hooks = {};

    QString instanceName() const { return form.startsWith(QLatin1Char('T')) ? form.mid(1) : form; }
    QString datasetObjectName() const;
    QStringList sqlLines() const;      // sql, or the select-all form
};

// Registers the member with the form registry (by its instance name) and with the catalogue that
// the schema test walks.
void registerMember(const Descriptor& d);
// Every registered member, in registration order.
const QVector<const Descriptor*>& members();

} // namespace fl::nom
