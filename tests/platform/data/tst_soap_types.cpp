// SOAP types described as data: what the one writer puts on the wire for each kind and presence
// (declared order, nil against omitted, fixed item names, nested arrays, base64, C-locale values),
// what the one reader makes of a recorded answer and of values that do not fit their kind, and
// one SOAP 1.2 exchange with a loopback peer.
#include "platform/data/net/SoapTypes.h"
#include "tests/support/SoapValueText.h"
#include "tests/support/fakes/FakeSoapPeer.h"

#include <QLocale>
#include <QTimeZone>
#include <QtTest>
#include <stdexcept>

using fl::SoapKind;
using fl::SoapMember;
using fl::SoapPresence;
using fl::SoapType;
using fl::SoapValue;

// Registering SoapValue lets it be a QTest data column (addColumn<SoapValue> and QFETCH in
// refusesValuesThatDoNotFitTheirType).
Q_DECLARE_METATYPE(fl::SoapValue)

namespace {

// How an unset member is written, as writesUnsetMembers shows: Optional is omitted, Nillable goes
// out as xsi:nil, and Always goes out with its kind's empty value (or nil for a record).
constexpr auto Optional = SoapPresence::Optional;
constexpr auto Nillable = SoapPresence::Nillable;
constexpr auto Always = SoapPresence::Always;

// A small service: a parcel record with every kind, its base, arrays of records, of texts and of
// arrays.
const SoapType kColour = SoapType::enumeration(QStringLiteral("Colour"), {QStringLiteral("Red"), QStringLiteral("Green")});
// A member given no presence is still written when unset: Event's Date reads back as set in
// writtenValuesReadBackUnchanged.
const SoapType kEvent = SoapType::record(QStringLiteral("Event"), {{QStringLiteral("Date"), SoapKind::DateTime},
                                                                    {QStringLiteral("Description"), SoapKind::Text, Optional}});
// Arguments are the array type's name, the element name of each item, the item kind and the item
// type, which records need.
const SoapType kArrayOfEvent = SoapType::arrayOf(QStringLiteral("ArrayOfEvent"), QStringLiteral("Event"), SoapKind::Record, &kEvent);
const SoapType kBase = SoapType::record(QStringLiteral("Base"), {{QStringLiteral("Code"), SoapKind::Integer, Optional}});
// Parcel names kBase as its base, and the writer puts the base's members (Code) before Parcel's
// own.
const SoapType kParcel = SoapType::record(
    QStringLiteral("Parcel"),
    {{QStringLiteral("Name"), SoapKind::Text, Optional},
     {QStringLiteral("Count"), SoapKind::Integer},
     {QStringLiteral("PriceId"), SoapKind::Integer, Nillable},
     {QStringLiteral("Weight"), SoapKind::Decimal},
     {QStringLiteral("Cost"), SoapKind::Double},
     {QStringLiteral("Big"), SoapKind::Boolean},
     {QStringLiteral("Kind"), SoapKind::Byte},
     {QStringLiteral("Total"), SoapKind::Long, Optional},
     {QStringLiteral("Sent"), SoapKind::DateTime},
     {QStringLiteral("Day"), SoapKind::Date, Optional},
     {QStringLiteral("Label"), SoapKind::Base64, Optional},
     {QStringLiteral("Colour"), SoapKind::Enumeration, Always, &kColour},
     {QStringLiteral("Events"), SoapKind::Array, Optional, &kArrayOfEvent},
     {QStringLiteral("Inner"), SoapKind::Record, Always, &kEvent}},
    &kBase);
// Items of an array of texts are named "string"; items of kArrayOfArrayOfParcel are themselves
// arrays, each named ArrayOfParcel.
const SoapType kArrayOfString = SoapType::arrayOf(QStringLiteral("ArrayOfString"), QStringLiteral("string"), SoapKind::Text);
const SoapType kArrayOfParcel = SoapType::arrayOf(QStringLiteral("ArrayOfParcel"), QStringLiteral("Parcel"), SoapKind::Record, &kParcel);
const SoapType kArrayOfArrayOfParcel =
    SoapType::arrayOf(QStringLiteral("ArrayOfArrayOfParcel"), QStringLiteral("ArrayOfParcel"), SoapKind::Array, &kArrayOfParcel);
const SoapType kSendParts = SoapType::record(QStringLiteral("Send"), {{QStringLiteral("Token"), SoapKind::Text, Optional},
                                                                        {QStringLiteral("Parcel"), SoapKind::Record, Always, &kParcel},
                                                                        {QStringLiteral("Codes"), SoapKind::Array, Always, &kArrayOfString}});
// The result member has an empty name, so its element name comes from resultName(). The answers
// below carry it as SendResult, and the lookup in readsEveryKindFromARecordedAnswer depends on
// that match.
const fl::SoapOperation kSend{QStringLiteral("Send"), &kSendParts, {{}, SoapKind::Array, Optional, &kArrayOfArrayOfParcel}};

// With qualified parts, every element inside the body gets the ns1: prefix. The action prefix plus
// the operation name gives action="UrgentCurier/Send" in callSendsSoap12AndReadsTheResult. No
// address is set here, since building an envelope needs none.
fl::SoapClient client12() {
    fl::SoapClient c(QStringLiteral("UrgentCurier"));
    c.setVersion(fl::SoapClient::Version::Soap12);
    c.setQualifiedParts(true);
    c.setActionPrefix(QStringLiteral("UrgentCurier/"));
    return c;
}

// The body of the envelope, between <soap12:Body ...> and </soap12:Body>.
QString bodyOf(const QByteArray& envelope) {
    const QString s = QString::fromUtf8(envelope);
    // The content starts after the '>' that closes the Body start tag, which skips its attributes.
    // Its length is the end tag's position minus that start.
    const qsizetype from = s.indexOf(QLatin1Char('>'), s.indexOf(QStringLiteral("<soap12:Body"))) + 1;
    return s.mid(from, s.indexOf(QStringLiteral("</soap12:Body>")) - from);
}

// In this notation a record is {...}, an array is [...], a decimal is prefixed d:, bytes are
// prefixed b:, and an explicit nil is shown as nil.
QString dump(const SoapValue& v) { return fltest::soapValueText(v); }

// Dereferences the parse result unchecked, so only valid decimal literals may be passed.
SoapValue dec(const char* text) { return SoapValue::decimal(*fl::Decimal::parse(QLatin1String(text))); }

} // namespace

