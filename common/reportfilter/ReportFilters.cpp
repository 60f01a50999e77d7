/*
 * Narrows a report's statement to keys an operator ticks in list dialogs, then opens the report's
 * dataset. Each public builder hands run a body: run clears the session's filter mark, checks the
 * column alias, closes the dataset and, when no flag is set, only reassembles the caller's
 * statement. Otherwise the body calls show, which remakes a work table and asks the prompt, reads
 * the ticked keys back with ticked, and turns them into conditions that statement appends. open
 * writes the six dates into data_list on the date connection before the dataset opens. The
 * WorkTables of each run records the tables that make creates, and its destructor drops them when
 * run returns or throws.
 */
#include "ReportFilters.h"

#include "platform/data/OperatorError.h"
#include "platform/data/db/RowStream.h"
#include "platform/data/db/SqlText.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSqlQuery>

namespace fl::reportfilter {

namespace {
// The tick column that every list's select yields as false; tickKeyArray sets it and ticked
// filters on it.
const QString kTick = QStringLiteral("da_nu_listare");

QString tr(const char* text) { return QCoreApplication::translate("fl::ReportFilters", text); }

// Qualifying with pg_temp makes the name resolve only to this session's temporary table, never to
// a permanent table of the same name.
QString pgTable(const TickList& l) { return QStringLiteral("pg_temp.") + l.table; }

} // namespace

// Each list is built once, on first call, and shared by reference. selectHasWhere must say whether
// select already ends in a where, because createWorkTable joins the caller's filter with "and ("
// or "where (" by it alone.
const TickList& partnerList() {
    static const TickList l{
    .form = QStringLiteral("frmPartener_select"), .table = QStringLiteral("temp_partener_listare"), .key = QStringLiteral("partener"),
    .select = QStringLiteral("select partener.partener as partener, cast(false as bool) as da_nu_listare, partener.gr_partener,"
                             " partener.cod_cci, partener.localit\nfrom partener\nwhere not discontinued"),
    .selectHasWhere = true, .groupColumn = QStringLiteral("gr_partener")};
    return l;
}
// Same dialog, table and key as partnerList, but over all partners, so the select has no where and
// a filter opens one.
const TickList& allPartnerList() {
    static const TickList l{
    .form = QStringLiteral("frmPartener_select"), .table = QStringLiteral("temp_partener_listare"), .key = QStringLiteral("partener"),
    .select = QStringLiteral("select partener.partener as partener, cast(false as bool) as da_nu_listare, partener.gr_partener,"
                             " partener.cod_cci, partener.localit\nfrom partener"),
    .selectHasWhere = false, .groupColumn = QStringLiteral("gr_partener")};
    return l;
}
// Sorted by the group's name, then its key; with no groupColumn, listSql never narrows this list.
const TickList& partnerGroupList() {
    static const TickList l{
    .form = QStringLiteral("frmGrupe_partener_select"), .table = QStringLiteral("temp_grupe_partener_listare"),
    .key = QStringLiteral("gr_partener"),
    .select = QStringLiteral("select gr_partener, gr_partener_den as grupa_partener, cast(false as bool) as da_nu_listare\nfrom gr_partener"),
    .order = QStringLiteral("grupa_partener, gr_partener")};
    return l;
}
// Shares its table name with partnerGroupList, so making either one drops the other. Both the key
// and the shown name are partener_nou; distinct and the null test keep the primary key that
// createWorkTable adds from failing.
const TickList& conversionGroupList() {
    static const TickList l{
    .form = QStringLiteral("frmGrupe_partener_select"), .table = QStringLiteral("temp_grupe_partener_listare"),
    .key = QStringLiteral("gr_partener"),
    .select = QStringLiteral("select distinct partener_nou as gr_partener, partener_nou as grupa_partener,"
                             " cast(false as bool) as da_nu_listare\nfrom partener_conversie\nwhere partener_nou is not null"),
    .selectHasWhere = true};
    return l;
}
// No order is given, so rows sort by the key.
const TickList& articleGroupList() {
    static const TickList l{
    .form = QStringLiteral("frmGrupe_articol_select"), .table = QStringLiteral("temp_grupe_articol_listare"),
    .key = QStringLiteral("grupa_articol"),
    .select = QStringLiteral("select grupa_articol, grupa_articol_sup, cast(false as bool) as da_nu_listare\nfrom grupa_articol")};
    return l;
}
const TickList& articleList() {
    static const TickList l{
    .form = QStringLiteral("frmArticol_Select"), .table = QStringLiteral("temp_articol_listare"), .key = QStringLiteral("articol"),
    .select = QStringLiteral("select articol.articol as articol, cast(false as bool) as da_nu_listare, articol.grupa_articol,"
                             " articol.cod_art\nfrom articol"),
    .selectHasWhere = false, .groupColumn = QStringLiteral("grupa_articol")};
    return l;
}
const TickList& agentList() {
    static const TickList l{
    .form = QStringLiteral("frmComisionar_Select"), .table = QStringLiteral("temp_comisionar_listare"), .key = QStringLiteral("comisionar"),
    .select = QStringLiteral("select emitent as comisionar, cast(false as bool) as da_nu_listare\nfrom emitent\nwhere este_comisionar"),
    .selectHasWhere = true};
    return l;
}
const TickList& locationList() {
    static const TickList l{
    .form = QStringLiteral("frmLoc_select"), .table = QStringLiteral("temp_loc_listare"), .key = QStringLiteral("loc"),
    .select = QStringLiteral("select loc.loc as loc, cast(false as bool) as da_nu_listare\nfrom loc\nwhere not discontinued"),
    .selectHasWhere = true};
    return l;
}

// Example: partnerList with groups {"A","B"} and groupsGiven yields "select *", "from
// pg_temp.temp_partener_listare", "where gr_partener = any(...) or gr_partener is null", "order by
// partener". groupsGiven is separate from the groups being empty: an empty ticked set still
// narrows to the rows without a group. Lists with no groupColumn ignore both.
QStringList listSql(const TickList& list, const QStringList& tickedGroups, bool groupsGiven) {
    QStringList sql{QStringLiteral("select *"), QStringLiteral("from ") + pgTable(list)};
    if (groupsGiven && !list.groupColumn.isEmpty())
        sql << QStringLiteral("where %1 = any(%2) or %1 is null").arg(list.groupColumn, sqlTextArray(tickedGroups));
    sql << QStringLiteral("order by ") + list.orderBy();
    return sql;
}

// The keys become the text of one text array before being bound.
void tickKeys(fl::Connection& c, const TickList& list, const QStringList& keys) {
    tickKeyArray(c, list, pgTextArray(keys).toUtf8());
}

// Rows are only ever set to ticked, never unticked. With allBut, every key not in the array is
// ticked: an empty array "{}" ticks every row.
void tickKeyArray(fl::Connection& c, const TickList& list, const QByteArray& keyArray, bool allBut) {
    // The array goes as a parameter of the extended protocol: a driver's EXECUTE would send it as a
    // literal of the statement's text, escaped here and read back by the server's lexer. Rows
    // already ticked are left alone: rewriting them would change nothing.
    const QString keys = allBut ? QStringLiteral("not (%1 = any($1::text[]))") : QStringLiteral("%1 = any($1::text[])");
    // c must be the session that made the work table, since a pg_temp table is visible only to its
    // own session.
    fl::RowStream update(c, QStringLiteral("update %1 set %2 = true where %2 is not true and ").arg(pgTable(list), kTick) + keys.arg(list.key),
                         {keyArray});
}

// Only the tables that make recorded are dropped, each once, by their bare names with the pg_temp
// prefix added. The catch keeps the destructor from throwing while run is unwinding.
WorkTables::~WorkTables() {
    for (const QString& t : std::as_const(m_made)) {
        try {
            fl::runSql(m_c, QStringLiteral("drop table if exists pg_temp.") + t, {});
        } catch (const OperatorError&) {
            // a failed transaction of the caller: its end takes the table along
        }
    }
}

namespace {
// The table with every row unticked, its key as primary key.
void createWorkTable(fl::Connection& c, const TickList& list, const QString& filter) {
    // The select comes first; a blank or whitespace-only filter adds nothing.
    QStringList select{list.select};
    // The filter goes inside parentheses so that an OR in it cannot escape the caller's condition.
    // Example: allPartnerList with "localit = 'X'" gives "...from partener", "where (", "localit =
    // 'X'", ")", "order by partener".
    if (!filter.trimmed().isEmpty())
        select << (list.selectHasWhere ? QStringLiteral("and (") : QStringLiteral("where (")) << filter << QStringLiteral(")");
    select << QStringLiteral("order by ") + list.orderBy();
    // Half of each page is left free: the tick is the only column ever updated, so a tick stays on
    // its row's page (a heap-only update) and the key's index is not touched.
    fl::runSql(c, QStringLiteral("create temp table ") + list.table + QStringLiteral(" with (fillfactor = 50) as\n") + joinSqlLines(select), {});
    // The primary key is added after the rows are in, so a select that yields duplicate or null
    // keys makes this statement fail.
    fl::runSql(c, QStringLiteral("alter table %1 add primary key (%2)").arg(pgTable(list), list.key), {});
}
} // namespace

// Dropping first lets a second show of the same list, or of a list sharing its table name, start
// with every row unticked. The name is recorded only once, so the destructor drops it only once.
void WorkTables::make(const TickList& list, const QString& filter) {
    fl::runSql(m_c, QStringLiteral("drop table if exists ") + pgTable(list), {});
    if (!m_made.contains(list.table)) m_made << list.table;
    createWorkTable(m_c, list, filter);
}

// to_regclass gives null when the name resolves to nothing, so the table is made, unfiltered, only
// when absent. It is recorded in no m_made, so no destructor drops it unless a later make of the
// same list records it.
void WorkTables::makeIfMissing(fl::Connection& c, const TickList& list) {
    QSqlQuery q = fl::runSql(c, QStringLiteral("select to_regclass(:t) is null"), {{QStringLiteral("t"), pgTable(list)}});
    // No row back, or false, means the table exists and nothing is made.
    if (q.next() && q.value(0).toBool()) createWorkTable(c, list, {});
}

// Returns the keys of rows whose tick is true, sorted by key, as strings; a null or false tick is
// left out, and nothing ticked gives an empty list.
QStringList WorkTables::ticked(const TickList& list) {
    QSqlQuery q = fl::runSql(m_c, QStringLiteral("select %1 from %2 where %3 order by %1").arg(list.key, pgTable(list), kTick), {});
    QStringList keys;
    while (q.next()) keys << q.value(0).toString();
    return keys;
}

// Example: "  r " gives "r."; "r.x", "1r" or "a b" throw InputError. A '$' is allowed only after
// the first character. A blank alias gives "", so column names stay unqualified.
QString viewPrefix(const QString& vview) {
    const QString v = vview.trimmed();
    if (v.isEmpty()) return {};
    static const QRegularExpression ident(QStringLiteral("^[\\p{L}_][\\p{L}\\p{N}_$]*$"));
    if (!ident.match(v).hasMatch())
        throw InputError(tr("Alias-ul coloanelor raportului nu este un nume: %1").arg(v));
    return v + QLatin1Char('.');
}

// An exact, case-sensitive match against the four codes.
bool ReportFilters::groupsOfGrPartener(const QString& reportCode) {
    return QStringList{QStringLiteral("CLFNeincGrup"), QStringLiteral("CLBalCContGrup"), QStringLiteral("CLBalDContGrup"),
                       QStringLiteral("CLBalDGrup")}
        .contains(reportCode);
}

// Example: vsql "select * from v", vwhere "WHERE a=1" and conditions {c1, c2} give "select * from
// v", "where (", "a=1", ")", "and c1", "and c2". With no conditions the trimmed clause passes
// through unchanged, keeping its own "where".
QStringList ReportFilters::statement(const QString& vsql, const QString& vwhere, const QStringList& conditions,
                                     const QString& vorder) {
    QStringList lines{vsql};
    QString clause = vwhere.trimmed();
    if (conditions.isEmpty()) {
        if (!clause.isEmpty()) lines << clause;
    } else {
        // The lookahead strips a leading "where" only as a whole word, so a clause such as
        // "whereabouts = 1" keeps its column name.
        static const QRegularExpression where(QStringLiteral("^where(?![\\p{L}\\p{N}_$])"),
                                              QRegularExpression::CaseInsensitiveOption);
        clause.remove(where);
        clause = clause.trimmed();
        int first = 0;
        if (!clause.isEmpty()) {
            // its own lines: an OR stays inside, a closing "--" comment ends before the parenthesis
            lines << QStringLiteral("where (") << clause << QStringLiteral(")");
        } else {
            // With no caller clause, the first condition takes the "where" and the loop starts at
            // the second.
            lines << QStringLiteral("where ") + conditions.first();
            first = 1;
        }
        for (qsizetype i = first; i < conditions.size(); ++i) lines << QStringLiteral("and ") + conditions[i];
    }
    // The order is added untrimmed and only when it is not blank.
    if (!vorder.trimmed().isEmpty()) lines << vorder;
    return lines;
}

// One statement updates every row of data_list; only when no row was updated does it insert one,
// so an empty table gets its first row.
void ReportFilters::scrie_data_list(const QDate& vdata_incep, const QDate& vdata_sf, const QDate& vdata_incep_f,
                                    const QDate& vdata_sf_f, const QDate& vdata_incep_bal, const QDate& vdata_sf_bal) {
    // An invalid date is bound as a null of date type rather than as an invalid value; the ::date
    // casts type the parameters on the server as well.
    auto date = [](const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDate)); };
    fl::runSql(m_dates,
               QStringLiteral("with changed as (\n"
                              "  update data_list set data_incep = :d1::date, data_sf = :d2::date, data_incep_f = :d3::date,\n"
                              "    data_sf_f = :d4::date, data_incep_bal = :d5::date, data_sf_bal = :d6::date\n"
                              "  returning 1)\n"
                              "insert into data_list (data_incep, data_sf, data_incep_f, data_sf_f, data_incep_bal, data_sf_bal)\n"
                              "select :d1::date, :d2::date, :d3::date, :d4::date, :d5::date, :d6::date\n"
                              "where not exists (select 1 from changed)"),
               {{QStringLiteral("d1"), date(vdata_incep)},
                {QStringLiteral("d2"), date(vdata_sf)},
                {QStringLiteral("d3"), date(vdata_incep_f)},
                {QStringLiteral("d4"), date(vdata_sf_f)},
                {QStringLiteral("d5"), date(vdata_incep_bal)},
                {QStringLiteral("d6"), date(vdata_sf_bal)}});
}

