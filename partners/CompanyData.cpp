/*
 * Fetches one company document per fiscal code from the company-data service, reads it, and wraps
 * two server functions used when its values go into a partner. fetch refuses unsendable codes,
 * sends a GET, and turns transport errors, 404 and other statuses into an Answer. A 200 body goes
 * to parse, which fills each Document field through nodeText. splitRegCom and withoutDiacritics
 * run their queries on the connection passed in.
 */
#include "CompanyData.h"

#include "platform/data/db/Connection.h"
#include "platform/data/db/Dataset.h"
#include "platform/data/net/Http.h"

#include <QRegularExpression>
#include <QSqlQuery>

#include <pugixml.hpp>

namespace fl::partners {

namespace {

std::optional<QString> nodeText(const pugi::xml_node& root, const char* name) {
    // the company's own value is the root's child; a nested one (an administrator's name) only
    // when the company has none
    pugi::xml_node n = root.child(name);
    // find_node walks the subtree depth-first, so the first matching element in document order
    // wins.
    if (!n) n = root.find_node([name](const pugi::xml_node& x) { return x.type() == pugi::node_element && std::strcmp(x.name(), name) == 0; });
    if (!n) return std::nullopt;
    const pugi::xml_attribute nil = n.attribute("nil");
    // Only nil="true", in any case, gives nullopt; an element that is present but empty gives an
    // empty string.
    if (nil && QByteArray(nil.value()).compare("true", Qt::CaseInsensitive) == 0) return std::nullopt;
    return QString::fromUtf8(n.child_value()).trimmed();
}

bool looksLikeHtml(const QByteArray& body) {
    // Only the first 512 bytes are looked at, trimmed and lowercased, so leading whitespace does
    // not hide a page.
    const QByteArray head = body.left(512).trimmed().toLower();
    return head.startsWith("<!doctype html") || head.startsWith("<html");
}

} // namespace

std::optional<bool> CompanyData::toBool(const QString& text) {
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return false;
    bool ok = false;
    // For example "2" gives true, "0" false, " TRUE " true, and "yes" nullopt.
    const qlonglong n = t.toLongLong(&ok);
    if (ok) return n != 0;
    return std::nullopt;
}

std::optional<bool> CompanyData::Document::vat() const { return vatText ? toBool(*vatText) : std::nullopt; }

bool CompanyData::codeIsSendable(const QString& code) {
    // No sign, spaces or "RO" prefix are allowed: "RO123" and an 11-digit code both fail.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,10}$"));
    return digits.match(code).hasMatch();
}

std::optional<CompanyData::Document> CompanyData::parse(const QByteArray& xml) {
    if (looksLikeHtml(xml)) return std::nullopt;
    pugi::xml_document doc;
    if (!doc.load_buffer(xml.constData(), size_t(xml.size()))) return std::nullopt;
    const pugi::xml_node root = doc.document_element();
    // A page that parses as XML but whose root is "html" is refused too.
    if (!root || QByteArray(root.name()).compare("html", Qt::CaseInsensitive) == 0) return std::nullopt;
    Document d;
    d.cif = nodeText(root, "cif");
    d.address = nodeText(root, "address");
    d.city = nodeText(root, "city");
    d.name = nodeText(root, "name");
    d.phone = nodeText(root, "phone");
    d.registrationId = nodeText(root, "registration-id");
    d.authorizationNumber = nodeText(root, "authorization-number");
    d.state = nodeText(root, "state");
    d.vatText = nodeText(root, "vat");
    d.zip = nodeText(root, "zip");
    return d;
}

CompanyData::Answer CompanyData::fetch(const Settings& s, const QString& code) {
    Answer a;
    if (!codeIsSendable(code)) {
        a.kind = Answer::NotFound;
        return a;
    }
    fl::HttpRequest r;
    r.url = QUrl(s.baseUrl + QStringLiteral("/api/companies/") + code + QStringLiteral(".xml"));
    r.method = "GET";
    r.timeouts = {s.timeoutMs, s.timeoutMs};
    fl::HttpResponse res;
    try {
        res = fl::httpSend(r);
    } catch (const fl::NetCancelled&) {
        throw;
    } catch (const fl::NetError& e) {
        a.reason = e.message().contains(QLatin1String("expirat")) ? QStringLiteral("timpul de asteptare a expirat")
                                                                  : QStringLiteral("conexiunea a esuat");
        return a;
    }
    // A 404 is taken as the service's "no such company" without looking at its body.
    if (res.status == 404) {
        a.kind = Answer::NotFound;
        return a;
    }
    if (res.status != 200) {
        a.reason = QStringLiteral("HTTP %1").arg(res.status);
        return a;
    }
    const std::optional<Document> d = parse(res.body);
    if (!d) {
        // The reason tells an HTML page, judged by its head or by the Content-Type, from any other
        // body.
        a.reason = looksLikeHtml(res.body) || res.header("Content-Type").toLower().contains("html")
                       ? QStringLiteral("pagina HTML in loc de date")
                       : QStringLiteral("raspunsul nu este XML");
        return a;
    }
    a.kind = Answer::Found;
    a.document = *d;
    return a;
}

RegComParts splitRegCom(fl::Connection& c, const QString& number) {
    RegComParts p;
    QString jud, nr;
    int year = 0;
    QSqlQuery q = fl::runSql(c, QStringLiteral("select pjud, pnr, pan from o_anaf_reg_com(cast(:p as text))"),
                             {{QStringLiteral("p"), number}});
    // The server's split is used only when it returned a row with a county or a number; otherwise
    // the number is split locally.
    if (q.next() && (!q.value(0).isNull() || !q.value(1).isNull())) {
        jud = q.value(0).toString();
        nr = q.value(1).toString();
        year = q.value(2).toInt();
    } else {
        // For example "J35/196/1996" gives "J35", "196" and year 1996; "J35/196" leaves the year 0
        // and so no date, since a missing part reads as empty.
        const QStringList parts = number.split(QLatin1Char('/'));
        jud = parts.value(0).trimmed();
        nr = parts.value(1).trimmed();
        const QString y = parts.value(2).trimmed();
        static const QRegularExpression fourDigits(QStringLiteral("^[0-9]{4}$"));
        if (fourDigits.match(y).hasMatch()) year = y.toInt();
    }
    // reg_comert_jud varchar(5), reg_comert_nr varchar(7)
    if (jud.size() <= 5) p.jud = jud;
    // A number part longer than 7 characters stays empty.
    if (nr.size() <= 7) p.nr = nr;
    if (year > 0) p.data = QDate(year, 1, 1);
    return p;
}

QStringList withoutDiacritics(fl::Connection& c, const QStringList& texts) {
    QStringList out;
    for (const QString& t : texts) {
        QSqlQuery q = fl::runSql(c, QStringLiteral("select o_anaf_fara_diacritice(cast(:p as text))"), {{QStringLiteral("p"), t}});
        // One query per text; a text the query returns no row for is kept as it was.
        out << (q.next() ? q.value(0).toString() : t);
    }
    return out;
}

} // namespace fl::partners
