#include "DsvExchange.h"

#include "platform/data/db/Connection.h"
#include "platform/data/db/Dataset.h"
#include "session/Settings.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QStringDecoder>
#include <QThread>
#include <QTime>
#include <QXmlStreamReader>

#include <algorithm>

namespace fl::couriers {

namespace {

const QString kNoCredentials = QStringLiteral(
    "Nu aveti completate credentialele de acces pentru partenerul caruia i s-a  externalizat stocul (tabela firma_servicii_web)");
const QString kBusy = QStringLiteral("Mesajele DSV sunt preluate acum de pe alt post; incercati dupa ce se termina.");
// One fetch at a time, whichever workstation runs it.
constexpr qint64 kFetchLock = 0x445356'4d455347LL;  // "DSVMESG"
constexpr int kListedInMessage = 20;

DsvAccount accountOf(const QSqlQuery& q) {
    if (q.value(0).isNull() || q.value(1).isNull() || q.value(2).isNull()) throw InputError(kNoCredentials);
    return {q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
}

// Well-formed XML, or the parser's complaint.
QString xmlProblem(const QString& text) {
    QXmlStreamReader r(text);
    while (!r.atEnd()) r.readNext();
    if (!r.hasError()) return {};
    return QStringLiteral("%1 (linia %2, coloana %3)").arg(r.errorString()).arg(r.lineNumber()).arg(r.columnNumber());
}

// The session's advisory lock of the fetch, released however the fetch ends.
class FetchLock {
public:
    explicit FetchLock(Connection& db) : m_db(db) {
        QSqlQuery q = runSql(db, QStringLiteral("select pg_try_advisory_lock(:pkey)"), {{QStringLiteral("pkey"), kFetchLock}});
        if (!q.next() || !q.value(0).toBool()) throw InputError(kBusy);
    }
    ~FetchLock() {
        try {
            runSql(m_db, QStringLiteral("select pg_advisory_unlock(:pkey)"), {{QStringLiteral("pkey"), kFetchLock}});
        } catch (...) {
            // a lost connection took the lock with it
        }
    }

private:
    Connection& m_db;
};

QString listed(const QStringList& items) {
    QString out;
    for (int i = 0; i < items.size() && i < kListedInMessage; ++i) out += QStringLiteral("\n  ") + items[i];
    if (items.size() > kListedInMessage) out += QStringLiteral("\n  ... si inca %1").arg(items.size() - kListedInMessage);
    return out;
}

} // namespace

DsvSettings DsvSettings::fromSettings() {
    DsvSettings s;
    bool ok = false;
    const int port = Settings::value(QStringLiteral("dsv/port"), s.port).toInt(&ok);
    if (ok && port > 0 && port < 65536) s.port = port;
    s.remoteFolder = Settings::text(QStringLiteral("dsv/remote_folder"), s.remoteFolder);
    s.knownHosts = Settings::text(QStringLiteral("sftp/known_hosts"), s.knownHosts);
    s.globalKnownHosts = Settings::text(QStringLiteral("sftp/global_known_hosts"), s.globalKnownHosts);
    const int timeout = Settings::value(QStringLiteral("sftp/timeout_seconds"), s.timeoutSeconds).toInt(&ok);
    if (ok && timeout > 0) s.timeoutSeconds = timeout;
    return s;
}

QString DsvSettings::folder(const QString& name) const {
    QString base = remoteFolder;
    while (base.endsWith(QLatin1Char('/'))) base.chop(1);
    return base + QLatin1Char('/') + name;
}

DsvExchange::DsvExchange(Connection& db, const DsvSettings& settings, SftpClientFactory factory)
    : m_db(db), m_settings(settings), m_factory(std::move(factory)) {
    if (!m_factory) m_factory = [](const SftpOptions& o) { return std::make_unique<SftpClient>(o); };
}

std::unique_ptr<SftpClient> DsvExchange::connectTo(const DsvAccount& account) {
    SftpOptions o;
    o.host = account.host;
    o.port = m_settings.port;
    o.user = account.user;
    o.password = account.password;
    o.knownHostsFile = m_settings.knownHosts;
    o.globalKnownHostsFile = m_settings.globalKnownHosts;
    o.timeoutSeconds = m_settings.timeoutSeconds;
    o.acceptServerKey = acceptServerKey;
    std::unique_ptr<SftpClient> client = m_factory(o);
    client->connect();
    return client;
}

QString DsvExchange::orderFileName(qint64 docId, const QDateTime& at) {
    const QString id = QString::number(docId);
    return QStringLiteral("DSV_INSDES0100_") + id + QLatin1Char('_') + at.toString(QStringLiteral("yyyyMMddHHmmss")) + QLatin1Char('_') + id +
           QStringLiteral(".xml");
}

// ---- the delivery order ----

DsvExchange::Sent DsvExchange::sendOrder(const QDate& dataDoc, const QString& tipDoc, const QString& nrDoc) {
    const QVariantHash key{{QStringLiteral("data_doc"), dataDoc}, {QStringLiteral("tip_doc"), tipDoc}, {QStringLiteral("nr_doc"), nrDoc}};
    QSqlQuery doc = runSql(m_db,
                           QStringLiteral("select doc_id, magazie_sursa\n"
                                          "from doc\n"
                                          "where data_doc = :data_doc\n"
                                          "  and tip_doc  = :tip_doc\n"
                                          "  and nr_doc   = :nr_doc"),
                           key);
    if (!doc.next()) throw InputError(QStringLiteral("(TfrmProc.trimite_XML_comanda_livrare_DSV) Documentul nu a fost gasit!"));
    const qint64 docId = doc.value(0).toLongLong();
    const QString magazie = doc.value(1).toString();

    QSqlQuery acc = runSql(m_db,
                           QStringLiteral("select adresa_ip, user_name, user_pass\n"
                                          "from firma_servicii_web\n"
                                          "where firma = 'DSV'\n"
                                          "  and magazie = :pmagazie\n"
                                          "order by client_id\n"
                                          "limit 1"),
                           {{QStringLiteral("pmagazie"), magazie}});
    if (!acc.next())
        throw InputError(QStringLiteral("La firma externalizatoare DSV (tabela firma_servicii_web) nu aveti configurata magazia ") + magazie);
    const DsvAccount account = accountOf(acc);

    QSqlQuery order = runSql(m_db, QStringLiteral("select aviz_xml_dsv, perr\nfrom o_externalizare_aviz_dsv(:pdatadoc, :ptipdoc, :pnrdoc)"),
                             {{QStringLiteral("pdatadoc"), dataDoc}, {QStringLiteral("ptipdoc"), tipDoc}, {QStringLiteral("pnrdoc"), nrDoc}});
    if (!order.next()) throw InputError(QStringLiteral("Eroare din procedura =o_externalizare_aviz_dsv nu a intors nimic"));
    if (!order.value(1).isNull()) throw InputError(QStringLiteral("Eroare din procedura =") + order.value(1).toString());
    QString xml = order.value(0).toString();
    if (xml.startsWith(QChar(0xFEFF))) xml.remove(0, 1);
    if (xml.trimmed().isEmpty()) throw InputError(QStringLiteral("Eroare din procedura =documentul XML al comenzii este gol"));
    if (const QString problem = xmlProblem(xml); !problem.isEmpty())
        throw InputError(QStringLiteral("Eroare din procedura =documentul XML al comenzii nu este corect: ") + problem);
    const QByteArray content = xml.toUtf8();

    std::unique_ptr<SftpClient> client = connectTo(account);
    const QString inbox = m_settings.folder(QStringLiteral("inbox"));
    QString path;
    try {
        // the flag waits in an open transaction until the file is whole on the server
        Transaction tx(m_db);
        SqlCommand flag(&m_db, {QStringLiteral("insert into doc_stoc_extern (data_doc, tip_doc, nr_doc, firma_externalizare_stoc)"),
                                QStringLiteral("values (:data_doc, :tip_doc, :nr_doc, 'DSV')"),
                                QStringLiteral("on conflict (data_doc, tip_doc, nr_doc)"),
                                QStringLiteral("do update set firma_externalizare_stoc = excluded.firma_externalizare_stoc")});
        for (auto it = key.begin(); it != key.end(); ++it) flag.setParam(it.key(), it.value());
        flag.exec();

        // a name is taken within its second only: wait for the next one
        for (int attempt = 0;; ++attempt) {
            path = inbox + QLatin1Char('/') + orderFileName(docId, QDateTime::currentDateTime());
            if (!client->stat(path)) break;
            if (attempt >= 2)
                throw SftpError(SftpError::Kind::Status, QStringLiteral("Fisierul %1 exista deja pe serverul SFTP.").arg(path));
            QThread::msleep(1001 - QTime::currentTime().msec());
        }
        try {
            client->createExclusive(path, content);
        } catch (const OperatorError& e) {
            QString note;
            if (client->isConnected()) {
                try {
                    client->remove(path);
                    note = QStringLiteral(" Fisierul partial a fost sters de pe server.");
                } catch (const OperatorError& removal) {
                    if (client->stat(path)) note = QStringLiteral(" Fisierul partial %1 nu a putut fi sters de pe server: %2").arg(path, removal.message());
                }
            } else {
                note = QStringLiteral(" Fisierul %1 poate sa fi ramas partial pe server: stergeti-l inainte de a retrimite.").arg(path);
            }
            throw InputError(e.message() + note);
        }
        try {
            tx.commit();
        } catch (const OperatorError& e) {
            QString note;
            try {
                client->remove(path);
                note = QStringLiteral(" Fisierul %1 a fost sters de pe server.").arg(path);
            } catch (const OperatorError& removal) {
                note = QStringLiteral(" Fisierul %1 a ramas pe server si nu a putut fi sters: %2").arg(path, removal.message());
            }
            throw InputError(QStringLiteral("Documentul nu a putut fi marcat ca trimis: ") + e.message() + note);
        }
    } catch (const OperatorError& e) {
        throw InputError(QStringLiteral("Err SFTP:") + e.message());
    }
    client->disconnect();
    return {path, content};
}

// ---- the outbox ----

QString DsvExchange::skipReason(const SftpEntry& e) {
    switch (e.type) {
    case SftpEntry::Type::Directory: return QStringLiteral("este un dosar");
    case SftpEntry::Type::Symlink: return QStringLiteral("este o legatura simbolica");
    case SftpEntry::Type::File: break;
    default: return QStringLiteral("nu este un fisier obisnuit");
    }
    if (!e.nameIsUtf8()) return QStringLiteral("numele nu este scris in UTF-8");
    if (e.name.startsWith(QLatin1Char('.'))) return QStringLiteral("numele incepe cu punct (fisier ascuns)");
    for (const char* part : {".tmp", ".part", ".filepart"})
        if (e.name.endsWith(QLatin1String(part), Qt::CaseInsensitive))
            return QStringLiteral("fisierul este inca in scriere (%1)").arg(QLatin1String(part));
    if (qint64(e.size) > kDsvMaxFileBytes) return QStringLiteral("are mai mult de %1 MB").arg(kDsvMaxFileBytes / (1024 * 1024));
    return {};
}

QString DsvExchange::archiveName(SftpClient& client, const QString& name) {
    const QString archive = m_settings.folder(QStringLiteral("outbox_archive"));
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot > 0 ? name.left(dot) : name;
    const QString ext = dot > 0 ? name.mid(dot) : QString();
    const QString from = m_settings.folder(QStringLiteral("outbox")) + QLatin1Char('/') + name;
    for (int n = 0; n < 100000; ++n) {
        const QString target = archive + QLatin1Char('/') + (n == 0 ? name : stem + QLatin1Char('_') + QString::number(n) + ext);
        if (client.renameNoOverwrite(from, target)) return target;
    }
    throw SftpError(SftpError::Kind::Status, QStringLiteral("Nu s-a gasit un nume liber in arhiva pentru %1.").arg(name));
}

void DsvExchange::takeEntry(SftpClient& client, const SftpEntry& entry, Fetched& result) {
    const QString label = entry.nameIsUtf8() ? entry.name : QString::fromLatin1(entry.rawName.toPercentEncoding());
    if (const QString reason = skipReason(entry); !reason.isEmpty()) {
        result.left << label + QStringLiteral(": ") + reason;
        return;
    }
    const QString path = m_settings.folder(QStringLiteral("outbox")) + QLatin1Char('/') + entry.name;
    QByteArray bytes;
    SftpEntry after;
    try {
        bytes = client.read(path, kDsvMaxFileBytes, &after, qint64(entry.size));
    } catch (const SftpError& e) {
        if (e.kind() != SftpError::Kind::Status) throw;
        result.left << label + QStringLiteral(": ") + e.message();
        return;
    }
    if (after.size != entry.size || after.mtime != entry.mtime || after.mtimeNs != entry.mtimeNs || quint64(bytes.size()) != entry.size) {
        result.left << label + QStringLiteral(": fisierul s-a schimbat in timp ce era citit");
        return;
    }
    if (bytes.contains('\0')) {
        result.left << label + QStringLiteral(": contine caracterul NUL");
        return;
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError()) {
        result.left << label + QStringLiteral(": continutul nu este text UTF-8");
        return;
    }
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    if (entry.name.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive) || entry.name.contains(QLatin1String("DESADV"), Qt::CaseInsensitive)) {
        if (const QString problem = xmlProblem(text); !problem.isEmpty()) {
            result.left << label + QStringLiteral(": XML incorect: ") + problem;
            return;
        }
    }
    {
        // stored once: the same name and content again (archiving failed last time) adds nothing;
        // the one statement is its own transaction, committed before the file is moved away
        SqlCommand store(&m_db, {QStringLiteral("insert into mesaje_externe (de_la_cine, nume_fisier, continut_fisier)"),
                                 QStringLiteral("values ('DSV', :nume_fisier, :continut_fisier)"),
                                 QStringLiteral("on conflict (de_la_cine, nume_fisier, md5(continut_fisier)) do nothing")});
        store.setParam(QStringLiteral("nume_fisier"), entry.name);
        store.setParam(QStringLiteral("continut_fisier"), text);
        const int added = store.exec();
        if (added > 0) ++result.stored;
        else ++result.already;
    }
    try {
        archiveName(client, entry.name);
    } catch (const SftpError& e) {
        if (e.kind() != SftpError::Kind::Status) throw;
        result.left << label + QStringLiteral(": stocat, dar nu a putut fi mutat in arhiva: ") + e.message();
    }
}

void DsvExchange::applyAdvices(Fetched& result) {
    QSqlQuery pending = runSql(m_db,
                               QStringLiteral("select data_preluare_fisier, nume_fisier\n"
                                              "from mesaje_externe\n"
                                              "where de_la_cine = 'DSV'\n"
                                              "  and data_preluare_in_quv is null\n"
                                              "  and nume_fisier ilike '%DESADV%'\n"
                                              "order by data_preluare_fisier"),
                               {});
    QVector<QPair<QString, QString>> rows;
    while (pending.next()) rows.append({pending.value(0).toString(), pending.value(1).toString()});
    for (const auto& [key, name] : rows) {
        try {
            // one statement, one transaction: an advice is applied whole or not at all
            QSqlQuery q = runSql(m_db, QStringLiteral("select o_dsv_preluare_xml_conf_livrare(:pdatapreluarefisier)"),
                                 {{QStringLiteral("pdatapreluarefisier"), key}});
            const bool ok = q.next() && q.value(0).toBool();
            if (ok) {
                ++result.applied;
                continue;
            }
            QSqlQuery err = runSql(m_db, QStringLiteral("select err_msg from mesaje_externe where data_preluare_fisier = :pkey"),
                                   {{QStringLiteral("pkey"), key}});
            result.failed << name + QStringLiteral(": ") + (err.next() ? err.value(0).toString() : QString());
        } catch (const OperatorError& e) {
            result.failed << name + QStringLiteral(": ") + e.message();
        }
    }
}

DsvExchange::Fetched DsvExchange::fetchMessages() {
    QSqlQuery acc = runSql(m_db,
                           QStringLiteral("select adresa_ip, user_name, user_pass\n"
                                          "from (select adresa_ip, user_name, user_pass, client_id,\n"
                                          "             row_number() over (partition by adresa_ip, user_name order by client_id) as rn\n"
                                          "      from firma_servicii_web\n"
                                          "      where firma = :pFirma) r\n"
                                          "where rn = 1\n"
                                          "order by client_id"),
                           {{QStringLiteral("pFirma"), QStringLiteral("DSV")}});
    QVector<DsvAccount> accounts;
    while (acc.next()) accounts << accountOf(acc);
    if (accounts.isEmpty()) throw InputError(QStringLiteral("La firma externalizatoare DSV (tabela firma_servicii_web) nu aveti firma DSV."));

    FetchLock lock(m_db);
    Fetched result;
    QElapsedTimer clock;
    for (const DsvAccount& account : accounts) {
        clock.start();
        std::unique_ptr<SftpClient> client = connectTo(account);
        result.connectMs += clock.restart();
        try {
            // the whole folder first, then the files by time and name
            QVector<SftpEntry> entries = client->list(m_settings.folder(QStringLiteral("outbox")));
            std::sort(entries.begin(), entries.end(), [](const SftpEntry& a, const SftpEntry& b) {
                if (a.mtime != b.mtime) return a.mtime < b.mtime;
                if (a.mtimeNs != b.mtimeNs) return a.mtimeNs < b.mtimeNs;
                return a.rawName < b.rawName;
            });
            result.listMs += clock.restart();
            for (const SftpEntry& e : entries) {
                if (directoryList) directoryList(*client, e, result);
                else takeEntry(*client, e, result);
            }
            result.takeMs += clock.restart();
        } catch (const OperatorError& e) {
            throw InputError(QStringLiteral("Err SFTP:") + e.message());
        }
        client->disconnect();
    }
    clock.start();
    applyAdvices(result);
    result.applyMs = clock.elapsed();
    return result;
}

QString DsvExchange::Fetched::text() const {
    QString out = QStringLiteral("Mesaje Preluate!\n");
    out += QStringLiteral("Fisiere stocate: %1; lasate pe server: %2; avize aplicate: %3; avize cu erori: %4.")
               .arg(stored)
               .arg(left.size())
               .arg(applied)
               .arg(failed.size());
    if (already > 0) out += QStringLiteral("\nFisiere stocate deja la o preluare anterioara, mutate acum in arhiva: %1.").arg(already);
    if (!left.isEmpty()) out += QStringLiteral("\nLasate pe server:") + listed(left);
    if (!failed.isEmpty()) out += QStringLiteral("\nAvize cu erori:") + listed(failed);
    return out;
}

} // namespace fl::couriers