// The dates are written before the dataset opens, so the row of data_list holds this run's dates
// by the time the report's statement runs.
void ReportFilters::open(fl::Dataset* vds, const QStringList& sql, const Dates& dates) {
    vds->setSql(sql);
    scrie_data_list(dates.d[0], dates.d[1], dates.d[2], dates.d[3], dates.d[4], dates.d[5]);
    vds->open();
}

// The table is made before the prompt shows, since the dialog lists it. filter decides which rows
// exist; listSql decides which of them the dialog shows.
bool ReportFilters::show(WorkTables& w, const TickList& list, const QString& filter, const QStringList& sql) {
    w.make(list, filter);
    return m_prompt.show(list, sql);
}

// vFiltru is cleared first, so a run that throws or is cancelled leaves no "(F)" mark. A bad alias
// or a missing dataset throws before the dataset is closed.
bool ReportFilters::run(bool anyFlag, const QString& vview, const QString& vsql, const QString& vwhere,
                        const QString& vorder, fl::Dataset* vds, const Dates& dates, fl::Session& session,
                        bool callerWhere, const Body& body) {
    session.vFiltru.clear();
    const QString v = viewPrefix(vview);
    if (!vds) throw InputError(tr("Raportul nu are set de date."));
    vds->close();
    if (!anyFlag) {
        open(vds, statement(vsql, vwhere, {}, vorder), dates);
        return true;
    }
    // Its tables are dropped when run returns, after the dataset opened. This is harmless because
    // the keys reached the statement as literals, not as table names.
    WorkTables w(m_work);
    QStringList conditions;
    bool selected = false;
    // A cancelled body returns false: the dataset stays closed and data_list is not written.
    if (!body(w, v, conditions, selected)) return false;
    // With callerWhere false, the caller's where clause is dropped entirely and only the body's
    // conditions remain.
    open(vds, statement(vsql, callerWhere ? vwhere : QString(), conditions, vorder), dates);
    if (selected) session.vFiltru = QStringLiteral("(F)");
    return true;
}

