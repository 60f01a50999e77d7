#pragma once
// Excel imports into the article register, apart from their windows: the list-price and
// producer-code sheets loaded into the session's work tables and applied, and the medicines price
// list (CANA) loaded into cana_medicamente and applied to the articles.
//
// Every import checks the file and its header first and loads in one transaction: a failure
// leaves the database as it was. The work tables temp_update_articole_excel and a_upd_codp are
// temporary tables of the connection's session, so two operators never see each other's rows.
#include <QString>
#include <QStringList>
#include <functional>

namespace fl {
class Connection;
}

namespace fl::articles {

// Each row as it is loaded, header first, cut to the header's width (the window shows them).
using RowShown = std::function<void(const QStringList& cells)>;

struct SheetLoad {
    QStringList header;  // as loaded (normalised for producer codes)
    qint64 rows = 0;     // rows after the header
};

// ---- list prices ----
// The active sheet into temp_update_articole_excel: its first six columns by position, whatever
// the header says.
SheetLoad importListPrices(Connection& connection, const QString& path, const RowShown& shown = {});
// Runs o_articol_update_pret for the operator; throws DbError with the server's message.
void applyListPrices(Connection& connection, const QString& emitent);

// ---- producer codes ----
// A header cell as a column name: blanks and commas become "_", "-", "(", ")" and "%" go, and
// the rest is lower-cased (Romanian letters too).
QString producerColumnName(const QString& headerCell);
// The active sheet into a_upd_codp, one text column per header cell. A header cell that
// normalises to nothing, repeats another or is longer than PostgreSQL keeps is refused naming the
// column (InputError).
SheetLoad importProducerCodes(Connection& connection, const QString& path, const RowShown& shown = {});
// Writes a_upd_codp's codes into articol.cod_la_producator (the articles named in detaliu_text,
// rows whose articol is "-" skipped, only codes that differ) and returns how many articles
// changed. A code longer than the column is refused naming the article, and nothing changes.
int applyProducerCodes(Connection& connection);

// ---- medicines price list ----
// The 16 header names the ministry's sheet must have, in order.
const QStringList& canaHeader();
QString canaColumnsChangedMessage();
// Whether cana_medicamente holds rows (a new list is loaded only into an empty table).
bool canaHasRows(Connection& connection);
// Loads the named sheet into cana_medicamente and returns the rows loaded. Refused while the
// table holds rows, on a header other than canaHeader(), on a price that is no number, a row
// without cod_cnpm or a repeated cod_cnpm (naming the row).
qint64 importCana(Connection& connection, const QString& path, const QString& sheet, const RowShown& shown = {});
// Keeps a copy of articol in articol_copie_cana, then reprices the articles whose cod_cnpm is in
// the list with both prices; one transaction.
void repriceFromCana(Connection& connection);
void deleteCana(Connection& connection);

}  // namespace fl::articles