class TestSoapTypes : public QObject {
    Q_OBJECT

private slots:
    void writesMembersInDeclaredOrderByPresence() {
        // set in another order than declared; the Romanian locale must not reach the values
        QLocale::setDefault(QLocale(QLocale::Romanian, QLocale::Romania));
        SoapValue parcel;
        // The setters run in a different order from the declaration. Total is Optional but set to
        // an explicit nil, so it is written as nil rather than omitted. Kind 255 is the top of the
        // byte range. Events is left unset and Optional, so it is omitted.
        parcel.set(QStringLiteral("Label"), SoapValue::bytes(QByteArray("%PDF-\x00\xff", 7)))
            .set(QStringLiteral("Weight"), dec("1234.50"))
            .set(QStringLiteral("Cost"), dec("-0.000001"))
            .set(QStringLiteral("Count"), SoapValue::integer(2))
            .set(QStringLiteral("Name"), SoapValue::text(QStringLiteral("Ana & <Ion> \"ş\"")))
            .set(QStringLiteral("Big"), SoapValue::boolean(true))
            .set(QStringLiteral("Kind"), SoapValue::integer(255))
            .set(QStringLiteral("Total"), SoapValue::nil())
            .set(QStringLiteral("Sent"), SoapValue::dateTime(QDateTime(QDate(2024, 3, 5), QTime(10, 0), QTimeZone(7200))))
            .set(QStringLiteral("Day"), SoapValue::date(QDate(2024, 12, 31)))
            .set(QStringLiteral("Code"), SoapValue::integer(-7));
        SoapValue parts;
        parts.set(QStringLiteral("Parcel"), parcel)
            .set(QStringLiteral("Codes"), SoapValue::array({SoapValue::text(QStringLiteral("A+1")), SoapValue::text(QStringLiteral("B&2"))}));
        const QByteArray env = client12().envelope(kSend.name, fl::writeSoapRecord(kSendParts, parts));
        // The default locale is restored before the comparison, so a failing QCOMPARE does not
        // leave the Romanian locale to the tests after it.
        QLocale::setDefault(QLocale::c());
        // Expected output: Weight 1234.50 is written as 1234.5, and Cost stays in plain notation,
        // not exponent. The 7200-second offset becomes +02:00. Quotes are escaped along with & and
        // <>. The unset Nillable PriceId and the unset Always record Inner go out as nil, and the
        // unset Always Colour takes its first value, Red.
        QCOMPARE(bodyOf(env),
                 QStringLiteral("<ns1:Send>"
                                "<ns1:Parcel><ns1:Code>-7</ns1:Code><ns1:Name>Ana &amp; &lt;Ion&gt; &quot;ş&quot;</ns1:Name>"
                                "<ns1:Count>2</ns1:Count><ns1:PriceId xsi:nil=\"true\"/><ns1:Weight>1234.5</ns1:Weight>"
                                "<ns1:Cost>-0.000001</ns1:Cost><ns1:Big>true</ns1:Big><ns1:Kind>255</ns1:Kind>"
                                "<ns1:Total xsi:nil=\"true\"/><ns1:Sent>2024-03-05T10:00:00+02:00</ns1:Sent><ns1:Day>2024-12-31</ns1:Day>"
                                "<ns1:Label>JVBERi0A/w==</ns1:Label><ns1:Colour>Red</ns1:Colour><ns1:Inner xsi:nil=\"true\"/></ns1:Parcel>"
                                "<ns1:Codes><ns1:string>A+1</ns1:string><ns1:string>B&amp;2</ns1:string></ns1:Codes>"
                                "</ns1:Send>"));
    }

