// The SOAP layer's forms, one table each way: what a client writes for each style and version,
// what it reads back from the answers the suite's peers send, and one exchange with a loopback
// peer for the headers, the observer and the masking of a log.
#include "platform/data/net/Soap.h"
#include "tests/support/fakes/FakeSoapPeer.h"

#include <QTimeZone>
#include <QtTest>

// Exercises fl::SoapClient in both directions through QtTest data tables: each _data slot fills
// rows and its partner slot fetches one row, builds or reads with a fresh client, and compares
// strings. Writing checks are substring searches over the produced envelope, so each row lists
// fragments that must and must not appear rather than a whole document. Reading results are
// flattened by dump into one comparable line, and faults or network errors are folded into the
// same string behind a prefix, so a single column covers success and failure. The macro lets
// SoapElement sit in a QTest column.
Q_DECLARE_METATYPE(fl::SoapElement)

namespace {

// The read tree as one line: name=text, name=nil, name{children}, name<raw:...>, types in [].
QString dump(const fl::SoapElement& e) {
    // The checks run in a fixed order: raw bytes win over nil, and nil wins over text or children,
    // so a kept-raw element never shows its parsed children and a nil element prints name=nil even
    // though its text is empty.
    QString s = e.name;
    if (!e.xsiType.isEmpty()) s += QLatin1Char('[') + e.xsiType + QLatin1Char(']');
    if (!e.raw.isEmpty()) return s + QStringLiteral("<raw:") + QString::fromUtf8(e.raw) + QLatin1Char('>');
    if (e.nil) return s + QStringLiteral("=nil");
    // A leaf with empty text prints name= with nothing after it, which is how the literal rows
    // tell an empty b apart from a nil a.
    if (e.children.isEmpty()) return s + QLatin1Char('=') + e.text;
    QStringList parts;
    // Children are joined in stored order, so every expected tree also pins the order in which
    // elements were read.
    for (const auto& c : e.children) parts << dump(c);
    return s + QLatin1Char('{') + parts.join(QLatin1Char(',')) + QLatin1Char('}');
}

// Builds a parent with empty text around the given children; the optional type lands in xsiType,
// which the encoded row relies on.
fl::SoapElement record(const QString& name, QList<fl::SoapElement> children, const QString& type = {}) {
    fl::SoapElement e(name, {}, std::move(children));
    e.xsiType = type;
    return e;
}

} // namespace

