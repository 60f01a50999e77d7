#pragma once
#include "Session.h"
#include "platform/data/db/Connection.h"
#include "platform/data/WaitState.h"
#include "platform/data/db/Dataset.h"

#include <QObject>

namespace fl {

// The data module: the program's connections, the session datasets and the session value,
// created before any window and kept for the whole run. Windows reach them through `dmQuv`.
class TdmQuv : public QObject {
    Q_OBJECT
public:
    explicit TdmQuv(QObject* parent = nullptr);

    // What the session's waits keep (the wait window, the services' pace); the current one while
    // this data module lives.
    fl::WaitState waits;

    // Main database (conQuv and pgConn are one server, one database; two names because the
    // windows bind to either), quv_mgm, and the central quv_gen.
    fl::Connection conQuv{QStringLiteral("conQuv")};
    fl::Connection conQuv_mgm{QStringLiteral("conQuv_mgm")};
    fl::Connection pgConn{QStringLiteral("pgConn")};
    fl::Connection pgConQuvGen{QStringLiteral("pgConQuvGen")};
    fl::Connection pgConnGrid{QStringLiteral("pgConnGrid")};
    fl::Connection pgConnMgm{QStringLiteral("pgConnMgm")};
    fl::Connection pgConnMgmGrid{QStringLiteral("pgConnMgmGrid")};
    fl::Connection pgConQuvGenCopie{QStringLiteral("pgConQuvGenCopie")};

    fl::Dataset dsEmitent{&conQuv, QStringLiteral("dsEmitent")};
    fl::Dataset dsEmitentLang{&conQuv, QStringLiteral("dsEmitentLang")};
    fl::Dataset dsEu{&conQuv, QStringLiteral("dsEu")};
    fl::Dataset dsEuPg{&pgConn, QStringLiteral("dsEuPg")};
    fl::Dataset dsAplicatie{&conQuv, QStringLiteral("dsAplicatie")};
    fl::Dataset dsConfig_quv{&pgConn, QStringLiteral("dsConfig_quv")};
    fl::Dataset dsServiciiWebAnaf{&pgConQuvGen, QStringLiteral("dsServiciiWebAnaf")};
    fl::Dataset dsTraducerePg{&pgConn, QStringLiteral("dsTraducerePg")};

    fl::SqlCommand PgSQL_SuperLoginLogApl{&pgConn, {
        QStringLiteral("insert into super_login_log_apl(utiliz,aplic,actiune,utiliz_editat,descriere_actiune,inf_aditionale_actiune)"),
        QStringLiteral(" values(:pEmitent,:pAplicatie,:pActiune,:pUtilizEditat,:pDescriereActiune,:pInfAditionaleActiune)"),
        QStringLiteral(";")}};
    fl::SqlCommand oSuperLoginLogApl{&pgConn, {
        QStringLiteral("SELECT * FROM o_super_login_log_apl(:putiliz::text, :paplic::text, :pactiune::text)")}};

    // Offered to the partner and outside-service windows
    fl::Dataset o_anaf_json_orm{&pgConn, QStringLiteral("o_anaf_json_orm")};
    fl::Dataset dsTempAnafCui{&pgConn, QStringLiteral("dsTempAnafCui")};
    fl::Dataset dsFirmaServiciiWeb{&pgConnGrid, QStringLiteral("dsFirmaServiciiWeb")};
    fl::Dataset dsFirmaServiciiWebExternalizare{&pgConnGrid, QStringLiteral("dsFirmaServiciiWebExternalizare")};
    fl::Dataset dsDataPostgreSQL{&pgConn, QStringLiteral("dsDataPostgreSQL")};

    QString glFanCourierClientDen;

    // Closes the seven connections the shut-down closes, in its order.
    void closeConnections();

    // The session start-up read. Windows read it here, next to the connections they bind to, and
    // hand rule code and service clients the values they need.
    const fl::Session& session() const { return m_session; }
    // Start-up hands over the session it built (tests hand over theirs).
    void setSession(fl::Session session);
    // The tax authority's address is read when the main window is first shown, not at start-up.
    void setAnafBaseUrl(const QString& url) { m_session.anafBaseUrl = url; }

private:
    fl::Session m_session;
};

inline TdmQuv* dmQuv = nullptr;

} // namespace fl
