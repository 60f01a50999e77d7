/*
 * Builds SOAP 1.1 or 1.2 requests, sends them through httpSend and reads the answers back into
 * SoapElement trees. call() goes through callRaw(), which writes the envelope with writeElement
 * and shows the observer the request and then the answer. Any status outside 2xx goes to read(),
 * which throws. read() walks the answer with an AnswerReader. Body elements become SoapElement
 * trees, and elements named in keepRaw are cut out as bytes, with ByteOffsets turning reader
 * positions into byte positions. Later multiRefs are gathered by id and inlined by resolveRefs,
 * and a Fault becomes a SoapFault. The rest of the file holds xs value conversions, log masking,
 * message decoding and .NET data set rows.
 */
#include "Soap.h"

#include <QBuffer>
#include <QHash>
#include <QMap>
#include <QLocale>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <cmath>

namespace fl {

namespace {

// read() accepts an Envelope, Body or Fault in either this namespace or the SOAP 1.2 one.
const QString kEnvelopeNs = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");
const QString kSoap12Ns = QStringLiteral("http://www.w3.org/2003/05/soap-envelope");
const QString kEncodingNs = QStringLiteral("http://schemas.xmlsoap.org/soap/encoding/");
const QString kXsdNs = QStringLiteral("http://www.w3.org/2001/XMLSchema");
const QString kXsiNs = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");
// readDataSetRows starts counting rows only inside the diffgram element of this namespace, and it
// skips this namespace's diffgr:before and diffgr:errors.
const QString kDiffgramNs = QStringLiteral("urn:schemas-microsoft-com:xml-diffgram-v1");

// True when any element or any descendant, at any depth, is nil. envelope() then declares the xsi
// prefix that xsi:nil needs even in literal style.
bool anyNil(const QList<SoapElement>& elements) {
    for (const SoapElement& e : elements)
        if (e.nil || anyNil(e.children)) return true;
    return false;
}

// Passed down unchanged to every descendant, so qualification and encoding hold for the whole tree
// under a part.
struct WriteContext {
    QString qualifiedNs;  // empty: unqualified
    bool encoded = false;
};

// The precedence is nil, then children, then text. A nil element gets no content at all, and an
// element with children has its text ignored.
void writeElement(QXmlStreamWriter& w, const SoapElement& e, const WriteContext& ctx) {
    if (ctx.qualifiedNs.isEmpty()) w.writeStartElement(e.name);
    else w.writeStartElement(ctx.qualifiedNs, e.name);
    // xsi:type and arrayType are written only in RPC/encoded style, while xsi:nil is written in
    // both styles.
    if (ctx.encoded && !e.xsiType.isEmpty()) w.writeAttribute(kXsiNs, QStringLiteral("type"), e.xsiType);
    if (ctx.encoded && !e.arrayType.isEmpty()) w.writeAttribute(kEncodingNs, QStringLiteral("arrayType"), e.arrayType);
    if (e.nil) {
        w.writeAttribute(kXsiNs, QStringLiteral("nil"), QStringLiteral("true"));
    } else if (e.children.isEmpty()) {
        w.writeCharacters(e.text);  // an empty value is written <a></a>, as before
    } else {
        for (const SoapElement& c : e.children) writeElement(w, c, ctx);
    }
    w.writeEndElement();
}

// Maps the reader's character offsets back to byte offsets of the UTF-8 (or single-byte) input;
// only forward, so that one pass over the bytes serves a whole answer.
class ByteOffsets {
public:
    // Skips the UTF-8 byte-order mark, which the reader does not count as a character, so that
    // character 0 lines up with byte 3.
    ByteOffsets(const QByteArray& bytes, bool singleByte) : m_bytes(bytes), m_singleByte(singleByte) {
        if (bytes.startsWith("\xEF\xBB\xBF")) m_byte = 3;
    }
    // Keeps its place between calls, so calls must ask for offsets that do not decrease; a smaller
    // request returns the current byte. For single-byte input, characters and bytes are the same
    // count.
    qint64 toByte(qint64 chars) {
        if (m_singleByte) return chars;
        const char* p = m_bytes.constData();
        const qint64 n = m_bytes.size();
        while (m_char < chars && m_byte < n) {
            const auto b = static_cast<unsigned char>(p[m_byte++]);
            // Continuation bytes do not start a character. A lead byte of 0xF0 or more starts a
            // four-byte sequence, which the reader counts as two UTF-16 units.
            if ((b & 0xC0) == 0x80) continue;
            m_char += b >= 0xF0 ? 2 : 1;
        }
        while (m_byte < n && (static_cast<unsigned char>(p[m_byte]) & 0xC0) == 0x80) ++m_byte;
        return m_byte;
    }

private:
    const QByteArray& m_bytes;
    bool m_singleByte;
    qint64 m_byte = 0;
    qint64 m_char = 0;
};

// Holds a reference to the caller's bytes, which must outlive the reader. The same bytes are read
// through the QXmlStreamReader and, for raw elements, cut directly by byte offset.
class AnswerReader {
public:
    // Read through a device, so that the text is decoded a block at a time, never all at once.
    AnswerReader(const QByteArray& xml, const QStringList& keepRaw) : m_xml(xml), m_keepRaw(keepRaw) {
        m_buffer.setData(xml);
        m_buffer.open(QIODevice::ReadOnly);
        m_r.setDevice(&m_buffer);
    }

