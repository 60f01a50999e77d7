// Form-style requests as a peer receives them: ordered pairs encoded once in the address or the
// body, multipart bodies, basic authentication on the first request, the redirect policies; the
// order-keeping JSON reader; the masking of secrets. Every peer listens on 127.0.0.1.
#include "platform/data/net/Forms.h"
#include "platform/data/net/Http.h"
#include "platform/data/net/OrderedJson.h"
#include "platform/data/net/SecretMask.h"
#include "tests/support/fakes/FakeHttpPeer.h"

#include <QtTest>

using fltest::FakeHttpPeer;
using fltest::htmlAnswer;
using fltest::jsonAnswer;
using fltest::RecordedRequest;
using fltest::redirectAnswer;
using fltest::silence;

namespace {

fl::HttpRequest get(const QUrl& url) {
    fl::HttpRequest r;
    r.url = url;
    r.method = "GET";
    r.timeouts = {5000, 5000};
    return r;
}

QString failureOf(const fl::HttpRequest& r) {
    try {
        fl::httpSend(r);
    } catch (const fl::NetError& e) {
        return e.message();
    }
    return {};
}

} // namespace

class TestNetForms : public QObject {
    Q_OBJECT

    FakeHttpPeer peer;

private slots:
    // Each test starts with a peer that has no answers and a count of zero, since answer and
    // answerOnce registrations and peer.last() would otherwise carry over from the previous test.
    void init() { peer.reset(); }

