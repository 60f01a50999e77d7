/*
 * Builds the report service's SOAP requests and decodes its answers. Each parameter struct turns
 * its assigned optional fields into children of an element whose name the caller picks, with dates
 * sent in UTC with milliseconds. Every print operation sends the access element first, then its
 * parameters, through bytesOf. bytesOf decodes the base64 text of the return element strictly and
 * throws NetError naming the operation when it is absent or unreadable.
 */
#include "QuvWebReportService.h"

#include <QLocale>

namespace fl {

namespace QuvWebReportService {

QDateTime midnight(const QDate& d) { return QDateTime(d, QTime(0, 0), Qt::UTC); }
// Noon keeps the calendar day for a reader whose UTC offset is under twelve hours either way,
// whereas midnight UTC falls on the previous day west of Greenwich.
QDateTime noon(const QDate& d) { return QDateTime(d, QTime(12, 0), Qt::UTC); }

QString xmlDateTime(const QDateTime& dt) {
    // Converts to UTC first so the trailing Z holds: noon(d) gives d followed by T12:00:00.000Z.
    return dt.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + QLatin1Char('Z');
}

} // namespace QuvWebReportService

namespace {

using QuvWebReportService::xmlDateTime;

// Appends the field only when it was assigned.
void put(fl::SoapElement& e, const char* name, const std::optional<QString>& v) {
    if (v) e.add(fl::SoapElement::value(QString::fromLatin1(name), *v));
}
void put(fl::SoapElement& e, const char* name, const std::optional<QDateTime>& v) {
    if (v) e.add(fl::SoapElement::value(QString::fromLatin1(name), xmlDateTime(*v)));
}
void put(fl::SoapElement& e, const char* name, const std::optional<bool>& v) {
    // Booleans go out as lowercase true or false.
    if (v) e.add(fl::SoapElement::value(QString::fromLatin1(name), *v ? QStringLiteral("true") : QStringLiteral("false")));
}
// 1.5 goes out as "1.5", 0.1 as "0.1" and 1e20 as "1e+20".
void put(fl::SoapElement& e, const char* name, const std::optional<double>& v) {
    // C locale, shortest text that reads back as the same double
    if (v) e.add(fl::SoapElement::value(QString::fromLatin1(name), QString::number(*v, 'g', QLocale::FloatingPointShortest)));
}

} // namespace

fl::SoapElement accessClass::toSoap(const QString& element) const {
    // Children follow the order of the put calls, alphabetical by name here; changing that order
    // changes the message.
    fl::SoapElement e{element, {}, {}};
    put(e, "dataBase", dataBase);
    put(e, "fileType", fileType);
    put(e, "password", password);
    put(e, "reportName", reportName);
    put(e, "user", user);
    return e;
}

fl::SoapElement parametersClass::toSoap(const QString& element) const {
    fl::SoapElement e{element, {}, {}};
    put(e, "dataDoc", dataDoc);
    put(e, "marcheazaListare", marcheazaListare);
    put(e, "nrDoc", nrDoc);
    put(e, "tipDoc", tipDoc);
    return e;
}

fl::SoapElement parametersClassListaDocCuData::toSoap(const QString& element) const {
    fl::SoapElement e{element, {}, {}};
    put(e, "dataList", dataList);
    put(e, "numeLista", numeLista);
    put(e, "partener", partener);
    return e;
}

fl::SoapElement paramDataList::toSoap(const QString& element) const {
    fl::SoapElement e{element, {}, {}};
    put(e, "cursRaportare", cursRaportare);
    put(e, "dataIncep", dataIncep);
    put(e, "dataIncepBal", dataIncepBal);
    put(e, "dataIncepFin", dataIncepFin);
    put(e, "dataSf", dataSf);
    put(e, "dataSfBal", dataSfBal);
    put(e, "dataSfFin", dataSfFin);
    put(e, "monedaRaportare", monedaRaportare);
    put(e, "titluRaport", titluRaport);
    put(e, "whereClause", whereClause);
    return e;
}

QByteArray QuvWebReport::bytesOf(const QString& operation, const QList<fl::SoapElement>& parts) {
    const fl::SoapElement answer = m_client.call(operation, parts);
    // Only a missing return element fails here; an empty one decodes to an empty document.
    const fl::SoapElement* ret = answer.child(QStringLiteral("return"));
    if (!ret)
        throw fl::NetError(QStringLiteral("Serviciul de rapoarte nu a trimis documentul (%1).").arg(operation));
    QByteArray base64 = ret->text.toLatin1();
    // Whitespace is stripped so line-wrapped base64 passes the strict decoding.
    base64.replace(' ', "").replace('\n', "").replace('\r', "").replace('\t', "");
    auto decoded = QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        throw fl::NetError(QStringLiteral("Serviciul de rapoarte a trimis un document ilizibil (%1).").arg(operation));
    return *decoded;
}

QByteArray QuvWebReport::printDocFaraTip(const accessClass& a, const parametersClass& p) {
    // The parameters element is named parametersClass for this operation but paramsCall for
    // printDoc and printConfInstPlata.
    return bytesOf(QStringLiteral("printDocFaraTip"), {a.toSoap(QStringLiteral("accessPoint")), p.toSoap(QStringLiteral("parametersClass"))});
}
QByteArray QuvWebReport::printConfInstPlata(const accessClass& a, const parametersClassListaDocCuData& p) {
    return bytesOf(QStringLiteral("printConfInstPlata"), {a.toSoap(QStringLiteral("accessPoint")), p.toSoap(QStringLiteral("paramsCall"))});
}
QByteArray QuvWebReport::printDoc(const accessClass& a, const parametersClass& p) {
    return bytesOf(QStringLiteral("printDoc"), {a.toSoap(QStringLiteral("accessPoint")), p.toSoap(QStringLiteral("paramsCall"))});
}
QByteArray QuvWebReport::printFoaieParcurs(const accessClass& a, const parametersClass& p) {
    return bytesOf(QStringLiteral("printFoaieParcurs"), {a.toSoap(QStringLiteral("accessPoint")), p.toSoap(QStringLiteral("parametersClass"))});
}
QByteArray QuvWebReport::printRaportUnParam(const accessClass& a, const parametersClass& p) {
    return bytesOf(QStringLiteral("printRaportUnParam"), {a.toSoap(QStringLiteral("accessPoint")), p.toSoap(QStringLiteral("parametersClass"))});
}
QByteArray QuvWebReport::printRaportDoiParam(const accessClass& a, const QString& pTitluRaport, const QString& pWhere) {
    // Its two parameters go out as plain values rather than a struct.
    return bytesOf(QStringLiteral("printRaportDoiParam"),
                   {a.toSoap(QStringLiteral("accessPoint")), fl::SoapElement::value(QStringLiteral("pTitluRaport"), pTitluRaport),
                    fl::SoapElement::value(QStringLiteral("pWhere"), pWhere)});
}
QByteArray QuvWebReport::printRaportDataList(const accessClass& a, const paramDataList& p) {
    return bytesOf(QStringLiteral("printRaportDataList"), {a.toSoap(QStringLiteral("accessPoint")), p.toSoap(QStringLiteral("paramDataList"))});
}
QByteArray QuvWebReport::printRaportDataListOLD(const accessClass& a, const paramDataList& p) {
    return bytesOf(QStringLiteral("printRaportDataListOLD"), {a.toSoap(QStringLiteral("accessPoint")), p.toSoap(QStringLiteral("paramDataList"))});
}
QByteArray QuvWebReport::printSalRaportFaraParam(const accessClass& a) {
    // Sends the access element alone.
    return bytesOf(QStringLiteral("printSalRaportFaraParam"), {a.toSoap(QStringLiteral("accessPoint"))});
}
QString QuvWebReport::version() {
    const fl::SoapElement answer = m_client.call(QStringLiteral("version"), {});
    const fl::SoapElement* ret = answer.child(QStringLiteral("return"));
    // Returns an empty string when the answer has no return element, where bytesOf would throw.
    return ret ? ret->text : QString();
}

} // namespace fl
