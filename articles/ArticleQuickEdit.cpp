/*
 * Supplies the quick article editor's query, column set and row rules, and the quick list's query
 * with the re-placing of one edited row. The editor's column lists are function-local statics,
 * built on the first call and then shared by reference. A new editor row gets its values from
 * setQuickEditorDefaults, and quickEditorBeforePost tidies the row before each post.
 * placeInNameOrder needs the list already sorted as quickListSql orders it, and it sends one
 * comparison query to the server for each step of its binary search.
 */
#include "ArticleQuickEdit.h"

#include "ArticleBrowserColumns.h"
#include "platform/data/db/Dataset.h"

#include <QDateTime>
#include <QSqlQuery>

namespace fl::articles {

QStringList quickEditorSql() {
    return {QStringLiteral("select * "), QStringLiteral("from articol "), QStringLiteral("where articol = :pArticol"),
            QStringLiteral(";")};
}

const QStringList& quickEditorColumns() {
    // One space-separated string split on single spaces; a doubled or trailing space would add an
    // empty column name.
    static const QStringList c = QStringLiteral(
        "articol um proc_tva cod_art cod_cnpm cod_cim cod_ean cod_imagine grupa_articol gr_articol_pret detaliu_articol "
        "tip_tratare_tva proc_tva_inclus nr_luni_garantie nr_zile_perisabilitate da_nu_stocabil da_nu_listare_catalog "
        "da_nu_operatie da_nu_produs_finit da_nu_component da_nu_serial_no da_nu_discount da_nu_avans da_nu_ambalaj "
        "da_nu_subventie da_nu_bun_de_capital da_nu_garantie da_nu_semifabricat da_nu_nec_aprov_st apare_furn "
        "da_nu_retur_piese_la_furnizor da_nu_servicii_turism apare_client da_nu_serviciu_anticipat apare_cump_casa "
        "da_nu_cod_bare_propriu da_nu_taxare_inversa greutate_neta greutate_bruta grad_alcoolic capacitate_litri packaging "
        "volum_colet cod_colet stoc_min stoc_siguranta stoc_max pret_semifabricat pret_intrare_lei pret_intrare_mon "
        "pret_fara_adaos_lei pret_fara_adaos_mon pret_vanz_lei pret_vanz_mon pret_ridicata pret_amanunt ordin_pret data_pret "
        "rotunjire_lei rotunjire_mon rotunjire_tva timp_unitar proc_adaos moneda curs_de_schimb locatie_linie locatie_coloana "
        "locatie_adincime raport_apa_ciment dozaj_kg_mc producator cod_la_producator pret_producator um_coresp coef_um_coresp "
        "um_coresp2 coef_um_coresp2 cod_culoare conts_cump conta_cump conts_chelt conta_chelt conts_venit conta_venit "
        "comis_vandabilitate_art poz_tarifara gr_chelt_ven_postc gr_art_contare_furn_cl magazie_implicita_lansare cod_bare "
        "den_scurta data_ins data_export data_import emitent proc_subventie tip_deductibilitate nr_timbre_pe_serie "
        "proc_comision_la_vinzare_romania proc_comision_la_vinzare_extern data_aparitie gr_art_contare articol_corect cod_cpv "
        "taxa_verde discontinued").split(QLatin1Char(' '));
    return c;
}

const QStringList& mandatoryQuickEditorColumns() {
    static const QStringList c{QStringLiteral("articol"), QStringLiteral("um"), QStringLiteral("proc_tva")};
    return c;
}

// Among the editor's columns, the stoc_ prefix covers stoc_min, stoc_siguranta and stoc_max; the
// prices are left to isPriceColumn.
bool isPricePolicyColumn(const QString& field) { return isPriceColumn(field) || field.startsWith(QLatin1String("stoc_")); }

void setQuickEditorDefaults(fl::Dataset& ds) {
    for (const char* flag : {"da_nu_stocabil", "da_nu_listare_catalog", "da_nu_serial_no", "apare_furn", "apare_client",
                             "apare_cump_casa", "da_nu_produs_finit", "da_nu_component"})
        ds.setValue(QString::fromLatin1(flag), true);
    ds.setValue(QStringLiteral("discontinued"), false);
    // The insertion time is the client's clock, read when the defaults are set, not when the row
    // is posted.
    ds.setValue(QStringLiteral("data_ins"), QDateTime::currentDateTime());
}

void quickEditorBeforePost(fl::Dataset& ds) {
    const QString cod = QStringLiteral("cod_bare");
    // Only a non-null value is tested, and the trim is for the test alone: "   " becomes null,
    // while " 123 " is stored as typed.
    if (!ds.isNull(cod) && ds.text(cod).trimmed().isEmpty()) ds.setValue(cod, QVariant());
}

QStringList quickListSql() {
    // The left join keeps articles that have no name in the language pLang; their articol_lang is
    // null.
    return {QStringLiteral("select articol.articol, articol.cod_art, articol.grupa_articol, articol.da_nu_stocabil,"),
            QStringLiteral("       articol.producator, articol.cod_la_producator, articol.cod_bare, articol.um,"),
            QStringLiteral("       articol.discontinued, a_l.articol_lang "),
            QStringLiteral("from articol"),
            QStringLiteral("left join (select articol,"),
            QStringLiteral("                  articol_lang"),
            QStringLiteral("           from  articol_lang"),
            QStringLiteral("           where lang = :pLang"),
            QStringLiteral("          ) as a_l on articol.articol = a_l.articol"),
            QStringLiteral("order by articol"),
            QStringLiteral(";")};
}

void placeInNameOrder(fl::Dataset& ds, fl::Connection& connection) {
    const int row = ds.currentRow();
    // With no current row (-1), or with a row still in edit, nothing moves, because the name is
    // not yet settled.
    if (row < 0 || ds.isEditing()) return;
    const int pos = ds.fieldIndex(QStringLiteral("articol"));
    const QVariant name = ds.valueAt(row, pos);
    // the server's collation decides, as it did for the rows read
    auto before = [&](int other) {
        QSqlQuery q = fl::runSql(connection, QStringLiteral("select cast(:a as varchar) < cast(:b as varchar)"),
                                 {{QStringLiteral("a"), ds.valueAt(other, pos)}, {QStringLiteral("b"), name}});
        // A query that returns no row or a null result counts as not before, which moves the
        // search towards the start.
        return q.next() && q.value(0).toBool();
    };
    // the first of the other rows that does not sort before the name
    int lo = 0, hi = ds.rowCount() - 1;  // over the list without `row`
    // Maps an index in the list without row to the dataset's row, skipping row itself.
    auto at = [row](int i) { return i < row ? i : i + 1; };
    // Example: rows A, C, X, D, with X at 2 renamed B, leave the others A, C, D, so lo is 0 and hi
    // is 3. At mid 1, C is not before B, so hi becomes 1. At mid 0, A is before B, so lo becomes
    // 1. hi starts at the count of the other rows so that lo can reach the end.
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (before(at(mid))) lo = mid + 1;
        else hi = mid;
    }
    // lo is the number of other rows that sort before the name; with a single row the loop is
    // skipped and lo is 0.
    ds.moveRow(row, lo);
}

} // namespace fl::articles