    QXmlStreamReader& reader() { return m_r; }

    // Tracks the namespaces in scope; call for every start and end element outside readElement.
    void enter() { m_scopes.append(m_r.namespaceDeclarations()); }
    // Pops the scope pushed by the matching enter(). The guard makes an unmatched call harmless.
    void leave() {
        if (!m_scopes.isEmpty()) m_scopes.removeLast();
    }

    // Reads the element the reader stands on (its start tag already read), namespaces dropped.
    SoapElement readElement() {
        SoapElement e;
        e.name = m_r.name().toString();
        const QXmlStreamAttributes attrs = m_r.attributes();
        for (const QXmlStreamAttribute& a : attrs) {
            if (a.namespaceUri() == kXsiNs && a.name() == QLatin1String("nil"))
                e.nil = a.value() == QLatin1String("true") || a.value() == QLatin1String("1");
            else if (a.namespaceUri() == kXsiNs && a.name() == QLatin1String("type")) e.xsiType = a.value().toString();
            else if (a.namespaceUri() == kEncodingNs && a.name() == QLatin1String("arrayType")) e.arrayType = a.value().toString();
            else if (a.namespaceUri().isEmpty() && a.name() == QLatin1String("href")) e.href = a.value().toString();
            else if (a.namespaceUri().isEmpty() && a.name() == QLatin1String("id")) e.id = a.value().toString();
        }
        // A raw element keeps the nil, type, href and id attributes read above, but it gets no
        // text or children. Its content is not parsed further.
        if (m_keepRaw.contains(e.name)) {
            e.raw = rawElement();
            return e;
        }
        // Pushes this element's declarations so that a raw element nested further down still sees
        // every namespace in scope.
        enter();
        while (!m_r.atEnd()) {
            m_r.readNext();
            if (m_r.isStartElement()) e.children.append(readElement());
            else if (m_r.isCharacters()) e.text += m_r.text();
            else if (m_r.isEndElement()) break;
        }
        leave();
        // For mixed content, only the children are kept.
        if (!e.children.isEmpty()) e.text.clear();  // whitespace between children
        return e;
    }

private:
    // The element as it stands in the answer, its start tag rebuilt with every namespace in scope.
    QByteArray rawElement() {
        // Built on first use, because the document encoding is known only after the reader has
        // passed the declaration. An empty encoding counts as UTF-8, and any other declared
        // encoding is treated as one byte per character.
        if (!m_offsets)
            m_offsets.emplace(m_xml, m_r.documentEncoding().compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) != 0 &&
                                         !m_r.documentEncoding().isEmpty());
        const bool utf8 = !m_offsets->singleByte();
        QString head = QLatin1Char('<') + m_r.qualifiedName().toString();
        // Outer scopes are inserted first, so an inner redeclaration of the same prefix replaces
        // the outer URI.
        QMap<QString, QString> declared;  // sorted: the same answer gives the same bytes
        for (const auto& scope : m_scopes)
            for (const QXmlStreamNamespaceDeclaration& d : scope) declared.insert(d.prefix().toString(), d.namespaceUri().toString());
        // The element's own declarations come last and win. Declarations are written before the
        // attributes.
        for (const QXmlStreamNamespaceDeclaration& d : m_r.namespaceDeclarations())
            declared.insert(d.prefix().toString(), d.namespaceUri().toString());
        auto escaped = [](QString v) { return v.toHtmlEscaped(); };
        for (auto it = declared.cbegin(); it != declared.cend(); ++it)
            head += (it.key().isEmpty() ? QStringLiteral(" xmlns") : QStringLiteral(" xmlns:") + it.key()) +
                    QStringLiteral("=\"") + escaped(it.value()) + QLatin1Char('"');
        for (const QXmlStreamAttribute& a : m_r.attributes())
            head += QLatin1Char(' ') + a.qualifiedName().toString() + QStringLiteral("=\"") + escaped(a.value().toString()) +
                    QLatin1Char('"');
        head += QLatin1Char('>');
        const QString qname = m_r.qualifiedName().toString();
        const qint64 innerStart = m_offsets->toByte(m_r.characterOffset());
        // characterOffset stands just past the start tag's '>'. The byte before '>' is '/' exactly
        // when the tag was written <a/>. Such an element comes out as an empty <a ...></a>.
        const bool selfClosed = m_xml.at(innerStart - 2) == '/';
        m_r.skipCurrentElement();
        QByteArray out = head.toUtf8();
        if (!selfClosed && !m_r.hasError()) {
            const qint64 after = m_offsets->toByte(m_r.characterOffset());
            // After skipCurrentElement, the offset is just past the end tag. The last '<' before
            // it starts that end tag, so the content lies between innerStart and endTag.
            const qint64 endTag = m_xml.lastIndexOf('<', after - 1);
            if (utf8) {
                out.reserve(out.size() + (endTag - innerStart) + qname.size() + 3);
                out.append(m_xml.constData() + innerStart, endTag - innerStart);
            } else {
                // In single-byte input, each byte is taken as one Latin-1 character and
                // re-encoded, so the raw result is always UTF-8.
                out += QString::fromLatin1(m_xml.constData() + innerStart, endTag - innerStart).toUtf8();
            }
        }
        // The closing tag repeats the qualified name, so its prefix matches the rebuilt start tag.
        out += "</" + qname.toUtf8() + '>';
        return out;
    }

