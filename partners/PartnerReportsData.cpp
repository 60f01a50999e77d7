#include "PartnerReportsData.h"

#include "platform/data/db/Dataset.h"
#include "platform/data/db/DbError.h"

#include <QRegularExpression>
#include <QSqlQuery>

namespace fl::partners {

namespace {
// The server function fills a table every operator shares: the fill and the read run in one
// transaction that holds a lock named after the table, so another operator's fill waits.
template <typename Fill>
void fillAndRead(fl::Connection& c, const QString& table, Fill fill, fl::Dataset& read) {
    read.close();
    fl::Transaction t(c);
    fl::runSql(c, QStringLiteral("select pg_advisory_xact_lock(hashtext(:t))"), {{QStringLiteral("t"), table}});
    fill();
    read.open();
    t.commit();
}
} // namespace

QStringList restIncPlCrtSql() {
    return {
        QStringLiteral("select view_doc_com_rest_curent_cu_previz.*,"),
        QStringLiteral("       doc.da_nu_tva_la_incasare, doc.data_emitere, doc.obs_txt, com_int.com_int_sup,"),
        QStringLiteral("       extract(year from partener.data_ins) as an_ins_partener,"),
        QStringLiteral("       cast(view_doc_com_rest_curent_cu_previz.val_mon * view_doc_com_rest_curent_cu_previz.curs as numeric(18,2)) as val_mon_lei,"),
        QStringLiteral("       cast(view_doc_com_rest_curent_cu_previz.val_mon_inc * view_doc_com_rest_curent_cu_previz.curs as numeric(18,2)) as val_mon_inc_lei,"),
        QStringLiteral("       cast(view_doc_com_rest_curent_cu_previz.val_mon_pl * view_doc_com_rest_curent_cu_previz.curs as numeric(18,2)) as val_mon_pl_lei,"),
        QStringLiteral("       cast(view_doc_com_rest_curent_cu_previz.rest_mon_com * view_doc_com_rest_curent_cu_previz.curs as numeric(18,2)) as rest_mon_com_lei,"),
        QStringLiteral("       cast(view_doc_com_rest_curent_cu_previz.rest_mon_com * view_doc_com_rest_curent_cu_previz.curs_reevaluare as numeric(18,2)) as rest_mon_com_reev_lei,"),
        QStringLiteral("       data_list.moneda_raportare, data_list.curs_raportare,"),
        QStringLiteral("       cast(view_doc_com_rest_curent_cu_previz.rest_mon_com * view_doc_com_rest_curent_cu_previz.curs_reevaluare"),
        QStringLiteral("            / nullif(data_list.curs_raportare, 0) as numeric(18,2)) as rest_mon_com_mon_raportare,"),
        QStringLiteral("       cast(extract(year from view_doc_com_rest_curent_cu_previz.data_doc) || ' - ' ||"),
        QStringLiteral("            extract(month from view_doc_com_rest_curent_cu_previz.data_doc) as varchar(10)) as luna"),
        QStringLiteral("  from view_doc_com_rest_curent_cu_previz"),
        QStringLiteral("  cross join (select :moneda_raportare::varchar(3) as moneda_raportare, :curs_raportare::numeric as curs_raportare) as data_list"),
        QStringLiteral("  left join com_int on com_int.com_int = view_doc_com_rest_curent_cu_previz.com_int"),
        QStringLiteral("  left join partener on partener.partener = view_doc_com_rest_curent_cu_previz.partener"),
        QStringLiteral("  left join doc on doc.data_doc = view_doc_com_rest_curent_cu_previz.data_doc"),
        QStringLiteral("                and doc.tip_doc = view_doc_com_rest_curent_cu_previz.tip_doc"),
        QStringLiteral("                and doc.nr_doc = view_doc_com_rest_curent_cu_previz.nr_doc"),
        QStringLiteral(" where view_doc_com_rest_curent_cu_previz.partener=:ppartener"),
        QStringLiteral(" order by view_doc_com_rest_curent_cu_previz.data_doc, view_doc_com_rest_curent_cu_previz.tip_doc,"),
        QStringLiteral("          view_doc_com_rest_curent_cu_previz.nr_doc")};
}

ReferenceValues storedReference(fl::Connection& c) {
    QSqlQuery q = fl::runSql(c, QStringLiteral("select moneda_raportare, curs_raportare::numeric from data_list limit 1"), {});
    ReferenceValues v{QVariant(QMetaType::fromType<QString>()), QVariant(QMetaType::fromType<QString>())};
    if (q.next()) {
        v.moneda = q.value(0);
        v.curs = q.value(1);
    }
    return v;
}

std::optional<fl::Decimal> parseReferenceRate(const QString& text) {
    static const QRegularExpression number(QStringLiteral("^\\s*\\d+([.,]\\d+)?\\s*$"));
    if (!number.match(text).hasMatch()) return std::nullopt;
    QString c = text.trimmed();
    c.replace(QLatin1Char(','), QLatin1Char('.'));
    const std::optional<fl::Decimal> d = fl::Decimal::parse(c);
    if (!d || d->isZero() || d->isNegative()) return std::nullopt;
    return d;
}

QStringList fisaClientSql() { return {QStringLiteral("select * from fisa_client order by rand")}; }

void buildLedger(fl::Connection& c, const QString& partner, fl::Dataset& ledger) {
    fillAndRead(
        c, QStringLiteral("fisa_client"),
        [&] { fl::runSql(c, QStringLiteral("SELECT o_fisa_client(:ppartener)"), {{QStringLiteral("ppartener"), partner}}); },
        ledger);
}

QStringList produseVanduteSql() {
    return {QStringLiteral("select view_ed_fisamag.* "), QStringLiteral("from view_ed_fisamag "),
            QStringLiteral("join articol on view_ed_fisamag.articol = articol.articol"),
            QStringLiteral("where partener = :ppartener "), QStringLiteral("and da_nu_stocabil"),
            QStringLiteral("order by articol,data_doc,tip_doc,nr_doc")};
}

QStringList corectiePjSql() { return {QStringLiteral("select * "), QStringLiteral("from corectie_pj"), QStringLiteral(";")}; }

void findLegalPersonCandidates(fl::Connection& c, const QDate& from, const QDate& to, fl::Dataset& candidates) {
    fillAndRead(
        c, QStringLiteral("corectie_pj"),
        [&] {
            fl::runSql(c, QStringLiteral("SELECT o_corectare_da_nu_persoana_juridica(:pdata_incep, :pdata_sf)"),
                       {{QStringLiteral("pdata_incep"), from}, {QStringLiteral("pdata_sf"), to}});
        },
        candidates);
}

FlagCorrection clearLegalPersonFlag(fl::Connection& c, const QStringList& partners) {
    FlagCorrection r;
    fl::SqlCommand update(&c, {QStringLiteral("update partener set da_nu_persoana_juridica=false "),
                               QStringLiteral("where partener =:partener;")});
    for (const QString& p : partners) {
        try {
            update.setParam(QStringLiteral("partener"), p);
            if (update.exec() != 1) throw fl::DbError(QStringLiteral("partenerul nu mai exista (a fost redenumit sau sters)."));
            ++r.updated;
        } catch (const fl::DbError& e) {
            r.failedPartner = p;
            r.error = e.message();
            break;
        }
    }
    return r;
}

QStringList entitatiPubliceSql() {
    return {QStringLiteral("with ep as (select * from dblink(:conn,"),
            QStringLiteral("  'select cif, data_publicare from anaf_entitati_publice') AS t(cif text, data_publicare date))"),
            QStringLiteral("select ep.*, partener.partener, partener.da_nu_bugetar"),
            QStringLiteral("from ep left outer join partener on ep.cif = partener.cod_cci"),
            QStringLiteral("order by ep.cif")};
}

QStringList updateDaNuBugetarSql() {
    return {QStringLiteral("update partener set da_nu_bugetar = true"),
            QStringLiteral("from (select * from dblink(:conn, 'select cif from anaf_entitati_publice') AS t(cif text)) a"),
            QStringLiteral("where partener.cod_cci = a.cif"), QStringLiteral("  and partener.da_nu_bugetar is not true")};
}

QString centralConnInfo(const fl::ConnectionParams& central) {
    auto quoted = [](QString v) {
        v.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
        v.replace(QLatin1Char('\''), QStringLiteral("\\'"));
        return QLatin1Char('\'') + v + QLatin1Char('\'');
    };
    return QStringLiteral("host=%1 port=%2 dbname=%3 user=%4 password=%5 connect_timeout=%6")
        .arg(quoted(central.host), quoted(QString::number(central.port)), quoted(central.database), quoted(central.user),
             quoted(central.password), quoted(QString::number(central.connectTimeoutSeconds)));
}

} // namespace fl::partners
