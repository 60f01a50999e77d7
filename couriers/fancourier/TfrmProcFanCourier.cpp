// Fan Courier's procedures of the holder: the older form interface and the JSON interface.
#include "FanCourier.h"
#include "couriers/TfrmProc.h"
#include "couriers/Waybills.h"
#include "platform/data/db/Dataset.h"
#include "platform/data/files/PrivateFiles.h"
#include "platform/data/net/Forms.h"
#include "platform/data/net/SecretMask.h"
#include "session/TdmQuv.h"

#include <QDateTime>
#include <QSqlQuery>

namespace fl::couriers {

using namespace fancourier;

namespace {

// The exchange; a transport error's text never quotes a secret.
HttpResponse send(const HttpRequest& request, const QStringList& secrets) {
    try {
        return httpSend(request);
    } catch (...) {
        // catch (...) covers every exception type, so no failure of httpSend leaves without going
        // through rethrowMasked with this call's secrets.
        rethrowMasked(secrets);
    }
}

// Only 2xx counts as success; a redirect or an informational status counts as a failure.
bool success(const HttpResponse& r) { return r.status >= 200 && r.status < 300; }

// An answer that is not what the call expects: its status and what it said.
[[noreturn]] void unexpected(const HttpRequest& request, const HttpResponse& response, const QString& what,
                             const QStringList& secrets) {
    // A 2xx answer can still be unexpected (for example, not JSON). httpStatusMessage would
    // describe a failure, so a plain "answered with HTTP n" text is used instead. The NetError
    // still carries the status.
    const QString status = success(response) ? QStringLiteral("Serverul %1 a raspuns cu HTTP %2.").arg(request.url.host()).arg(response.status)
                                             : httpStatusMessage(request.url, response.status);
    throw NetError(QStringLiteral("%1 %2 Raspuns: %3").arg(what, status, shownAnswer(response.body, secrets)), response.status);
}

// Each JSON-interface call uses the token only through this header, and the token is always passed
// to send as a secret as well.
HttpRequest bearer(const TfrmProc& proc, const QUrl& url, const QByteArray& method, const QString& token) {
    HttpRequest r = proc.newRequest(url);
    r.method = method;
    setHeader(r, "Authorization", "Bearer " + token.toUtf8());
    return r;
}

// The start of every label refusal; courierMessage adds the courier's words after it.
QString awbPdf(const QString& nrAwb) { return QStringLiteral("Fan Courier nu a trimis eticheta AWB-ului %1: ").arg(nrAwb); }

} // namespace

QString TfrmProc::fncFanCourierScrieAWB(
    const QString& pTypeOfService, const QString& pBank, const QString& pIBAN, const QString& pNrOfEnvelopes,
    const QString& pNrOfParcels, const QString& pWeight, const QString& pPaymentOfShipment, const QString& pReimbursement,
    const QString& pReimbursementTransportPayment, const QString& pDeclaredValue, const QString& pContactPerson1,
    const QString& pObservations, const QString& pContains, const QString& pRecipientName, const QString& pContactPerson2,
    const QString& pPhone, const QString& pFax, const QString& pEmail, const QString& pCounty, const QString& pTown,
    const QString& pStreet, const QString& pNumber, const QString& pPostalCode, const QString& pBlockBuilding,
    const QString& pEntrance, const QString& pFloor, const QString& pFlat, const QString& pHeightOfPacket,
    const QString& pWidthOfPacket, const QString& pLenghtOfPacket, const QString& pClientDen) {
    // The account is read first, so missing settings stop the call before any file is written or
    // anything is sent.
    const ServiceAccount a = account(kFirm, pClientDen);
    // The values follow csvArgumentNames. townFor replaces pTown with "Bucuresti" when the county
    // is BUCURESTI. pClientDen selects the account and is not part of the file.
    const QByteArray csv = waybillCsv({pTypeOfService, pBank, pIBAN, pNrOfEnvelopes, pNrOfParcels, pWeight, pPaymentOfShipment,
                                       pReimbursement, pReimbursementTransportPayment, pDeclaredValue, pContactPerson1, pObservations,
                                       pContains, pRecipientName, pContactPerson2, pPhone, pFax, pEmail, pCounty,
                                       townFor(pCounty, pTown), pStreet, pNumber, pPostalCode, pBlockBuilding, pEntrance, pFloor,
                                       pFlat, pHeightOfPacket, pWidthOfPacket, pLenghtOfPacket});
    const QString fileName = csvFileName(QDateTime::currentDateTime());
    // The file is written before the upload, so it remains even when the upload fails.
    writeWholeFile(privatePath(fileName), csv);  // kept, as the courier's upload log

    MultipartForm form;
    form.addField(QStringLiteral("username"), a.user_name);
    form.addField(QStringLiteral("client_id"), a.client_id);
    form.addField(QStringLiteral("user_pass"), a.user_pass);
    // The uploaded bytes are exactly the bytes saved to the private file.
    form.addFile(QStringLiteral("fisier"), fileName, "text/csv", csv);
    HttpRequest req = newRequest(a.url(QStringLiteral("/import_awb_integrat.php")));
    req.method = "POST";
    form.applyTo(req);
    const HttpResponse resp = send(req, {a.user_pass});
    // Only the status is checked: any 2xx body is returned as text, and reading it is left to the
    // caller.
    if (!success(resp)) unexpected(req, resp, QStringLiteral("Fan Courier nu a primit fisierul AWB."), {a.user_pass});
    return QString::fromUtf8(resp.body);
}

QString TfrmProc::GetTokenFanCourierApi(const QString& pUserName, const QString& pUserPass) {
    // The token is cleared first, so a failed login leaves it empty rather than holding the
    // previous account's token.
    vTokenFanCourier.clear();
    MultipartForm form;
    form.addField(QStringLiteral("username"), pUserName);
    form.addField(QStringLiteral("password"), pUserPass);
    HttpRequest req = newRequest(loginUrl());
    req.method = "POST";
    form.applyTo(req);
    const HttpResponse resp = send(req, {pUserPass});
    // The result goes to vTokenFanCourier only when tokenOf finds a token. The return value is
    // always empty; callers read the member.
    vTokenFanCourier = tokenOf(resp.body, {pUserPass});
    return {};
}

QString TfrmProc::fncFanCourierScrieAWBApi(const QString& pClientDen, const QString& pTipServiciu, const QString& pBanca,
                                           const QString& pIBAN, const QString& pPlataExpeditie, const QString& pPlataRambursLa,
                                           const QString& pObservatii, const QString& pContinut, const QString& pNumeDestinatar,
                                           const QString& pPersoanaContact, const QString& pTelefon, const QString& pEmail,
                                           const QString& pJudet, const QString& pLocalitatea, const QString& pStrada,
                                           const QString& pNr, const QString& pCodPostal, const QString& pRestituire,
                                           const QString& pCentruCost, const QString& pOptiuni, int pNrPlicuri, int pNrColete,
                                           const Decimal& pGreutate, const Decimal& pCod, const Decimal& pValoareDeclarata,
                                           const Decimal& pInaltimePachet, const Decimal& pLatimePachet,
                                           const Decimal& pLungimePachet) {
    const ServiceAccount a = account(kFirm, pClientDen);
    // Each call logs in again, and the token is copied so that a later login cannot change it
    // mid-call.
    GetTokenFanCourierApi(a.user_name, a.user_pass);
    const QString token = vTokenFanCourier;
    // The database function o_awb_fan_v2_genereaza builds the request JSON. Decimal values go in
    // through toVariant, and the town goes through the same Bucharest rule as the CSV.
    QSqlQuery q = runSql(m_dm.pgConn,
                         QStringLiteral("select pjson from o_awb_fan_v2_genereaza(:pclientid, :pservice, :pbank, :pbankaccount, :pparcel,\n"
                                        "    :penvelopes, :pweight, :pcod, :pdeclaredvalue, :ppayment, :prefund, :preturnpayment,\n"
                                        "    :pobservation, :pcontent, :plength, :pheight, :pwidth, :pcostcenter, :poptions, :pname,\n"
                                        "    :pcontactperson, :pphone, :pemail, :pcounty, :plocality, :pstreet, :pstreetno, :pzipcode)"),
                         {{QStringLiteral("pclientid"), a.client_id},
                          {QStringLiteral("pservice"), pTipServiciu},
                          {QStringLiteral("pbank"), pBanca},
                          {QStringLiteral("pbankaccount"), pIBAN},
                          {QStringLiteral("pparcel"), pNrColete},
                          {QStringLiteral("penvelopes"), pNrPlicuri},
                          {QStringLiteral("pweight"), pGreutate.toVariant()},
                          {QStringLiteral("pcod"), pCod.toVariant()},
                          {QStringLiteral("pdeclaredvalue"), pValoareDeclarata.toVariant()},
                          {QStringLiteral("ppayment"), pPlataExpeditie},
                          {QStringLiteral("prefund"), pRestituire},
                          {QStringLiteral("preturnpayment"), pPlataRambursLa},
                          {QStringLiteral("pobservation"), pObservatii},
                          {QStringLiteral("pcontent"), pContinut},
                          {QStringLiteral("plength"), pLungimePachet.toVariant()},
                          {QStringLiteral("pheight"), pInaltimePachet.toVariant()},
                          {QStringLiteral("pwidth"), pLatimePachet.toVariant()},
                          {QStringLiteral("pcostcenter"), pCentruCost},
                          {QStringLiteral("poptions"), pOptiuni},
                          {QStringLiteral("pname"), pNumeDestinatar},
                          {QStringLiteral("pcontactperson"), pPersoanaContact},
                          {QStringLiteral("pphone"), pTelefon},
                          {QStringLiteral("pemail"), pEmail},
                          {QStringLiteral("pcounty"), pJudet},
                          {QStringLiteral("plocality"), townFor(pJudet, pLocalitatea)},
                          {QStringLiteral("pstreet"), pStrada},
                          {QStringLiteral("pstreetno"), pNr},
                          {QStringLiteral("pzipcode"), pCodPostal}});
    // When no row comes back, pjson is empty and an empty body is sent. finish() releases the
    // result set before the HTTP call.
    const QString pjson = q.next() ? q.value(0).toString() : QString();
    q.finish();

    HttpRequest req = bearer(*this, a.url(QStringLiteral("/intern-awb")), "POST", token);
    setHeader(req, "Content-Type", "application/json");
    req.body = pjson.toUtf8();  // as the server wrote it
    // Both the password and the token are masked in any transport error text.
    const HttpResponse resp = send(req, {a.user_pass, token});
    // Success here means the answer is JSON, whatever the status. A JSON refusal is returned for
    // the caller to read; a non-JSON answer throws with its status.
    if (!isJson(resp.body)) unexpected(req, resp, QStringLiteral("Fan Courier nu a raspuns la crearea AWB-ului."), {a.user_pass, token});
    return QString::fromUtf8(resp.body);
}

QString TfrmProc::fncFanCourierPrintAWBApi(const QString& pNrAWB, const QString& pClientDen, const QString& pPageFormat) {
    const ServiceAccount a = account(kFirm, pClientDen);
    // The label path is picked before the network call, and the same path is returned whether or
    // not a label arrives.
    const QString path = freshLabelPath(QStringLiteral("awb.pdf"));
    GetTokenFanCourierApi(a.user_name, a.user_pass);
    const QString token = vTokenFanCourier;
    // The parameter names, including "awbs[]", are passed with FormNames::AsGiven.
    const QUrl url = urlWithQuery(a.url(QStringLiteral("/awb/label")),
                                  {{QStringLiteral("clientId"), a.client_id},
                                   {QStringLiteral("awbs[]"), pNrAWB},
                                   {QStringLiteral("pdf"), QStringLiteral("1")},
                                   {QStringLiteral("language"), QStringLiteral("ro")},
                                   {QStringLiteral("format"), pPageFormat}},
                                  FormNames::AsGiven);
    HttpRequest req = bearer(*this, url, "GET", token);
    setHeader(req, "Content-Type", "application/json");
    const HttpResponse resp = send(req, {a.user_pass, token});
    // On a non-2xx status, saveLabel gets empty content plus the refusal text. courierMessage is
    // built either way, so it masks the same secrets as the call.
    saveLabel(path, success(resp) ? resp.body : QByteArray(), awbPdf(pNrAWB) + courierMessage(resp.body, {a.user_pass, token}));
    return path;
}

QString TfrmProc::fncFanCourierPrintAWB(const QString& pNrAWB, const QString& pClientDen) {
    const ServiceAccount a = account(kFirm, pClientDen);
    // Same flow as the API variant, but the form interface sends the credentials as form fields
    // instead of a token.
    const QString path = freshLabelPath(QStringLiteral("awb.pdf"));
    MultipartForm form;
    form.addField(QStringLiteral("nr"), pNrAWB);
    form.addField(QStringLiteral("username"), a.user_name);
    form.addField(QStringLiteral("user_pass"), a.user_pass);
    form.addField(QStringLiteral("client_id"), a.client_id);
    HttpRequest req = newRequest(a.url(QStringLiteral("/view_awb_integrat_pdf.php")));
    req.method = "POST";
    form.applyTo(req);
    const HttpResponse resp = send(req, {a.user_pass});
    saveLabel(path, success(resp) ? resp.body : QByteArray(), awbPdf(pNrAWB) + courierMessage(resp.body, {a.user_pass}));
    return path;
}

QString TfrmProc::fncFanCourierStergeAWB(const QString& pNrAWB, const QString& pClientDen) {
    const ServiceAccount a = account(kFirm, pClientDen);
    QByteArray answer;
    // deleteWaybill receives the courier call as a lambda. The lambda returns whether the courier
    // accepted, and it stores the raw answer by reference so the refusal can be shown after
    // deleteWaybill returns.
    const bool deleted = deleteWaybill(m_dm.pgConn, kFirm, pNrAWB, [&] {
        MultipartForm form;
        form.addField(QStringLiteral("AWB"), pNrAWB);
        form.addField(QStringLiteral("username"), a.user_name);
        form.addField(QStringLiteral("user_pass"), a.user_pass);
        form.addField(QStringLiteral("client_id"), a.client_id);
        HttpRequest req = newRequest(a.url(QStringLiteral("/delete_awb_integrat.php")));
        req.method = "POST";
        form.applyTo(req);
        const HttpResponse resp = send(req, {a.user_pass});
        // A non-2xx status throws NetError inside the lambda instead of returning false, so a
        // transport-level failure is not reported as a plain refusal.
        if (!success(resp)) unexpected(req, resp, QStringLiteral("Fan Courier nu a sters AWB-ul %1.").arg(pNrAWB), {a.user_pass});
        answer = resp.body;
        // Only the exact "<nr> DELETED" body counts as accepted.
        return formDeletionAccepted(answer, pNrAWB);
    });
    if (deleted) return QStringLiteral("OK");
    // A refusal is shown as a message, with the masked answer, and reported through the return
    // text rather than by throwing.
    message(QStringLiteral("mesaj de la FanCourier la stergerea AWB=") + shownAnswer(answer, {a.user_pass}));
    return QStringLiteral("Eroare la stergere AWB = ") + pNrAWB;
}

QString TfrmProc::fncFanCourierStergeAWBApi(const QString& pNrAWB, const QString& pClientDen) {
    const ServiceAccount a = account(kFirm, pClientDen);
    // This uses a fresh token, as for creation and printing.
    GetTokenFanCourierApi(a.user_name, a.user_pass);
    const QString token = vTokenFanCourier;
    QByteArray answer;
    const bool deleted = deleteWaybill(m_dm.pgConn, kFirm, pNrAWB, [&] {
        const QUrl url = urlWithQuery(a.url(QStringLiteral("/awb")),
                                      {{QStringLiteral("clientId"), a.client_id}, {QStringLiteral("awb"), pNrAWB}}, FormNames::AsGiven);
        HttpRequest req = bearer(*this, url, "DELETE", token);
        const HttpResponse resp = send(req, {a.user_pass, token});
        const std::optional<bool> accepted = apiDeletionAccepted(resp.body);
        // A non-JSON answer (nullopt) throws; a JSON answer whose status is not "success" returns
        // false and goes to the refusal branch below.
        if (!accepted) unexpected(req, resp, QStringLiteral("Fan Courier nu a sters AWB-ul %1.").arg(pNrAWB), {a.user_pass, token});
        answer = resp.body;
        return *accepted;
    });
    if (deleted) return QStringLiteral("OK");
    // The token is masked here as well, because the answer text could echo it.
    message(QStringLiteral("mesaj de la FanCourier la stergerea AWB=") + shownAnswer(answer, {a.user_pass, token}));
    return QStringLiteral("Eroare la stergere AWB = ") + pNrAWB;
}

} // namespace fl::couriers