    // Kind and presence travel as int because only SoapValue is registered as a metatype. They are
    // cast back in the test.
    void writesUnsetMembers_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("presence");
        QTest::addColumn<QString>("expected");  // empty: omitted
        const auto row = [](const char* name, SoapKind k, SoapPresence p, const char* expected) {
            QTest::newRow(name) << int(k) << int(p) << QString::fromUtf8(expected);
        };
        row("optional text omitted", SoapKind::Text, Optional, "");
        row("optional record omitted", SoapKind::Record, Optional, "");
        row("nillable integer nil", SoapKind::Integer, Nillable, "<ns1:M xsi:nil=\"true\"/>");
        row("nillable date-time nil", SoapKind::DateTime, Nillable, "<ns1:M xsi:nil=\"true\"/>");
        row("always text empty", SoapKind::Text, Always, "<ns1:M></ns1:M>");
        row("always integer 0", SoapKind::Integer, Always, "<ns1:M>0</ns1:M>");
        row("always double 0", SoapKind::Double, Always, "<ns1:M>0</ns1:M>");
        row("always boolean false", SoapKind::Boolean, Always, "<ns1:M>false</ns1:M>");
        // An unset Always date-time goes out as the lowest date with no offset, not as an empty
        // element.
        row("always date-time of no value", SoapKind::DateTime, Always, "<ns1:M>0001-01-01T00:00:00</ns1:M>");
        row("always enumeration: its first value", SoapKind::Enumeration, Always, "<ns1:M>Red</ns1:M>");
        // An Always record has no empty value to write, so an unset one goes out as nil, just like
        // a Nillable member.
        row("always record nil", SoapKind::Record, Always, "<ns1:M xsi:nil=\"true\"/>");
        row("always array empty", SoapKind::Array, Always, "<ns1:M></ns1:M>");
    }
    void writesUnsetMembers() {
        QFETCH(int, kind);
        QFETCH(int, presence);
        QFETCH(QString, expected);
        const SoapKind k = SoapKind(kind);
        // Record, array and enumeration members need their type for the writer; the simple kinds
        // take none.
        const SoapType* type = k == SoapKind::Record ? &kEvent : k == SoapKind::Array ? &kArrayOfString : k == SoapKind::Enumeration ? &kColour : nullptr;
        const SoapType parts = SoapType::record(QStringLiteral("Op"), {{QStringLiteral("M"), k, SoapPresence(presence), type}});
        // An empty record leaves M unset. A wrapper with no children is written self-closing,
        // while an Always text or array is written as an open/close pair.
        QCOMPARE(bodyOf(client12().envelope(QStringLiteral("Op"), fl::writeSoapRecord(parts, SoapValue::record()))),
                 expected.isEmpty() ? QStringLiteral("<ns1:Op/>") : QStringLiteral("<ns1:Op>") + expected + QStringLiteral("</ns1:Op>"));
        // a date-time made without a value travels as the unset one does
        if (k == SoapKind::DateTime && SoapPresence(presence) == Always) {
            // An invalid QDateTime given as the value produces the same default as leaving the
            // member unset.
            const SoapValue v = SoapValue::record().set(QStringLiteral("M"), SoapValue::dateTime(QDateTime()));
            QVERIFY(bodyOf(client12().envelope(QStringLiteral("Op"), fl::writeSoapRecord(parts, v))).contains(expected));
        }
    }

    // An empty inner array is still written as its own ArrayOfParcel pair, not dropped. A Parcel
    // with only Count set still gets its other non-Optional members written, so only the start and
    // the end of the body are checked.
    void writesArraysOfArraysWithTheirItemNames() {
        SoapValue inner1 = SoapValue::array({SoapValue::record().set(QStringLiteral("Count"), SoapValue::integer(1))});
        SoapValue arrays = SoapValue::array({inner1, SoapValue::array()});
        const SoapType parts =
            SoapType::record(QStringLiteral("Op"), {{QStringLiteral("Trace"), SoapKind::Array, Always, &kArrayOfArrayOfParcel}});
        const QString body = bodyOf(client12().envelope(QStringLiteral("Op"), fl::writeSoapRecord(parts, SoapValue::record().set(QStringLiteral("Trace"), arrays))));
        QVERIFY2(body.startsWith(QStringLiteral("<ns1:Op><ns1:Trace><ns1:ArrayOfParcel><ns1:Parcel><ns1:Count>1</ns1:Count>")), qPrintable(body));
        QVERIFY2(body.endsWith(QStringLiteral("</ns1:Parcel></ns1:ArrayOfParcel><ns1:ArrayOfParcel></ns1:ArrayOfParcel></ns1:Trace></ns1:Op>")),
                 qPrintable(body));
    }

    // Limits being checked: 1 << 31 is 2147483648, one past the largest 32-bit integer, and 256 is
    // one past the byte maximum. An integer is not accepted as a decimal, and a text is not
    // accepted as an integer. A member that Parcel does not declare is refused by name.
    void refusesValuesThatDoNotFitTheirType_data() {
        QTest::addColumn<QString>("member");
        QTest::addColumn<SoapValue>("value");
        QTest::newRow("text where integer") << "Count" << SoapValue::text(QStringLiteral("2"));
        QTest::newRow("integer where decimal") << "Weight" << SoapValue::integer(2);
        QTest::newRow("byte out of range") << "Kind" << SoapValue::integer(256);
        QTest::newRow("integer beyond 32 bits") << "Count" << SoapValue::integer(qint64(1) << 31);
        QTest::newRow("no such enumeration value") << "Colour" << SoapValue::enumeration(QStringLiteral("Blue"));
        QTest::newRow("member not declared") << "Colours" << SoapValue::text(QStringLiteral("x"));
    }
    void refusesValuesThatDoNotFitTheirType() {
        QFETCH(QString, member);
        QFETCH(SoapValue, value);
        // Values that do not fit on the writing side are the caller's mistake, so they raise
        // std::logic_error rather than the NetError that bad answers raise.
        QVERIFY_THROWS_EXCEPTION(std::logic_error, fl::writeSoapRecord(kParcel, SoapValue::record().set(member, value)));
    }

    void readsEveryKindFromARecordedAnswer() {
        // as a .NET service answers: its own prefixes, whitespace, seven-digit fractions, members
        // it added since
        const QByteArray answer = fltest::soap12Envelope(
            "<SendResponse xmlns=\"UrgentCurier\"><SendResult>\n"
            " <ArrayOfParcel>\n"
            "  <Parcel><Code>5</Code><Name>Ana &amp; Ion</Name><Count> 3 </Count><PriceId xsi:nil=\"true\"/><Weight>12.50</Weight>"
            "<Cost>1.5E2</Cost><Big>1</Big><Kind>7</Kind><Total>9000000000</Total><Sent>2024-03-05T10:00:00.1234567+02:00</Sent>"
            "<Day>2024-12-31</Day><Label>JVBE\nRi0A/w==</Label><Colour>Green</Colour><NewMember>x</NewMember>"
            "<Events><Event><Date>0001-01-01T00:00:00</Date></Event><Event><Date>2024-01-02T03:04:05Z</Date>"
            "<Description></Description></Event></Events><Inner xsi:nil=\"true\"/></Parcel>\n"
            "  <Parcel/>\n"
            " </ArrayOfParcel>\n"
            " <ArrayOfParcel/>\n"
            "</SendResult></SendResponse>");
        // The answer uses a default namespace and no ns1 prefix, yet its children are still found
        // by their local names.
        const fl::SoapElement wrapper = fl::SoapClient::readAnswer(answer);
        const SoapValue v = fl::readSoapMember(kSend.result, wrapper.child(kSend.resultName()));
        // What the reader makes of each value: Count's spaces are trimmed. The exponent in Cost is
        // accepted for a double, and "1" reads as true. Total exceeds 32 bits but fits Long. Seven
        // fraction digits are cut to milliseconds, and a line break inside base64 is ignored.
        // NewMember is skipped. Weight keeps its trailing zero. An empty Description reads as
        // empty text, not unset. The empty second Parcel and the empty <ArrayOfParcel/> read as {}
        // and [].
        QCOMPARE(dump(v),
                 QStringLiteral("[[{Code=5,Name=\"Ana & Ion\",Count=3,PriceId=nil,Weight=d:12.50,Cost=d:150,Big=true,Kind=7,"
                                "Total=9000000000,Sent=2024-03-05T10:00:00.123+02:00,Day=2024-12-31,Label=b:255044462d00ff,"
                                "Colour=\"Green\",Events=[{Date=0001-01-01T00:00:00.000},{Date=2024-01-02T03:04:05.000Z,"
                                "Description=\"\"}],Inner=nil},{}],[]]"));
        // an absent result is unset, not an empty array
        QVERIFY(fl::readSoapMember(kSend.result, nullptr).isUnset());
    }

    void refusesAnswerValuesNamingTheirPath_data() {
        QTest::addColumn<QByteArray>("member");
        QTest::addColumn<QString>("message");
        const auto row = [](const char* name, const char* member, const char* message) {
            QTest::newRow(name) << QByteArray(member) << QString::fromUtf8(message);
        };
        // Paths run from the record's name, and an array item adds its index, as in Events[0].
        // Reading refuses a 32-bit overflow, a negative byte, a comma or exponent in a decimal,
        // INF in a double, and a day that does not exist. The enumeration message lists the
        // allowed values in declared order.
        row("integer", "<Count>2,5</Count>", "Parcel/Count are valoarea \"2,5\", care nu este un numar intreg.");
        row("integer beyond 32 bits", "<Count>2147483648</Count>", "Parcel/Count are valoarea \"2147483648\", care nu este un numar intreg.");
        row("byte", "<Kind>-1</Kind>", "Parcel/Kind are valoarea \"-1\", care nu este un numar intreg intre 0 si 255.");
        row("decimal with comma", "<Weight>1,5</Weight>", "Parcel/Weight are valoarea \"1,5\", care nu este un numar.");
        row("decimal with exponent", "<Weight>1e3</Weight>", "Parcel/Weight are valoarea \"1e3\", care nu este un numar.");
        row("double infinity", "<Cost>INF</Cost>", "Parcel/Cost are valoarea \"INF\", care nu este un numar.");
        row("boolean", "<Big>da</Big>", "Parcel/Big are valoarea \"da\", care nu este o valoare logica (true sau false).");
        row("date-time", "<Sent>05.03.2024 10:00</Sent>", "Parcel/Sent are valoarea \"05.03.2024 10:00\", care nu este o data cu ora.");
        row("date", "<Day>2024-02-30</Day>", "Parcel/Day are valoarea \"2024-02-30\", care nu este o data.");
        row("base64", "<Label>%PDF</Label>", "Parcel/Label are valoarea \"%PDF\", care nu este un continut base64.");
        row("enumeration", "<Colour>Blue</Colour>", "Parcel/Colour are valoarea \"Blue\", care nu este una din valorile Red, Green.");
        row("nested", "<Events><Event><Date>ieri</Date></Event></Events>",
            "Parcel/Events[0]/Date are valoarea \"ieri\", care nu este o data cu ora.");
    }
    void refusesAnswerValuesNamingTheirPath() {
        QFETCH(QByteArray, member);
        QFETCH(QString, message);
        const fl::SoapElement wrapper = fl::SoapClient::readAnswer(fltest::soap12Envelope("<R><Parcel>" + member + "</Parcel></R>"));
        try {
            // The reader throws NetError. Its message puts a fixed sentence before the detail with
            // the path.
            fl::readSoapRecord(kParcel, *wrapper.child(QStringLiteral("Parcel")));
            QFAIL("read");
        } catch (const fl::NetError& e) {
            QCOMPARE(e.message(), QStringLiteral("Raspunsul serviciului nu poate fi citit: ") + message);
        }
    }

    void writtenValuesReadBackUnchanged() {
        SoapValue parcel;
        // -2147483647 - 1 spells out the smallest 32-bit integer without the literal 2147483648,
        // which would not fit in int.
        parcel.set(QStringLiteral("Count"), SoapValue::integer(-2147483647 - 1))
            .set(QStringLiteral("Weight"), dec("0.001"))
            .set(QStringLiteral("Label"), SoapValue::bytes(QByteArray(300, '\xfe')))
            .set(QStringLiteral("Sent"), SoapValue::dateTime(QDateTime(QDate(2024, 7, 1), QTime(23, 59, 59), Qt::UTC)))
            .set(QStringLiteral("Events"), SoapValue::array({SoapValue::record().set(QStringLiteral("Description"), SoapValue::text(QStringLiteral(" ţ ")))}));
        // Wraps the written members in one Parcel element. The client's own request envelope is
        // then read back as if it were an answer.
        fl::SoapElement e(QStringLiteral("Parcel"), {}, fl::writeSoapRecord(kParcel, parcel));
        const fl::SoapElement back = fl::SoapClient::readAnswer(client12().envelope(QStringLiteral("Op"), {e}));
        const SoapValue read = fl::readSoapRecord(kParcel, *back.child(QStringLiteral("Parcel")));
        QCOMPARE(read.get(QStringLiteral("Count")).toInteger(), qint64(-2147483647 - 1));
        QCOMPARE(read.get(QStringLiteral("Weight")).toDecimal(), *fl::Decimal::parse(QStringLiteral("0.001")));
        QCOMPARE(read.get(QStringLiteral("Label")).toBytes(), QByteArray(300, '\xfe'));
        QCOMPARE(read.get(QStringLiteral("Sent")).toDateTime(), QDateTime(QDate(2024, 7, 1), QTime(23, 59, 59), Qt::UTC));
        // Text keeps its surrounding spaces and its diacritics, whereas integer text is trimmed.
        QCOMPARE(read.get(QStringLiteral("Events")).items().at(0).get(QStringLiteral("Description")).toText(), QStringLiteral(" ţ "));
        // Date was never set, but a member with no presence is written with its default, so it
        // reads back as set. Name, unset and Optional, was omitted and reads as unset. PriceId,
        // unset and Nillable, was written as nil and reads as nil.
        QVERIFY(read.get(QStringLiteral("Events")).items().at(0).get(QStringLiteral("Date")).isSet());  // always written
        QVERIFY(read.get(QStringLiteral("Name")).isUnset());
        QVERIFY(read.get(QStringLiteral("PriceId")).isNil());
    }

    void callSendsSoap12AndReadsTheResult() {
        fltest::FakeSoapPeer peer;
        peer.reply({200, "application/soap+xml; charset=utf-8",
                    fltest::soap12Envelope("<SendResponse xmlns=\"UrgentCurier\"><SendResult><ArrayOfParcel><Parcel><Count>4</Count>"
                                           "</Parcel></ArrayOfParcel></SendResult></SendResponse>"),
                    0});
        fl::SoapClient c = client12();
        c.setAddress(QUrl(peer.url(QStringLiteral("/IntegrationService.asmx"))));
        const SoapValue result = fl::callSoap(c, kSend, SoapValue::record().set(QStringLiteral("Token"), SoapValue::text(QStringLiteral("t"))));
        QCOMPARE(dump(result), QStringLiteral("[[{Count=4}]]"));
        const fltest::SoapRequest req = peer.requests().at(0);
        // SOAP 1.2 puts the action in the Content-Type parameter and sends no SOAPAction header.
        QCOMPARE(req.header("Content-Type"), QByteArray("application/soap+xml; charset=utf-8; action=\"UrgentCurier/Send\""));
        QVERIFY(req.header("SOAPAction").isEmpty());
        // Only Token was set. The unset Always Parcel goes out as nil, and the unset Always Codes
        // goes out as an empty pair.
        QVERIFY(req.body.contains("<ns1:Send><ns1:Token>t</ns1:Token><ns1:Parcel xsi:nil=\"true\"/><ns1:Codes></ns1:Codes></ns1:Send>"));
        // a result-less answer
        peer.reply({200, "application/soap+xml", fltest::soap12Envelope("<SendResponse xmlns=\"UrgentCurier\"/>"), 0});
        // An answer without the result element yields an unset value, not an error. A default
        // SoapValue serves as the parts here.
        QVERIFY(fl::callSoap(c, kSend, SoapValue()).isUnset());
    }
};

QTEST_GUILESS_MAIN(TestSoapTypes)
#include "tst_soap_types.moc"