    // Keeps its own copy of the single-byte flag, because the base class's copy is private.
    class Offsets : public ByteOffsets {
    public:
        Offsets(const QByteArray& b, bool singleByte) : ByteOffsets(b, singleByte), m_single(singleByte) {}
        bool singleByte() const { return m_single; }

    private:
        bool m_single;
    };

    const QByteArray& m_xml;
    QBuffer m_buffer;
    QXmlStreamReader m_r;
    QStringList m_keepRaw;
    QList<QXmlStreamNamespaceDeclarations> m_scopes;
    std::optional<Offsets> m_offsets;
};

// Puts the referenced multiRef's content in place of every href, as if it had been written inline.
void resolveRefs(SoapElement& e, const QHash<QString, SoapElement>& byId, int depth = 0) {
    // Depth counts nesting, not references. A multiRef whose content points back to itself is
    // copied again at each level, until depth 65 throws.
    if (depth > 64) throw NetError(QStringLiteral("Raspunsul serviciului contine referinte circulare."));
    if (!e.href.isEmpty()) {
        // The lookup drops the leading character, and the check below requires that character to
        // be '#'. "#id0" finds id "id0", while "id0" is rejected.
        const auto it = byId.constFind(e.href.mid(1));
        if (!e.href.startsWith(QLatin1Char('#')) || it == byId.cend())
            throw NetError(QStringLiteral("Raspunsul serviciului trimite la o referinta inexistenta (%1).").arg(e.href));
        // The referring element keeps its name, and its own xsi:type and arrayType take precedence
        // over those of the multiRef.
        e.text = it->text;
        e.children = it->children;
        e.nil = it->nil;
        if (e.xsiType.isEmpty()) e.xsiType = it->xsiType;
        if (e.arrayType.isEmpty()) e.arrayType = it->arrayType;
        e.href.clear();
    }
    // Runs after the copy, so references inside the copied content are resolved as well.
    for (SoapElement& c : e.children) resolveRefs(c, byId, depth + 1);
}

QString describeStatus(int status) {
    // A status of 0 adds nothing, and 503 adds " (HTTP 503)".
    return status ? QStringLiteral(" (HTTP %1)").arg(status) : QString();
}

[[noreturn]] void throwFault(const SoapElement& e) {
    // 1.1: faultcode/faultstring/detail; 1.2: Code/Reason/Detail
    QString code, text;
    const SoapElement* detail = nullptr;
    for (const SoapElement& c : e.children) {
        if (c.name == QLatin1String("faultcode")) code = c.text;
        else if (c.name == QLatin1String("faultstring")) text = c.text;
        else if (c.name == QLatin1String("Code") && c.child(QStringLiteral("Value")))
            code = c.child(QStringLiteral("Value"))->text;
        else if (c.name == QLatin1String("Reason") && c.child(QStringLiteral("Text")))
            text = c.child(QStringLiteral("Text"))->text;
        else if (c.name == QLatin1String("detail") || c.name == QLatin1String("Detail")) detail = &c;
    }
    SoapElement typed;
    if (detail && !detail->children.isEmpty()) {
        // The first detail child is kept whole as the typed fault. A message is searched for in
        // every detail child, and the first non-empty one replaces the fault string.
        typed = detail->children.first();
        for (const SoapElement& d : detail->children)
            if (const SoapElement* m = d.child(QStringLiteral("message")); m && !m->text.isEmpty()) {
                text = m->text;
                break;
            }
    }
    // Used only when neither a fault string nor a detail message was sent, so the operator still
    // sees the fault code.
    if (text.isEmpty()) text = QStringLiteral("Serviciul a raspuns cu o eroare fara mesaj (%1).").arg(code);
    throw SoapFault(text, code, typed);
}

} // namespace