class TestSoap : public QObject {
    Q_OBJECT

private slots:
    // Each row names a style, one part and two lists: fragments that must appear and fragments
    // whose presence would mean another style's markup leaked in.
    void writing_data() {
        QTest::addColumn<QString>("style");  // literal, literal-qualified, encoded, soap12
        QTest::addColumn<fl::SoapElement>("part");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QStringList>("absent");
        // zeta is given before alfa and must stay first, so parts are written in the order
        // supplied, not sorted; only the operation carries the ns1 prefix.
        QTest::newRow("literal: unqualified parts, declared order")
            << "literal" << record(QStringLiteral("auth"), {fl::SoapElement::value("zeta", "1"), fl::SoapElement::value("alfa", "2")})
            << QStringList{"<SOAP-ENV:Body xmlns:ns1=\"urn:t\"><ns1:op><auth><zeta>1</zeta><alfa>2</alfa></auth></ns1:op>"}
            << QStringList{"encodingStyle", "xsi:"};
        // An empty value writes an open and close pair while nilled writes a self-closing xsi:nil
        // element, and using nil requires the xsi namespace to be declared on the envelope.
        QTest::newRow("literal: nil distinct from omitted")
            << "literal" << record("r", {fl::SoapElement::nilled("a"), fl::SoapElement::value("b", "")})
            << QStringList{"<a xsi:nil=\"true\"/>", "<b></b>", "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""}
            << QStringList{"<c"};
        // With qualified parts the child also takes ns1, and a record with no children still
        // writes an open and close pair rather than a self-closing tag.
        QTest::newRow("qualified parts (.NET)")
            << "qualified" << record("dataEnd", {})
            << QStringList{"<SOAP-ENV:Body xmlns:ns1=\"urn:t\"><ns1:Get_R38><ns1:dataEnd></ns1:dataEnd></ns1:Get_R38>"} << QStringList{};
        // The array count 2 comes from the two children, each child is renamed item whatever its
        // own name, and the second record, which has no type of its own, still gets ns1:clInvoice
        // from the array's item type; everything is written inline, with no multiRef or href.
        QTest::newRow("RPC/encoded: types, array of records, items named item")
            << "encoded"
            << fl::SoapElement::array("clInvoices", "ns1:clInvoice",
                                      {record("x", {fl::SoapElement::typed("tinaId", "7", "xsd:long")}, "ns1:clInvoice"),
                                       record("y", {fl::SoapElement::nilled("date", "xsd:date")})})
            << QStringList{"SOAP-ENV:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"",
                           "<clInvoices xsi:type=\"SOAP-ENC:Array\" SOAP-ENC:arrayType=\"ns1:clInvoice[2]\">",
                           "<item xsi:type=\"ns1:clInvoice\"><tinaId xsi:type=\"xsd:long\">7</tinaId></item>",
                           "<item xsi:type=\"ns1:clInvoice\"><date xsi:type=\"xsd:date\" xsi:nil=\"true\"/></item>",
                           "xmlns:ns1=\"urn:t\"", "xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\""}
            << QStringList{"multiRef", "href="};
        // Ampersand and angle brackets are escaped while the non-ASCII letters pass through
        // unescaped, and the 1.1 envelope namespace must not appear.
        QTest::newRow("SOAP 1.2 envelope")
            << "soap12" << fl::SoapElement::value("a", "ș & <ț>")
            << QStringList{"xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\"", "<a>ș &amp; &lt;ț&gt;</a>"}
            << QStringList{"schemas.xmlsoap.org/soap/envelope"};
    }

    // The style string selects at most one setter; literal keeps the client's defaults.
    void writing() {
        QFETCH(QString, style);
        QFETCH(fl::SoapElement, part);
        QFETCH(QStringList, expected);
        QFETCH(QStringList, absent);
        fl::SoapClient c(QStringLiteral("urn:t"));
        if (style == QLatin1String("encoded")) c.setStyle(fl::SoapClient::Style::RpcEncoded);
        if (style == QLatin1String("qualified")) c.setQualifiedParts(true);
        if (style == QLatin1String("soap12")) c.setVersion(fl::SoapClient::Version::Soap12);
        // The qualified row uses the operation name its expected fragment spells out; the bytes
        // are decoded as UTF-8 so the non-ASCII fragments can be found.
        const QString xml = QString::fromUtf8(c.envelope(style == QLatin1String("qualified") ? "Get_R38" : "op", {part}));
        // The failure message carries the whole envelope so a mismatch can be read directly.
        for (const QString& e : expected) QVERIFY2(xml.contains(e), qPrintable(e + QStringLiteral("\n in \n") + xml));
        for (const QString& a : absent) QVERIFY2(!xml.contains(a), qPrintable(a + QStringLiteral("\n in \n") + xml));
    }

    void values_data() {
        QTest::addColumn<QString>("got");
        QTest::addColumn<QString>("want");
        // Every conversion runs while the table is built, so values only compares two strings.
        const auto dec = [](const char* t) { return fl::xs::fromDecimal(*fl::Decimal::parse(QString::fromLatin1(t))); };
        // Trailing zeros are dropped and no exponent is used despite thirteen integer digits.
        QTest::newRow("double from decimal") << dec("-1234567890123.4500") << "-1234567890123.45";
        QTest::newRow("double, whole") << dec("100.00") << "100";
        QTest::newRow("double, tiny, no exponent") << dec("0.000001") << "0.000001";
        // A negative zero is written without its sign.
        QTest::newRow("double, minus zero") << dec("-0.00") << "0";
        QTest::newRow("date") << fl::xs::fromDate(QDate(2024, 3, 5)) << "2024-03-05";
        // QTimeZone(7200) is a fixed offset of 7200 seconds, two hours, hence +02:00.
        QTest::newRow("date-time with offset")
            << fl::xs::fromDateTime(QDateTime(QDate(2025, 3, 14), QTime(0, 0), QTimeZone(7200))) << "2025-03-14T00:00:00+02:00";
        // Reads then writes back, so each row checks both directions; none marks a refused input.
        const auto b = [](const char* t) {
            const auto v = fl::xs::toBool(QString::fromLatin1(t));
            return v ? fl::xs::fromBool(*v) : QStringLiteral("none");
        };
        QTest::newRow("boolean true") << b("true") << "true";
        QTest::newRow("boolean 1") << b("1") << "true";
        QTest::newRow("boolean false") << b("false") << "false";
        QTest::newRow("boolean 0") << b("0") << "false";
        QTest::newRow("boolean TRUE refused") << b("TRUE") << "none";
        // Seventeen significant digits with 'g' print the parsed value exactly, for example 1E3
        // prints as 1000.
        const auto d = [](const char* t) {
            const auto v = fl::xs::toFiniteDouble(QString::fromLatin1(t));
            return v ? QString::number(*v, 'g', 17) : QStringLiteral("refused");
        };
        QTest::newRow("read double") << d("12.5") << "12.5";
        QTest::newRow("read double exponent") << d("1E3") << "1000";
        // Non-finite values, a decimal comma, trailing text and the empty string must all be
        // refused rather than partly parsed.
        QTest::newRow("read INF") << d("INF") << "refused";
        QTest::newRow("read NaN") << d("NaN") << "refused";
        QTest::newRow("read comma") << d("1,5") << "refused";
        QTest::newRow("read SQL") << d("1); drop table x; --") << "refused";
        QTest::newRow("read empty") << d("") << "refused";
    }
    void values() {
        QFETCH(QString, got);
        QFETCH(QString, want);
        QCOMPARE(got, want);
    }

    void reading_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QStringList>("keepRaw");
        // Error rows are matched by prefix only, so the expected text may stop early.
        QTest::addColumn<QString>("tree");  // or "fault:<code>|<message>|<detail>" or "error:<start of text>"
        // Element names come back without their namespace prefix, and nil, empty and text are kept
        // as three distinct states.
        QTest::newRow("literal, nil and empty and absent")
            << fltest::soap11Envelope("<ns2:r xmlns:ns2=\"urn:t\"><return><a xsi:nil=\"true\"/><b/><c>x</c></return></ns2:r>")
            << QStringList{} << "r{return{a=nil,b=,c=x}}";
        // The href #id0 is replaced by the multiRef with id0, taking its xsi:type and text, and
        // the multiRef itself does not show up as a sibling in the tree.
        QTest::newRow("RPC/encoded, multiRef resolved, read by position")
            << fltest::soap11Envelope(
                   "<ns1:getCuiInfoResponse soapenv:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\" "
                   "xmlns:ns1=\"http://serv/\"><getCuiInfoReturn href=\"#id0\"/></ns1:getCuiInfoResponse>"
                   "<multiRef id=\"id0\" soapenc:root=\"0\" xsi:type=\"xsd:string\" "
                   "xmlns:soapenc=\"http://schemas.xmlsoap.org/soap/encoding/\">SC Alfa SRL</multiRef>")
            << QStringList{} << "getCuiInfoResponse{getCuiInfoReturn[xsd:string]=SC Alfa SRL}";
        // An encoded array reads back as an ordinary element with item children, and its xsi:type
        // attributes are kept as types.
        QTest::newRow("encoded array read back")
            << fltest::soap11Envelope("<ns1:x xmlns:ns1=\"urn:t\" xmlns:soapenc=\"http://schemas.xmlsoap.org/soap/encoding/\">"
                                      "<return soapenc:arrayType=\"xsd:string[2]\" xsi:type=\"soapenc:Array\">"
                                      "<item xsi:type=\"xsd:string\">a</item><item xsi:nil=\"true\"/></return></ns1:x>")
            << QStringList{} << "x{return[soapenc:Array]{item[xsd:string]=a,item=nil}}";
        // The replace makes the expectation equal a Latin-1 decode of the source bytes, whose high
        // bytes map one to one to code points below 256.
        QTest::newRow("ISO-8859-1 decoded by its declaration")
            << fltest::soap11Envelope("<r><message>Factur\xee inexistent\xe3</message></r>", "ISO-8859-1") << QStringList{}
            << QString::fromUtf8("r{message=Factur\xc3\xae inexistent\xc4\x83}").replace(QChar(0x103), QChar(0xe3));
        // The kept-raw element is stored as bytes with every namespace declared on its ancestors
        // copied onto it, so the fragment parses on its own; its children are not parsed into the
        // tree.
        QTest::newRow("raw fragment keeps namespaces")
            << fltest::soap12Envelope("<ExportResponse xmlns=\"http://tempuri.org/\"><ExportResult><isOK>true</isOK>"
                                      "<dataSet><xs:schema id=\"NewDataSet\" xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"/>"
                                      "<diffgr:diffgram xmlns:diffgr=\"urn:schemas-microsoft-com:xml-diffgram-v1\">"
                                      "<NewDataSet xmlns=\"\"><T><a>ă</a></T></NewDataSet></diffgr:diffgram></dataSet>"
                                      "</ExportResult></ExportResponse>")
            << QStringList{"dataSet"}
            << "ExportResponse{ExportResult{isOK=true,dataSet<raw:<dataSet xmlns=\"http://tempuri.org/\" "
               "xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
               "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><xs:schema id=\"NewDataSet\" "
               "xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"/><diffgr:diffgram "
               "xmlns:diffgr=\"urn:schemas-microsoft-com:xml-diffgram-v1\"><NewDataSet xmlns=\"\"><T><a>ă</a></T>"
               "</NewDataSet></diffgr:diffgram></dataSet>>}}";
        // skip-sort tells reading() to check the fragment by hand instead of comparing a dump.
        QTest::newRow("raw fragment, empty element") << fltest::soap11Envelope("<r><dataSet xsi:nil=\"true\"/></r>")
                                                     << QStringList{"dataSet"} << "skip-sort";
        // The fault code comes from the helper's envelope, and the detail's first element is
        // dumped with its prefix dropped.
        QTest::newRow("1.1 fault with a typed detail")
            << fltest::soap11Fault("Insufficient funds",
                                   "<ns1:InsufficientFundsException xmlns:ns1=\"urn:q\"><recomPrice><total><value>12.5</value>"
                                   "</total></recomPrice></ns1:InsufficientFundsException>")
                   .body
            << QStringList{} << "fault:soapenv:Server|Insufficient funds|InsufficientFundsException{recomPrice{total{value=12.5}}}";
        // With no detail element the third field stays empty.
        QTest::newRow("1.2 fault") << fltest::soap12Fault("Server was unable to process request.").body << QStringList{}
                                   << "fault:soap:Receiver|Server was unable to process request.|";
        QTest::newRow("HTML page") << fltest::html503().body << QStringList{} << "error:Raspunsul serviciului nu este un mesaj SOAP";
        // An href with no matching id raises a network error that names the missing id.
        QTest::newRow("dangling reference")
            << fltest::soap11Envelope("<r><return href=\"#id9\"/></r>") << QStringList{}
            << "error:Raspunsul serviciului trimite la o referinta inexistenta (#id9).";
    }

