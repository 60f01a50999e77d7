/*
 * Loads Excel sheets into database tables and applies them to the article register. readSheet
 * hands over the first row as the header and each later row separately, releasing the connection's
 * wait while every row is handled. loadWorkTable builds on this to recreate a session temp table
 * through a prepare callback, stream the rows into it with CopyIn, and commit only after the copy
 * is finished, so any exception leaves the database untouched. The CANA import adds its own
 * header, code and price checks and copies twelve of the sixteen sheet columns into
 * cana_medicamente.
 */
#include "ExcelImports.h"

#include "platform/data/db/Connection.h"
#include "platform/data/db/CopyIn.h"
#include "platform/data/db/Dataset.h"
#include "platform/data/db/DbError.h"
#include "platform/data/files/Workbook.h"

#include <QCoreApplication>
#include <QScopeGuard>
#include <QSet>
#include <QSqlQuery>
#include <iterator>
#include <memory>
#include <optional>

namespace fl::articles {

namespace {

QString tr(const char* text) { return QCoreApplication::translate("fl::articles::ExcelImports", text); }

// "A", "B", ..., "Z", "AA": the column as Excel names it.
QString columnLetters(int index) {
    QString s;
    // The letters work as bijective base 26. Index 0 gives n=1 and "A". Index 27 gives n=28, which
    // yields "B" and then n=1, which yields "A", so the result is "AB".
    for (int n = index + 1; n > 0; n = (n - 1) / 26) s.prepend(QChar(u'A' + (n - 1) % 26));
    return s;
}

// Keeps only the first width cells, or pads with null strings up to width. With width 6, four
// cells gain two nulls and eight cells lose their last two.
QStringList cut(const QStringList& cells, int width) {
    if (cells.size() == width) return cells;
    QStringList row = cells.mid(0, width);
    if (row.size() < width) row.resize(width);
    return row;
}

// Quotes the name as an SQL identifier by doubling any embedded quote, so my"col becomes
// "my""col".
QString quoted(const QString& name) {
    QString q = name;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

void exec(Connection& c, const QString& sql) { runSql(c, sql, {}); }

// The sheet's first row as its header, then the others; an empty sheet has nothing to load. While
// the read is awaited the connection, its COPY open, takes no other window's statement.
void readSheet(Connection& connection, const Workbook& wb, int sheet, const std::function<void(const QStringList&)>& header,
               const std::function<void(int, const QStringList&)>& row) {
    bool first = true;
    // The wait is entered before reading begins, and each row callback leaves it and enters it
    // again.
    std::optional<Connection::Waiting> waiting(std::in_place, connection);
    wb.readSheet(sheet, [&](int number, const QStringList& cells) {
        // the rows go to the COPY between the waits
        waiting.reset();
        // The guard enters the wait again even when the header or row callback throws.
        const auto again = qScopeGuard([&] { waiting.emplace(connection); });
        if (first) {
            first = false;
            header(cells);
        } else {
            row(number, cells);
        }
        return true;
    });
    // If first is still true, the callback never ran, so the sheet had no rows at all.
    if (first) throw InputError(tr("Foaia \"%1\" din fisierul Excel este goala.").arg(wb.sheetNames().value(sheet)));
}

const QStringList kListPriceColumns{"articol", "cod_bare", "pret_vanz_fara_tva_lei", "pret_vanz_cu_tva_lei",
                                    "pret_vanz_fara_tva_mon", "moneda"};

// A price as the server takes it once "," is ".": ASCII blanks around, a sign, digits with at most
// one separator, a digit on at least one side of it.
bool isPrice(QStringView text) {
    // The blanks are space and the characters tab through carriage return.
    const auto blank = [](QChar c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); };
    while (!text.isEmpty() && blank(text.front())) text = text.sliced(1);
    while (!text.isEmpty() && blank(text.back())) text.chop(1);
    if (!text.isEmpty() && (text[0] == u'-' || text[0] == u'+')) text = text.sliced(1);
    qsizetype digits = 0, separators = 0;
    for (const QChar c : text) {
        // A second separator also increments the counter, which fails the == 1 test and ends in
        // return false. So "1.2.3" is refused, while " +12,50 " is accepted.
        if (c >= u'0' && c <= u'9') ++digits;
        else if ((c == u'.' || c == u',') && ++separators == 1) continue;
        else return false;
    }
    return digits > 0;
}

// The active sheet into a work table of the session that `prepare` names for the header: it
// gets the header and returns the table's columns (the table dropped and made again by then).
SheetLoad loadWorkTable(Connection& connection, const QString& path, const QString& table, const RowShown& shown,
                        const std::function<QStringList(QStringList& header)>& prepare) {
    // The workbook is opened before the transaction begins, so a file that cannot be read never
    // starts one.
    Workbook wb(path);
    Transaction t(connection);
    std::unique_ptr<CopyIn> copy;
    SheetLoad load;
    int width = 0;
    readSheet(
        connection, wb, wb.activeSheet(),
        [&](const QStringList& cells) {
            QStringList header = cells;
            // The pg_temp prefix makes sure only the session's temp table can be dropped, never an
            // ordinary table with the same name.
            exec(connection, QStringLiteral("drop table if exists pg_temp.%1").arg(table));
            const QStringList columns = prepare(header);
            // The width is taken after prepare, because prepare can rewrite the header.
            width = int(header.size());
            load.header = header;
            if (shown) shown(header);
            copy = std::make_unique<CopyIn>(connection, QStringLiteral("pg_temp.") + table, columns);
        },
        [&](int number, const QStringList& cells) {
            const QStringList row = cut(cells, width);
            copy->addRow(row, number);
            ++load.rows;
            if (shown) shown(row);
        });
    // copy is created only in the header callback, and readSheet throws on an empty sheet, so this
    // line is reached only once copy exists.
    copy->finish();
    t.commit();
    return load;
}

} // namespace

// ---- list prices ----

SheetLoad importListPrices(Connection& connection, const QString& path, const RowShown& shown) {
    return loadWorkTable(connection, path, QStringLiteral("temp_update_articole_excel"), shown, [&](QStringList& header) {
        exec(connection, QStringLiteral("create temp table temp_update_articole_excel (articol text, cod_bare text,"
                                        "pret_vanz_fara_tva_lei text, pret_vanz_cu_tva_lei text, "
                                        "pret_vanz_fara_tva_mon text, moneda text)"));
        // A header with four cells loads only the first four columns. Any of the six that the
        // sheet lacks are left null.
        return kListPriceColumns.mid(0, qMin(int(header.size()), 6));
    });
}

void applyListPrices(Connection& connection, const QString& emitent) {
    // The operator's code is bound to the function's single parameter.
    runSql(connection, QStringLiteral("SELECT o_articol_update_pret(:pemitent)"), {{QStringLiteral("pemitent"), emitent}});
}

// ---- producer codes ----

QString producerColumnName(const QString& headerCell) {
    QString s = headerCell;
    // For example, "Cod Producator (EU)" becomes "Cod_Producator_(EU)", then "Cod_Producator_EU",
    // and finally "cod_producator_eu".
    s.replace(QLatin1Char(' '), QLatin1Char('_')).replace(QLatin1Char(','), QLatin1Char('_'));
    for (const QChar c : {u'-', u'(', u')', u'%'}) s.remove(c);
    return s.toLower();
}

SheetLoad importProducerCodes(Connection& connection, const QString& path, const RowShown& shown) {
    return loadWorkTable(connection, path, QStringLiteral("a_upd_codp"), shown, [&](QStringList& header) {
        QStringList names;
        QSet<QString> seen;
        for (int i = 0; i < header.size(); ++i) {
            const QString name = producerColumnName(header[i]);
            const QString column = columnLetters(i);
            if (name.isEmpty()) throw InputError(tr("Coloana %1 din capul de tabel nu are un nume de coloana.").arg(column));
            // Duplicates are compared after normalisation, so "Cod A" and "cod a" collide, and the
            // message names the later column by its letter.
            if (seen.contains(name)) throw InputError(tr("Coloana %1 din capul de tabel se repeta: \"%2\".").arg(column, name));
            // The limit is counted in UTF-8 bytes, so a name with Romanian letters can reach it
            // with fewer than 63 characters.
            if (name.toUtf8().size() > 63)
                throw InputError(tr("Numele coloanei %1 din capul de tabel este prea lung (cel mult 63 de octeti): \"%2\".")
                                     .arg(column, name));
            seen.insert(name);
            names << name;
        }
        QStringList columns;
        // Quoting each name lets reserved words and names starting with a digit serve as columns.
        // Every column is text.
        for (const QString& n : names) columns << quoted(n) + QStringLiteral(" text");
        exec(connection, QStringLiteral("create temp table a_upd_codp (%1)").arg(columns.join(QStringLiteral(", "))));
        header = names;  // the sheet shows the names the columns got
        return names;
    });
}

int applyProducerCodes(Connection& connection) {
    Transaction t(connection);
    // This uses the update's own filter, minus the "differs" test, so the first over-long code
    // that would be written is reported before anything changes.
    QSqlQuery tooLong = runSql(connection,
                               QStringLiteral("select a_upd_codp.detaliu_text, a_upd_codp.codart from a_upd_codp "
                                              "join articol on articol.articol = a_upd_codp.detaliu_text "
                                              "where a_upd_codp.articol <> '-' and a_upd_codp.codart is not null "
                                              "and length(a_upd_codp.codart) > 25 limit 1"),
                               {});
    // Throwing here leaves the transaction uncommitted.
    if (tooLong.next())
        throw InputError(tr("Codul la producator \"%1\" al articolului \"%2\" are mai mult de 25 de caractere.")
                             .arg(tooLong.value(1).toString(), tooLong.value(0).toString()));
    QSqlQuery update = runSql(connection,
                              QStringLiteral("update articol set cod_la_producator = a_upd_codp.codart from a_upd_codp "
                                             "where a_upd_codp.articol<>'-' and a_upd_codp.codart is not null and "
                                             "articol.articol=a_upd_codp.detaliu_text and "
                                             "coalesce(articol.cod_la_producator,'')<> a_upd_codp.codart ;"),
                              {});
    const int changed = update.numRowsAffected();
    t.commit();
    return changed;
}

// ---- medicines price list ----

const QStringList& canaHeader() {
    // Built once, on first use.
    static const QStringList names{"cod_cnpm", "cod_cim",   "den_produs", "forma",     "concentr",   "firma_app",
                                   "tara_app", "dci",       "amb",        "grupa",     "pret_prod",  "pret_rid",
                                   "pret_am",  "statut_frm", "statut_anm", "stare"};
    return names;
}

QString canaColumnsChangedMessage() {
    return QStringLiteral("Cimpurile din import au fost schimbate.\nContactati PROIECTANTUL.");
}

bool canaHasRows(Connection& connection) {
    QSqlQuery q = runSql(connection, QStringLiteral("select exists (select 1 from cana_medicamente)"), {});
    // The exists query always returns one row, and a missing row reads as false.
    return q.next() && q.value(0).toBool();
}

qint64 importCana(Connection& connection, const QString& path, const QString& sheet, const RowShown& shown) {
    Workbook wb(path);
    const int index = wb.sheetIndex(sheet);
    // An unknown sheet name is refused before the transaction begins.
    if (index < 0) throw InputError(tr("Fisierul Excel nu are foaia \"%1\".").arg(sheet));
    Transaction t(connection);
    // The check runs inside the import's own transaction, just before the load.
    if (canaHasRows(connection))
        throw InputError(QStringLiteral("Stergeti datele din tabela, pentru a efectua importul"));
    // sheet column -> table column, for the twelve that are kept
    const struct {
        int from;
        const char* to;
    } kept[] = {{0, "cod_cnpm"}, {1, "cod_cim"},  {2, "den_produs"}, {3, "forma"},    {4, "concentr"}, {5, "firma"},
                {6, "tara"},     {7, "dci"},      {8, "ambalaj"},    {9, "grupa"},    {11, "pret_rid"}, {12, "pret_am"}};
    QStringList columns;
    for (const auto& k : kept) columns << QString::fromLatin1(k.to);
    std::unique_ptr<CopyIn> copy;
    QSet<QString> codes;
    // The set of cod_cnpm values seen so far, used to reject repeats within the sheet.
    codes.reserve(1 << 14);
    QStringList out(std::size(kept));  // one list for every row: addRow keeps none
    qint64 rows = 0;
    readSheet(
        connection, wb, index,
        [&](const QStringList& header) {
            // The header must match exactly: the same sixteen names, in the same order and case.
            if (header != canaHeader()) throw InputError(canaColumnsChangedMessage());
            if (shown) shown(header);
            copy = std::make_unique<CopyIn>(connection, QStringLiteral("cana_medicamente"), columns);
        },
        [&](int number, const QStringList& cells) {
            const QStringList row = cut(cells, 16);
            // The trimmed code is both the value checked and the value loaded as cod_cnpm.
            const QString code = row[0].trimmed();
            if (code.isEmpty()) throw InputError(tr("Randul %1 din foaia Excel nu are cod_cnpm.").arg(number));
            if (codes.contains(code))
                throw InputError(tr("Codul cod_cnpm \"%1\" de pe randul %2 apare de mai multe ori in foaia Excel.").arg(code).arg(number));
            codes.insert(code);
            for (std::size_t i = 0; i < std::size(kept); ++i) {
                const int from = kept[i].from;
                QString v = from == 0 ? code : row[from];
                // Only the two loaded prices, pret_rid and pret_am, are checked. A null cell, such
                // as one added by cut padding, passes unchecked.
                if ((from == 11 || from == 12) && !v.isNull()) {
                    if (!isPrice(v))
                        throw InputError(tr("Pretul \"%1\" din coloana %2 de pe randul %3 nu este un numar.")
                                             .arg(v, canaHeader()[from])
                                             .arg(number));
                    // For example, " 12,50 " is loaded as "12.50". The other cells go in as read,
                    // without trimming.
                    v = v.trimmed().replace(QLatin1Char(','), QLatin1Char('.'));
                }
                out[qsizetype(i)] = std::move(v);
            }
            copy->addRow(out, number);
            ++rows;
            // The window is shown the sheet's sixteen cells, not the twelve that were loaded.
            if (shown) shown(row);
        });
    copy->finish();
    t.commit();
    return rows;
}

void repriceFromCana(Connection& connection) {
    Transaction t(connection);
    // Any earlier copy is replaced, so articol_copie_cana always holds articol as it was just
    // before the latest repricing.
    exec(connection, QStringLiteral("drop table if exists articol_copie_cana;"));
    exec(connection, QStringLiteral("create table articol_copie_cana as select * from articol order by articol;"));
    // only rows with both prices: a missing one would wipe the article's price
    exec(connection,
         QStringLiteral("update articol set detaliu_articol = 'PAM' || cana_medicamente.pret_am, "
                        "pret_ridicata = cana_medicamente.pret_rid, pret_vanz_lei = cana_medicamente.pret_rid, "
                        "pret_amanunt = cana_medicamente.pret_am, data_pret = current_date from cana_medicamente "
                        "where articol.cod_cnpm = cana_medicamente.cod_cnpm and cana_medicamente.pret_rid is not null "
                        "and cana_medicamente.pret_am is not null;"));
    t.commit();
}

// A single statement, run without a Transaction of its own.
void deleteCana(Connection& connection) { exec(connection, QStringLiteral("delete from cana_medicamente;")); }

}  // namespace fl::articles