SoapElement SoapElement::array(const QString& name, const QString& itemType, QList<SoapElement> items) {
    SoapElement a(name);
    a.xsiType = QStringLiteral("SOAP-ENC:Array");
    // Three items of "ns1:clInvoice" give "ns1:clInvoice[3]".
    a.arrayType = QStringLiteral("%1[%2]").arg(itemType).arg(items.size());
    for (SoapElement& i : items) {
        i.name = QStringLiteral("item");
        // An item's own xsi:type takes precedence over the array's item type.
        if (i.xsiType.isEmpty()) i.xsiType = itemType;
    }
    a.children = std::move(items);
    return a;
}

const SoapElement* SoapElement::child(const QString& childName) const {
    for (const SoapElement& c : children)
        if (c.name == childName) return &c;
    return nullptr;
}

// An absent child and a nil child both give nullopt, while an empty child gives "".
std::optional<QString> SoapElement::textOf(const QString& childName) const {
    const SoapElement* c = child(childName);
    if (!c || c->nil) return std::nullopt;
    return c->text;
}

namespace xs {

QString fromDecimal(const Decimal& d) {
    QString t = d.toString();
    // Trailing zeros are trimmed only after a decimal point, so "100" is left as it is. "12.500"
    // becomes "12.5" and "3.000" becomes "3".
    if (t.contains(QLatin1Char('.'))) {
        while (t.endsWith(QLatin1Char('0'))) t.chop(1);
        if (t.endsWith(QLatin1Char('.'))) t.chop(1);
    }
    // "-0.00" becomes "-0" after trimming and is written as "0".
    return t == QLatin1String("-0") ? QStringLiteral("0") : t;
}

QString fromBool(bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); }

