/*
 * Fetches the R38 and R39 reports from a SOAP 1.2 service and loads their rows into a named work
 * table. StimaGetR38R39 reads the service address, checks the table name, clears the two answer
 * buffers, and calls both operations. The client's observer copies each raw answer into its
 * buffer, and rowsOf parses and validates both answers before any table is touched. replaceTable
 * then drops, recreates and fills the table inside one transaction under an advisory lock on the
 * name. kColumns drives the table signature, the create statement, the COPY column list and the
 * parsing, so all of them follow its order.
 */
#include "StimaReports.h"

#include "platform/data/OperatorError.h"
#include "platform/data/db/Connection.h"
#include "platform/data/db/CopyIn.h"
#include "platform/data/db/Dataset.h"
#include "platform/data/files/TextFileImport.h"

#include <QSqlQuery>
#include <cstring>
#include <pugixml.hpp>
#include <QTimeZone>

namespace fl {

namespace {

// One table column. width is the maximum text length, and 0 marks a numeric column that is checked
// by finiteNumber instead. trimmed strips blanks before that check and before storing.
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

// Lists each column as name:type in table order, ending with data_end:date and joined by commas,
// for example "stima_cont:character varying(20),...,data_end:date". This is the same set of
// columns that createStatement builds.
QString signature() {
    QStringList parts;
    for (const Column& c : kColumns) parts << QStringLiteral("%1:%2").arg(QLatin1String(c.name), QLatin1String(c.type));
    parts << QStringLiteral("data_end:date");
    return parts.join(QLatin1Char(','));
}

// Produces "create table T (stima_cont character varying(20), ..., data_end date);". data_end
// comes last and carries no trailing comma.
QString createStatement(const QString& table) {
    QString sql = QStringLiteral("create table ") + table + QStringLiteral(" (");
    for (const Column& c : kColumns) sql += QStringLiteral("%1 %2, ").arg(QLatin1String(c.name), QLatin1String(c.type));
    return sql + QStringLiteral("data_end date);");
}

} // namespace

// Configures SOAP 1.2 with actions prefixed by the namespace and namespace-qualified parts, and
// time-outs of 30000 and 600000 ms (30 seconds and 10 minutes).
FGCR_WSSoap::FGCR_WSSoap() : m_client(kNamespace) {
    m_client.setVersion(fl::SoapClient::Version::Soap12);
    m_client.setActionPrefix(kNamespace);
    m_client.setQualifiedParts(true);
    m_client.timeouts() = {30000, 600000};
}

QByteArray FGCR_WSSoap::Get_R38(const QDateTime& dataEnd) {
    // The date is sent as a dataEnd element; StimaGetR38R39 gets the answer through the observer
    // rather than from this return value.
    return m_client.callRaw(QStringLiteral("Get_R38"), {fl::SoapElement::value(QStringLiteral("dataEnd"), fl::xs::fromDateTime(dataEnd))});
}
QByteArray FGCR_WSSoap::Get_R39(const QDateTime& dataEnd) {
    return m_client.callRaw(QStringLiteral("Get_R39"), {fl::SoapElement::value(QStringLiteral("dataEnd"), fl::xs::fromDateTime(dataEnd))});
}
QByteArray FGCR_WSSoap::GetData() { return m_client.callRaw(QStringLiteral("GetData"), {}); }

// The observer sees both directions of traffic; only answers are passed on, so requests never
// overwrite the buffers.
StimaReports::StimaReports(Connection& connection) : m_connection(connection) {
    HttprioStima.client().setObserver([this](const fl::SoapTraffic& t) {
        if (!t.request) HttprioStimaAfterExecute(t.operation, t.bytes);
    });
}

// The 15 table columns plus data_end make 16 names, in the same order as the cells rowsOf
// produces. CopyIn relies on that order.
const QStringList& StimaReports::columns() {
    static const QStringList names = [] {
        QStringList n;
        for (const Column& c : kColumns) n << QString::fromLatin1(c.name);
        n << QStringLiteral("data_end");
        return n;
    }();
    return names;
}

// Midnight of the date at the offset the local zone has at that midnight. For a summer date in a
// zone at UTC+3, this gives 00:00 with offset +03:00 rather than a UTC time on the previous day.
QDateTime StimaReports::dataEndOf(const QDate& d) {
    const QDateTime local(d, QTime(0, 0));
    return QDateTime(d, QTime(0, 0), QTimeZone(local.offsetFromUtc()));
}

// Operations other than the two reports, such as GetData, leave both buffers unchanged.
void StimaReports::HttprioStimaAfterExecute(const QString& methodName, const QByteArray& soapResponse) {
    if (methodName == QLatin1String("Get_R38")) XMLDocStimaR38 = soapResponse;
    else if (methodName == QLatin1String("Get_R39")) XMLDocStimaR39 = soapResponse;
}

QString StimaReports::serviceAddress() {
    // If several rows match, only the first one the query returns is used.
    QSqlQuery q = runSql(m_connection, QStringLiteral("select wsdl_address from web_service where web_service = :web_service"),
                         {{QStringLiteral("web_service"), QStringLiteral("StimaSoft R38R39")}});
    if (!q.next())
        throw InputError(QStringLiteral("In tabela web_service nu este configurat serviciul \"StimaSoft R38R39\"."));
    return q.value(0).toString();
}

namespace {

// The element's name without its prefix.
bool named(const pugi::xml_node& n, const char* local) {
    // Only the part after the last colon is compared, so "soap:Envelope" and "Envelope" both
    // match. The namespace URI is not looked at.
    const char* name = n.name();
    const char* colon = std::strrchr(name, ':');
    return std::strcmp(colon ? colon + 1 : name, local) == 0;
}

// Skips text and comment nodes. When there is no match it returns a null node, which pugixml lets
// the caller keep walking without checks.
pugi::xml_node childNamed(const pugi::xml_node& n, const char* local) {
    for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element && named(c, local)) return c;
    return {};
}

pugi::xml_node firstElement(const pugi::xml_node& n) {
    for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element) return c;
    return {};
}

