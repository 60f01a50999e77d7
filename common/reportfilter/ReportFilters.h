#pragma once
// Report filters from ticked partners, groups, articles, agents and locations. A builder shows
// the tick-list dialogs its flags ask for over work tables of its own session, then narrows the
// report's statement to the ticked keys and opens the report's dataset.
//
// The ticked keys reach the statement as one array literal (sqlTextArray), never as the work
// table's name: the report's dataset runs in another session, and so may the report service the
// statement is sent to. Each work table is a temporary table of the builder's connection, made
// for the show and dropped at the end however the builder ends.
#include "platform/data/db/Connection.h"
#include "platform/data/db/Dataset.h"
#include "session/Session.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

namespace fl::reportfilter {

// One of the six lists: its dialog, work table and the rows a show starts with (all unticked).
struct TickList {
    QString form;     // the dialog's registry name
    QString table;    // the work table
    QString key;      // its key column, the one the report is narrowed on
    QString select;   // the work table's rows: key, the tick da_nu_listare, the rest
    bool selectHasWhere = false;  // a caller's condition joins with "and", else with "where"
    QString groupColumn = {};     // the column a ticked-group list narrows the rows on
    QString order = {};           // the rows' order; empty: the key
    QString orderBy() const { return order.isEmpty() ? key : order; }
};

const TickList& partnerList();          // TfrmPartener_select
const TickList& allPartnerList();       // the same dialog over every partner, inactive ones too
const TickList& partnerGroupList();     // TfrmGrupe_partener_select, from gr_partener
const TickList& conversionGroupList();  // the same dialog, from partener_conversie
const TickList& articleGroupList();     // TfrmGrupe_articol_select
const TickList& articleList();          // TfrmArticol_Select
const TickList& agentList();            // TfrmComisionar_Select
const TickList& locationList();         // TfrmLoc_select

// The list of a work table as a dialog shows it: all its rows, or those of the ticked groups
// (and the rows without a group).
QStringList listSql(const TickList& list, const QStringList& tickedGroups = {}, bool groupsGiven = false);
// The rows a dialog's search shows, ticked in one statement; the keys are bound.
void tickKeys(fl::Connection& c, const TickList& list, const QStringList& keys);
// The same with the keys already as a text array's text, UTF-8 (see appendArrayElement); with
// `allBut` every row except those keys is ticked.
void tickKeyArray(fl::Connection& c, const TickList& list, const QByteArray& keyArray, bool allBut = false);

// Shows a tick-list dialog over its work table, which is made; true when the operator accepted.
class TickPrompt {
public:
    virtual ~TickPrompt() = default;
    virtual bool show(const TickList& list, const QStringList& listSql) = 0;
};

// The work tables one builder made; all dropped when it ends.
class WorkTables {
public:
    explicit WorkTables(fl::Connection& c) : m_c(c) {}
    ~WorkTables();
    WorkTables(const WorkTables&) = delete;
    WorkTables& operator=(const WorkTables&) = delete;
    // Makes the table anew, every row unticked; `filter` (the caller's SQL) narrows the rows.
    void make(const TickList& list, const QString& filter = {});
    QStringList ticked(const TickList& list);
    // A dialog opened without a builder lists its rows all the same.
    static void makeIfMissing(fl::Connection& c, const TickList& list);

private:
    fl::Connection& m_c;
    QStringList m_made;
};

class ReportFilters {
public:
    // `work`: the session of the work tables (pgConn); `dates`: the one that writes data_list (conQuv).
    ReportFilters(fl::Connection& work, fl::Connection& dates, TickPrompt& prompt)
        : m_work(work), m_dates(dates), m_prompt(prompt) {}

