/*
 * Builds the map of the partner editors' "..." pickers, keyed by the partner field whose button
 * opens them. Each entry names the field it serves, the registered picker form to open and a copy
 * list of pairs, each pairing a partner field with the picker column its value comes from, so one
 * pick can fill several fields. The commission-agent entry is the only one not built by the local
 * helper.
 */
#include "PartnerLookups.h"

#include "PartnerDetailMembers.h"

namespace fl::partners {

namespace {

// The lookups of the "..." buttons, by the partner field they fill.
fl::nom::Lookup lookup(const char* field, const char* picker, QVector<QPair<QString, QString>> copy) {
    // The field and picker names are plain ASCII literals, so the Latin-1 conversion keeps them
    // exactly; the copy list is moved into the result rather than copied.
    return {.field = QString::fromLatin1(field), .picker = QString::fromLatin1(picker), .copy = std::move(copy)};
}

} // namespace

// A fresh hash is built on every call. Example: a row picked in frmlocalitate_judet_tara for
// adr_localitate copies its localitate, cod_iso_tara, cod_judet and judet into adr_localitate,
// adr_cod_iso_tara, adr_cod_iso_judet and adr_judet. The two gr_art_contare defaults share
// frmGr_art_contare but copy its gr_art_contare into different partner fields.
QHash<QString, fl::nom::Lookup> partnerLookups() {
    return {
        {QStringLiteral("tara"), lookup("tara", "frmTara", {{"tara", "tara"}})},
        {QStringLiteral("localit"), lookup("localit", "frmLocalitate", {{"localit", "localit"}})},
        {QStringLiteral("adr_localitate"),
         lookup("adr_localitate", "frmlocalitate_judet_tara",
                {{"adr_localitate", "localitate"}, {"adr_cod_iso_tara", "cod_iso_tara"}, {"adr_cod_iso_judet", "cod_judet"},
                 {"adr_judet", "judet"}})},
        {QStringLiteral("adr_cod_iso_tara"), lookup("adr_cod_iso_tara", "frmIsoTara", {{"adr_cod_iso_tara", "cod_tara"}})},
        // the operators list, limited to commission agents for this pick
        {QStringLiteral("comisionar_default"), fl::nom::commissionAgents(QStringLiteral("comisionar_default"))},
        {QStringLiteral("tip_dealer"), lookup("tip_dealer", "frmTip_Dealer", {{"tip_dealer", "tip_dealer"}})},
        {QStringLiteral("politica_pret"), lookup("politica_pret", "frmPolitica_Pret", {{"politica_pret", "politica_pret"}})},
        {QStringLiteral("comis_volum_vinz_client"),
         lookup("comis_volum_vinz_client", "frmComis_volum_vinz_client", {{"comis_volum_vinz_client", "comis_volum_vinz_client"}})},
        {QStringLiteral("moneda_default"), lookup("moneda_default", "frmMoneda", {{"moneda_default", "moneda"}})},
        {QStringLiteral("gr_partener"), lookup("gr_partener", "frmGr_Partener", {{"gr_partener", "gr_partener"}})},
        {QStringLiteral("tip_transfer_marfa"),
         lookup("tip_transfer_marfa", "frmTip_transfer_marfa", {{"tip_transfer_marfa", "tip_transfer_marfa"}})},
        {QStringLiteral("mod_livrare_marfa_default"),
         lookup("mod_livrare_marfa_default", "frmModLivrareMarfa", {{"mod_livrare_marfa_default", "mod_livrare_marfa"}})},
        // the "other information" window's buttons write into this form's row
        {QStringLiteral("tip_benef_taxe"), lookup("tip_benef_taxe", "frmTip_Benef_taxe", {{"tip_benef_taxe", "tip_benef_taxe"}})},
        {QStringLiteral("gr_art_contare_client_default"),
         lookup("gr_art_contare_client_default", "frmGr_art_contare", {{"gr_art_contare_client_default", "gr_art_contare"}})},
        {QStringLiteral("gr_art_contare_furnizor_default"),
         lookup("gr_art_contare_furnizor_default", "frmGr_art_contare", {{"gr_art_contare_furnizor_default", "gr_art_contare"}})},
    };
}

} // namespace fl::partners
