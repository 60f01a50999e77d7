// The network layer as the operator meets it: each failure of a call to an outside service is a
// Romanian sentence naming the server, with Qt's technical text after it; a call past a glance
// is shown and can be cancelled; a database that cannot be reached names its server and port.
// Every peer listens on 127.0.0.1.
#include "platform/data/db/Connection.h"
#include "platform/data/WaitState.h"
#include "platform/data/net/Http.h"
#include "tests/support/RecordingIndicator.h"

#include <QElapsedTimer>
#include <QFile>
#include <QNetworkReply>
#include <QSslKey>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

namespace {

// Accepts connections and answers each with `reply` once a request arrived; with an empty reply
// it says nothing at all (a silent server).
class LoopbackPeer : public QObject {
public:
    // The server defaults to a plain TCP one, and either way this peer becomes its parent and owns
    // it. Listening on loopback with no port given takes a free one.
    explicit LoopbackPeer(QByteArray reply, QTcpServer* server = new QTcpServer) : m_server(server), m_reply(std::move(reply)) {
        m_server->setParent(this);
        m_server->listen(QHostAddress::LocalHost);
        connect(m_server, &QTcpServer::newConnection, this, [this] {
            // Every waiting connection is taken and parented to the peer, so the sockets go when
            // the peer is destroyed.
            while (QTcpSocket* s = m_server->nextPendingConnection()) {
                s->setParent(this);
                connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    // Whatever the client sent is discarded. The reply is written on each read, or
                    // nothing is written for a silent peer.
                    s->readAll();
                    if (!m_reply.isEmpty()) s->write(m_reply);
                });
            }
        });
    }
    // The /api path on this peer's port, over http unless another scheme is given.
    QUrl url(const char* scheme = "http") const {
        return QUrl(QStringLiteral("%1://127.0.0.1:%2/api").arg(QLatin1String(scheme)).arg(m_server->serverPort()));
    }
    quint16 port() const { return m_server->serverPort(); }

private:
    QTcpServer* m_server;
    QByteArray m_reply;
};

// The certificate and key come from FL_TLS_DIR, and the run aborts if they are absent. The caller
// owns the server; here it is handed to LoopbackPeer.
QSslServer* selfSignedServer() {
    auto* server = new QSslServer;
    QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
    QFile crt(QStringLiteral(FL_TLS_DIR "/selfsigned.crt")), key(QStringLiteral(FL_TLS_DIR "/selfsigned.key"));
    if (!crt.open(QIODevice::ReadOnly) || !key.open(QIODevice::ReadOnly)) qFatal("test certificate missing");
    conf.setLocalCertificate(QSslCertificate(&crt, QSsl::Pem));
    conf.setPrivateKey(QSslKey(&key, QSsl::Rsa, QSsl::Pem));
    server->setSslConfiguration(conf);
    return server;
}

// Sets both time-out limits to the same value, 30 s unless one is given.
fl::HttpRequest requestTo(const QUrl& url, int timeoutMs = 30000) {
    fl::HttpRequest r;
    r.url = url;
    r.body = "{}";
    r.timeouts = {timeoutMs, timeoutMs};
    return r;
}

// What the operator reads of a call: its error message, or the status of the answer.
QString outcome(const fl::HttpRequest& r) {
    // A success status becomes "HTTP n"; any NetError, whether thrown by the send or by the status
    // check, becomes its message.
    try {
        const fl::HttpResponse resp = fl::httpSend(r);
        fl::requireHttpSuccess(r.url, resp);
        return QStringLiteral("HTTP %1").arg(resp.status);
    } catch (const fl::NetError& e) {
        return e.message();
    }
}

} // namespace

using fltest::RecordingIndicator;

class TestNet : public QObject {
    Q_OBJECT
    fl::WaitState waits;  // the session's, as the program's data module keeps it

private slots:
    // The indicators are locals of each test, so the pointer is cleared after every one.
    void cleanup() { fl::setNetCallIndicator(nullptr); }

    void errorTable_data() {
        QTest::addColumn<QString>("peer");
        QTest::addColumn<QString>("sentence");
        // Rows whose sentence ends in "Detaliu tehnic: " also need Qt's text after it; %1 is the
        // peer's port.
        QTest::newRow("closed port") << "closed" << "Serverul 127.0.0.1:%1 a refuzat conexiunea: serviciul nu este pornit "
                                                    "sau nu asculta pe acest port. Detaliu tehnic: ";
        QTest::newRow("silent server, 1 s") << "silent" << "Timpul de asteptare a raspunsului de la 127.0.0.1:%1 a expirat (1000 ms).";
        QTest::newRow("self-signed certificate")
            << "tls" << "Conexiunea securizata cu serverul 127.0.0.1:%1 a fost refuzata: certificatul serverului nu este "
                        "de incredere. Detaliu tehnic: ";
        QTest::newRow("HTTP 500") << "500" << "Serverul 127.0.0.1:%1 a raspuns cu eroarea HTTP 500 (eroare interna a serverului).";
        QTest::newRow("HTTP 503") << "503" << "Serverul 127.0.0.1:%1 a raspuns cu eroarea HTTP 503 (serviciul nu este "
                                              "disponibil momentan).";
        QTest::newRow("HTTP 200") << "200" << "HTTP 200";
    }