namespace {
// An empty key list still yields a condition, so ticking nothing never leaves the report
// unnarrowed.
QString anyOf(const QString& column, const QStringList& keys) {
    return column + QStringLiteral(" = any(") + sqlTextArray(keys) + QLatin1Char(')');
}
} // namespace

// The groups dialog comes first and its ticked keys narrow the partner dialog. Cancelling either
// dialog cancels the whole report. run is entered with the body only when chp or chgrp is set, so
// the group-only branches always have the groups dialog's keys.
bool ReportFilters::CreateSql(const QString& partenerfiltru, bool chp, bool chgrp, const QString& vview,
                              const QString& vsql, const QString& vwhere, const QString& vorder, fl::Dataset* vds,
                              const QDate& d1, const QDate& d2, const QDate& d3, const QDate& d4, const QDate& d5,
                              const QDate& d6, const QString& reportCode, fl::Session& session) {
    return run(chp || chgrp, vview, vsql, vwhere, vorder, vds, {{d1, d2, d3, d4, d5, d6}}, session, true,
               [&](WorkTables& w, const QString& v, QStringList& conditions, bool& selected) {
                   const bool own = groupsOfGrPartener(reportCode);
                   // The report code picks which groups are listed and which subquery maps them to
                   // partners.
                   const TickList& groups = own ? partnerGroupList() : conversionGroupList();
                   QStringList gk;
                   if (chgrp) {
                       if (!show(w, groups, {}, listSql(groups))) return false;
                       gk = w.ticked(groups);
                   }
                   if (chp) {
                       // chgrp is passed as groupsGiven, so without the groups dialog the partner
                       // list is not narrowed.
                       if (!show(w, partnerList(), partenerfiltru, listSql(partnerList(), gk, chgrp))) return false;
                       conditions << anyOf(v + QStringLiteral("partener"), w.ticked(partnerList()));
                   } else if (own) {
                       conditions << v + QStringLiteral("partener in (select partener from partener where ") +
                                         anyOf(QStringLiteral("partener.gr_partener"), gk) + QLatin1Char(')');
                   } else {
                       // Conversion groups reach the report's partners through partener_vechi, the
                       // partners that map to a ticked partener_nou.
                       conditions << v + QStringLiteral("partener in (select partener_vechi from partener_conversie where ") +
                                         anyOf(QStringLiteral("partener_conversie.partener_nou"), gk) + QLatin1Char(')');
                   }
                   selected = true;
                   return true;
               });
}