    void reading() {
        QFETCH(QByteArray, answer);
        QFETCH(QStringList, keepRaw);
        QFETCH(QString, tree);
        fl::SoapClient c(QStringLiteral("urn:t"));
        // The raw list must be set before read, since it decides which elements are kept as bytes.
        c.keepRaw(keepRaw);
        QString got;
        try {
            const fl::SoapElement e = c.read(answer, 200);
            got = dump(e);
            // This branch returns early, so the tree comparison below never runs for it.
            if (tree == QLatin1String("skip-sort")) {
                const fl::SoapElement* ds = e.child(QStringLiteral("dataSet"));
                QVERIFY(ds);
                // The whole element, nil attribute included, is kept, and reading rows from it
                // gives none instead of failing.
                QVERIFY2(ds->raw.startsWith("<dataSet ") && ds->raw.endsWith("</dataSet>"), ds->raw.constData());
                QVERIFY2(ds->raw.contains("xsi:nil=\"true\""), ds->raw.constData());
                QCOMPARE(fl::readDataSetRows(ds->raw).size(), 0);
                return;
            }
        } catch (const fl::SoapFault& f) {
            // A detail with an empty name counts as no detail, which keeps the 1.2 fault row's
            // last field empty.
            got = QStringLiteral("fault:%1|%2|%3").arg(f.faultCode(), f.message(), f.detail().name.isEmpty() ? QString() : dump(f.detail()));
        } catch (const fl::NetError& e) {
            got = QStringLiteral("error:") + e.message();
        }
        if (tree.startsWith(QLatin1String("error:"))) QVERIFY2(got.startsWith(tree), qPrintable(got));
        else QCOMPARE(got, tree);
    }

