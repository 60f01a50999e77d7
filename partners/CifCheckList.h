#pragma once
// The batch VAT-status check: an operator's copy of the active legal-person partners in
// verif_partener, checked against the company-data service a batch at a time, then written back.
#include "CompanyData.h"
#include "platform/data/db/Dataset.h"
#include "services/RequestPacer.h"

#include <QString>
#include <functional>
#include <optional>

namespace fl::partners {

class CifCheckList {
public:
    // `emitent` is the operator whose rows this list reads and writes.
    CifCheckList(fl::Connection* connection, const QString& emitent, QObject* owner = nullptr);

    fl::Dataset dsverif_partener;

    // Opens the operator's rows (first row current).
    void open();
    // "preluare din Parteneri": replaces the operator's rows with today's partners and reopens.
    void preluare();

    struct BatchResult {
        int done = 0;          // rows written
        bool stopped = false;  // the service failed; the row it failed on is current
        QString message;       // for the operator
    };
    // What the window makes of a batch while it runs.
    struct Progress {
        // the row about to be checked: how many are done, its code
        std::function<void(int done, const QString& code)> row;
        // the operator asked to stop: read before each row is sent, so the row checked last is
        // written and the next one is current
        std::function<bool()> stopAsked;
    };
    // "verificare openAPI": checks up to n rows from the current one, each written as its answer
    // arrives; a row without digits to ask (a foreign or malformed code) is not sent and reads
    // foreignCodeText().
    BatchResult verificare(int n, const CompanyData::Settings& s, const Progress& progress = {});
    static QString stoppedText(int done) {
        return QStringLiteral("Verificare oprita de operator, nr.Actualizari=%1").arg(done);
    }

    // "actualizare parteneri": the changed statuses into `partener`, the code written back as the
    // digits checked with "RO" as the status says, and the fiscal attribute, in one transaction. A
    // row never sent (a foreign or malformed code) has no status and changes nothing. The number
    // of partners changed.
    int actualizare();

    // The batch size box: nullopt unless a whole number from 1 to 100000.
    static std::optional<int> batchSize(const QString& text);
    static QString batchSizeText() { return QStringLiteral("Numarul de verificari trebuie sa fie intre 1 si 100000."); }

    static QStringList selectSql();

private:
    fl::Connection* m_connection;
    QString m_emitent;
    fl::RequestPacer m_pacer;
    bool m_pastEnd = false;   // the last batch checked the last row
};

} // namespace fl::partners
