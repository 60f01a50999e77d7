#include "TSql2Xml.h"

#include "platform/data/db/Dataset.h"
#include "platform/data/db/RowStream.h"
#include "platform/data/files/XmlText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QSqlQuery>

namespace fl {

namespace {

QString tr(const char* text) { return QCoreApplication::translate("fl::TSql2Xml", text); }

constexpr unsigned kBool = 16, kBytea = 17, kInt8 = 20, kInt2 = 21, kInt4 = 23, kText = 25, kFloat4 = 700,
                   kFloat8 = 701, kBpchar = 1042, kVarchar = 1043, kDate = 1082, kTimestamp = 1114,
                   kTimestampTz = 1184, kNumeric = 1700;

bool nameStart(char32_t c) {
    return (c >= 'A' && c <= 'Z') || c == '_' || (c >= 'a' && c <= 'z') || (c >= 0xC0 && c <= 0xD6) ||
           (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) || (c >= 0x370 && c <= 0x37D) ||
           (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D) || (c >= 0x2070 && c <= 0x218F) ||
           (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFDCF) ||
           (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
}

bool nameChar(char32_t c) {
    return nameStart(c) || c == '-' || c == '.' || (c >= '0' && c <= '9') || c == 0xB7 ||
           (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

// An XML name without a colon (the rowset's prefixes own the colon).
bool isPlainXmlName(const QString& name) {
    const QList<uint> u = name.toUcs4();
    if (u.isEmpty() || !nameStart(u.first())) return false;
    for (uint c : u)
        if (!nameChar(c)) return false;
    return true;
}

struct Column {
    QString xmlName;   // the attribute of z:row
    QString original;  // the result's column name
    unsigned type = 0;
    int modifier = -1;
};

// Result names as attribute names: a valid name as it is, others ("?column?", a repeat, "a b")
// as c<n>, the original kept in rs:name.
void nameColumns(QVector<Column>& columns) {
    QSet<QString> taken;
    QVector<bool> kept(columns.size());
    for (qsizetype i = 0; i < columns.size(); ++i) {
        kept[i] = isPlainXmlName(columns[i].original) && !taken.contains(columns[i].original);
        if (kept[i]) taken.insert(columns[i].original);
    }
    for (qsizetype i = 0; i < columns.size(); ++i) {
        if (kept[i]) {
            columns[i].xmlName = columns[i].original;
            continue;
        }
        QString n = QStringLiteral("c%1").arg(i + 1);
        while (taken.contains(n)) n += QLatin1Char('_');
        taken.insert(n);
        columns[i].xmlName = n;
    }
}

void appendText(QByteArray& out, const QString& text, qint64& replaced) {
    const QByteArray u = text.toUtf8();
    appendXmlAttributeValue(out, u.constData(), u.size(), replaced);
}

QByteArray datatype(const Column& c) {
    switch (c.type) {
    case kInt2: return "dt:type=\"i2\"";
    case kInt4: return "dt:type=\"int\"";
    case kInt8: return "dt:type=\"i8\"";
    case kFloat4: return "dt:type=\"r4\"";
    case kFloat8: return "dt:type=\"float\"";
    case kBool: return "dt:type=\"boolean\"";
    case kDate: return "dt:type=\"date\"";
    case kTimestamp:
    case kTimestampTz: return "dt:type=\"dateTime\"";
    case kBytea: return "dt:type=\"bin.hex\" dt:maxLength=\"2147483647\" rs:long=\"true\"";
    case kNumeric: {
        QByteArray d = "dt:type=\"number\" rs:dbtype=\"numeric\"";
        if (c.modifier >= 4) {
            const int m = c.modifier - 4;
            d += " rs:precision=\"" + QByteArray::number((m >> 16) & 0xFFFF) + "\" rs:scale=\"" +
                 QByteArray::number(qint16(m & 0xFFFF)) + '"';
        }
        return d;
    }
    default:
        if ((c.type == kVarchar || c.type == kBpchar) && c.modifier >= 4)
            return "dt:type=\"string\" dt:maxLength=\"" + QByteArray::number(c.modifier - 4) + '"';
        return "dt:type=\"string\" dt:maxLength=\"2147483647\" rs:long=\"true\"";
    }
}

QByteArray header(const QVector<Column>& columns, qint64& replaced) {
    QByteArray h = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                   "<xml xmlns:s=\"uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882\""
                   " xmlns:dt=\"uuid:C2F41010-65B3-11d1-A29F-00AA00C14882\""
                   " xmlns:rs=\"urn:schemas-microsoft-com:rowset\" xmlns:z=\"#RowsetSchema\">\n"
                   "<s:Schema id=\"RowsetSchema\">\n"
                   "\t<s:ElementType name=\"row\" content=\"eltOnly\">\n";
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const Column& c = columns[i];
        h += "\t\t<s:AttributeType name=\"" + c.xmlName.toUtf8() + '"';
        if (c.xmlName != c.original) {
            h += " rs:name=\"";
            appendText(h, c.original, replaced);
            h += '"';
        }
        h += " rs:number=\"" + QByteArray::number(i + 1) + "\">\n\t\t\t<s:datatype " + datatype(c) +
             "/>\n\t\t</s:AttributeType>\n";
    }
    h += "\t\t<s:extends type=\"rs:rowbase\"/>\n\t</s:ElementType>\n</s:Schema>\n<rs:data>\n";
    return h;
}

// The server's text of a value as the rowset writes it.
void appendValue(QByteArray& out, unsigned type, const char* v, int len, qint64& replaced) {
    switch (type) {
    case kInt2:
    case kInt4:
    case kInt8:
    case kNumeric:
    case kFloat4:
    case kFloat8:
    case kDate: out.append(v, len); return;
    case kBool: out.append(*v == 't' ? "True" : "False"); return;
    case kTimestamp:
    case kTimestampTz: {
        // "2026-12-14 05:30:00.5+02": the date and time in the session's zone, without the offset
        int end = len;
        if (type == kTimestampTz)
            for (int i = 19; i < len; ++i)
                if (v[i] == '+' || v[i] == '-') {
                    end = i;
                    break;
                }
        if (end > 10 && v[10] == ' ') {
            out.append(v, 10);
            out.append('T');
            out.append(v + 11, end - 11);
        } else {
            appendXmlAttributeValue(out, v, end, replaced);  // infinity
        }
        return;
    }
    case kBytea:
        if (len >= 2 && v[0] == '\\' && v[1] == 'x') out.append(v + 2, len - 2);
        return;
    default: appendXmlAttributeValue(out, v, len, replaced);
    }
}

// The output settings the rowset's formats rely on, for the time of one export; then the
// connection's own again.
class FixedOutput {
public:
    explicit FixedOutput(Connection& c) : m_c(c) {
        QSqlQuery q = runSql(c, QStringLiteral("select current_setting('DateStyle'), current_setting('IntervalStyle'), "
                                               "current_setting('extra_float_digits'), current_setting('bytea_output')"),
                             {});
        q.next();
        for (int i = 0; i < 4; ++i) m_saved << q.value(i).toString();
        set({QStringLiteral("ISO, YMD"), QStringLiteral("postgres"), QStringLiteral("1"), QStringLiteral("hex")});
    }
    ~FixedOutput() {
        try {
            set(m_saved);
        } catch (const OperatorError&) {
            // a failed transaction: its rollback brings the settings back
        }
    }
    FixedOutput(const FixedOutput&) = delete;
    FixedOutput& operator=(const FixedOutput&) = delete;

private:
    void set(const QStringList& v) {
        runSql(m_c,
               QStringLiteral("select set_config('DateStyle', :d, false), set_config('IntervalStyle', :i, false), "
                              "set_config('extra_float_digits', :f, false), set_config('bytea_output', :b, false)"),
               {{QStringLiteral("d"), v[0]}, {QStringLiteral("i"), v[1]}, {QStringLiteral("f"), v[2]}, {QStringLiteral("b"), v[3]}});
    }
    Connection& m_c;
    QStringList m_saved;
};

} // namespace

void TSql2Xml::setSFile(const QString& name) {
    const QString file = name + QStringLiteral(".xml");
    const QFileInfo info(file);
    if (!info.absoluteDir().exists())
        throw FileError(tr("Fisierul %1 nu a putut fi scris: %2").arg(file, tr("dosarul lui nu exista.")));
    if (info.isDir()) throw FileError(tr("Fisierul %1 nu a putut fi scris: %2").arg(file, tr("este un dosar.")));
    m_file = file;
}

void TSql2Xml::ExportSql2Xml() {
    if (m_file.isEmpty()) throw FileError(tr("Nu a fost ales fisierul exportului XML."));
    if (!m_connection) throw OperatorError(tr("Exportul XML nu are conexiune."));
    m_rows = 0;
    m_replaced = 0;
    QSaveFile out(m_file);
    out.setDirectWriteFallback(false);
    auto writeFailed = [&] {
        return FileError(tr("Fisierul %1 nu a putut fi scris: %2").arg(m_file, out.errorString()));
    };
    if (!out.open(QIODevice::WriteOnly)) throw writeFailed();

    FixedOutput fixed(*m_connection);
    RowStream q(*m_connection, m_sql, {}, RowStream::Statements::One, tr("Interogarea exportului nu intoarce randuri."));
    QVector<Column> columns(q.columnCount());
    for (int i = 0; i < q.columnCount(); ++i) columns[i] = {{}, q.columnName(i), q.columnType(i), q.columnModifier(i)};
    nameColumns(columns);
    QVector<QByteArray> prefixes;  // ' name="' per column
    for (const Column& c : columns) prefixes << " " + c.xmlName.toUtf8() + "=\"";

    QByteArray buffer = header(columns, m_replaced);
    buffer.reserve(1 << 17);
    auto flush = [&] {
        if (out.write(buffer) != buffer.size()) throw writeFailed();
        buffer.clear();
    };
    while (q.next()) {
        buffer += "\t<z:row";
        for (int i = 0; i < columns.size(); ++i) {
            if (q.isNull(i)) continue;
            buffer += prefixes[i];
            appendValue(buffer, columns[i].type, q.value(i), q.length(i), m_replaced);
            buffer += '"';
        }
        buffer += "/>\n";
        ++m_rows;
        if (buffer.size() >= (1 << 16)) flush();
    }
    buffer += "</rs:data>\n</xml>\n";
    flush();
    if (!out.commit()) throw writeFailed();
}

} // namespace fl