// An xs:double in C locale that the server reads as a finite number; on the bytes, as an answer
// holds hundreds of thousands of them. Leading and trailing blanks are allowed, as the server allows them.
bool finiteNumber(const char* p) {
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r') ++p;
    const char* start = p;
    if (*p == '+' || *p == '-') ++p;
    int digits = 0;
    while (*p >= '0' && *p <= '9') ++p, ++digits;
    if (*p == '.') {
        ++p;
        while (*p >= '0' && *p <= '9') ++p, ++digits;
    }
    if (digits == 0) return false;
    bool exponent = false;
    if (*p == 'e' || *p == 'E') {
        exponent = true;
        ++p;
        if (*p == '+' || *p == '-') ++p;
        if (!(*p >= '0' && *p <= '9')) return false;
        while (*p >= '0' && *p <= '9') ++p;
    }
    const char* end = p;
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r') ++p;
    if (*p) return false;
    // only an exponent (or a number of hundreds of digits) can leave the range of a double
    return (!exponent && digits < 300) || fl::xs::toFiniteDouble(QString::fromLatin1(start, end - start)).has_value();
}

// The rows of one answer, walked by names: Envelope, Body, the response, its result, the
// diffgram, its data-set element, the rows. A fault (or anything that is no such answer) is read
// by the SOAP layer, which raises it.
QList<QStringList> rowsOf(const QByteArray& answer, const QString& report, const QDate& pDataEnd) {
    // For report "R38", op is "Get_R38", the result element is "Get_R38Result", and the response
    // element must be "Get_R38Response".
    const QByteArray op = "Get_" + report.toLatin1();
    const QByteArray resultName = op + "Result";
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_buffer(answer.constData(), size_t(answer.size()), pugi::parse_default);
    const pugi::xml_node envelope = doc.document_element();
    // A parse failure or a root that is no Envelope leaves body null. The null then flows through
    // firstElement, and the check below handles it.
    const pugi::xml_node body = parsed && named(envelope, "Envelope") ? childNamed(envelope, "Body") : pugi::xml_node();
    const pugi::xml_node response = firstElement(body);
    if (!response || !named(response, (op + "Response").constData())) {
        fl::SoapClient(FGCR_WSSoap::kNamespace).read(answer, 200);  // throws the fault or the reason
        // Raised only if the SOAP layer's read returns without throwing.
        throw NetError(QStringLiteral("Raspunsul serviciului pentru raportul %1 nu este raspunsul la %2.").arg(report, QString::fromLatin1(op)));
    }
    const pugi::xml_node result = childNamed(response, resultName.constData());
    if (!result)
        throw NetError(QStringLiteral("Raspunsul serviciului pentru raportul %1 nu contine %2.").arg(report, QString::fromLatin1(resultName)));
    // If there is no diffgram or it holds no element, the node is null, the loop below runs zero
    // times, and the report contributes no rows.
    const pugi::xml_node dataSetNode = firstElement(childNamed(result, "diffgram"));

    const QString dataEnd = pDataEnd.toString(Qt::ISODate);
    QList<QStringList> out;
    int number = 0;
    // Every element child of the data-set element counts as one row. number is 1-based and is used
    // only in error messages.
    for (pugi::xml_node row = dataSetNode.first_child(); row; row = row.next_sibling()) {
        if (row.type() != pugi::node_element) continue;
        ++number;
        QStringList cells;
        cells.reserve(16);
        for (const Column& c : kColumns) {
            const pugi::xml_node cell = childNamed(row, c.element);
            auto refuse = [&](const QString& why) {
                return InputError(QStringLiteral("Raportul %1, randul %2, elementul %3: %4")
                                      .arg(report).arg(number).arg(QString::fromLatin1(c.element), why));
            };
            if (!cell) {
                // A missing element becomes a null QString, which is loaded as NULL. An element
                // that is present but empty becomes an empty string instead.
                cells << QString();  // NULL
                continue;
            }
            if (c.width == 0) {
                if (!finiteNumber(cell.child_value()))
                    throw refuse(QStringLiteral("valoarea \"%1\" nu este un numar.").arg(QString::fromUtf8(cell.child_value()).left(40)));
                // Numbers are kept as their trimmed text, so the database parses them;
                // finiteNumber has already made sure it can.
                cells << QString::fromLatin1(cell.child_value()).trimmed();
                continue;
            }
            const QString value = QString::fromUtf8(cell.child_value());
            {
                const QString text = c.trimmed ? value.trimmed() : value;
                // The length is counted in UTF-16 units after optional trimming. For example, "
                // 401 " in stima_cont is stored as "401", with length 3 against a limit of 20.
                if (text.size() > c.width)
                    throw refuse(QStringLiteral("textul are %1 caractere, peste cele %2 permise.").arg(text.size()).arg(c.width));
                cells << (text.isNull() ? QStringLiteral("") : text);
            }
        }
        // Every row of one call carries the same ISO date, for example "yyyy-MM-dd", as its 16th
        // cell.
        cells << dataEnd;
        out << cells;
    }
    return out;
}

} // namespace