std::optional<bool> toBool(const QString& text) {
    const QString t = text.trimmed();
    // The match is case-sensitive after trimming, so "True" or "yes" gives nullopt.
    if (t == QLatin1String("true") || t == QLatin1String("1")) return true;
    if (t == QLatin1String("false") || t == QLatin1String("0")) return false;
    return std::nullopt;
}

QString fromDate(const QDate& d) { return d.toString(Qt::ISODate); }

QString fromDateTime(const QDateTime& dt) { return dt.toString(Qt::ISODate); }

std::optional<double> toFiniteDouble(const QString& text) {
    // [+-]digits[.digits][e[+-]digits], at least one digit before the exponent; checked by hand:
    // large answers hold hundreds of thousands of these
    const QString t = text.trimmed();
    qsizetype i = 0;
    const qsizetype n = t.size();
    auto digits = [&] {
        const qsizetype from = i;
        while (i < n && t.at(i).unicode() >= '0' && t.at(i).unicode() <= '9') ++i;
        return i - from;
    };
    if (i < n && (t.at(i) == QLatin1Char('+') || t.at(i) == QLatin1Char('-'))) ++i;
    qsizetype mantissa = digits();
    if (i < n && t.at(i) == QLatin1Char('.')) {
        ++i;
        mantissa += digits();
    }
    // Digits after the point count toward the mantissa, so ".5" and "5." pass, while "+" or "."
    // alone fail.
    if (mantissa == 0) return std::nullopt;
    // An exponent marker must be followed by at least one digit, so "1e" and "1e+" fail.
    if (i < n && (t.at(i) == QLatin1Char('e') || t.at(i) == QLatin1Char('E'))) {
        ++i;
        if (i < n && (t.at(i) == QLatin1Char('+') || t.at(i) == QLatin1Char('-'))) ++i;
        if (digits() == 0) return std::nullopt;
    }
    // Any leftover character fails the number, such as the "," in "1,5", the "x" in "0x1" or an
    // "INF".
    if (i != n) return std::nullopt;
    bool ok = false;
    const double v = t.toDouble(&ok);  // C locale
    // Text that passes the grammar can still overflow. "1e400" passes the check but does not give
    // a finite double, so the result is nullopt.
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

} // namespace xs

QString SoapClient::action(const QString& operation) const {
    // With no prefix, the action is empty and not just the operation name.
    return m_actionPrefix.isEmpty() ? QString() : m_actionPrefix + operation;
}

