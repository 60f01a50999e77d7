/*
 * Implements the procedure holder's shared parts. These are the lazily made application-wide
 * instance and the message sink each instance copies when constructed. Also here are the couriers'
 * HTTP time-outs, the audit insert, small text helpers, and forwards to the account lookups on the
 * data module's main connection. setDefaultMessageSink affects only instances constructed
 * afterwards, so the sink has to be installed before instance() is first called.
 */
#include "TfrmProc.h"

#include "platform/data/db/Dataset.h"
#include "platform/data/files/TempFolder.h"
#include "platform/data/files/XlsxWriter.h"
#include "session/OperatorAddress.h"
#include "session/Settings.h"
#include "session/TdmQuv.h"

#include <QCoreApplication>
#include <QDateTime>

namespace fl::couriers {

namespace {

// A function-local static, so the default exists before any instance is made. It stays empty until
// set, and with an empty sink message() does nothing.
MessageSink& defaultSink() {
    static MessageSink sink;
    return sink;
}

// Empty text is sent as a typed SQL null; a null QString is empty too, so it also becomes null.
QVariant textOrNull(const QString& v) { return v.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(v); }

} // namespace

TfrmProc::TfrmProc(TdmQuv& dm, QObject* parent) : QObject(parent), m_dm(dm), m_sink(defaultSink()) {
    setObjectName(QStringLiteral("frmProc"));
}

TfrmProc& TfrmProc::instance() {
    // frmProc is reset to null when the application object deletes its child, so a later call
    // makes a new instance.
    if (!frmProc) {
        frmProc = new TfrmProc(*dmQuv, QCoreApplication::instance());
        QObject::connect(frmProc, &QObject::destroyed, [] { frmProc = nullptr; });
    }
    return *frmProc;
}

void TfrmProc::setDefaultMessageSink(MessageSink sink) { defaultSink() = std::move(sink); }

void TfrmProc::message(const QString& text) const {
    if (m_sink) m_sink(text);
}

HttpTimeouts TfrmProc::timeouts() {
    bool ok = false;
    // A non-numeric, zero or negative setting falls back to 60 seconds. For example, 90 gives a
    // receive time-out of 90000 ms, while sending always gets 30000 ms.
    const int seconds = Settings::value(QStringLiteral("couriers/timeout_seconds"), 60).toInt(&ok);
    return {30000, (ok && seconds > 0 ? seconds : 60) * 1000};
}

HttpRequest TfrmProc::newRequest(const QUrl& url) const {
    HttpRequest r;
    r.url = url;
    r.timeouts = timeouts();
    return r;
}

void TfrmProc::dsouToExcel(const fl::Dataset& dsou, const QString& fileName) { writeDatasetXlsx(dsou, fileName); }

void TfrmProc::InsertActiuneBD(const QString& actiune, const QString& emitent, const QString& eu_punct_lucru, const QString& obs,
                               const QDate& data_doc, const QString& tip_doc, const QString& nr_doc) {
    const QString emitentIp = operatorAddress();
    struct Width {
        const char* column;
        const QString& value;
        int max;
    };
    // The limits are the widths of the audit table's columns. Each entry holds a reference to its
    // argument, so the array is valid only within this call.
    const Width widths[] = {{"actiune", actiune, 50},   {"emitent", emitent, 100},      {"eu_punct_lucru", eu_punct_lucru, 50},
                            {"obs", obs, 50},           {"emitent_ip", emitentIp, 200}, {"tip_doc", tip_doc, 7},
                            {"nr_doc", nr_doc, 23}};
    // Checked before the insert, so nothing is written on refusal. For example, an 8-character
    // tip_doc is refused, naming 8 and 7.
    for (const Width& w : widths)
        if (w.value.size() > w.max)
            throw InputError(QStringLiteral("Randul de audit nu a fost scris: %1 are %2 caractere, coloana %1 din actiuni_baza_date "
                                            "primeste cel mult %3.")
                                 .arg(QLatin1String(w.column))
                                 .arg(w.value.size())
                                 .arg(w.max));
    // the server's clock, shown as the workstation's wall-clock time as the program's other
    // timestamps are, whatever the server's time zone
    SqlCommand cmd(&m_dm.pgConn,
                   {QStringLiteral("insert into actiuni_baza_date"),
                    QStringLiteral("  (data_actiune, actiune, emitent, eu_punct_lucru, obs, emitent_ip, data_doc, tip_doc, nr_doc)"),
                    QStringLiteral("values ((current_timestamp at time zone make_interval(secs => :poffset))::timestamp,"),
                    QStringLiteral("        :pactiune, :pemitent, :peu_punct_lucru, :pobs, :pemitent_ip, :pdata_doc, :ptip_doc, :pnr_doc)")});
    // The workstation's offset from UTC in seconds, for example 7200 at UTC+2. The insert uses it
    // to turn the server's current time into the workstation's wall-clock time.
    cmd.setParam(QStringLiteral("poffset"), QDateTime::currentDateTime().offsetFromUtc());
    cmd.setParam(QStringLiteral("pactiune"), actiune);
    cmd.setParam(QStringLiteral("pemitent"), emitent);
    // A null work point is sent as empty text, so this column never gets a null from here, unlike
    // obs, tip_doc and nr_doc.
    cmd.setParam(QStringLiteral("peu_punct_lucru"), eu_punct_lucru.isNull() ? QStringLiteral("") : eu_punct_lucru);
    cmd.setParam(QStringLiteral("pobs"), textOrNull(obs));
    cmd.setParam(QStringLiteral("pemitent_ip"), emitentIp);
    // An invalid date is sent as a typed null date, not as an invalid value.
    cmd.setParam(QStringLiteral("pdata_doc"), data_doc.isValid() ? QVariant(data_doc) : QVariant(QMetaType::fromType<QDate>()));
    cmd.setParam(QStringLiteral("ptip_doc"), textOrNull(tip_doc));
    cmd.setParam(QStringLiteral("pnr_doc"), textOrNull(nr_doc));
    cmd.exec();
}

QString TfrmProc::fncQuvsirCSV(const QString& pSir) {
    QString v = pSir;
    // For example, ab"c becomes "ab""c"; an empty value gives two quotes.
    v.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + v + QLatin1Char('"');
}

QString TfrmProc::ExtrageNumarDinSir(const QString& unSir) {
    QString out;
    // Only ASCII digits are kept; for example, "AWB 12-34" gives "1234", and text without digits
    // gives an empty result.
    for (const QChar c : unSir)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) out += c;
    return out;
}

QString TfrmProc::fncGetTempDirectory() const { return tempDirectory(); }

ServiceAccount TfrmProc::account(const QString& firma, const QString& clientDen) const {
    return accountFor(m_dm.pgConn, firma, clientDen);
}

ServiceAccount TfrmProc::accountOfWarehouse(const QString& magazie) const { return accountForWarehouse(m_dm.pgConn, magazie); }

ServiceAccount TfrmProc::firstAccount(const QString& firma) const { return firstAccountOf(m_dm.pgConn, firma); }

} // namespace fl::couriers