QList<QStringList> StimaReports::FGCR_Stima_Rows(const QByteArray& answer, const QString& report, const QDate& pDataEnd) {
    return rowsOf(answer, report, pDataEnd);
}

// Adds rows to an existing table without creating or emptying it.
void StimaReports::append(const QString& table, const QList<QStringList>& rows) {
    CopyIn copy(m_connection, table, columns());
    for (const QStringList& r : rows) copy.addRow(r);
    copy.finish();
}

// Unlike StimaGetR38R39, this only appends parsed rows to the given table, with no name check,
// lock or drop.
void StimaReports::FGCR_Stima_UmplereTabelaTemp(const QByteArray& answer, const QString& report, const QString& table,
                                                const QDate& pDataEnd) {
    append(table, FGCR_Stima_Rows(answer, report, pDataEnd));
}

void StimaReports::StimaGetR38R39(const QString& pNumeTabelaTemp, const QDate& pDataEnd) {
    // The address is fetched first, so a missing configuration row fails before the table name is
    // checked.
    const QString address = serviceAddress();
    // a name that cannot be used fails before the service is asked
    checkedWorkTableName(m_connection, pNumeTabelaTemp, signature());
    HttprioStima.client().setAddress(QUrl(address));
    const QDateTime dataEnd = dataEndOf(pDataEnd);
    // The buffers are cleared so that an answer left over from an earlier call cannot be parsed as
    // this one's. If no answer arrives, rowsOf fails on an empty buffer.
    XMLDocStimaR38.clear();
    XMLDocStimaR39.clear();
    HttprioStima.Get_R38(dataEnd);
    HttprioStima.Get_R39(dataEnd);
    // Both answers are parsed and validated before replaceTable. A bad row in either report
    // therefore throws while the existing table is still untouched.
    const QList<QStringList> r38 = rowsOf(XMLDocStimaR38, QStringLiteral("R38"), pDataEnd);
    const QList<QStringList> r39 = rowsOf(XMLDocStimaR39, QStringLiteral("R39"), pDataEnd);
    replaceTable(pNumeTabelaTemp, r38, r39);
}

void StimaReports::replaceTable(const QString& pNumeTabelaTemp, const QList<QStringList>& r38, const QList<QStringList>& r39) {
    Transaction t(m_connection);
    // A transaction-level PostgreSQL advisory lock, released when the transaction ends. The name
    // is lowercased so that "Tmp" and "tmp" take the same lock.
    runSql(m_connection, QStringLiteral("select pg_advisory_xact_lock(hashtext(:name))"),
           {{QStringLiteral("name"), pNumeTabelaTemp.toLower()}});
    // checked again under the lock: another session may have made the name a table of its own
    const QString table = checkedWorkTableName(m_connection, pNumeTabelaTemp, signature());
    runSql(m_connection, QStringLiteral("drop table if exists ") + table + QStringLiteral(";"), {});
    runSql(m_connection, createStatement(table), {});
    // R38 rows go in before R39 rows, and the commit happens only after both have been appended.
    append(table, r38);
    append(table, r39);
    t.commit();
}

} // namespace fl
