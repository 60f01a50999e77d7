#pragma once
// Answers of .NET services that return a DataSet (SOAP 1.2): the result holds the xs:schema and
// then the diffgr:diffgram with one element per row; a null value is left out of its row.
#include "FakeSoapPeer.h"

#include <QPair>
#include <QStringList>

namespace fltest {

using DataSetRowCells = QList<QPair<QString, QString>>;  // a null QString: the element is absent

inline QByteArray diffgram(const QList<DataSetRowCells>& rows, const QByteArray& rowName = "Table") {
    QByteArray schema = "<xs:schema id=\"NewDataSet\" xmlns=\"\" xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" "
                        "xmlns:msdata=\"urn:schemas-microsoft-com:xml-msdata\"><xs:element name=\"NewDataSet\" "
                        "msdata:IsDataSet=\"true\"><xs:complexType><xs:choice minOccurs=\"0\" maxOccurs=\"unbounded\">"
                        "<xs:element name=\"" + rowName + "\"/></xs:choice></xs:complexType></xs:element></xs:schema>";
    QByteArray body;
    int i = 0;
    for (const DataSetRowCells& r : rows) {
        ++i;
        body += "<" + rowName + " diffgr:id=\"" + rowName + QByteArray::number(i) + "\" msdata:rowOrder=\"" + QByteArray::number(i - 1) + "\">";
        for (const auto& c : r)
            if (!c.second.isNull()) body += "<" + c.first.toUtf8() + ">" + c.second.toHtmlEscaped().toUtf8() + "</" + c.first.toUtf8() + ">";
        body += "</" + rowName + ">";
    }
    return schema + "<diffgr:diffgram xmlns:msdata=\"urn:schemas-microsoft-com:xml-msdata\" "
                    "xmlns:diffgr=\"urn:schemas-microsoft-com:xml-diffgram-v1\">" +
           (rows.isEmpty() ? QByteArray() : "<NewDataSet xmlns=\"\">" + body + "</NewDataSet>") + "</diffgr:diffgram>";
}

inline SoapReply dotNetAnswer(const QByteArray& ns, const QByteArray& operation, const QByteArray& resultInner) {
    return {200, "application/soap+xml; charset=utf-8",
            soap12Envelope("<" + operation + "Response xmlns=\"" + ns + "\"><" + operation + "Result>" + resultInner + "</" +
                           operation + "Result></" + operation + "Response>"),
            0};
}

} // namespace fltest
