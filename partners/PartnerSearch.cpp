#include "PartnerSearch.h"

#include <stdexcept>

namespace fl::partners {

namespace {
const QString kSelect = QStringLiteral(
    "select partener, cod_cci, localit, adr_localitate, adr_cod_iso_judet, adr_cod_iso_tara, da_nu_furnizor, "
    "da_nu_client, da_nu_asigurator, da_nu_intermed_fin,  partener_id_ext, da_nu_bugetar,da_nu_destinatar,"
    "da_nu_persoana_juridica,da_nu_platitor_tva,da_nu_deb_cred,da_nu_benef_taxe,tara, adr_judet, "
    "delegat_nume_default, delegat_ci_serie_default, delegat_ci_nr_default, delegat_ci_elib_default, "
    "transport_mijloc_default, transport_nr_default, nr_zile_scadenta_default, gr_partener, cod_partener, "
    "cod_eu_la_partener,da_nu_indexare_inflatie,email_adr, telefon, data_ins from partener");
}

QStringList PartnerSearch::columns() { return {QStringLiteral("partener"), QStringLiteral("cod_cci")}; }

QString PartnerSearch::pattern() const {
    QString p;
    switch (position) {
    case Inceput: p = text + QLatin1Char('%'); break;
    case Mijloc: p = QLatin1Char('%') + text + QLatin1Char('%'); break;
    case Sfarsit: p = QLatin1Char('%') + text; break;
    default: break;
    }
    // every letter, Romanian ones included, as the database lowers the column (which also
    // folds both forms of s and t)
    return p.toLower();
}

QStringList PartnerSearch::sql() const {
    if (!columns().contains(column))
        throw std::invalid_argument("unknown partner search column");
    return {kSelect,
            // escape '': a backslash is a character like any other
            QStringLiteral("where o_text_cautare(%1) like o_text_cautare(:pcauta) escape ''%2")
                .arg(column, discontinued ? QStringLiteral(" and discontinued") : QStringLiteral(" and not discontinued")),
            QStringLiteral("order by partener")};
}

QVariantHash PartnerSearch::params() const { return {{QStringLiteral("pcauta"), pattern()}}; }

QStringList partnerListDefaultSql() {
    return {QStringLiteral(
                "select partener, cod_cci, adr_localitate, adr_judet, adr_cod_iso_judet, da_nu_furnizor, da_nu_client, "
                "da_nu_asigurator, da_nu_intermed_fin, da_nu_bugetar, da_nu_destinatar, da_nu_persoana_juridica, "
                "da_nu_deb_cred, da_nu_benef_taxe, nr_zile_scadenta_default, gr_partener, cod_partener, "
                "da_nu_indexare_inflatie, tara, adr_cod_iso_tara, email_adr, delegat_nume_default, "
                "delegat_ci_serie_default, delegat_ci_nr_default, delegat_ci_elib_default, transport_mijloc_default, "
                "transport_nr_default, cod_eu_la_partener, data_ins, telefon, partener_id_ext"),
            QStringLiteral("from partener"), QStringLiteral("order by partener")};
}

QString partnerFilterPattern(const QString& filterText) {
    const QString t = filterText.trimmed();
    return t.isEmpty() ? QStringLiteral("%") : QLatin1Char('%') + t + QLatin1Char('%');
}

} // namespace fl::partners