    // Three T elements appear but only two rows are expected: rows come from the diffgram's data
    // set, not from the schema or from diffgr:before.
    void dataSetRows() {
        const QByteArray ds = "<dataSet xmlns:diffgr=\"urn:schemas-microsoft-com:xml-diffgram-v1\"><xs:schema "
                              "xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"><xs:element name=\"T\"/></xs:schema>"
                              "<diffgr:diffgram><NewDataSet><T diffgr:id=\"T1\"><a> x </a><c/></T><T><b>2</b></T>"
                              "</NewDataSet><diffgr:before><T><a>old</a></T></diffgr:before></diffgr:diffgram></dataSet>";
        const QList<fl::DataSetRow> rows = fl::readDataSetRows(ds);
        QCOMPARE(rows.size(), 2);
        // Whitespace inside a value is kept, an empty element reads as an empty string, and a
        // missing column reads as no value at all.
        QCOMPARE(rows[0].value("a"), std::optional<QString>(" x "));
        QCOMPARE(rows[0].value("c"), std::optional<QString>(""));
        QVERIFY(!rows[0].value("b"));
        QCOMPARE(rows[1].value("b"), std::optional<QString>("2"));
        // An empty diffgram yields zero rows, while truncated XML must throw NetError.
        QCOMPARE(fl::readDataSetRows("<dataSet><diffgr:diffgram xmlns:diffgr=\"urn:schemas-microsoft-com:xml-diffgram-v1\"/></dataSet>").size(), 0);
        QVERIFY_THROWS_EXCEPTION(fl::NetError, fl::readDataSetRows("<dataSet><diffgr:diffgram xmlns:diffgr=\"urn:schemas-microsoft-com:xml-diffgram-v1\"><N><T>"));
    }