    bool CreateSql(const QString& partenerfiltru, bool chp, bool chgrp, const QString& vview, const QString& vsql,
                   const QString& vwhere, const QString& vorder, fl::Dataset* vds, const QDate& vdata_incep,
                   const QDate& vdata_sf, const QDate& vdata_incep_f, const QDate& vdata_sf_f, const QDate& vdata_incep_bal,
                   const QDate& vdata_sf_bal, const QString& reportCode, fl::Session& session);
    bool CreateSql1(const QString& partenerfiltru, bool chp, bool chgrp, bool chloc, const QString& vview,
                    const QString& vsql, const QString& vwhere, const QString& vorder, fl::Dataset* vds,
                    const QDate& vdata_incep, const QDate& vdata_sf, const QDate& vdata_incep_f, const QDate& vdata_sf_f,
                    const QDate& vdata_incep_bal, const QDate& vdata_sf_bal, const QString& reportCode, fl::Session& session);
    bool CreateSqlArticol(const QString& articolfiltru, bool cha, bool chgra, const QString& vview, const QString& vsql,
                          const QString& vwhere, const QString& vorder, fl::Dataset* vds, const QDate& vdata_incep,
                          const QDate& vdata_sf, const QDate& vdata_incep_f, const QDate& vdata_sf_f,
                          const QDate& vdata_incep_bal, const QDate& vdata_sf_bal, const QString& reportCode,
                          fl::Session& session);
    bool CreateSqlPartenerArticol(const QString& articolfiltru, bool cha, bool chp, const QString& vview,
                                  const QString& vsql, const QString& vwhere, const QString& vorder, fl::Dataset* vds,
                                  const QDate& vdata_incep, const QDate& vdata_sf, const QDate& vdata_incep_f,
                                  const QDate& vdata_sf_f, const QDate& vdata_incep_bal, const QDate& vdata_sf_bal,
                                  const QString& reportCode, fl::Session& session);
    bool CreateSqlComisionar(const QString& comisionarfiltru, bool chc, const QString& vview, const QString& vsql,
                             const QString& vwhere, const QString& vorder, fl::Dataset* vds, const QDate& vdata_incep,
                             const QDate& vdata_sf, const QDate& vdata_incep_f, const QDate& vdata_sf_f,
                             const QDate& vdata_incep_bal, const QDate& vdata_sf_bal, const QString& reportCode,
                             fl::Session& session);
    // The report's six dates into the one row of data_list (made when missing), committed.
    void scrie_data_list(const QDate& vdata_incep, const QDate& vdata_sf, const QDate& vdata_incep_f,
                         const QDate& vdata_sf_f, const QDate& vdata_incep_bal, const QDate& vdata_sf_bal);

    // The report codes whose partner groups are gr_partener's.
    static bool groupsOfGrPartener(const QString& reportCode);

private:
    struct Dates {
        QDate d[6];
    };
    // The report's statement: the caller's parts on lines of their own, the caller's clause in
    // parentheses and each condition after "and" on its own line.
    static QStringList statement(const QString& vsql, const QString& vwhere, const QStringList& conditions,
                                 const QString& vorder);
    void open(fl::Dataset* vds, const QStringList& sql, const Dates& dates);
    // The common frame: no flag is plain assembly; otherwise the body shows its dialogs (false:
    // one was cancelled) and lists its conditions. `callerWhere`: the caller's clause is kept.
    using Body = std::function<bool(WorkTables& w, const QString& view, QStringList& conditions, bool& selected)>;
    bool run(bool anyFlag, const QString& vview, const QString& vsql, const QString& vwhere, const QString& vorder,
             fl::Dataset* vds, const Dates& dates, fl::Session& session, bool callerWhere, const Body& body);
    bool show(WorkTables& w, const TickList& list, const QString& filter, const QStringList& listSql);

    fl::Connection& m_work;
    fl::Connection& m_dates;
    TickPrompt& m_prompt;
};

// The report's column prefix: "" for a blank alias, "alias." for an identifier; anything else is
// refused (InputError).
QString viewPrefix(const QString& vview);

} // namespace fl::reportfilter
