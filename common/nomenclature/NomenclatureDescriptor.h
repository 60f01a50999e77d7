#pragma once
// A nomenclature window described as data. One generic window (NomenclatureForm) reads the
// descriptor; a member is a descriptor, not a class.
//
// How to add a member: its table in sql/, then one `const Descriptor` in its group's file and one
// line in its subsystem's list (nomenclatures/NomenclatureForms.cpp, articles/ArticleForms.cpp):
//
//   // nomenclatures/geography/GeographyMembers.h: extern const fl::nom::Descriptor TfrmJudet;
//   // nomenclatures/geography/GeographyMembers.cpp:
//   const Descriptor TfrmJudet{
//       .form = "TfrmJudet", .caption = "Judet", .menuCode = "Judete",
//       .table = "judet", .key = {"judet"},                  // SQL: select * from judet order by judet
//       .columns = {{.field = "judet", .caption = "Judet"},
//                   {.field = "zona", .caption = "Zona"},    // lookup button: see .lookups
//                   {.field = "discontinued", .caption = "Inactiv"}},
//       .creation = Creation::H, .showing = Showing::RF, .closing = Closing::A,
//       .activation = Activation::T, .ci = true, .enterMovesToNextCell = true,
//       .filterBox = {.fields = {"judet", "zona"}},
//       .lookups = {{.field = "zona", .picker = "frmZona"}},
//   };
//   // nomenclatures/NomenclatureForms.cpp, the subsystem's list: &TfrmJudet,
//
// Rules of designated initialisers: name the members in the order they are declared below and
// leave out what the member row does not give (the defaults are the template's). Codes of a
// member row map one to one: creation H/E/-, showing R/RF/Q, closing A/B/BA/C/AK/K/-, activation T/N,
// flags ci/FR/RO, new row D/W/E (bits: NewRow::D | NewRow::W), X = .exportPair.
//
// What a member adds beyond its row goes in the template's named slots: a text above the grid
// (.header), panels it builds beside the filter box, beside the grid or in the bottom row,
// buttons with their actions, a detail grid that follows the current row (.detail), the row of
// another window the whole list belongs to (.master). The template
// places them; a member never moves the template's widgets. Behaviour of its own goes in .hooks
// (std::function members, each optional); the window passes itself, so a hook reaches the dataset
// (form.dataset()) and the grid (form.grid()). Captions and messages are the member's own texts,
// as written.
//
// Names the window gives its parts, as the Parts call them: the window's object name is the form
// name without "T" ("frmJudet", also its registry name); the dataset "ds" + table ("dsJudet");
// the grid "cxGrid1", its columns "cxGrid1DBTableView1" + field; "Ok" "cxButton1" (or .ok.name);
// the filter box "cxGroupBox1" with "cxComboBox1" and "cxTextEdit1"; the export pair "cxButton4",
// "cxButton5", "Label3" and "lblExportString"; a detail grid "cxGrid2" over "ds" + its table.
#include "platform/ui/forms/Form.h"
#include "platform/ui/forms/FormCodes.h"
#include "platform/ui/forms/FormRegistry.h"

#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <optional>

class QWidget;

namespace fl {
class Dataset;
} // namespace fl

namespace fl::nom {

class NomenclatureForm;

// Creation code (FormCreate): the grid filter the window starts with.
enum class Creation {
    None,   // "-": the filter is inactive until the operator builds one
    H,      // hide inactive rows: one removable item discontinued = False under an AND root, active
    E,      // an active AND root with no item (tables without discontinued)
};

// The showing, closing and activation codes are every window's (platform/forms/FormCodes.h).
using fl::Activation;
using fl::Closing;
using fl::Showing;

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
    // a post without a value is refused with "Completati campul obligatoriu "<caption>"."
    bool required = false;
    bool timeOfDay = false;        // an interval cell that takes hh:mm or hh:mm:ss
    // a fixed-value drop-down: the only values the cell takes, as texts ("360", "365")
    QStringList items = {};
    // a drop-down of the values this SQL's first column returns, read again at every showing
    // (and by NomenclatureForm::loadDropDowns)
    QString itemsSql = {};
    bool dateEditor = false;       // a date editor with a calendar
    bool multiLine = false;        // a memo cell: its editor takes several lines, Enter starts a new one
    QString format = {};           // number display format of the cells (",0.00;-,0.00")
    // a footer total: the sum of the column, in this format (empty: the cells' format); the
    // footer shows when any column has one
    bool sum = false;
    QString sumFormat = {};
    int shownLength = 0;           // a long text shows this many characters at most; 0: all
};

