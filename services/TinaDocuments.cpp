/*
 * Decides whether a saved financial document of the suite goes to Tina's import service, in which
 * direction and with which sign, and sends it as one or two messages. docFinUpdInsTina stores the
 * document's key in lclDataDoc, lclTipDoc and lclNrDoc. It then reads the document and its settled
 * invoices into m_doc and m_docFin, and only after that picks fncIncasare or fncPlati, which run
 * through sendAll and sendOne. The key must be stored first because the error prefix, the
 * settlement query and both logs read it. Each answer is logged in doc_web_service, and the
 * client's observer passes every request and response to logTraffic.
 */
#include "TinaDocuments.h"

#include "platform/data/db/Connection.h"
#include "platform/data/db/Dataset.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>

namespace fl {

namespace {

// Name of the web_service row holding the address and credentials; without that row nothing is
// sent and no error is returned.
const QString kSettingsRow = QStringLiteral("TinaImportDocFin");
// Matched against the operator column of documents and invoices, and written as the service name
// in the answer log.
const QString kServiceName = QStringLiteral("Tina");
// Receipt and payment types are matched by position to kServiceTypes, so the i-th suite type goes
// out as the i-th service type: Ch_INC and Ch_PL both become receipt, and PVComp becomes
// tradeExchange. The payment list is one shorter, so tradeExchange is reached only from receipts.
const QStringList kReceiptTypes = {QStringLiteral("Ch_INC"), QStringLiteral("OP_INC"), QStringLiteral("CardINC"),
                                   QStringLiteral("BO_INC"), QStringLiteral("CEC_INC"), QStringLiteral("PVComp")};
const QStringList kPaymentTypes = {QStringLiteral("Ch_PL"), QStringLiteral("OP_PL"), QStringLiteral("CardPL"),
                                   QStringLiteral("BO_PL"), QStringLiteral("CEC_PL")};
// Cash types are recognised so they are not reported as unconvertible, but they are never sent.
const QStringList kCashTypes = {QStringLiteral("DI_Casa"), QStringLiteral("DP_Casa")};
const QStringList kServiceTypes = {QStringLiteral("receipt"), QStringLiteral("paymentOrder"), QStringLiteral("creditCard"),
                                   QStringLiteral("promissoryNote"), QStringLiteral("cheque"), QStringLiteral("tradeExchange")};

// Column readers by name; decimal yields a default Decimal when the value does not convert.
QString text(const QSqlQuery& q, const char* column) { return q.value(QString::fromLatin1(column)).toString(); }
QDate date(const QSqlQuery& q, const char* column) { return q.value(QString::fromLatin1(column)).toDate(); }
Decimal decimal(const QSqlQuery& q, const char* column) {
    return Decimal::fromVariant(q.value(QString::fromLatin1(column))).value_or(Decimal());
}

// Lei in any letter case becomes RON, and any other currency is upper-cased, e.g. eur becomes EUR.
QString currencyOf(const QString& moneda) {
    return moneda.compare(QLatin1String("Lei"), Qt::CaseInsensitive) == 0 ? QStringLiteral("RON") : moneda.toUpper();
}

// The company name as the peer has always received it: entities end with a colon.
QString escapedCompany(QString c) {
    // The ampersand is replaced first so the ampersands brought in by the later entities are not
    // escaped again; e.g. A<B becomes A&lt:B.
    return c.replace(QLatin1Char('&'), QLatin1String("&amp:"))
        .replace(QLatin1Char('"'), QLatin1String("&quot:"))
        .replace(QLatin1Char('\''), QLatin1String("&apos:"))
        .replace(QLatin1Char('<'), QLatin1String("&lt:"))
        .replace(QLatin1Char('>'), QLatin1String("&gt:"));
}

bool digitsOnly(const QString& s) {
    // One to eighteen digits: empty text fails, and any match fits a qint64, so the later
    // toLongLong calls cannot overflow.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,18}$"));
    return digits.match(s).hasMatch();
}

// %1 becomes a source number, 1 for direct settlements and 2 for compensations, used only to order
// the rows; the outer select drops it.
const QString kSettlementColumns = QStringLiteral(
    "select s.nr_doc_fin as nr_doc_com, s.data_doc_fin as data_doc_com, i.data_scadenta, s.val_com as val_mon, i.moneda,\n"
    "       s.tip_doc_fin as tip_doc_com, i.doc_id_ext, %1 as sursa\n");

QString settlementSql(bool tinaInvoices) {
    // The flag changes only the first branch, which takes doc_fin rows whose paying document is
    // not Tina's; the compensation branch always takes only Tina invoices.
    const QString invoiceOperator = tinaInvoices ? QStringLiteral("i.operator = 'Tina'") : QStringLiteral("i.operator is distinct from 'Tina'");
    return QStringLiteral("select nr_doc_com, data_doc_com, data_scadenta, val_mon, moneda, tip_doc_com, doc_id_ext from (\n") +
           kSettlementColumns.arg(1) +
           QStringLiteral("from doc_fin s\n"
                          "join doc i on i.data_doc = s.data_doc_fin and i.tip_doc = s.tip_doc_fin and i.nr_doc = s.nr_doc_fin\n"
                          "join doc d on d.data_doc = s.data_doc and d.tip_doc = s.tip_doc and d.nr_doc = s.nr_doc\n"
                          "where s.data_doc = :data_doc and s.tip_doc = :tip_doc and s.nr_doc = :nr_doc\n"
                          "  and d.operator is distinct from 'Tina' and ") +
           invoiceOperator + QStringLiteral("\nunion all\n") + kSettlementColumns.arg(2) +
           QStringLiteral("from view_doc_comp_as_doc_fin s\n"
                          "join doc i on i.data_doc = s.data_doc_fin and i.tip_doc = s.tip_doc_fin and i.nr_doc = s.nr_doc_fin\n"
                          "where s.data_doc = :data_doc and s.tip_doc = :tip_doc and s.nr_doc = :nr_doc\n"
                          "  and i.operator = 'Tina'\n"
                          ") x\n"
                          "order by sursa, data_doc_com, tip_doc_com, nr_doc_com");
}

} // namespace

TinaDocumentSender::TinaDocumentSender(Connection& connection) : m_connection(connection) {
    // Every request and response of this client reaches logTraffic, which tags it with the key of
    // the document being sent.
    m_client.client().setObserver([this](const fl::SoapTraffic& t) { logTraffic(t); });
}

QString TinaDocumentSender::prefixText() const {
    // Prefix of every error text built here, with the document date as dd.MM.yyyy; it reads the
    // stored key, so it means something only after docFinUpdInsTina has set it.
    return QStringLiteral("Web_Service err(QUV): data_doc=%1 tip_doc=%2 nr_doc=%3")
        .arg(lclDataDoc.toString(QStringLiteral("dd.MM.yyyy")), lclTipDoc, lclNrDoc);
}

std::optional<TinaDocumentSender::Settings> TinaDocumentSender::readSettings() {
    QSqlQuery q = runSql(m_connection,
                         QStringLiteral("select wsdl_address, user_name, passw from web_service where web_service = :web_service"),
                         {{QStringLiteral("web_service"), kSettingsRow}});
    // A missing row means the service is not set up, which callers treat as nothing to send.
    if (!q.next()) return std::nullopt;
    return Settings{text(q, "wsdl_address"), text(q, "user_name"), text(q, "passw")};
}

QList<TinaDocumentSender::Settlement> TinaDocumentSender::settlements(bool tinaInvoices) {
    // The query is bound to the stored key, not to arguments, so lclDataDoc, lclTipDoc and
    // lclNrDoc must be set first.
    QSqlQuery q = runSql(m_connection, settlementSql(tinaInvoices),
                         {{QStringLiteral("data_doc"), lclDataDoc}, {QStringLiteral("tip_doc"), lclTipDoc},
                          {QStringLiteral("nr_doc"), lclNrDoc}});
    QList<Settlement> rows;
    while (q.next())
        rows.append({text(q, "nr_doc_com"), date(q, "data_doc_com"), date(q, "data_scadenta"), decimal(q, "val_mon"),
                     text(q, "moneda"), text(q, "tip_doc_com"), text(q, "doc_id_ext")});
    return rows;
}

QString TinaDocumentSender::docFinUpdInsTina(const QDate& data_doc, const QString& tip_doc, const QString& nr_doc) {
    // Checked before the key is stored, so without settings nothing changes, not even the state
    // left by the previous document.
    if (!readSettings()) return {};
    lclDataDoc = data_doc;
    lclTipDoc = tip_doc;
    lclNrDoc = nr_doc;
    // Cleared before any check so that a refused or skipped document leaves fncIncasare and
    // fncPlati nothing from an earlier document to send.
    m_doc.reset();
    m_docFin.clear();

    QSqlQuery q = runSql(
        m_connection,
        QStringLiteral(
            "select d.tip_doc as doc_type, d.data_doc as doc_date, d.moneda as currency, d.val_mon as value, d.nr_doc,\n"
            "       d.cont_banca_eu as bank_account_doc_info, d.reprezentind as explanation,\n"
            "       case when p.da_nu_persoana_juridica then 'legalEntity' else 'individual' end as client_type,\n"
            "       case when p.da_nu_persoana_juridica then null else replace(p.partener, '&', '-') end as last_name,\n"
            "       case when p.da_nu_persoana_juridica then null else p.cod_cci end as pnc,\n"
            "       case when p.da_nu_persoana_juridica then replace(p.partener, '&', '-') end as company,\n"
            "       case when p.da_nu_persoana_juridica then p.adresa end as address,\n"
            "       case when p.da_nu_persoana_juridica then p.cod_postal_adresa end as zip_code,\n"
            "       case when p.da_nu_persoana_juridica then p.cod_cci end as fiscal_code,\n"
            "       case when p.da_nu_persoana_juridica then\n"
            "            nullif(coalesce(p.reg_comert_jud, '') || '/' || coalesce(p.reg_comert_nr, '') || '/' ||\n"
            "                   coalesce(to_char(p.reg_comert_data, 'YYYY-MM-DD'), ''), '//') end as reg_no,\n"
            "       d.cont_banca as bank_account_client_info, d.doc_id_ext as tina_id, d.operator\n"
            "from doc d\n"
            "left join partener p on p.partener = d.partener\n"
            "where d.data_doc = :data_doc and d.tip_doc = :tip_doc and d.nr_doc = :nr_doc"),
        {{QStringLiteral("data_doc"), data_doc}, {QStringLiteral("tip_doc"), tip_doc}, {QStringLiteral("nr_doc"), nr_doc}});
    if (!q.next()) return prefixText() + QStringLiteral(" inexistent in doc");
    Document d;
    d.doc_type = text(q, "doc_type");
    d.doc_date = date(q, "doc_date");
    d.currency = text(q, "currency");
    d.value = decimal(q, "value");
    d.bank_account_doc_info = text(q, "bank_account_doc_info");
    d.explanation = text(q, "explanation");
    d.client_type = text(q, "client_type");
    d.last_name = text(q, "last_name");
    d.pnc = text(q, "pnc");
    d.company = text(q, "company");
    d.address = text(q, "address");
    d.zip_code = text(q, "zip_code");
    d.fiscal_code = text(q, "fiscal_code");
    d.reg_no = text(q, "reg_no");
    d.bank_account_client_info = text(q, "bank_account_client_info");
    d.operator_ = text(q, "operator");
    const QString nrDoc = text(q, "nr_doc");
    if (d.operator_ == kServiceName) return {};  // it came from Tina

    // A document settling only non-Tina invoices is skipped. One settling none at all goes on with
    // an empty m_docFin, which sendAll turns into two cancel calls.
    m_docFin = settlements(true);
    if (m_docFin.isEmpty() && !settlements(false).isEmpty()) return {};  // only invoices foreign to Tina

    const bool receipt = kReceiptTypes.contains(d.doc_type);
    const bool payment = kPaymentTypes.contains(d.doc_type);
    // Unknown types are an error and cash types are skipped without one; both outcomes come before
    // the number checks.
    if (!receipt && !payment && !kCashTypes.contains(d.doc_type))
        return prefixText() + QStringLiteral(" nu se poate face conversia la tipul de document din serviciul WEB");
    if (!receipt && !payment) return {};  // cash documents are not sent

    // Checked after the type, so a cash document with a non-numeric number is still skipped
    // without error.
    if (!digitsOnly(nrDoc)) return prefixText() + QStringLiteral(" nu este numeric");
    d.doc_number = nrDoc.toLongLong();
    // Every Tina invoice needs a numeric doc_id_ext before anything is sent, since sendOne
    // converts each one to the service's long tinaId.
    for (const Settlement& s : m_docFin)
        if (!digitsOnly(s.doc_id_ext))
            return prefixText() + QStringLiteral(" factura Tina %1 %2 din %3 nu are doc_id_ext numeric")
                                      .arg(s.tip_doc_com, s.nr_doc_com, s.data_doc_com.toString(QStringLiteral("dd.MM.yyyy")));
    // Stored only after every check has passed; sendAll does nothing while m_doc is empty.
    m_doc = d;

    // Direction and sign follow the type of the first settled invoice in the query's order
    // (source, date, type, number). With no invoices the type is empty and counts as foreign.
    const QString invoiceType = m_docFin.isEmpty() ? QString() : m_docFin.first().tip_doc_com;
    // A receipt settling a FactCI invoice goes as a positive receipt; settling anything else, it
    // goes as a negative payment. A payment mirrors this with FactFI, e.g. a payment settling a
    // FactCI invoice goes as a negative receipt.
    if (receipt) {
        const bool own = invoiceType == QLatin1String("FactCI");
        sw_semn = own ? QStringLiteral("pozitiv") : QStringLiteral("negativ");
        return own ? fncIncasare() : fncPlati();
    }
    const bool own = invoiceType == QLatin1String("FactFI");
    sw_semn = own ? QStringLiteral("pozitiv") : QStringLiteral("negativ");
    return own ? fncPlati() : fncIncasare();
}

QString TinaDocumentSender::fncIncasare() { return sendAll(true); }
QString TinaDocumentSender::fncPlati() { return sendAll(false); }

QString TinaDocumentSender::sendAll(bool receipt) {
    // Splits the settled invoices by sign, with zero counted among the positive ones, and sums
    // each group.
    if (!m_doc) return {};
    QList<Settlement> positive, negative;
    Decimal valPozitiv, valNegativ;
    for (const Settlement& s : m_docFin) {
        if (s.val_mon.isNegative()) {
            negative << s;
            valNegativ = valNegativ + s.val_mon;
        } else {
            positive << s;
            valPozitiv = valPozitiv + s.val_mon;
        }
    }
    // When exactly one group has rows, one unsplit message carries all rows with the document's
    // own value. When both groups have rows, or neither does, two messages go: message 1 with the
    // positive rows and their sum, message 2 with the negative rows and theirs. A document with no
    // rows therefore sends two cancels.
    if (positive.isEmpty() != negative.isEmpty()) return sendOne(receipt, 1, false, m_docFin, m_doc->value);
    const QString first = sendOne(receipt, 1, true, positive, valPozitiv);
    const QString second = sendOne(receipt, 2, true, negative, valNegativ);
    // The error texts of both messages, one per line; empty when both were accepted.
    QStringList both;
    for (const QString& r : {first, second})
        if (!r.isEmpty()) both << r;
    return both.join(QLatin1Char('\n'));
}

QString TinaDocumentSender::sendOne(bool receipt, int message, bool split, const QList<Settlement>& rows, const Decimal& value) {
    // Settings are read again for each message, so a row removed in between stops the second
    // message without an error.
    const std::optional<Settings> settings = readSettings();
    if (!settings) return {};
    const Document& d = *m_doc;
    const bool negativ = sw_semn == QLatin1String("negativ");
    // The sign chosen by docFinUpdInsTina multiplies the document value and every invoice value.
    const Decimal sign = negativ ? Decimal::fromInt(-1) : Decimal::fromInt(1);
    const bool second = split && message == 2;

    // The id is the year, the month padded to two digits and the unpadded day, then type and
    // number; on the fifth day of a month the day part is 5, not 05.
    QString documentId = QStringLiteral("%1-%2-%3").arg(lclDataDoc.year()).arg(lclDataDoc.month(), 2, 10, QLatin1Char('0')).arg(lclDataDoc.day()) +
                         lclTipDoc + lclNrDoc;
    // The second message of a split gets its own id ending in 0. Its number is multiplied by ten
    // for receipts or gets 0 appended for payments, so 123 becomes 1230 either way.
    if (second) documentId += QLatin1Char('0');

    const QStringList& ownTypes = receipt ? kReceiptTypes : kPaymentTypes;
    QString docType;
    // The service type is looked up in the list of the direction being sent, not the document's
    // own, so a Ch_PL sent through fncIncasare gets an empty docType.
    if (const qsizetype i = ownTypes.indexOf(d.doc_type); i >= 0) docType = kServiceTypes.at(i);
    // A negative OP_PL sent as a receipt, or a negative OP_INC sent as a payment, goes out as
    // paymentOrder.
    if (negativ && d.doc_type == (receipt ? QLatin1String("OP_PL") : QLatin1String("OP_INC"))) docType = QStringLiteral("paymentOrder");

    QList<tinaInvoice> invoices;
    for (const Settlement& s : rows)
        invoices.append({s.doc_id_ext.toLongLong(), s.nr_doc_com, s.data_doc_com, s.data_scadenta, s.val_mon * sign, currencyOf(s.moneda)});

    const auth a{settings->user_name, settings->passw};
    // Set on each call from the settings; logTraffic reads this address to decide what to log.
    m_client.client().setAddress(QUrl(settings->wsdl_address));
    response answer;
    try {
        if (receipt) {
            // A message with no rows withdraws the document id instead of inserting it.
            if (rows.isEmpty()) {
                answer = m_client.docIncasareCancel(a, documentId);
            } else {
                incDocInfo info{documentId, docType, second ? d.doc_number * 10 : d.doc_number, {}, d.doc_date, currencyOf(d.currency),
                                value * sign, d.bank_account_doc_info, d.explanation, {}};
                clientInfo party{d.client_type, {}, d.last_name, d.pnc, {}, escapedCompany(d.company), {}, {}, d.address,
                                 d.zip_code, d.fiscal_code, d.reg_no, d.bank_account_client_info};
                answer = m_client.docIncasareInsert(a, info, party, invoices);
            }
        } else {
            if (rows.isEmpty()) {
                answer = m_client.docPlataCancel(a, documentId);
            } else {
                const QString number = QString::number(d.doc_number) + (second ? QStringLiteral("0") : QString());
                plDocInfo info{documentId, docType, number, d.doc_date, currencyOf(d.currency), value * sign,
                               d.bank_account_doc_info, d.explanation, {}};
                supplierInfo party{{}, escapedCompany(d.company), {}, {}, d.address, d.zip_code, d.fiscal_code, d.reg_no,
                                   d.bank_account_client_info};
                answer = m_client.docPlataInsert(a, info, party, invoices);
            }
        }
    } catch (const NetError& e) {
        // Transport failures become a code 99 answer carrying the error's text, so they are logged
        // and returned like a refusal; other exceptions propagate unlogged.
        answer = {QStringLiteral("99"), e.message()};
    }

    QString result;
    // A missing errorCode gives a fixed text and code 0 gives an empty result. Any other code
    // gives the service's message, or a text naming the code when the message is empty.
    if (!answer.errorCode) result = QStringLiteral("Raspunsul serviciului Tina nu contine errorCode.");
    else if (*answer.errorCode == QLatin1String("0")) result.clear();
    else if (answer.message.value_or(QString()).isEmpty())
        result = QStringLiteral("Serviciul Tina a refuzat documentul (cod %1).").arg(*answer.errorCode);
    else result = *answer.message;
    // The insert operation's name is logged even when a cancel was sent.
    logAnswer(receipt ? QStringLiteral("docIncasareInsert") : QStringLiteral("docPlataInsert"), result);
    return result;
}

void TinaDocumentSender::logAnswer(const QString& metoda, const QString& err) {
    // The answer text is cut to 255 characters; an accepted message is logged with an empty text.
    runSql(m_connection,
           QStringLiteral("insert into doc_web_service (data_doc, tip_doc, nr_doc, web_service, metoda, web_service_err)\n"
                          "values (:data_doc, :tip_doc, :nr_doc, :web_service, :metoda, :web_service_err)"),
           {{QStringLiteral("data_doc"), lclDataDoc}, {QStringLiteral("tip_doc"), lclTipDoc}, {QStringLiteral("nr_doc"), lclNrDoc},
            {QStringLiteral("web_service"), kServiceName}, {QStringLiteral("metoda"), metoda},
            {QStringLiteral("web_service_err"), err.left(255)}});
}

void TinaDocumentSender::logTraffic(const fl::SoapTraffic& t) {
    const QString address = m_client.client().address().toString();
    QString kind, body;
    // Requests are logged only when the address contains tina/plugins, with the password element
    // masked, and responses only when it contains /tina/; other traffic is not logged. C marks a
    // request and R a response.
    if (t.request && address.contains(QLatin1String("tina/plugins"))) {
        kind = QStringLiteral("C");
        body = QString::fromUtf8(fl::maskSoapElements(t.bytes, {QStringLiteral("password")}));
    } else if (!t.request && address.contains(QLatin1String("/tina/"))) {
        kind = QStringLiteral("R");
        body = fl::soapMessageText(t.bytes);
    } else {
        return;
    }
    runSql(m_connection, QStringLiteral("select o_genereaza_log_tina(:pdata_doc, :ptip_doc, :pnr_doc, :ptip_cerere, :pcerere)"),
           {{QStringLiteral("pdata_doc"), lclDataDoc}, {QStringLiteral("ptip_doc"), lclTipDoc}, {QStringLiteral("pnr_doc"), lclNrDoc},
            {QStringLiteral("ptip_cerere"), kind}, {QStringLiteral("pcerere"), body}});
}

} // namespace fl
