/*
 * Builds Memex SOAP requests from the holder's string arguments, checking numbers strictly, reads
 * the single Memex account from firma_servicii_web, and runs CreateShipment and GetLabel through
 * ServiceObjectSoap. An observer on the SOAP client writes each request (password masked) and each
 * response to log_soap_memex through the holder's HTTPRIO1 hooks. A MemexExchange records whether
 * an answer arrived and whether logging it failed, so an error can say whether the shipment may
 * already exist. The accepted response codes come from the memex/success_codes setting. Shipment
 * creation throws OperatorError texts; label printing shows its errors as messages instead.
 */
#include "MemexShipments.h"

#include "ServiceObjectSoap.h"
#include "couriers/TfrmProc.h"
#include "platform/data/db/Dataset.h"
#include "platform/data/files/DesktopShell.h"
#include "platform/data/files/PrivateFiles.h"
#include "session/Settings.h"
#include "session/TdmQuv.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlQuery>
#include <limits>

namespace fl::couriers::memex {

namespace {

// The value is shown inside quotes so that an empty or blank argument is visible in the message.
QString quoted(const QString& value) { return QLatin1Char('"') + value + QLatin1Char('"'); }

SoapValue location(const QString& name, const QString& address, const QString& city, const QString& postCode,
                   const QString& person, const QString& contact, const QString& email) {
    // the service is asked about Romanian addresses only, whatever country the caller names
    SoapValue l = SoapValue::record();
    l.set(QStringLiteral("Name"), SoapValue::text(name));
    l.set(QStringLiteral("Address"), SoapValue::text(address));
    l.set(QStringLiteral("City"), SoapValue::text(city));
    l.set(QStringLiteral("PostCode"), SoapValue::text(postCode));
    l.set(QStringLiteral("CountryCode"), SoapValue::text(QStringLiteral("RO")));
    l.set(QStringLiteral("Person"), SoapValue::text(person));
    l.set(QStringLiteral("Contact"), SoapValue::text(contact));
    l.set(QStringLiteral("Email"), SoapValue::text(email));
    return l;
}

} // namespace

int integerArgument(const QString& name, const QString& value, int min, int max) {
    static const QRegularExpression form(QStringLiteral("^[+-]?[0-9]+$"));
    // The pattern rejects "12.0", " 12", "0x10" and "" before any conversion. toLongLong then
    // clears ok when a long run of digits overflows 64 bits.
    bool ok = form.match(value).hasMatch();
    const qlonglong n = ok ? value.toLongLong(&ok) : 0;
    // The range check is done on the 64-bit value, so "3000000000" is refused here rather than
    // wrapping. Example: "1000" with 0..999 is refused as "intre 0 si 999".
    if (ok && n >= min && n <= max) return int(n);
    // When the range is the whole int range, the message leaves out the bounds and only asks for
    // an integer.
    if (min == std::numeric_limits<int>::min() && max == std::numeric_limits<int>::max())
        throw InputError(QStringLiteral("Parametrul %1 trebuie sa fie un numar intreg: %2.").arg(name, quoted(value)));
    throw InputError(
        QStringLiteral("Parametrul %1 trebuie sa fie un numar intreg intre %2 si %3: %4.").arg(name).arg(min).arg(max).arg(quoted(value)));
}

Decimal decimalArgument(const QString& name, const QString& value) {
    // Accepts "12", "12.", ".5" and "+3.25"; refuses "1,5", "1e3", "-" and "".
    static const QRegularExpression form(QStringLiteral("^[+-]?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)$"));
    if (form.match(value).hasMatch()) {
        // A leading plus is dropped before Decimal::parse; a minus stays.
        const QString t = value.startsWith(QLatin1Char('+')) ? value.mid(1) : value;
        try {
            // Both nullopt and an exception from parse fall through to the same refusal.
            if (const std::optional<Decimal> d = Decimal::parse(t)) return *d;
        } catch (const std::exception&) {
            // more digits than a decimal holds: refused below
        }
    }
    throw InputError(QStringLiteral("Parametrul %1 trebuie sa fie un numar zecimal scris cu punct (de exemplu 12.5): %2.")
                         .arg(name, quoted(value)));
}

SoapValue shipmentRequest(const ShipmentArguments& a) {
    // Every argument is checked before any record is built, so the first bad one throws and
    // nothing is sent.
    const int serviceId =
        integerArgument(QStringLiteral("pServiceId"), a.pServiceId, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    const Decimal weight = decimalArgument(QStringLiteral("pParcelWeight"), a.pParcelWeight);
    const Decimal d = decimalArgument(QStringLiteral("pParcelD"), a.pParcelD);
    const Decimal w = decimalArgument(QStringLiteral("pParcelW"), a.pParcelW);
    const Decimal s = decimalArgument(QStringLiteral("pParcelS"), a.pParcelS);
    // Between 0 and 999 parcels are allowed; 0 gives an empty Parcels array.
    const int parcels = integerArgument(QStringLiteral("pNrParcels"), a.pNrParcels, 0, 999);
    const Decimal amount = decimalArgument(QStringLiteral("pAmount"), a.pAmount);
    const Decimal insurance = decimalArgument(QStringLiteral("pInsuranceAmount"), a.pInsuranceAmount);

    SoapValue r = SoapValue::record();
    r.set(QStringLiteral("ServiceId"), SoapValue::integer(serviceId));
    r.set(QStringLiteral("ShipFrom"), location(a.pShipFromName, a.pShipFromAddress, a.pShipFromCity, a.pShipFromPostCode,
                                               a.pShipFromPerson, a.pShipFromContact, a.pShipFromEmail));
    r.set(QStringLiteral("ShipTo"), location(a.pShipToName, a.pShipToAddress, a.pShipToCity, a.pShipToPostCode, a.pShipToPerson,
                                             a.pShipToContact, a.pShipToEmail));
    SoapValue parcel = SoapValue::record();
    parcel.set(QStringLiteral("Type"), SoapValue::enumeration(QStringLiteral("Package")));
    parcel.set(QStringLiteral("Weight"), SoapValue::decimal(weight));
    parcel.set(QStringLiteral("D"), SoapValue::decimal(d));
    parcel.set(QStringLiteral("W"), SoapValue::decimal(w));
    parcel.set(QStringLiteral("S"), SoapValue::decimal(s));
    // The count is filled with copies of one parcel record, so every parcel has the same weight
    // and dimensions.
    r.set(QStringLiteral("Parcels"), SoapValue::array(std::vector<SoapValue>(size_t(parcels), parcel)));
    SoapValue cod = SoapValue::record();
    cod.set(QStringLiteral("Amount"), SoapValue::decimal(amount));
    r.set(QStringLiteral("COD"), cod);
    r.set(QStringLiteral("InsuranceAmount"), SoapValue::decimal(insurance));
    r.set(QStringLiteral("LabelFormat"), SoapValue::enumeration(QStringLiteral("PDF")));
    r.set(QStringLiteral("ContentDescription"), SoapValue::text(a.pContentDescription));
    return r;
}

SoapValue authToken(const ServiceAccount& account) {
    SoapValue t = SoapValue::record();
    t.set(QStringLiteral("UserName"), SoapValue::text(account.user_name));
    // The password goes into the request as plain text; maskedRequest replaces it only in the
    // logged copy.
    t.set(QStringLiteral("Password"), SoapValue::text(account.user_pass));
    return t;
}

SoapValue labelRequest(const QString& awb) {
    SoapValue r = SoapValue::record();
    // The label request always names a single package number, as a one-element array.
    r.set(QStringLiteral("PackageNo"), SoapValue::array({SoapValue::text(awb)}));
    r.set(QStringLiteral("LabelFormat"), SoapValue::enumeration(QStringLiteral("PDF")));
    return r;
}

ServiceAccount memexAccount(Connection& connection, const QString& clientDen) {
    const QString firma = QStringLiteral("Memex");
    // The firm name is fixed to "Memex", and clientDen picks the row.
    QSqlQuery q = runSql(connection,
                         QStringLiteral("select client_den, user_name, user_pass, adresa_ip\n"
                                        "from firma_servicii_web\n"
                                        "where firma = :firma\n"
                                        "  and client_den = :client_den"),
                         {{QStringLiteral("firma"), firma}, {QStringLiteral("client_den"), clientDen}});
    QList<ServiceAccount> rows;
    while (q.next()) {
        ServiceAccount a;
        a.firma = firma;
        a.client_den = q.value(0).toString();
        a.user_name = q.value(1).toString();
        a.user_pass = q.value(2).toString();
        a.adresa_ip = q.value(3).toString().trimmed();
        rows << a;
    }
    // Exactly one row must match: none and several are both settings errors, and they name the
    // account.
    if (rows.isEmpty()) throw SettingsError(noSettingsMessage(firma, clientDen));
    if (rows.size() > 1)
        throw SettingsError(QStringLiteral("Exista %1 randuri de setari pentru Memex, contul \"%2\" (firma_servicii_web); trebuie sa "
                                           "fie unul singur.")
                                .arg(rows.size())
                                .arg(clientDen));
    // StrictMode parsing, together with the checks below, requires an http or https scheme and a
    // host. An address without a scheme is refused here, before any call.
    const QUrl url(rows.first().adresa_ip, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        throw SettingsError(QStringLiteral("Setarile pentru Memex, contul \"%1\" (firma_servicii_web) nu au in adresa_ip o adresa "
                                           "http sau https completa a serviciului.")
                                .arg(clientDen));
    return rows.first();
}

QList<int> successCodes() {
    QList<int> codes;
    // The default is "0". Parts that are not integers are skipped silently, so "0, 1,x" gives [0,
    // 1]. If every part is bad, the list is empty and no code is accepted.
    for (const QString& part : Settings::text(QStringLiteral("memex/success_codes"), QStringLiteral("0")).split(QLatin1Char(','))) {
        bool ok = false;
        const int c = part.trimmed().toInt(&ok);
        if (ok) codes << c;
    }
    return codes;
}

// The contents of each Password element become "*****" before the request reaches the log.
QByteArray maskedRequest(const QByteArray& request) { return maskSoapElements(request, {QStringLiteral("Password")}, "*****"); }

} // namespace fl::couriers::memex

namespace fl::couriers {

using namespace memex;

namespace {

// This note is added when the request was sent but no answer arrived.
const QString kMaybeCreated =
    QStringLiteral(" Expedierea poate sa fi fost creata: verificati contul Memex inainte de a o crea din nou.");

QString refusalText(int code, const QString& description) {
    return QStringLiteral("CodErr: %1, DescriereErr: %2").arg(code).arg(description);
}

// What a Memex call leaves behind: the answer's log row may fail after the answer came, and the
// answer is read all the same.
struct MemexExchange {
    // Set by the observer when any response bytes come back, even if logging them fails.
    bool answered = false;
    // Empty unless writing the response to log_soap_memex threw an OperatorError; it then holds
    // that error's text.
    QString responseLogError;
};

ServiceObjectSoap memexService(TfrmProc& proc, const ServiceAccount& account, MemexExchange& exchange) {
    ServiceObjectSoap service(QUrl(account.adresa_ip),
                              Settings::text(QStringLiteral("memex/namespace"), ServiceObjectSoap::kDefaultNamespace),
                              TfrmProc::timeouts());
    // Request traffic calls BeforeExecute, and an exception there ends the call. Response traffic
    // sets answered before logging, so a logging failure still counts as answered; it is recorded
    // rather than thrown, so the answer is still read.
    service.client().setObserver([&proc, &exchange](const SoapTraffic& t) {
        if (t.request) {
            proc.HTTPRIO1_MemexBeforeExecute(t.operation, t.bytes);  // a failure stops the call
            return;
        }
        exchange.answered = true;
        try {
            proc.HTTPRIO1_MemexAfterExecute(t.operation, t.bytes);
        } catch (const OperatorError& e) {
            exchange.responseLogError = e.message();
        }
    });
    return service;
}

void writeLog(TdmQuv& dm, const QString& actiune, const QByteArray& message) {
    // committed at once, whatever the call does next
    SqlCommand cmd(&dm.pgConn, {QStringLiteral("insert into log_soap_memex (actiune, xml)"), QStringLiteral("values (:pactiune, :pxml)")});
    cmd.setParam(QStringLiteral("pactiune"), actiune);
    cmd.setParam(QStringLiteral("pxml"), soapMessageText(message));
    cmd.exec();
}

} // namespace

void TfrmProc::HTTPRIO1_MemexBeforeExecute(const QString& MethodName, const QByteArray& SOAPRequest) {
    Q_UNUSED(MethodName);
    // The masked copy is logged, so the password never reaches log_soap_memex.
    writeLog(m_dm, QStringLiteral("Request"), maskedRequest(SOAPRequest));
}

void TfrmProc::HTTPRIO1_MemexAfterExecute(const QString& MethodName, const QByteArray& SOAPResponse) {
    Q_UNUSED(MethodName);
    writeLog(m_dm, QStringLiteral("Response"), SOAPResponse);
}

QString TfrmProc::CreateShipment(const QString& pServiceId, const QString& pShipToName, const QString& pShipToAddress,
                                 const QString& pShipToCity, const QString& pShipToPostCode, const QString& pShipToCountryCode,
                                 const QString& pShipToPerson, const QString& pShipToContact, const QString& pShipToEmail,
                                 const QString& pShipFromName, const QString& pShipFromAddress, const QString& pShipFromCity,
                                 const QString& pShipFromPostCode, const QString& pShipFromCountryCode,
                                 const QString& pShipFromPerson, const QString& pShipFromContact, const QString& pShipFromEmail,
                                 const QString& pParcelWeight, const QString& pParcelD, const QString& pParcelW,
                                 const QString& pParcelS, const QString& pNrParcels, const QString& pAmount,
                                 const QString& pInsuranceAmount, const QString& pContentDescription) {
    // Cleared first, so the caller finds it empty after any failure, including invalid arguments.
    vPackageNoMemex.clear();
    // The arguments are checked before the account is read, so an input error wins over a settings
    // error.
    const SoapValue request = shipmentRequest(
        {pServiceId,        pShipToName,      pShipToAddress,   pShipToCity,       pShipToPostCode, pShipToCountryCode, pShipToPerson,
         pShipToContact,    pShipToEmail,     pShipFromName,    pShipFromAddress,  pShipFromCity,   pShipFromPostCode,
         pShipFromCountryCode, pShipFromPerson, pShipFromContact, pShipFromEmail,  pParcelWeight,   pParcelD,
         pParcelW,          pParcelS,         pNrParcels,       pAmount,           pInsuranceAmount, pContentDescription});
    // The account name is fixed to "Vanzari"; pShipFromCountryCode and pShipToCountryCode do not
    // affect the request.
    const ServiceAccount account = memexAccount(m_dm.pgConn, QStringLiteral("Vanzari"));

    MemexExchange exchange;
    memex::CreateShipmentResponse answer;
    try {
        answer = memexService(*this, account, exchange).CreateShipment(authToken(account), request);
    } catch (const NetCancelled&) {
        // A cancellation is rethrown unchanged, without the "Eroare" prefix or the notes.
        throw;
    } catch (const OperatorError& e) {
        QString text = QStringLiteral("Eroare ") + e.message();
        const auto* net = dynamic_cast<const NetError*>(&e);
        // The maybe-created note is added only for a network error raised after the request left
        // and before any answer arrived.
        if (net && net->afterSending() && !exchange.answered) text += kMaybeCreated;
        if (!exchange.responseLogError.isEmpty())
            text += QStringLiteral(" Raspunsul nu a putut fi scris in log_soap_memex: ") + exchange.responseLogError;
        throw OperatorError(text);
    }

    // The answer is accepted only when its code is in the configured list; with the default, only
    // 0 is accepted.
    const bool accepted = successCodes().contains(answer.responseCode);
    if (accepted && answer.packageNo) {
        // The number is stored before the log check below, so the caller keeps it even when that
        // check throws.
        vPackageNoMemex = *answer.packageNo;
        message(QStringLiteral("AWB: ") + vPackageNoMemex);
        if (!exchange.responseLogError.isEmpty())
            throw OperatorError(QStringLiteral("Expedierea %1 a fost creata, dar raspunsul nu a putut fi scris in log_soap_memex: %2")
                                    .arg(vPackageNoMemex, exchange.responseLogError));
        return {};
    }
    // Accepted but without a number gives its own text; otherwise the text shows the refusal's
    // code and description.
    QString text = accepted ? QStringLiteral("Eroare Raspunsul Memex nu contine numarul expeditiei.")
                            : refusalText(answer.responseCode, answer.responseDescription);
    // A refusal that still carries a package number shows it, so the operator can look the
    // shipment up.
    if (!accepted && answer.packageNo) text += QStringLiteral(", AWB: ") + *answer.packageNo;
    if (!exchange.responseLogError.isEmpty())
        text += QStringLiteral(" Raspunsul nu a putut fi scris in log_soap_memex: ") + exchange.responseLogError;
    throw OperatorError(text);
}

QString TfrmProc::awbMemex_print(const QString& clientDen, const QString& awb) {
    try {
        // A blank AWB is refused before the account is read or anything is sent.
        if (awb.trimmed().isEmpty()) throw InputError(QStringLiteral("Completati AWB-ul."));
        const ServiceAccount account = memexAccount(m_dm.pgConn, clientDen);
        MemexExchange exchange;
        const memex::GetLabelResponse answer = memexService(*this, account, exchange).GetLabel(authToken(account), labelRequest(awb));
        // A logging failure stops printing before the response code is even checked.
        if (!exchange.responseLogError.isEmpty())
            throw OperatorError(QStringLiteral("Raspunsul nu a putut fi scris in log_soap_memex: ") + exchange.responseLogError);
        if (!successCodes().contains(answer.responseCode)) throw OperatorError(refusalText(answer.responseCode, answer.responseDescription));
        if (answer.labelData.isEmpty())
            throw OperatorError(QStringLiteral("Memex nu a trimis nicio eticheta pentru AWB %1.").arg(awb));
        // Every label must start with "%PDF-" before any file is touched, so a bad label leaves
        // the earlier labels on disk.
        for (qsizetype i = 0; i < answer.labelData.size(); ++i)
            if (!answer.labelData[i].mimeData.startsWith("%PDF-"))
                throw OperatorError(QStringLiteral("Eticheta nr. %1 trimisa de Memex pentru AWB %2 nu este un fisier PDF; nu a fost "
                                                   "scrisa nicio eticheta.")
                                        .arg(i + 1)
                                        .arg(awb));

        const QDir folder(privateFolder());
        // Only names matching awb_memex<digits>.pdf are removed; the glob alone would also match
        // names such as "awb_memex_old.pdf".
        static const QRegularExpression earlier(QStringLiteral("^awb_memex[0-9]+\\.pdf$"));
        for (const QString& name : folder.entryList({QStringLiteral("awb_memex*.pdf")}, QDir::Files))
            if (earlier.match(name).hasMatch() && !QFile::remove(folder.filePath(name)))
                throw FileError(QStringLiteral("Eticheta veche %1 nu a putut fi stearsa.").arg(folder.filePath(name)));
        QStringList files;
        for (qsizetype i = 0; i < answer.labelData.size(); ++i) {
            // Files are numbered from 0 (awb_memex0.pdf, awb_memex1.pdf, ...) in the order the
            // labels arrived.
            const QString path = folder.filePath(QStringLiteral("awb_memex%1.pdf").arg(i));
            writeWholeFile(path, answer.labelData[i].mimeData);
            files << path;
        }
        for (const QString& path : files) {
            const int result = shellExecute(QStringLiteral("open"), path);
            // A shellExecute result of 32 or less counts as a failure. The file is reported by
            // message, and the remaining files are still opened.
            if (result <= 32) message(QStringLiteral("Eticheta %1 nu a putut fi deschisa (cod %2).").arg(path).arg(result));
        }
    } catch (const NetCancelled&) {
    } catch (const OperatorError& e) {
        // Every operator error ends here as a message, and a cancellation is dropped silently, so
        // the function never throws these and always returns an empty string.
        message(e.message());
    }
    return {};
}

} // namespace fl::couriers