// A pick: the caller's lookup button opens `picker` modally; on "Ok" the caller's row goes into
// edit (an empty list starts a new row) and receives the picked key from the picker's
// pickedRow(). It is never posted.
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
    // handed to the picker before it shows (the partner list's role word: {"sourceForm", "client"})
    fl::OpenContext context = {};
    // another SQL for the picker's list for this pick alone, and the one it gets back afterwards
    // (empty: the one it had), whatever the pick's end
    QStringList pickerSql = {};
    QStringList pickerSqlAfter = {};
    bool wholeField = false;                   // whole-field click: any click in the cell picks
    QString stampField = {};                   // stamped pick: today's date goes into this field
    // preparation before the picker shows, through its typed seams
    std::function<void(fl::Form& picker)> prepare = {};
    // after the copy on "Ok", with the caller's row still in edit: what else the pick sets
    std::function<void(fl::Form& picker, fl::Dataset& caller)> afterPick = {};
    // an item "field = value" the picker's grid filter holds for this pick alone, which the
    // operator may remove like any; it goes when the pick ends, however it ends, so the list
    // opened later from the menu shows what it showed before
    QString pickerFilterField = {};
    std::function<QVariant(const fl::Dataset& caller)> pickerFilterValue = {};
};

// A list of the rows that belong to the current row of another window's dataset (an article's
// details under the article form): the list's parameter holds that row's key as stored, so an
// unsaved rename or a new row of the master shows nothing; a new row takes the key after the
// member's own new-row code, and is refused while the master has no stored row.
struct MasterLink {
    QString form = {};                 // the other window's registry name ("frmArticolForma")
    QString dataset = {};              // the dataset it offers (Form::sharedDataset), "dsArticol"
    QString field = {};                // the master's key column
    QString param = {};                // the list's parameter and the column a new row takes; empty: field
    // true: the list follows the master as it opens another row, posts, cancels or closes;
    // false: the key is read at every show only
    bool follows = true;
    QString noRowMessage = {};         // the refusal of a new row while the master has no stored row
    bool enabled() const { return !form.isEmpty(); }
    QString paramName() const { return param.isEmpty() ? field : param; }
};

// An account pair: the button of either column fills both from the one analytic account picked
// in the accounts list (conts, conta).
Lookup accountPair(const QString& button, const QString& conts, const QString& conta);

// The filter box above the grid: a combo of field names (the first is the default) and a text
// edit whose text + "%" filters that column with LIKE. textOnly: no combo, always fields[0].
struct FilterBox {
    QStringList fields = {};
    bool textOnly = false;
    QString caption = {};              // the group box's caption; empty: " Filtru "
    // each change sets the grid filter active, so that an item typed before the list has rows
    // applies as soon as they arrive
    bool activates = false;
    // the combo's texts, one per field, where they are not the field names ("CodArticol")
    QStringList items = {};
    bool trimmed = false;              // the text is trimmed before "%" is added
    bool enabled() const { return !fields.isEmpty(); }
};

// A text above the grid.
struct Header {
    QString text = {};
    QString name = QStringLiteral("Label1");
    bool enabled() const { return !text.isEmpty(); }
};

// A widget the member builds for one of the template's places; the template owns and places it.
using PanelBuilder = std::function<QWidget*(NomenclatureForm&)>;

// A button the member adds to the left of the bottom row, with its action (run as the
// framework's handler would: errors shown, fl::Abort silent).
struct Button {
    QString caption;
    QString name = {};
    std::function<void(NomenclatureForm&)> action = {};
    // acts on the list's current row: with no row shown to the operator (a filter hides every
    // row, a collapsed group holds it) the template says that no row is selected and runs nothing
    bool onRow = false;
};

// A print button in the bottom row: prints the grid as shown (fl::GridPrinter) through the
// print dialog, titled with the window's instance name ("frmEd_Stoc_Curent").
struct PrintButton {
    QString caption = {};
    QString name = QStringLiteral("cxButton3");
    bool enabled() const { return !caption.isEmpty(); }
};

// "Ok": the pick's button at the bottom right.
struct OkButton {
    bool shown = true;
    QString caption = QStringLiteral("Ok");
    QString name = QStringLiteral("cxButton1");
    bool isDefault = true;             // answers Enter where the focused control does not take it
    int key = 0;                       // a key (Qt::Key_F2) that presses it wherever the focus is
};

// A second grid under the master, over the rows of another table that belong to the master's
// current row. It follows the master as the operator moves and is read again on every show; a
// new detail row takes the master's key.
struct Detail {
    QString table = {};
    QStringList key = {};              // its primary key, also the order of its rows
    QString link = {};                 // the detail's column (and parameter) holding the master's key
    QVector<Column> columns = {};
    QString masterField = {};          // the master's column it follows; empty: the same name as link
    QStringList sql = {};              // empty: "select * from <table> where <link> = :<link> order by <key>"
    unsigned newRow = 0;               // defaults of a new detail row (NewRow bits), beside the link
    int minimumHeight = 150;
    bool enabled() const { return !table.isEmpty(); }
    QString masterColumn() const { return masterField.isEmpty() ? link : masterField; }
    QString datasetObjectName() const; // "ds" + Table
    QStringList sqlLines() const;
};