    // Each row pairs a value with its expected encoding: a blank becomes %20 rather than +, the
    // signs & + = # % / are escaped, non-ASCII letters go out as their UTF-8 bytes, and only
    // letters, digits and - . _ ~ stay as they are.
    void valuesAreEncodedOnce_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("encoded");
        QTest::newRow("ampersand") << "A & B" << QByteArray("A%20%26%20B");
        QTest::newRow("plus") << "+40 721" << QByteArray("%2B40%20721");
        QTest::newRow("equals") << "x=y" << QByteArray("x%3Dy");
        QTest::newRow("hash") << "#1" << QByteArray("%231");
        QTest::newRow("percent") << "100%" << QByteArray("100%25");
        QTest::newRow("diacritics") << QStringLiteral("ș ț ă Î") << QByteArray("%C8%99%20%C8%9B%20%C4%83%20%C3%8E");
        QTest::newRow("slash") << "a/b" << QByteArray("a%2Fb");
        QTest::newRow("unreserved stay") << "Az09-._~" << QByteArray("Az09-._~");
        QTest::newRow("password") << "p&+%w" << QByteArray("p%26%2B%25w");
        QTest::newRow("empty") << "" << QByteArray("");
    }
    // The same bytes reach the peer as the address was built with, and it reads the value back.
    void valuesAreEncodedOnce() {
        QFETCH(QString, value);
        QFETCH(QByteArray, encoded);
        // The encoding is checked on its own first, so a mismatch further down points at
        // urlWithQuery or the transport rather than at percentEncode.
        QCOMPARE(fl::percentEncode(value), encoded);
        peer.answer("/q", jsonAnswer("{}"));
        // The base address already has a query and a fragment. The target asserted below shows
        // that urlWithQuery replaces the old query, drops the fragment and keeps the pairs in the
        // given order.
        const QUrl url = fl::urlWithQuery(QUrl(peer.url("/q?old=1#frag")), {{"v", value}, {"n", "1"}});
        QCOMPARE(fl::httpSend(get(url)).status, 200);
        const RecordedRequest got = peer.last();
        // Comparing the raw target proves nothing encoded the value a second time, which would
        // turn %26 into %2526. query("v") then proves the peer decodes it back to the input.
        QCOMPARE(got.target, "/q?v=" + encoded + "&n=1");
        QCOMPARE(got.query("v"), value);

        // setFormBody on a request built as a GET makes it a POST, as the asserted method shows.
        // The repeated name v is sent twice and in order, not merged.
        fl::HttpRequest post = get(QUrl(peer.url("/q")));
        fl::setFormBody(post, {{"v", value}, {"v", "2"}});
        fl::httpSend(post);
        QCOMPARE(peer.last().method, QByteArray("POST"));
        QCOMPARE(peer.last().body, "v=" + encoded + "&v=2");
        QCOMPARE(peer.last().header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
    }

    // By default names are escaped like values, so [ ] and non-ASCII letters become percent codes,
    // while FormNames::AsGiven writes them raw in encodeForm. In the address the brackets stay raw
    // but ș is still sent as %C8%99, and the peer still sees both awbs[] pairs.
    void namesAsGivenOrEncoded() {
        const fl::FormFields fields{{"awbs[]", "1"}, {"awbs[]", "2"}, {QStringLiteral("ș"), "x"}};
        QCOMPARE(fl::encodeForm(fields, fl::FormNames::AsGiven), QByteArray("awbs[]=1&awbs[]=2&ș=x"));
        QCOMPARE(fl::encodeForm(fields), QByteArray("awbs%5B%5D=1&awbs%5B%5D=2&%C8%99=x"));
        peer.answer("/q", jsonAnswer("{}"));
        fl::httpSend(get(fl::urlWithQuery(QUrl(peer.url("/q")), fields, fl::FormNames::AsGiven)));
        QCOMPARE(peer.last().target, QByteArray("/q?awbs[]=1&awbs[]=2&%C8%99=x"));
        QCOMPARE(int(peer.last().params.count("awbs[]")), 2);
    }

    void multipartBodyKeepsOrderAndBytes() {
        fl::MultipartForm form;
        form.addField("b", QStringLiteral("A & B ș"));
        form.addField("a", "line1\r\nline2");
        const QByteArray csv = "nr;nume\r\n1;\"Popescu\"\r\n";
        form.addFile("file", QStringLiteral("awb ș.csv"), "text/csv", csv);
        const auto built = form.build();
        QVERIFY(built.contentType.startsWith("multipart/form-data; boundary="));
        // The boundary is whatever follows the fixed prefix of the content type, so the expected
        // body can be rebuilt around it.
        const QByteArray boundary = built.contentType.mid(int(strlen("multipart/form-data; boundary=")));
        QVERIFY(!boundary.isEmpty());
        // Each part is the delimiter line, its headers, a blank line, the raw content and a CRLF.
        // Text fields carry no Content-Type, the file part adds a filename and a type, and the
        // body closes with the delimiter followed by two dashes. The CRLF inside field a passes
        // through untouched.
        const QByteArray expected = "--" + boundary + "\r\nContent-Disposition: form-data; name=\"b\"\r\n\r\n" +
                                    QStringLiteral("A & B ș").toUtf8() + "\r\n--" + boundary +
                                    "\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\nline1\r\nline2\r\n--" + boundary +
                                    "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"" +
                                    QStringLiteral("awb ș.csv").toUtf8() + "\"\r\nContent-Type: text/csv\r\n\r\n" + csv +
                                    "\r\n--" + boundary + "--\r\n";
        QCOMPARE(built.bytes, expected);
        // a second body gets another boundary, so none can be guessed into the content
        QVERIFY(form.build().contentType != built.contentType);

        peer.answer("/up", jsonAnswer("{}"));
        fl::HttpRequest r = get(QUrl(peer.url("/up")));
        // applyTo sets the method, body and content type on a request that was built as a GET.
        form.applyTo(r);
        fl::httpSend(r);
        const RecordedRequest got = peer.last();
        QCOMPARE(got.method, QByteArray("POST"));
        QVERIFY(got.header("Content-Type").startsWith("multipart/form-data; boundary="));
        QCOMPARE(int(got.parts.size()), 3);
        // Parts are matched by name here because their order was already checked byte for byte
        // above.
        for (const auto& part : got.parts) {
            if (part.name == "file") {
                QCOMPARE(part.content, csv);
                QCOMPARE(QString::fromUtf8(part.fileName), QStringLiteral("awb ș.csv"));
                QCOMPARE(part.contentType, QByteArray("text/csv"));
            } else if (part.name == "b") {
                QCOMPARE(QString::fromUtf8(part.content), QStringLiteral("A & B ș"));
            } else {
                QCOMPARE(part.content, QByteArray("line1\r\nline2"));
            }
        }
    }

    void quotesInPartNamesCannotBreakTheHeader() {
        fl::MultipartForm form;
        // An empty content type falls back to application/octet-stream. A quote, CR or LF in a
        // name or file name is percent-encoded, so none of them can close the quoted value or
        // start a new header line.
        form.addFile("f\"x", "a\"\r\nb.txt", {}, "z");
        const QByteArray body = form.build().bytes;
        QVERIFY(body.contains("name=\"f%22x\"; filename=\"a%22%0D%0Ab.txt\"\r\nContent-Type: application/octet-stream\r\n"));
    }

    // The first request carries the credentials; a 401 is not answered with a second try, and
    // the next call carries nothing.
    void basicAuthenticationOnTheFirstRequest() {
        peer.answerOnce("/a", htmlAnswer(401, "Unauthorized"));
        fl::HttpRequest r = get(QUrl(peer.url("/a")));
        // The password itself holds a colon. The header is the base64 of user, a colon and the
        // password as UTF-8, so everything after the first colon belongs to the password.
        fl::setBasicAuthorization(r, QStringLiteral("user"), QStringLiteral("p&ș:"));
        // The 401 comes back as an ordinary response, and the count of 1 shows that no retry was
        // made.
        QCOMPARE(fl::httpSend(r).status, 401);
        QCOMPARE(peer.count(), 1);
        QCOMPARE(peer.last().header("Authorization"), "Basic " + QStringLiteral("user:p&ș:").toUtf8().toBase64());
        // A fresh request from get() sends no Authorization header, so the credentials stay on the
        // request they were set on.
        fl::httpSend(get(QUrl(peer.url("/a"))));
        QCOMPARE(peer.count(), 2);
        QVERIFY(!peer.last().hasHeader("Authorization"));
    }

    void redirectPolicies() {
        // The second peer listens on its own port. For the policies below, another port on the
        // same host counts as another origin.
        FakeHttpPeer other;
        other.answer("*", jsonAnswer("{\"other\":1}"));
        peer.answer("/end", jsonAnswer("{\"end\":1}"));

        // none: the caller gets the redirect itself
        peer.answerOnce("/r", redirectAnswer("/end"));
        fl::HttpRequest r = get(QUrl(peer.url("/r")));
        // get() leaves the default policy in place, under which the 302 is handed back to the
        // caller and /end is never requested.
        QCOMPARE(fl::httpSend(r).status, 302);
        QCOMPARE(peer.count(), 1);

        // same origin: followed on the same server, refused towards another port
        peer.reset();
        peer.answer("/end", jsonAnswer("{\"end\":1}"));
        peer.answerOnce("/r", redirectAnswer("/end?x=1"));
        r.redirects = fl::RedirectPolicy::SameOrigin;
        // The credentials set here are reused by every later send of r, so each case shows whether
        // they survive the redirect.
        fl::setBasicAuthorization(r, "u", "secret");
        QCOMPARE(fl::httpSend(r).body, QByteArray("{\"end\":1}"));
        QCOMPARE(peer.count(), 2);
        QCOMPARE(peer.last().target, QByteArray("/end?x=1"));
        QVERIFY(peer.last().hasHeader("Authorization"));

        // Under SameOrigin a redirect to the other peer fails with an error naming this peer's
        // host and port, and the other peer receives no request.
        peer.answerOnce("/r", redirectAnswer(other.url("/steal").toStdString()));
        const QString refused = failureOf(r);
        QCOMPARE(refused, QStringLiteral("Serverul 127.0.0.1:%1 a redirectionat cererea catre o alta adresa; "
                                         "redirectionarea nu a fost urmata.").arg(peer.port()));
        QCOMPARE(other.count(), 0);

        // no downgrade: another port is followed without the credentials
        r.redirects = fl::RedirectPolicy::NoDowngrade;
        peer.answerOnce("/r", redirectAnswer(other.url("/moved").toStdString(), 301));
        QCOMPARE(fl::httpSend(r).body, QByteArray("{\"other\":1}"));
        QCOMPARE(other.count(), 1);
        QVERIFY(!other.last().hasHeader("Authorization"));

        // endless redirects end
        peer.answer("/loop", redirectAnswer("/loop"));
        r.url = QUrl(peer.url("/loop"));
        QCOMPARE(failureOf(r), QStringLiteral("Serverul 127.0.0.1:%1 a redirectionat cererea de prea multe ori.").arg(peer.port()));
    }

    // 301, 302 and 303 turn the form POST into a GET without a body. 307 and 308 repeat the same
    // method and body.
    void redirectMethods_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("301 POST") << 301 << QByteArray("GET") << QByteArray();
        QTest::newRow("302 POST") << 302 << QByteArray("GET") << QByteArray();
        QTest::newRow("303 POST") << 303 << QByteArray("GET") << QByteArray();
        QTest::newRow("307 POST") << 307 << QByteArray("POST") << QByteArray("a=1");
        QTest::newRow("308 POST") << 308 << QByteArray("POST") << QByteArray("a=1");
    }
    void redirectMethods() {
        QFETCH(int, status);
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, body);
        peer.answer("/end", jsonAnswer("{}"));
        peer.answerOnce("/r", redirectAnswer("/end", status));
        fl::HttpRequest r = get(QUrl(peer.url("/r")));
        fl::setFormBody(r, {{"a", "1"}});
        r.redirects = fl::RedirectPolicy::SameOrigin;
        QCOMPARE(fl::httpSend(r).status, 200);
        QCOMPARE(peer.count(), 2);
        QCOMPARE(peer.last().method, method);
        QCOMPARE(peer.last().body, body);
        // Content-Type travels with the body and is present only when the body was kept.
        QCOMPARE(peer.last().hasHeader("Content-Type"), !body.isEmpty());
    }

    // https with a certificate made for the run and trusted; from there never down to http,
    // and an untrusted certificate hears nothing.
    void httpsIsVerifiedAndNeverLeftForHttp() {
        // The test authority signs the secure peer's certificate and is trusted for the run. The
        // self-signed peer's certificate is not covered by it.
        fltest::TestAuthority::instance().trust();
        FakeHttpPeer secure(fltest::Transport::Https);
        FakeHttpPeer stranger(fltest::Transport::HttpsSelfSigned);
        secure.answer("/ok", jsonAnswer("{}"));
        peer.answer("*", jsonAnswer("{}"));

        fl::HttpRequest r = get(QUrl(secure.url("/ok")));
        r.redirects = fl::RedirectPolicy::NoDowngrade;
        QCOMPARE(fl::httpSend(r).status, 200);
        secure.answerOnce("/r", redirectAnswer("/ok"));
        r.url = QUrl(secure.url("/r"));
        QCOMPARE(fl::httpSend(r).status, 200);
        // Three requests reached the secure peer: the first /ok, the /r that redirected, and the
        // /ok it redirected to.
        QCOMPARE(secure.count(), 3);

        // Even NoDowngrade refuses a hop from https to plain http, and the plain peer gets
        // nothing.
        secure.answerOnce("/r", redirectAnswer(peer.url("/plain").toStdString()));
        QVERIFY(failureOf(r).contains("redirectionarea nu a fost urmata"));
        QCOMPARE(peer.count(), 0);

        r.url = QUrl(stranger.url("/ok"));
        // The handshake fails before any request is sent, so the untrusted peer records a count of
        // zero.
        QVERIFY(failureOf(r).contains("certificatul serverului nu este de incredere"));
        QCOMPARE(stranger.count(), 0);
    }

    // A GET reports no upload: its silence is limited by the receive time-out, not the send one.
    void silentAnswerToAGetTimesOut() {
        peer.answer("/slow", silence(4000));
        fl::HttpRequest r = get(QUrl(peer.url("/slow")));
        // The pair is 30000 ms and 500 ms. A message naming 500 ms, and an elapsed time far below
        // both the peer's 4000 ms silence and 30000 ms, show that a GET is bounded by the second
        // value.
        r.timeouts = {30000, 500};
        QElapsedTimer t;
        t.start();
        QCOMPARE(failureOf(r), QStringLiteral("Timpul de asteptare a raspunsului de la 127.0.0.1:%1 a expirat (500 ms).").arg(peer.port()));
        QVERIFY2(t.elapsed() < 1500, qPrintable(QString::number(t.elapsed())));
    }

    void jsonKeepsMemberOrder() {
        const auto doc = fl::JsonDocument::parse(
            "{\"z\":1,\"a\":{\"y\":\"t\",\"b\":[1,2.5,null]},\"m\":true,\"e\":1e-7,\"big\":1.5e21,"
            "\"u\":12345678901234567890,\"neg\":-3,\"dec\":12.50,\"s\":\"ș \\\"q\\\"\"}");
        QVERIFY(doc.isValid());
        const fl::JsonValue root = doc.root();
        QVERIFY(root.isObject());
        // The nine members come back in document order rather than sorted, so z is first and a
        // second.
        QCOMPARE(root.size(), 9);
        const QStringList names{"z", "a", "m", "e", "big", "u", "neg", "dec", "s"};
        for (int i = 0; i < names.size(); ++i) QCOMPARE(root.nameAt(i), names[i]);
        QCOMPARE(root.at(1).nameAt(0), QStringLiteral("y"));
        QCOMPARE(root.at(1).at(1).at(1).text(), QStringLiteral("2.5"));
        QVERIFY(root.at(1).at(1).at(2).isNull());
        QCOMPARE(root.at(1).at(1).at(2).text(), QString());
        QCOMPARE(root.member("m").text(), QStringLiteral("true"));
        QVERIFY(root.member("m").toBool());
        // text() writes numbers in plain decimal without an exponent. 1e-7 becomes 0.0000001,
        // 1.5e21 is written out in full, a value past the signed 64-bit range keeps every digit,
        // and 12.50 loses its trailing zero.
        QCOMPARE(root.member("e").text(), QStringLiteral("0.0000001"));
        QCOMPARE(root.member("big").text(), QStringLiteral("1500000000000000000000"));
        QCOMPARE(root.member("u").text(), QStringLiteral("12345678901234567890"));
        QCOMPARE(root.member("neg").text(), QStringLiteral("-3"));
        QCOMPARE(root.member("dec").text(), QStringLiteral("12.5"));
        QCOMPARE(root.member("s").text(), QStringLiteral("ș \"q\""));
        // An object's text is its compact JSON, with member order kept.
        QCOMPARE(root.member("a").text(), QStringLiteral("{\"y\":\"t\",\"b\":[1,2.5,null]}"));
        // what is not there is Missing, however deep
        QVERIFY(root.member("none").member("x").at(3).isMissing());
        // toBool is false for the number 1; only the true literal counts as true.
        QVERIFY(!root.member("z").toBool());
        // An index past the end gives empty text, like any Missing value.
        QCOMPARE(root.at(99).text(), QString());
        QCOMPARE(fl::plainNumberText(-1.25e-3), QStringLiteral("-0.00125"));
        // 0.1 + 0.2 keeps all seventeen significant digits, so the text reads back as the same
        // double.
        QCOMPARE(fl::plainNumberText(0.1 + 0.2), QStringLiteral("0.30000000000000004"));

        // Markup, an empty input, a truncated object and text after a complete value are all
        // rejected. Each gives a Missing root and a non-empty error.
        for (const QByteArray& bad : {QByteArray("<html>"), QByteArray(""), QByteArray("{\"a\":"), QByteArray("{} x")}) {
            const auto d = fl::JsonDocument::parse(bad);
            QVERIFY2(!d.isValid(), bad.constData());
            QVERIFY(d.root().isMissing());
            QVERIFY(!d.error().isEmpty());
        }
        QVERIFY(fl::JsonDocument::parse("[]").root().isArray());
    }

    // Each row masks the secret p& +%ș however it appears: raw, percent-encoded with upper- or
    // lower-case hex, with + for the blank and some characters left raw, or twice in one text.
    // Each match becomes five asterisks, whatever its length, and a different letter case is not
    // masked.
    void secretsAreMasked_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("masked");
        QTest::newRow("raw") << "parola p& +%ș aici" << "parola ***** aici";
        QTest::newRow("encoded") << "x?password=p%26%20%2B%25%C8%99&y" << "x?password=*****&y";
        QTest::newRow("lower hex") << "p%26%20%2b%25%c8%99" << "*****";
        QTest::newRow("partly encoded, plus for blank") << "p&+%2B%ș." << "*****.";
        QTest::newRow("twice") << "p& +%ș/p& +%ș" << "*****/*****";
        QTest::newRow("key too") << "k=KEY-123 p& +%ș" << "k=***** *****";
        QTest::newRow("other case stays") << "P& +%Ș" << "P& +%Ș";
        QTest::newRow("nothing") << "fara secret" << "fara secret";
    }
    void secretsAreMasked() {
        QFETCH(QString, text);
        QFETCH(QString, masked);
        // The list also holds KEY-123 and a null string. The rows that stay unchanged show that
        // the empty secret matches nothing, instead of masking every position.
        QCOMPARE(fl::maskSecrets(text, {QStringLiteral("p& +%ș"), QStringLiteral("KEY-123"), QString()}), masked);
        // A one-character secret still becomes exactly five asterisks, so the mask does not give
        // away the secret's length.
        QCOMPARE(fl::maskSecret(QStringLiteral("a.b"), QStringLiteral(".")), QStringLiteral("a*****b"));
    }

    void rethrownErrorsKeepTheirKind() {
        const QStringList secrets{"k&y"};
        // rethrowMasked is called inside catch (...), where it rethrows the active exception with
        // its message masked.
        auto masked = [&](auto thrower) {
            try {
                thrower();
            } catch (...) {
                fl::rethrowMasked(secrets);
            }
        };
        try {
            // The message holds the secret percent-encoded as k%26y and is still masked, and the
            // HTTP status survives the rethrow.
            masked([] { throw fl::NetError("a k%26y b", 503); });
            QFAIL("nothing thrown");
        } catch (const fl::NetError& e) {
            QCOMPARE(e.message(), QStringLiteral("a ***** b"));
            QCOMPARE(e.httpStatus(), 503);
        }
        try {
            masked([] { throw fl::DbError("k&y", "23505"); });
            QFAIL("nothing thrown");
        } catch (const fl::DbError& e) {
            // For DbError the SQL state is kept next to the masked message.
            QCOMPARE(e.message(), QStringLiteral("*****"));
            QCOMPARE(e.sqlState(), QStringLiteral("23505"));
        }
        QVERIFY_THROWS_EXCEPTION(fl::InputError, masked([] { throw fl::InputError("k&y"); }));
        // NetCancelled carries no message and comes out with its type unchanged.
        QVERIFY_THROWS_EXCEPTION(fl::NetCancelled, masked([] { throw fl::NetCancelled{}; }));
        try {
            masked([] { throw fl::OperatorError("x k&y"); });
        } catch (const fl::OperatorError& e) {
            QCOMPARE(e.message(), QStringLiteral("x *****"));
        }
    }
};

QTEST_MAIN(TestNetForms)
#include "tst_net_forms.moc"
