// The logistics partner's procedures of TfrmProc; the exchange itself is DsvExchange.
#include "TfrmProc.h"
#include "session/TdmQuv.h"

namespace fl::couriers {

namespace {

// One factory shared by every exchange these procedures create; the function-local static is built
// on first use, and setDsvSftpClientFactory replaces it for all later calls.
SftpClientFactory& dsvFactory() {
    static SftpClientFactory factory;
    return factory;
}

} // namespace

void TfrmProc::setDsvSftpClientFactory(SftpClientFactory factory) { dsvFactory() = std::move(factory); }

// Only a key whose verdict is Known sets accept to true; every other verdict leaves it false.
void TfrmProc::ScSSHClient1ServerKeyValidate(const fl::SftpServerKey& key, bool& accept) {
    accept = key.verdict == fl::SftpServerKey::Verdict::Known;
}

void TfrmProc::ScSFTPClient1DirectoryList(DsvExchange& exchange, fl::SftpClient& client, const fl::SftpEntry& entry,
                                          DsvExchange::Fetched& result) {
    exchange.takeEntry(client, entry, result);
}

void TfrmProc::trimite_XML_comanda_livrare_DSV(const QDate& dataDoc, const QString& tipDoc, const QString& nrDoc) {
    // Each procedure builds its own exchange, with the settings read at the time of the call.
    DsvExchange exchange(m_dm.pgConn, DsvSettings::fromSettings(), dsvFactory());
    exchange.acceptServerKey = [this](const fl::SftpServerKey& key) {
        bool accept = false;
        ScSSHClient1ServerKeyValidate(key, accept);
        return accept;
    };
    exchange.sendOrder(dataDoc, tipDoc, nrDoc);
}

void TfrmProc::preluare_mesaje_DSV() {
    DsvExchange exchange(m_dm.pgConn, DsvSettings::fromSettings(), dsvFactory());
    exchange.acceptServerKey = [this](const fl::SftpServerKey& key) {
        bool accept = false;
        ScSSHClient1ServerKeyValidate(key, accept);
        return accept;
    };
    // The lambda holds a reference to exchange, which lives until fetchMessages has returned.
    exchange.directoryList = [this, &exchange](fl::SftpClient& client, const fl::SftpEntry& entry, DsvExchange::Fetched& result) {
        ScSFTPClient1DirectoryList(exchange, client, entry, result);
    };
    message(exchange.fetchMessages().text());
}

} // namespace fl::couriers