// A multi-line editor under the grid bound to one text field of the current row; typing in it
// edits the row as typing in the cell does.
struct Memo {
    QString field = {};
    QString name = QStringLiteral("cxDBMemo1");
    int height = 90;
    bool enabled() const { return !field.isEmpty(); }
};

// Another list a caller asks for through a context key, true for that pick (the commission
// agents among the operators): the list runs `sql` for that showing, and the member's own SQL
// comes back when the window closes, however it closes. The caller still reads the row chosen.
struct ContextList {
    QString key = {};
    QStringList sql = {};
    bool enabled() const { return !key.isEmpty(); }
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
    // a cell's new value, typed or chosen, before it is stored; throwing refuses it
    std::function<void(NomenclatureForm&, const QString& field, const QVariant& value)> cellCommit = {};
    std::function<void(NomenclatureForm&, fl::Dataset&)> beforePost = {};
    std::function<void(NomenclatureForm&)> afterPost = {};   // the row is written (errors shown)
    std::function<void(NomenclatureForm&, fl::Dataset&)> beforeDelete = {};
    std::function<void(NomenclatureForm&)> ok = {};          // "Ok" clicked, before the pick closes
    // where a caller reads the choice when it is not the list's current row (another window's row)
    std::function<fl::PickedRow(NomenclatureForm&)> pickedRow = {};
};

struct Descriptor {
    // 1. Form, and how the menu opens it
    QString form;                      // class name, "TfrmJudet"; the instance is "frmJudet"
    QString caption;                   // window caption
    QString menuCode = {};             // the untranslated menu code that opens it; empty: none
    fl::Right requiredRight = nullptr; // the right a menu click needs
    QString refusal = {};              // shown when that right is missing; empty: nothing opens
    // the right is asked at every show, whoever opens the window (menu, registry, a pick)
    bool rightOnEveryShow = false;
    fl::Right writeRight = nullptr;    // without it the list is read-only
    // 2. Data
    QString table;                     // the one table that posts and deletes write
    QStringList key = {};              // its primary key (the order of the select-all SQL)
    QStringList sql = {};              // the full SQL, line by line, when not "select * from table order by key"
    Conn connection = Conn::PgConn;
    bool readOnly = false;             // the dataset refuses edits
    QString datasetName = {};          // default "ds" + Table ("dsJudet")
    // context keys the window takes (openFor): each sets the dataset's parameter of that name
    QStringList parameters = {};
    // an opener's context opens the list at once, also in a window already open beside it (a
    // report its opener fills before showing it)
    bool contextOpens = false;
    ContextList contextList = {};
    // context keys the window keeps as public fields for its hooks (publicField()), set by a
    // caller before showing
    QStringList publicFields = {};
    // the row of another window the list belongs to; an opener's value for its parameter is taken
    // and left to the link
    MasterLink master = {};
    // 3. Columns, in order
    QVector<Column> columns = {};
    // 4. Handlers and grid flags
    Creation creation = Creation::None;
    Showing showing = Showing::R;
    Closing closing = Closing::None;
    QString closingText = {};          // the guard's own refusal instead of the code's (A, B, C)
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
    bool insertDelete = true;          // the navigator's Insert and Delete buttons (and their keys)
    bool newRowInFirstCell = false;    // a new row starts in its first cell
    bool rowsGrowToText = false;       // rows grow in height to show long texts
    bool footer = false;               // the footer row under the grid (empty until totals are chosen)
    bool groupFooters = false;         // group footers always shown, collapsed groups included
    bool refreshButton = true;         // the navigator's Refresh button
    bool filterRowOnLeave = false;     // the filter row applies a cell's value when the cell is left
    QString gridSortField = {};        // the grid's own ascending sort, whatever the query's order
    // 5. Filter box
    FilterBox filterBox = {};
    // 6. Lookups
    QVector<Lookup> lookups = {};
    // 7. New row
    unsigned newRow = NewRow::None;
    // 9. Other: the template's slots
    Header header = {};
    PanelBuilder filterPanel = {};     // beside the filter box, to its right
    PanelBuilder sidePanel = {};       // beside the grid, to its right
    Detail detail = {};                // under the grid
    Memo memo = {};                    // under the grid
    QVector<Button> buttons = {};      // left in the bottom row
    PanelBuilder bottomPanel = {};     // in the bottom row, before "Ok"
    bool exportPair = false;           // X: "E&xportGrid" and "&Deschide"
    PrintButton print = {};            // beside the export pair
    OkButton ok = {};
    QSize size = {640, 420};
    std::optional<QPoint> position = {};  // the designed position; none: centred on the desktop
    Hooks hooks = {};

    QString instanceName() const { return form.startsWith(QLatin1Char('T')) ? form.mid(1) : form; }
    QString datasetObjectName() const;
    QStringList sqlLines() const;      // sql, or the select-all form
};

// Registers the member with the form registry (by its instance name, with its menu code and
// right) and with the catalogue that the schema test walks.
void registerMember(const Descriptor& d);
// Every registered member, in registration order.
const QVector<const Descriptor*>& members();

} // namespace fl::nom
