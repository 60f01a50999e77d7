// A SOAP client's hooks: the request's bytes before anything is sent (a hook that throws stops
// the call), the answer's bytes and status after any HTTP answer, none after a transport failure;
// and whether a failed exchange had sent its request.
#include "platform/data/net/Soap.h"
#include "tests/support/fakes/FakeSoapPeer.h"

#include <QTcpServer>
#include <QtTest>

namespace {

// The request hook throws this type of its own, so QVERIFY_THROWS_EXCEPTION can tell the hook's
// exception from any error the client raises itself, such as fl::NetError.
struct Refused : std::runtime_error {
    Refused() : std::runtime_error("log refused") {}
};

} // namespace

class TestSoapHooks : public QObject {
    Q_OBJECT

    fl::SoapClient client(const QUrl& url) const {
        // Builds a SOAP 1.2 client aimed at the given URL. Both timeout values are below the 3000
        // ms delay that transportFailures gives its peer, so a silent peer ends the call before
        // any answer comes.
        fl::SoapClient c(QStringLiteral("http://tempuri.org/"));
        c.setVersion(fl::SoapClient::Version::Soap12);
        c.setActionPrefix(QStringLiteral("http://tempuri.org/"));
        c.setAddress(url);
        c.timeouts() = {2000, 1000};
        return c;
    }

private slots:
    // The observer is called with the request traffic before anything is sent. Its exception
    // leaves call() unchanged, so the peer records no request, and the answer branch of the
    // observer is never reached.
    void aThrowingRequestHookSendsNothing() {
        fltest::FakeSoapPeer peer;
        // A reply is queued, so any request that did go out would have been answered; zero
        // recorded requests therefore shows that nothing reached the peer.
        peer.reply({200, "application/soap+xml", fltest::soap12Envelope("<r/>"), 0});
        fl::SoapClient c = client(QUrl(peer.url(QStringLiteral("/svc.asmx"))));
        int answers = 0;
        c.setObserver([&](const fl::SoapTraffic& t) {
            if (t.request) throw Refused();
            ++answers;
        });
        QVERIFY_THROWS_EXCEPTION(Refused, c.call(QStringLiteral("Op"), {fl::SoapElement::value(QStringLiteral("a"), "1")}));
        QCOMPARE(peer.requests().size(), 0);
        QCOMPARE(answers, 0);
    }

    // The observer must see the answer whatever its status: a normal result, a SOAP fault carried
    // with 500, and a non-SOAP HTML page with 503.
    void answersOfAnyStatus_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("result") << 200 << QByteArray("application/soap+xml") << fltest::soap12Envelope("<OpResponse/>");
        QTest::newRow("fault with 500") << 500 << QByteArray("application/soap+xml") << fltest::soap12Fault("oprit").body;
        QTest::newRow("HTML with 503") << 503 << QByteArray("text/html") << fltest::html503().body;
    }
    void answersOfAnyStatus() {
        QFETCH(int, status);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        fltest::FakeSoapPeer peer;
        peer.reply({status, contentType, body, 0});
        fl::SoapClient c = client(QUrl(peer.url(QStringLiteral("/svc.asmx"))));
        QList<fl::SoapTraffic> seen;
        c.setObserver([&](const fl::SoapTraffic& t) { seen << t; });
        // For 200, call() returns normally. A non-200 answer may throw; when it does, the error
        // must not report afterSending(), because an HTTP answer came back.
        try {
            c.call(QStringLiteral("Op"), {});
        } catch (const fl::NetError& e) {
            QVERIFY(status != 200);
            QVERIFY(!e.afterSending());
        }
        // Exactly two observer calls, in order: first the request, whose bytes equal what the peer
        // received, then the answer, whose bytes are the raw body whatever its content type,
        // together with its HTTP status.
        QCOMPARE(seen.size(), 2);
        QVERIFY(seen[0].request);
        QCOMPARE(seen[0].bytes, peer.requests().first().body);
        QVERIFY(!seen[1].request);
        QCOMPARE(seen[1].bytes, body);
        QCOMPARE(seen[1].httpStatus, status);
    }

    // No answer, no answer hook; a silence after the request went out says so, a refused
    // connection does not.
    void transportFailures() {
        fltest::FakeSoapPeer peer;
        // The 3000 ms delay outlasts the client's timeouts, so the request is delivered but no
        // answer comes in time.
        peer.reply({200, "application/soap+xml", fltest::soap12Envelope("<r/>"), 3000});
        // Listening on an ephemeral loopback port and then closing it yields a port with nothing
        // behind it, so connecting to that URL is refused.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost);
        const QUrl closed(QStringLiteral("http://127.0.0.1:%1/svc.asmx").arg(probe.serverPort()));
        probe.close();
        // Both URLs meet the same expectations except afterSending: the silent peer comes first,
        // then the refused port.
        for (const QUrl& url : {QUrl(peer.url(QStringLiteral("/svc.asmx"))), closed}) {
            fl::SoapClient c = client(url);
            QList<fl::SoapTraffic> seen;
            c.setObserver([&](const fl::SoapTraffic& t) { seen << t; });
            bool afterSending = false;
            try {
                c.call(QStringLiteral("Op"), {});
                QFAIL("no error");
            } catch (const fl::NetError& e) {
                afterSending = e.afterSending();
            }
            // No answer means no answer hook: only the request traffic is seen, even when the
            // connection was refused.
            QCOMPARE(seen.size(), 1);
            QVERIFY(seen[0].request);
            // afterSending is true only for the peer that took the request and stayed silent.
            QCOMPARE(afterSending, url != closed);
        }
    }

    void maskWithAChosenText() {
        // Elements are matched by local name whatever their prefix, so ns1:Password is masked. Its
        // escaped content, entity included, is replaced whole. The empty <Password/> stays as it
        // is, and UserName is untouched.
        const QByteArray xml = "<a><ns1:Password>s3&amp;cr</ns1:Password><UserName>ion</UserName><Password/></a>";
        QCOMPARE(fl::maskSoapElements(xml, {QStringLiteral("Password")}, "*****"),
                 QByteArray("<a><ns1:Password>*****</ns1:Password><UserName>ion</UserName><Password/></a>"));
    }
};

QTEST_MAIN(TestSoapHooks)
#include "tst_soap_hooks.moc"
