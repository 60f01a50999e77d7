#include "MfinPage.h"

#include "platform/data/net/Http.h"

#include <QEventLoop>
#include <QRegularExpression>
#include <QTimer>
#include <QUrlQuery>

#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include <functional>
#include <memory>

namespace fl {

namespace {

struct DocFree {
    void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
};
using Doc = std::unique_ptr<xmlDoc, DocFree>;

Doc parseHtml(const QByteArray& html, const QByteArray& charset) {
    const int options = HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET;
    const QByteArray enc = charset.trimmed();
    return Doc(htmlReadMemory(html.constData(), int(html.size()), nullptr, enc.isEmpty() ? nullptr : enc.constData(),
                              options));
}

bool isElement(const xmlNode* n, const char* tag) {
    return n && n->type == XML_ELEMENT_NODE && QByteArray(reinterpret_cast<const char*>(n->name)).compare(tag, Qt::CaseInsensitive) == 0;
}

QString attr(const xmlNode* n, const char* name) {
    for (const xmlAttr* a = n->properties; a; a = a->next)
        if (QByteArray(reinterpret_cast<const char*>(a->name)).compare(name, Qt::CaseInsensitive) == 0) {
            xmlChar* v = xmlNodeListGetString(n->doc, a->children, 1);
            const QString s = v ? QString::fromUtf8(reinterpret_cast<const char*>(v)) : QString();
            xmlFree(v);
            return s;
        }
    return {};
}

bool hasAttr(const xmlNode* n, const char* name) {
    for (const xmlAttr* a = n->properties; a; a = a->next)
        if (QByteArray(reinterpret_cast<const char*>(a->name)).compare(name, Qt::CaseInsensitive) == 0) return true;
    return false;
}

QString textOf(const xmlNode* n) {
    xmlChar* c = xmlNodeGetContent(n);
    const QString s = c ? QString::fromUtf8(reinterpret_cast<const char*>(c)) : QString();
    xmlFree(c);
    return s;
}

// Every element in document order.
void walk(xmlNode* n, const std::function<bool(xmlNode*)>& visit) {
    for (; n; n = n->next) {
        if (n->type == XML_ELEMENT_NODE && !visit(n)) return;
        walk(n->children, visit);
    }
}

xmlNode* firstElement(xmlDoc* doc, const std::function<bool(xmlNode*)>& test) {
    xmlNode* found = nullptr;
    walk(xmlDocGetRootElement(doc), [&](xmlNode* n) {
        if (test(n)) found = n;
        return found == nullptr;
    });
    return found;
}

xmlNode* enclosingForm(xmlNode* n) {
    for (xmlNode* p = n ? n->parent : nullptr; p; p = p->parent)
        if (isElement(p, "form")) return p;
    return nullptr;
}

// What the Ministry's server answered: its body, or nothing when the exchange failed.
std::optional<HttpResponse> fetch(const HttpRequest& r) {
    try {
        HttpResponse res = httpSend(r);
        if (res.status != 200) return std::nullopt;
        return res;
    } catch (const NetCancelled&) {
        throw;
    } catch (const NetError&) {
        return std::nullopt;
    }
}

QByteArray charsetOf(const HttpResponse& r) {
    static const QRegularExpression cs(QStringLiteral("charset\\s*=\\s*\"?([A-Za-z0-9_.:-]+)"),
                                       QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = cs.match(QString::fromLatin1(r.header("Content-Type")));
    return m.hasMatch() ? m.captured(1).toLatin1() : QByteArray();
}

HttpRequest request(const MfinPage::Settings& s, const QUrl& url, const QByteArray& method = "GET") {
    HttpRequest r;
    r.url = url;
    r.method = method;
    r.timeouts = {s.timeoutMs, s.timeoutMs};
    return r;
}

// Waits without taking the windows' input; they keep painting.
void pause(int ms) {
    if (ms <= 0) return;
    QEventLoop loop;
    // a coarse timer may end up to 5 % early
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

QByteArray formEncode(const QList<QPair<QString, QString>>& fields) {
    QByteArray out;
    for (const auto& f : fields) {
        if (!out.isEmpty()) out += '&';
        out += QUrl::toPercentEncoding(f.first) + '=' + QUrl::toPercentEncoding(f.second);
    }
    return out;
}

} // namespace

std::optional<QDate> MfinPage::readDate(const QString& text) {
    static const QRegularExpression dmy(QStringLiteral("^(\\d{1,2})\\.(\\d{1,2})\\.(\\d{4})$"));
    static const QRegularExpression ymd(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})$"));
    if (const auto m = dmy.match(text); m.hasMatch()) {
        const QDate d(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
        if (d.isValid()) return d;
    }
    if (const auto m = ymd.match(text); m.hasMatch()) {
        const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        if (d.isValid()) return d;
    }
    return std::nullopt;
}

MfinPage::Form MfinPage::readForm(const QByteArray& html, const QByteArray& charset, const QUrl& pageUrl,
                                  const QString& code) {
    Form f;
    Doc doc = parseHtml(html, charset);
    if (!doc) return f;
    xmlNode* cod = firstElement(doc.get(), [](xmlNode* n) {
        return isElement(n, "input") && attr(n, "name").compare(QLatin1String("cod"), Qt::CaseInsensitive) == 0;
    });
    xmlNode* submit = firstElement(doc.get(), [](xmlNode* n) {
        return isElement(n, "input") && attr(n, "type").compare(QLatin1String("submit"), Qt::CaseInsensitive) == 0;
    });
    f.hasCode = cod != nullptr;
    f.hasSubmit = submit != nullptr;
    if (!cod || !submit) return f;

    xmlNode* form = enclosingForm(cod);
    f.action = pageUrl;
    if (form) {
        const QString method = attr(form, "method").trimmed().toUpper();
        f.method = method == QLatin1String("POST") ? "POST" : "GET";
        const QString action = attr(form, "action").trimmed();
        if (!action.isEmpty()) f.action = pageUrl.resolved(QUrl(action));
    }
    bool submitTaken = false;
    const auto take = [&](xmlNode* n) {
        const QString name = attr(n, "name");
        if (name.isEmpty()) return;
        if (n == cod) {
            f.fields.append({name, code});
        } else if (isElement(n, "input")) {
            const QString type = attr(n, "type").trimmed().toLower();
            if (type == QLatin1String("submit") || type == QLatin1String("image") || type == QLatin1String("button")
                || type == QLatin1String("reset")) {
                if (n != submit) return;
                submitTaken = true;
            } else if ((type == QLatin1String("checkbox") || type == QLatin1String("radio")) && !hasAttr(n, "checked")) {
                return;
            }
            f.fields.append({name, attr(n, "value")});
        } else if (isElement(n, "textarea")) {
            f.fields.append({name, textOf(n)});
        } else if (isElement(n, "select")) {
            xmlNode* chosen = nullptr;
            walk(n->children, [&](xmlNode* o) {
                if (isElement(o, "option") && (!chosen || hasAttr(o, "selected"))) chosen = o;
                return !(chosen && hasAttr(chosen, "selected"));
            });
            if (chosen) f.fields.append({name, hasAttr(chosen, "value") ? attr(chosen, "value") : textOf(chosen).trimmed()});
        }
    };
    if (form) {
        walk(form->children, [&](xmlNode* n) {
            take(n);
            return true;
        });
    } else {
        take(cod);
    }
    if (!submitTaken && !attr(submit, "name").isEmpty()) f.fields.append({attr(submit, "name"), attr(submit, "value")});
    return f;
}

MfinPage::Table MfinPage::readTable(const QByteArray& html, const QByteArray& charset) {
    Table t;
    Doc doc = parseHtml(html, charset);
    if (!doc) return t;
    int seen = 0;
    xmlNode* table = firstElement(doc.get(), [&](xmlNode* n) { return isElement(n, "table") && seen++ == 4; });
    if (!table) return t;
    t.exists = true;
    const auto row = [&](xmlNode* tr) {
        int cell = 0;
        QString value;
        for (xmlNode* c = tr->children; c; c = c->next)
            if (isElement(c, "td") || isElement(c, "th")) {
                if (cell++ == 1) {
                    value = textOf(c).trimmed();
                    break;
                }
            }
        t.values.append(value);
    };
    for (xmlNode* c = table->children; c; c = c->next) {
        if (isElement(c, "tr")) row(c);
        else if (isElement(c, "thead") || isElement(c, "tbody") || isElement(c, "tfoot"))
            for (xmlNode* r = c->children; r; r = r->next)
                if (isElement(r, "tr")) row(r);
    }
    return t;
}

MfinPage::Outcome MfinPage::readAnswer(const Table& t, const QString& code) {
    Outcome o;
    if (t.exists && t.rows() == 1) {
        o.errMsg = QStringLiteral("CUI %1 negasit!").arg(code);
        return o;
    }
    if (!t.exists || t.rows() < kRows) {
        o.errMsg = shapeText();
        return o;
    }
    QStringList texts = t.values.mid(0, kTexts);
    QVector<std::optional<QDate>> dates;
    for (int r = kTexts; r < kRows; ++r) {
        const QString v = t.values.at(r);
        if (v == QLatin1String("NU")) {
            dates.append(std::nullopt);
        } else if (v.isEmpty()) {
            dates.append(QDate());
        } else if (const auto d = readDate(v)) {
            dates.append(*d);
        } else {
            o.errMsg = QStringLiteral("Pagina Ministerului de Finante arata o data necunoscuta: \"%1\".").arg(v);
            return o;
        }
    }
    o.texts = texts;
    o.dates = dates;
    o.esteOk = true;
    return o;
}

MfinPage::Outcome MfinPage::cuiMfin(const Settings& s, const QString& code) {
    Outcome failed;
    failed.errMsg = failedText();
    const QUrl page(s.baseUrl + path());
    Form form;
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (attempt > 0) pause(s.retryDelayMs);
        const std::optional<HttpResponse> res = fetch(request(s, page));
        if (!res) return failed;
        form = readForm(res->body, charsetOf(*res), page, code);
        if (form.hasCode && form.hasSubmit) break;
    }
    if (!form.hasCode || !form.hasSubmit) return failed;

    HttpRequest submit = request(s, form.action, form.method);
    const QByteArray encoded = formEncode(form.fields);
    if (form.method == "POST") {
        submit.body = encoded;
        submit.headers = {{"Content-Type", "application/x-www-form-urlencoded"}};
    } else {
        QUrl target = form.action;
        target.setQuery(QString::fromLatin1(encoded), QUrl::StrictMode);
        submit.url = target;
    }
    const std::optional<HttpResponse> answer = fetch(submit);
    if (!answer) return failed;
    return readAnswer(readTable(answer->body, charsetOf(*answer)), code);
}

MfinPage::Outcome MfinPage::cuiMfinNew(const Settings& s, const QString& code) {
    QUrl url(s.baseUrl + path());
    // the code goes in as it stands; only what would change the query is encoded
    url.setQuery(QStringLiteral("captcha=null&cod=") + QString::fromLatin1(QUrl::toPercentEncoding(code)), QUrl::StrictMode);
    const std::optional<HttpResponse> res = fetch(request(s, url));
    if (!res) {
        Outcome o;
        o.errMsg = failedText();
        return o;
    }
    Outcome o = readAnswer(readTable(res->body, charsetOf(*res)), code);
    o.esteOk = false;
    return o;
}

} // namespace fl