    void errorTable() {
        QFETCH(QString, peer);
        QFETCH(QString, sentence);
        std::unique_ptr<LoopbackPeer> p;
        QUrl url;
        int timeoutMs = 30000;
        // Takes a free port and closes it again, so the call meets a port with no listener.
        if (peer == QLatin1String("closed")) {
            QTcpServer probe;
            probe.listen(QHostAddress::LocalHost);
            url = QUrl(QStringLiteral("http://127.0.0.1:%1/api").arg(probe.serverPort()));
            probe.close();
        } else if (peer == QLatin1String("silent")) {
            p = std::make_unique<LoopbackPeer>(QByteArray());
            // The silent peer never answers, and the one-second limit makes the time-out sentence
            // name 1000 ms.
            timeoutMs = 1000;
        } else if (peer == QLatin1String("tls")) {
            // A TLS server with a self-signed certificate, which the client refuses during the
            // handshake.
            p = std::make_unique<LoopbackPeer>(QByteArray(), selfSignedServer());
            url = p->url("https");
        } else {
            // The status code is the row's peer text; for example, "500" gives the line "HTTP/1.1
            // 500 X".
            const QByteArray status = peer.toLatin1();
            p = std::make_unique<LoopbackPeer>("HTTP/1.1 " + status + " X\r\nContent-Type: text/plain\r\nContent-Length: 2\r\n"
                                               "Connection: close\r\n\r\nok");
        }
        if (url.isEmpty()) url = p->url();
        QElapsedTimer t;
        t.start();
        const QString got = outcome(requestTo(url, timeoutMs));
        // Only sentences with %1 take the port; "HTTP 200" is compared as it stands.
        const QString want = sentence.contains(QLatin1String("%1")) ? sentence.arg(url.port()) : sentence;
        QVERIFY2(got.startsWith(want), qPrintable(got));
        if (want.endsWith(QLatin1String("Detaliu tehnic: "))) QVERIFY2(got.size() > want.size(), qPrintable(got));
        // Every row must end well inside 5 s, the 1 s time-out included.
        QVERIFY2(t.elapsed() < 5000, "the call waited past its limit");
    }

    // The failures that cannot be caused on loopback alone: the same table, straight.
    void sentencesOfOtherFailures_data() {
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("sentence");
        QTest::newRow("unknown host") << int(QNetworkReply::HostNotFoundError)
                                      << "Serverul exemplu.ro nu a fost gasit: verificati adresa serviciului si conexiunea "
                                         "la internet. Detaliu tehnic: Host exemplu.ro not found";
        QTest::newRow("closed by the server") << int(QNetworkReply::RemoteHostClosedError)
                                              << "Serverul exemplu.ro a inchis conexiunea inainte de a raspunde. Detaliu tehnic: "
                                                 "Host exemplu.ro not found";
        QTest::newRow("no network") << int(QNetworkReply::TemporaryNetworkFailureError)
                                    << "Reteaua nu este disponibila: serverul exemplu.ro nu poate fi contactat. Detaliu "
                                       "tehnic: Host exemplu.ro not found";
    }

    void sentencesOfOtherFailures() {
        QFETCH(int, error);
        QFETCH(QString, sentence);
        // The sentence names the host and ends with the technical detail it was given.
        QCOMPARE(fl::transportErrorMessage(error, QStringLiteral("exemplu.ro"), QStringLiteral("Host exemplu.ro not found")),
                 sentence);
    }

    void anAddressWithoutServerIsRefusedBeforeAnyCall() {
        // An empty address, or one without a server such as "tva", is refused before any network
        // call and quoted in the message.
        QCOMPARE(outcome(requestTo(QUrl())), QStringLiteral("Adresa serviciului \"\" nu este completa: lipseste serverul."));
        QCOMPARE(outcome(requestTo(QUrl(QStringLiteral("tva")))),
                 QStringLiteral("Adresa serviciului \"tva\" nu este completa: lipseste serverul."));
    }

