#pragma once
// The exchange with the logistics partner DSV, which keeps the stock of a warehouse: delivery
// orders go to its inbox over SFTP, and the files of its outbox are stored, archived on its server
// and their despatch advices applied. The XML is the database's business (o_externalizare_aviz_dsv,
// o_dsv_preluare_xml_conf_livrare); this code moves files and keeps the tables straight.
#include "platform/data/OperatorError.h"
#include "platform/data/net/Sftp.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace fl {
class Connection;
}

namespace fl::couriers {

// Settings of the exchange (the settings file): port, the partner's folders, known hosts,
// the longest one SFTP call may take.
struct DsvSettings {
    int port = 10023;
    QString remoteFolder = QStringLiteral("/");
    QString knownHosts = QStringLiteral("~/.ssh/known_hosts");
    QString globalKnownHosts = QStringLiteral("/etc/ssh/ssh_known_hosts");
    int timeoutSeconds = 30;
    static DsvSettings fromSettings();
    // remoteFolder + "/" + name ("/inbox" with the default)
    QString folder(const QString& name) const;
};

// Makes the SFTP client of one connection (tests put a wrapper around the real one).
using SftpClientFactory = std::function<std::unique_ptr<SftpClient>(const SftpOptions&)>;

// The login of one DSV account; the password stays here.
struct DsvAccount {
    QString host, user, password;
};

// The largest file taken from the outbox.
constexpr qint64 kDsvMaxFileBytes = 64LL * 1024 * 1024;

class DsvExchange {
public:
    DsvExchange(Connection& db, const DsvSettings& settings, SftpClientFactory factory = {});

    // Says whether a server key may be used; unset, only a known key is.
    std::function<bool(const SftpServerKey&)> acceptServerKey;

    // ---- the delivery order ----
    struct Sent {
        QString remotePath;
        QByteArray content;
    };
    // Builds the order, uploads it to the inbox (never over an existing file) and flags the
    // document as sent, in one transaction that commits only after the file is whole on the
    // server. Refusals and failures throw OperatorError with the operator's text.
    Sent sendOrder(const QDate& dataDoc, const QString& tipDoc, const QString& nrDoc);
    // The order file's name: "DSV_INSDES0100_<doc_id>_<yyyyMMddHHmmss>_<doc_id>.xml".
    static QString orderFileName(qint64 docId, const QDateTime& at);

    // ---- the outbox ----
    struct Fetched {
        int stored = 0;       // files stored now
        int already = 0;      // taken again: stored before, archived now
        QStringList left;     // "name: reason", left on the server
        int applied = 0;
        QStringList failed;   // "name: err_msg"
        // time in each phase, ms (for the benchmark)
        qint64 connectMs = 0, listMs = 0, takeMs = 0, applyMs = 0;
        QString text() const;  // "Mesaje Preluate!" and what happened
    };
    // Stores every usable outbox file of every DSV account, archives it, then applies the
    // despatch advices not yet applied. One fetch at a time over all workstations.
    Fetched fetchMessages();

    // One listed entry of the outbox during a fetch: taken (read, stored, archived) or left
    // with its reason. A broken connection throws SftpError (Transport).
    void takeEntry(SftpClient& client, const SftpEntry& entry, Fetched& result);
    // Hook for each listed entry; unset, takeEntry.
    std::function<void(SftpClient&, const SftpEntry&, Fetched&)> directoryList;

    // The reason an entry is left on the server before it is read; empty when it is taken.
    static QString skipReason(const SftpEntry& entry);

private:
    std::unique_ptr<SftpClient> connectTo(const DsvAccount& account);
    void applyAdvices(Fetched& result);
    QString archiveName(SftpClient& client, const QString& name);

    Connection& m_db;
    DsvSettings m_settings;
    SftpClientFactory m_factory;
};

} // namespace fl::couriers