// Unlike the other builders, a cancelled dialog here does not cancel the report: the body always
// returns true, the caller's where is dropped, and selected is set only by accepted dialogs.
bool ReportFilters::CreateSql1(const QString& partenerfiltru, bool chp, bool chgrp, bool chloc, const QString& vview,
                               const QString& vsql, const QString& vwhere, const QString& vorder, fl::Dataset* vds,
                               const QDate& d1, const QDate& d2, const QDate& d3, const QDate& d4, const QDate& d5,
                               const QDate& d6, const QString& reportCode, fl::Session& session) {
    return run(chp || chgrp || chloc, vview, vsql, vwhere, vorder, vds, {{d1, d2, d3, d4, d5, d6}}, session, false,
               [&](WorkTables& w, const QString& v, QStringList& conditions, bool& selected) {
                   // a cancelled dialog adds nothing; the others still count
                   if (reportCode != QStringLiteral("CLAvExpNefacturate"))
                       conditions << QStringLiteral("coalesce(tip_doc_factura,null) is null");
                   // When the groups dialog is accepted and chp is set, the partner dialog is
                   // shown narrowed by those groups and partners is cleared so it is not shown
                   // again. If the groups dialog is cancelled, the partner dialog follows
                   // unnarrowed.
                   bool partners = chp;
                   if (chgrp && show(w, partnerGroupList(), {}, listSql(partnerGroupList()))) {
                       const QStringList gk = w.ticked(partnerGroupList());
                       if (chp) {
                           partners = false;
                           // If this narrowed partner dialog is cancelled, neither a partner nor a
                           // group condition is added.
                           if (show(w, partnerList(), partenerfiltru, listSql(partnerList(), gk, true))) {
                               conditions << anyOf(v + QStringLiteral("partener"), w.ticked(partnerList()));
                               selected = true;
                           }
                       } else {
                           conditions << v + QStringLiteral("partener in (select partener from partener where ") +
                                             anyOf(QStringLiteral("partener.gr_partener"), gk) + QLatin1Char(')');
                           selected = true;
                       }
                   }
                   if (partners && show(w, partnerList(), partenerfiltru, listSql(partnerList()))) {
                       conditions << anyOf(v + QStringLiteral("partener"), w.ticked(partnerList()));
                       selected = true;
                   }
                   // Locations are asked independently of the partner choices.
                   if (chloc && show(w, locationList(), {}, listSql(locationList()))) {
                       conditions << anyOf(v + QStringLiteral("loc"), w.ticked(locationList()));
                       selected = true;
                   }
                   return true;
               });
}

