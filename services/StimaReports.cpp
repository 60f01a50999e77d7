#include "StimaReports.h"

#include "platform/data/OperatorError.h"
#include "platform/data/db/Connection.h"
#include "platform/data/db/CopyIn.h"
#include "platform/data/db/Dataset.h"
#include "platform/data/files/TextFileImport.h"

#include <QSqlQuery>
#include <QTimeZone>

namespace fl {

namespace {

struct Column {
    const char* name;     // in the table
    const char* element;  // in the answer's rows
    const char* type;
    int width;            // characters; 0 for an amount
    bool trimmed;
};

// The table's columns in order, with the answer element each comes from ("euro" there, "eur" here).
const Column kColumns[] = {
    {"stima_cont", "cont", "character varying(20)", 20, true},
    {"stima_cont_nume", "cont_nume", "character varying(500)", 500, false},
    {"stima_sursa", "sursa_nume", "character varying(100)", 100, true},
    {"intrari_lei_pf", "intrari_lei_pf", "double precision", 0, false},
    {"intrari_usd_pf", "intrari_usd_pf", "double precision", 0, false},
    {"intrari_eur_pf", "intrari_euro_pf", "double precision", 0, false},
    {"intrari_lei_pj", "intrari_lei_pj", "double precision", 0, false},
    {"intrari_usd_pj", "intrari_usd_pj", "double precision", 0, false},
    {"intrari_eur_pj", "intrari_euro_pj", "double precision", 0, false},
    {"iesiri_lei_pf", "iesiri_lei_pf", "double precision", 0, false},
    {"iesiri_usd_pf", "iesiri_usd_pf", "double precision", 0, false},
    {"iesiri_eur_pf", "iesiri_euro_pf", "double precision", 0, false},
    {"iesiri_lei_pj", "iesiri_lei_pj", "double precision", 0, false},
    {"iesiri_usd_pj", "iesiri_usd_pj", "double precision", 0, false},
    {"iesiri_eur_pj", "iesiri_euro_pj", "double precision", 0, false},
};

QString signature() {
    QStringList parts;
    for (const Column& c : kColumns) parts << QStringLiteral("%1:%2").arg(QLatin1String(c.name), QLatin1String(c.type));
    parts << QStringLiteral("data_end:date");
    return parts.join(QLatin1Char(','));
}

QString createStatement(const QString& table) {
    QString sql = QStringLiteral("create table ") + table + QStringLiteral(" (");
    for (const Column& c : kColumns) sql += QStringLiteral("%1 %2, ").arg(QLatin1String(c.name), QLatin1String(c.type));
    return sql + QStringLiteral("data_end date);");
}

} // namespace

FGCR_WSSoap::FGCR_WSSoap() : m_client(kNamespace) {
    m_client.setVersion(fl::SoapClient::Version::Soap12);
    m_client.setActionPrefix(kNamespace);
    m_client.setQualifiedParts(true);
    m_client.keepRaw({QStringLiteral("Get_R38Result"), QStringLiteral("Get_R39Result"), QStringLiteral("GetDataResult")});
    m_client.timeouts() = {30000, 600000};
}

fl::SoapElement FGCR_WSSoap::Get_R38(const QDateTime& dataEnd) {
    return m_client.call(QStringLiteral("Get_R38"), {fl::SoapElement::value(QStringLiteral("dataEnd"), fl::xs::fromDateTime(dataEnd))});
}
fl::SoapElement FGCR_WSSoap::Get_R39(const QDateTime& dataEnd) {
    return m_client.call(QStringLiteral("Get_R39"), {fl::SoapElement::value(QStringLiteral("dataEnd"), fl::xs::fromDateTime(dataEnd))});
}
fl::SoapElement FGCR_WSSoap::GetData() { return m_client.call(QStringLiteral("GetData"), {}); }

StimaReports::StimaReports(Connection& connection) : m_connection(connection) {
    HttprioStima.client().setObserver([this](const fl::SoapTraffic& t) {
        if (!t.request) HttprioStimaAfterExecute(t.operation, t.bytes);
    });
}

const QStringList& StimaReports::columns() {
    static const QStringList names = [] {
        QStringList n;
        for (const Column& c : kColumns) n << QString::fromLatin1(c.name);
        n << QStringLiteral("data_end");
        return n;
    }();
    return names;
}

QDateTime StimaReports::dataEndOf(const QDate& d) {
    const QDateTime local(d, QTime(0, 0));
    return QDateTime(d, QTime(0, 0), QTimeZone(local.offsetFromUtc()));
}

void StimaReports::HttprioStimaAfterExecute(const QString& methodName, const QByteArray& soapResponse) {
    if (methodName == QLatin1String("Get_R38")) XMLDocStimaR38 = soapResponse;
    else if (methodName == QLatin1String("Get_R39")) XMLDocStimaR39 = soapResponse;
}

QString StimaReports::serviceAddress() {
    QSqlQuery q = runSql(m_connection, QStringLiteral("select wsdl_address from web_service where web_service = :web_service"),
                         {{QStringLiteral("web_service"), QStringLiteral("StimaSoft R38R39")}});
    if (!q.next())
        throw InputError(QStringLiteral("In tabela web_service nu este configurat serviciul \"StimaSoft R38R39\"."));
    return q.value(0).toString();
}

namespace {

QList<QStringList> rowsOf(const fl::SoapElement& response, const QString& report, const QDate& pDataEnd) {
    const QString op = QStringLiteral("Get_") + report;
    const fl::SoapElement* result = response.child(op + QStringLiteral("Result"));
    if (!result)
        throw NetError(QStringLiteral("Raspunsul serviciului pentru raportul %1 nu contine %2Result.").arg(report, op));
    const QList<fl::DataSetRow> rows = result->raw.isEmpty() ? QList<fl::DataSetRow>{} : fl::readDataSetRows(result->raw);
    const QString dataEnd = pDataEnd.toString(Qt::ISODate);
    QList<QStringList> out;
    out.reserve(rows.size());
    int number = 0;
    for (const fl::DataSetRow& row : rows) {
        ++number;
        QStringList cells;
        cells.reserve(16);
        for (const Column& c : kColumns) {
            const QString element = QString::fromLatin1(c.element);
            const std::optional<QString> v = row.value(element);
            auto refuse = [&](const QString& why) {
                return InputError(QStringLiteral("Raportul %1, randul %2, elementul %3: %4").arg(report).arg(number).arg(element, why));
            };
            if (!v) {
                cells << QString();  // NULL
            } else if (c.width > 0) {
                const QString text = c.trimmed ? v->trimmed() : *v;
                if (text.size() > c.width)
                    throw refuse(QStringLiteral("textul are %1 caractere, peste cele %2 permise.").arg(text.size()).arg(c.width));
                cells << (text.isNull() ? QStringLiteral("") : text);
            } else {
                const std::optional<double> d = fl::xs::toFiniteDouble(*v);
                if (!d) throw refuse(QStringLiteral("valoarea \"%1\" nu este un numar.").arg(v->left(40)));
                cells << QString::number(*d, 'g', 17);
            }
        }
        cells << dataEnd;
        out << cells;
    }
    return out;
}

} // namespace

QList<QStringList> StimaReports::FGCR_Stima_Rows(const QByteArray& answer, const QString& report, const QDate& pDataEnd) {
    fl::SoapClient reader(FGCR_WSSoap::kNamespace);
    reader.keepRaw({QStringLiteral("Get_") + report + QStringLiteral("Result")});
    return rowsOf(reader.read(answer, 200), report, pDataEnd);
}

void StimaReports::append(const QString& table, const QList<QStringList>& rows) {
    CopyIn copy(m_connection, table, columns());
    for (const QStringList& r : rows) copy.addRow(r);
    copy.finish();
}

void StimaReports::FGCR_Stima_UmplereTabelaTemp(const QByteArray& answer, const QString& report, const QString& table,
                                                const QDate& pDataEnd) {
    append(table, FGCR_Stima_Rows(answer, report, pDataEnd));
}

void StimaReports::StimaGetR38R39(const QString& pNumeTabelaTemp, const QDate& pDataEnd) {
    const QString address = serviceAddress();
    // a name that cannot be used fails before the service is asked
    checkedWorkTableName(m_connection, pNumeTabelaTemp, signature());
    HttprioStima.client().setAddress(QUrl(address));
    const QDateTime dataEnd = dataEndOf(pDataEnd);
    XMLDocStimaR38.clear();
    XMLDocStimaR39.clear();
    const fl::SoapElement answer38 = HttprioStima.Get_R38(dataEnd);
    const fl::SoapElement answer39 = HttprioStima.Get_R39(dataEnd);
    const QList<QStringList> r38 = rowsOf(answer38, QStringLiteral("R38"), pDataEnd);
    const QList<QStringList> r39 = rowsOf(answer39, QStringLiteral("R39"), pDataEnd);
    replaceTable(pNumeTabelaTemp, r38, r39);
}

void StimaReports::replaceTable(const QString& pNumeTabelaTemp, const QList<QStringList>& r38, const QList<QStringList>& r39) {
    Transaction t(m_connection);
    runSql(m_connection, QStringLiteral("select pg_advisory_xact_lock(hashtext(:name))"),
           {{QStringLiteral("name"), pNumeTabelaTemp.toLower()}});
    // checked again under the lock: another session may have made the name a table of its own
    const QString table = checkedWorkTableName(m_connection, pNumeTabelaTemp, signature());
    runSql(m_connection, QStringLiteral("drop table if exists ") + table + QStringLiteral(";"), {});
    runSql(m_connection, createStatement(table), {});
    append(table, r38);
    append(table, r39);
    t.commit();
}

} // namespace fl