    // Past a glance the call is shown; the operator's cancel ends it at once, silently.
    void aLongCallIsShownAndCanBeCancelled() {
        LoopbackPeer silent{QByteArray()};
        RecordingIndicator indicator;
        // With cancelAfterMs at 50, the call must end by NetCancelled in under 3 s, well before
        // its 20 s limit.
        indicator.cancelAfterMs = 50;
        fl::setNetCallIndicator(&indicator);
        QElapsedTimer t;
        t.start();
        bool cancelled = false;
        try {
            fl::httpSend(requestTo(silent.url(), 20000));
        } catch (const fl::NetCancelled&) {
            cancelled = true;
        }
        QVERIFY(cancelled);
        QVERIFY2(t.elapsed() < 3000, "the cancel did not stop the call");
        // The indicator was shown once, naming the host and port, and ended once.
        QCOMPARE(indicator.shown, QStringList{QStringLiteral("127.0.0.1:%1").arg(silent.port())});
        QCOMPARE(indicator.ended, 1);
    }

    // A call shown and not cancelled ends at its time-out, with the time-out's sentence.
    void aShownCallEndsAtItsTimeOut() {
        LoopbackPeer silent{QByteArray()};
        RecordingIndicator indicator;
        fl::setNetCallIndicator(&indicator);
        // The call lasts long enough to be shown, so it is shown once and ended once, even though
        // it ends by time-out.
        QVERIFY(outcome(requestTo(silent.url(), 1000)).startsWith(QStringLiteral("Timpul de asteptare a raspunsului")));
        QCOMPARE(indicator.shown.size(), 1);
        QCOMPARE(indicator.ended, 1);
    }

    // A request without a body (GET, DELETE) waits for its answer no longer than the receive limit.
    void aBodilessRequestEndsAtTheReceiveLimit_data() {
        QTest::addColumn<QByteArray>("method");
        QTest::newRow("GET") << QByteArray("GET");
        QTest::newRow("DELETE") << QByteArray("DELETE");
    }
    void aBodilessRequestEndsAtTheReceiveLimit() {
        QFETCH(QByteArray, method);
        LoopbackPeer silent{QByteArray()};
        fl::HttpRequest r = requestTo(silent.url());
        r.method = method;
        r.body.clear();
        // Only the second limit is short, and the time-out sentence cites it as 1000 ms.
        r.timeouts = {30000, 1000};
        QElapsedTimer t;
        t.start();
        QCOMPARE(outcome(r), QStringLiteral("Timpul de asteptare a raspunsului de la 127.0.0.1:%1 a expirat (1000 ms).").arg(silent.port()));
        QVERIFY(t.elapsed() < 10000);
    }

    // A quick answer shows nothing.
    void aQuickCallShowsNothing() {
        // Answers at once, so the call ends before it is shown, and neither a show nor an end is
        // recorded.
        LoopbackPeer quick{"HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok"};
        RecordingIndicator indicator;
        fl::setNetCallIndicator(&indicator);
        QCOMPARE(outcome(requestTo(quick.url())), QStringLiteral("HTTP 200"));
        QVERIFY(indicator.shown.isEmpty());
        QCOMPARE(indicator.ended, 0);
    }

    // The database refuses: the operator reads which server and port, in the background login too.
    void databaseUnreachableNamesServerAndPort_data() {
        QTest::addColumn<bool>("background");
        QTest::newRow("at first use") << false;
        QTest::newRow("in the background") << true;
    }

    void databaseUnreachableNamesServerAndPort() {
        QFETCH(bool, background);
        // A port freed at once, so nothing listens on it.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost);
        const int port = probe.serverPort();
        probe.close();
        fl::Connection c(QStringLiteral("pgConn"));
        // The host, port and database name quv1 must appear in the message, and the text password=
        // must not.
        c.setParams({QStringLiteral("127.0.0.1"), port, QStringLiteral("quv1"), QStringLiteral("quv"), QStringLiteral("x")});
        // In the background case the open is started first, and database() must then throw the
        // same DbError.
        if (background) c.openInBackground();
        QString message;
        try {
            c.database();
        } catch (const fl::DbError& e) {
            message = e.message();
        }
        QVERIFY2(message.startsWith(QStringLiteral("Nu se poate face conexiunea la serverul de baze de date 127.0.0.1, portul "
                                                   "%1 (baza de date quv1). ").arg(port)),
                 qPrintable(message));
        QVERIFY2(message.contains(QLatin1String("Detaliu tehnic: ")), qPrintable(message));
        QVERIFY(!message.contains(QLatin1String("password=")));
        // The connection stays closed after the failure.
        QVERIFY(!c.isOpen());
    }
};

QTEST_MAIN(TestNet)
#include "tst_net.moc"