// Same shape as CreateSql over article groups and articles; the report code plays no part.
bool ReportFilters::CreateSqlArticol(const QString& articolfiltru, bool cha, bool chgra, const QString& vview,
                                     const QString& vsql, const QString& vwhere, const QString& vorder, fl::Dataset* vds,
                                     const QDate& d1, const QDate& d2, const QDate& d3, const QDate& d4, const QDate& d5,
                                     const QDate& d6, const QString& /*reportCode*/, fl::Session& session) {
    return run(cha || chgra, vview, vsql, vwhere, vorder, vds, {{d1, d2, d3, d4, d5, d6}}, session, true,
               [&](WorkTables& w, const QString& v, QStringList& conditions, bool& selected) {
                   QStringList gk;
                   if (chgra) {
                       if (!show(w, articleGroupList(), {}, listSql(articleGroupList()))) return false;
                       gk = w.ticked(articleGroupList());
                   }
                   if (cha) {
                       if (!show(w, articleList(), articolfiltru, listSql(articleList(), gk, chgra))) return false;
                       conditions << anyOf(v + QStringLiteral("articol"), w.ticked(articleList()));
                   } else {
                       // With only groups ticked, articles are matched through their
                       // grupa_articol.
                       conditions << v + QStringLiteral("articol in (select articol from articol where ") +
                                         anyOf(QStringLiteral("articol.grupa_articol"), gk) + QLatin1Char(')');
                   }
                   selected = true;
                   return true;
               });
}