QByteArray SoapClient::envelope(const QString& operation, const QList<SoapElement>& parts) const {
    const bool encoded = m_style == Style::RpcEncoded;
    const QString envNs = m_version == Version::Soap12 ? kSoap12Ns : kEnvelopeNs;
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.writeStartDocument();
    // A namespace declared before writeStartElement goes onto the next element written, which here
    // is Envelope.
    w.writeNamespace(envNs, m_version == Version::Soap12 ? QStringLiteral("soap12") : QStringLiteral("SOAP-ENV"));
    if (encoded) {
        w.writeNamespace(kXsdNs, QStringLiteral("xsd"));
        w.writeNamespace(kXsiNs, QStringLiteral("xsi"));
        w.writeNamespace(kEncodingNs, QStringLiteral("SOAP-ENC"));
        w.writeNamespace(m_namespace, QStringLiteral("ns1"));
    } else if (anyNil(parts)) {
        w.writeNamespace(kXsiNs, QStringLiteral("xsi"));
    }
    w.writeStartElement(envNs, QStringLiteral("Envelope"));
    w.writeStartElement(envNs, QStringLiteral("Body"));
    // In literal style, the service namespace is declared on Body instead of on Envelope.
    if (!encoded) w.writeNamespace(m_namespace, QStringLiteral("ns1"));
    w.writeStartElement(m_namespace, operation);
    if (encoded) w.writeAttribute(envNs, QStringLiteral("encodingStyle"), kEncodingNs);
    // The parts are qualified only when setQualifiedParts was set; the wrapper is always in the
    // service namespace.
    const WriteContext ctx{m_qualified ? m_namespace : QString(), encoded};
    for (const SoapElement& p : parts) writeElement(w, p, ctx);
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

SoapElement SoapClient::read(const QByteArray& xml, int httpStatus) const {
    AnswerReader ar(xml, m_keepRaw);
    QXmlStreamReader& r = ar.reader();
    bool inEnvelope = false, inBody = false;
    std::optional<SoapElement> first;
    QHash<QString, SoapElement> byId;
    while (!r.atEnd()) {
        r.readNext();
        // readElement consumes every element below Body, so the next end tag seen in the body is
        // the Body's own.
        if (r.isEndElement() && inBody) break;  // the Body ends
        if (!r.isStartElement()) {
            continue;
        }
        const QStringView ns = r.namespaceUri();
        const bool soapNs = ns == kEnvelopeNs || ns == kSoap12Ns;
        if (!inEnvelope) {
            // If the first element is not a SOAP Envelope of either version, reading stops, and
            // the answer is refused below as not SOAP.
            if (!soapNs || r.name() != QLatin1String("Envelope")) break;
            inEnvelope = true;
            ar.enter();
        } else if (!inBody) {
            if (soapNs && r.name() == QLatin1String("Body")) {
                inBody = true;
                ar.enter();
            } else {
                // Headers are skipped unread. The Body is recognised only when it comes directly
                // under Envelope.
                r.skipCurrentElement();  // a header
            }
        } else {
            const bool fault = soapNs && r.name() == QLatin1String("Fault");
            SoapElement e = ar.readElement();
            // XML that breaks inside a body element stops the reading. Even a fault then ends as
            // the generic "not a SOAP message" error.
            if (r.hasError()) break;
            if (fault) throwFault(e);
            // The first body element is the answer. Later ones are kept only if they carry an id,
            // as multiRefs for resolveRefs, and the rest are dropped.
            if (!first) first = std::move(e);
            else if (!e.id.isEmpty()) byId.insert(e.id, std::move(e));
        }
    }
    if (first && !r.hasError()) {
        // A fault has already thrown SoapFault whatever the status. A well-formed non-fault answer
        // with a status of 300 or more still throws NetError carrying that status.
        if (httpStatus >= 300)
            throw NetError(QStringLiteral("Serviciul a raspuns cu o eroare%1.").arg(describeStatus(httpStatus)), httpStatus);
        resolveRefs(*first, byId);
        return *first;
    }
    throw NetError(QStringLiteral("Raspunsul serviciului nu este un mesaj SOAP%1.").arg(describeStatus(httpStatus)),
                   httpStatus);
}

SoapElement SoapClient::call(const QString& operation, const QList<SoapElement>& parts) const {
    const QByteArray body = callRaw(operation, parts);
    // callRaw returns only for a 2xx status, so the answer is read as 200.
    return read(body, 200);
}

QByteArray SoapClient::callRaw(const QString& operation, const QList<SoapElement>& parts) const {
    HttpRequest req;
    req.url = m_address;
    req.method = "POST";
    const QByteArray act = action(operation).toUtf8();
    // SOAP 1.2 carries the action as a parameter of Content-Type. SOAP 1.1 sends it in a quoted
    // SOAPAction header, which is "" when the action is empty.
    if (m_version == Version::Soap12) {
        req.headers = {{"Content-Type", "application/soap+xml; charset=utf-8; action=\"" + act + "\""}};
    } else {
        req.headers = {{"Content-Type", "text/xml; charset=UTF-8"}, {"SOAPAction", "\"" + act + "\""}};
    }
    req.body = envelope(operation, parts);
    req.timeouts = m_timeouts;
    // An observer that throws here stops the call before anything is sent.
    if (m_observer) m_observer({operation, true, req.body});
    const HttpResponse resp = httpSend(req);
    // The observer sees every HTTP answer, a fault or an error page included, before its status is
    // looked at.
    if (m_observer) m_observer({operation, false, resp.body, resp.status});
    if (resp.status < 200 || resp.status >= 300) read(resp.body, resp.status);  // throws
    return resp.body;
}

QByteArray maskSoapElements(const QByteArray& xml, const QStringList& localNames, const QByteArray& mask) {
    QByteArray out = xml;
    for (const QString& name : localNames) {
        // Matches a start tag with any prefix and attributes, then text containing no '<', then
        // "</". Only elements with plain text are masked, and elements with child elements are
        // left as they are.
        const QRegularExpression re(QStringLiteral("(<(?:[\\w.-]+:)?%1(?:\\s[^>]*)?>)[^<]*(</)").arg(QRegularExpression::escape(name)));
        // Latin-1 maps each byte to one character and back again, so UTF-8 bytes outside the
        // masked text come through unchanged.
        QString text = QString::fromLatin1(out);  // byte-preserving
        text.replace(re, QStringLiteral("\\1") + QString::fromLatin1(mask) + QStringLiteral("\\2"));
        out = text.toLatin1();
    }
    return out;
}

QString soapMessageText(const QByteArray& xml) {
    QXmlStreamReader r(xml);
    while (!r.atEnd() && !r.isStartDocument() && !r.isStartElement()) r.readNext();
    const QString enc = r.documentEncoding().toString();
    if (enc.isEmpty() || enc.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) == 0) return QString::fromUtf8(xml);
    QStringDecoder dec(enc.toLatin1().constData());
    // An encoding name that Qt does not know falls back to UTF-8.
    if (!dec.isValid()) return QString::fromUtf8(xml);
    return dec.decode(xml);
}