    // Headers per version, the action per client, and the bytes an observer sees (masked for a log).
    void exchange_data() {
        QTest::addColumn<bool>("soap12");
        QTest::addColumn<QByteArray>("contentType");
        // An empty soapAction means the 1.2 request must carry no SOAPAction value, because 1.2
        // moves the action into the content type.
        QTest::addColumn<QByteArray>("soapAction");
        // The action is the prefix followed by the operation name, wrapped in quotes.
        QTest::newRow("1.1, action from prefix") << false << QByteArray("text/xml; charset=UTF-8") << QByteArray("\"urn:X#login\"");
        QTest::newRow("1.2, action in the content type")
            << true << QByteArray("application/soap+xml; charset=utf-8; action=\"urn:X#login\"") << QByteArray();
    }
    void exchange() {
        QFETCH(bool, soap12);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, soapAction);
        fltest::FakeSoapPeer peer;
        // The peer answers with a 1.1 envelope in both rows; the reply is only read for its return
        // text.
        peer.reply({200, "text/xml", fltest::soap11Envelope("<r><return>ok</return></r>"), 0});
        fl::SoapClient c(QStringLiteral("urn:X"));
        // The path, query included, must reach the peer unchanged as the request target.
        c.setAddress(QUrl(peer.url("/svc?wsdl")));
        c.setActionPrefix(QStringLiteral("urn:X#"));
        if (soap12) c.setVersion(fl::SoapClient::Version::Soap12);
        QList<fl::SoapTraffic> seen;
        // The observer captures by reference, so seen must outlive the call.
        c.setObserver([&](const fl::SoapTraffic& t) { seen << t; });
        const fl::SoapElement a = c.call(QStringLiteral("login"), {record("auth", {fl::SoapElement::value("username", "ion"),
                                                                                   fl::SoapElement::value("password", "s3cr&t")})});
        QCOMPARE(a.textOf("return"), std::optional<QString>("ok"));
        const auto reqs = peer.requests();
        QCOMPARE(reqs.size(), 1);
        QCOMPARE(reqs[0].target, QStringLiteral("/svc?wsdl"));
        QCOMPARE(reqs[0].header("Content-Type"), contentType);
        QCOMPARE(reqs[0].header("SOAPAction"), soapAction);
        // Exactly two events are expected, the request first and then the response, and the
        // request event carries the same bytes the peer received.
        QCOMPARE(seen.size(), 2);
        QVERIFY(seen[0].request && !seen[1].request);
        QCOMPARE(seen[0].bytes, reqs[0].body);
        // The password text is replaced by eight asterisks whatever its length; checking for s3cr
        // covers both the escaped and the plain form of the secret.
        const QByteArray masked = fl::maskSoapElements(seen[0].bytes, {QStringLiteral("password")});
        QVERIFY(!masked.contains("s3cr"));
        QVERIFY(masked.contains("<password>********</password>"));
        QVERIFY(masked.contains("<username>ion</username>"));
        // soapMessageText must honour the declared Latin-1 encoding, so the byte comes back as
        // code point 0xEE.
        QCOMPARE(fl::soapMessageText(fltest::soap11Envelope("<m>\xee</m>", "ISO-8859-1")).contains(QChar(0xee)), true);
    }
};

QTEST_MAIN(TestSoap)
#include "tst_soap.moc"