// The partners come from allPartnerList, discontinued ones included, and never narrow the
// articles. Their keys are read before the articles dialog, and the article condition precedes the
// partner one.
bool ReportFilters::CreateSqlPartenerArticol(const QString& articolfiltru, bool cha, bool chp, const QString& vview,
                                             const QString& vsql, const QString& vwhere, const QString& vorder,
                                             fl::Dataset* vds, const QDate& d1, const QDate& d2, const QDate& d3,
                                             const QDate& d4, const QDate& d5, const QDate& d6,
                                             const QString& /*reportCode*/, fl::Session& session) {
    return run(cha || chp, vview, vsql, vwhere, vorder, vds, {{d1, d2, d3, d4, d5, d6}}, session, true,
               [&](WorkTables& w, const QString& v, QStringList& conditions, bool& selected) {
                   QStringList pk;
                   if (chp) {
                       if (!show(w, allPartnerList(), {}, listSql(allPartnerList()))) return false;
                       pk = w.ticked(allPartnerList());
                   }
                   if (cha) {
                       if (!show(w, articleList(), articolfiltru, listSql(articleList()))) return false;
                       conditions << anyOf(v + QStringLiteral("articol"), w.ticked(articleList()));
                   }
                   if (chp) conditions << anyOf(v + QStringLiteral("partener"), pk);
                   selected = true;
                   return true;
               });
}

// The filter text is ignored, so the agent list always holds every agent.
bool ReportFilters::CreateSqlComisionar(const QString& /*comisionarfiltru*/, bool chc, const QString& vview,
                                        const QString& vsql, const QString& vwhere, const QString& vorder,
                                        fl::Dataset* vds, const QDate& d1, const QDate& d2, const QDate& d3,
                                        const QDate& d4, const QDate& d5, const QDate& d6,
                                        const QString& /*reportCode*/, fl::Session& session) {
    return run(chc, vview, vsql, vwhere, vorder, vds, {{d1, d2, d3, d4, d5, d6}}, session, true,
               [&](WorkTables& w, const QString& v, QStringList& conditions, bool& selected) {
                   // The only dialog: cancelling it cancels the report.
                   if (!show(w, agentList(), {}, listSql(agentList()))) return false;
                   conditions << anyOf(v + QStringLiteral("comisionar"), w.ticked(agentList()));
                   selected = true;
                   return true;
               });
}

} // namespace fl::reportfilter