std::optional<QString> DataSetRow::value(const QString& name) const {
    for (const auto& c : cells)
        if (c.first == name) return c.second;
    return std::nullopt;
}

QList<DataSetRow> readDataSetRows(const QByteArray& rawFragment) {
    QList<DataSetRow> rows;
    QXmlStreamReader r(rawFragment);
    // depth below the diffgram: 1 data-set element, 2 a row, 3 a cell
    int depth = -1;
    QString cell;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            if (depth < 0) {
                // Everything before the diffgram, the xs:schema included, is ignored while depth
                // stays at -1.
                if (r.namespaceUri() == kDiffgramNs && r.name() == QLatin1String("diffgram")) depth = 0;
                continue;
            }
            ++depth;
            // The depth is undone at once, because skipCurrentElement consumes the element's end
            // tag.
            if (depth == 1 && r.namespaceUri() == kDiffgramNs) {
                r.skipCurrentElement();  // diffgr:before, diffgr:errors
                --depth;
            } else if (depth == 2) {
                rows.append(DataSetRow{});
            } else if (depth == 3) {
                // readElementText consumes the cell through its end tag, which is why depth is
                // lowered right away. An empty cell gives '' and nested text is joined.
                rows.last().cells.append({r.name().toString(), r.readElementText(QXmlStreamReader::IncludeChildElements)});
                --depth;
            }
        } else if (r.isEndElement() && depth >= 0) {
            // The diffgram's own end tag ends the rows; anything after it is not read.
            if (depth == 0) break;
            --depth;
        }
    }
    // Malformed XML before or inside the diffgram throws with the reader's own message. A fragment
    // without a diffgram gives zero rows.
    if (r.hasError())
        throw NetError(QStringLiteral("Setul de date trimis de serviciu nu poate fi citit: %1").arg(r.errorString()));
    return rows;
}

} // namespace fl
