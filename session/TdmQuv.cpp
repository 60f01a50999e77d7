/*
 * Sets up the data module's datasets and commands with their statements at construction, ready to
 * be opened later through their connections. It also holds the session value and closes the
 * connections at shut-down. The session is stored whole by setSession; only the conQuv connected
 * signal changes it afterwards.
 */
#include "TdmQuv.h"

namespace fl {

TdmQuv::TdmQuv(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("dmQuv"));
    // Each time conQuv reports connected, including a reconnect, learnTranslations in the stored
    // session goes false.
    connect(&conQuv, &fl::Connection::connected, this, [this] { m_session.learnTranslations = false; });

    // The left join keeps the operator's row when he has no work point; the two work-point columns
    // then come back null.
    dsEmitent.setSql({QStringLiteral("select emitent.*,"),
                      QStringLiteral("eu_punct_lucru.eu_punct_lucru_procesare,"),
                      QStringLiteral("eu_punct_lucru.da_nu_pret_pe_punct_lucru"),
                      QStringLiteral("from emitent"),
                      QStringLiteral("left join eu_punct_lucru on emitent.eu_punct_lucru=eu_punct_lucru.eu_punct_lucru"),
                      QStringLiteral("-- sa pui si parametru cum era daca schimbi fraza!!!!"),
                      QStringLiteral("where emitent =  :emitent")});
    dsEmitent.setReadOnly(true);
    // The inner join makes this dataset empty for a language without a lang row, which
    // copyLanguages turns into no interface language.
    dsEmitentLang.setSql({QStringLiteral("select emitent.lang,lang.da_nu_traducere_articol"),
                          QStringLiteral("from emitent"),
                          QStringLiteral("join lang on emitent.lang=lang.lang"),
                          QStringLiteral("where emitent = :emitent")});
    dsEmitentLang.setReadOnly(true);
    dsEu.setSql({QStringLiteral("select * from eu")});
    dsEuPg.setSql({QStringLiteral("select * from eu")});
    dsAplicatie.setSql({QStringLiteral("select * from aplicatie")});
    dsConfig_quv.setSql({QStringLiteral("select *"), QStringLiteral("from config_quv")});
    // The filter plus group by serviciu_web gives at most one row, with nr counting the rows that
    // matched.
    dsServiciiWebAnaf.setSql({QStringLiteral("select *,count(*) as nr"),
                              QStringLiteral("from servicii_web_anaf"),
                              QStringLiteral("where serviciu_web = 'contribuabili'"),
                              QStringLiteral("group by serviciu_web"),
                              QStringLiteral(";")});
    dsTraducerePg.setSql({QStringLiteral("select lang, "),
                          QStringLiteral("lower(trim(den)):: character varying(200) as den,"),
                          QStringLiteral("den_lang "),
                          QStringLiteral("from den_frm_lang")});
    // Writes go back to den_frm_lang with lang and den as the key columns; den is read lowered and
    // trimmed.
    dsTraducerePg.setUpdateTable(QStringLiteral("den_frm_lang"), {QStringLiteral("lang"), QStringLiteral("den")});

    // Both parameters are cast inside the statement, so the function is resolved by text and
    // boolean whatever type the bound values carry.
    o_anaf_json_orm.setSql(
        {QStringLiteral("SELECT * FROM o_anaf_json_orm(:praspunsanaf::text, :pinsupdpartener::boolean)")});
    dsTempAnafCui.setSql({QStringLiteral("select * "), QStringLiteral("from temp_anaf_cui"), QStringLiteral(";")});
    dsFirmaServiciiWeb.setSql({QStringLiteral("select *"), QStringLiteral("from firma_servicii_web"),
                               QStringLiteral("where firma      = :firma"),
                               QStringLiteral("  and client_den = :client_den"), QStringLiteral(";")});
    dsFirmaServiciiWebExternalizare.setSql({QStringLiteral("select *"), QStringLiteral("from firma_servicii_web"),
                                            QStringLiteral("where magazie      = :pmagazie"), QStringLiteral(";")});
    // current_timestamp carries the time zone and localtimestamp does not; the formatted one is a
    // 20-digit text, from year (4) through microseconds (6).
    dsDataPostgreSQL.setSql({QStringLiteral("select current_timestamp as data_postgresql,"),
                             QStringLiteral("localtimestamp as data_postgresql_lt,"),
                             QStringLiteral("to_char(current_timestamp, 'YYYYMMDDHH24MISSUS') as data_postgresql_fmt")});
}

// Replaces the whole session, so an anafBaseUrl or learnTranslations set earlier is overwritten by
// the new value's.
void TdmQuv::setSession(fl::Session session) { m_session = std::move(session); }

void TdmQuv::closeConnections() {
    // pgConQuvGenCopie is not in this list.
    for (fl::Connection* c : {&conQuv, &conQuv_mgm, &pgConn, &pgConnGrid, &pgConnMgm, &pgConnMgmGrid, &pgConQuvGen})
        c->close();
}

} // namespace fl
