#include "GridExporters.h"

#include "platform/data/db/Decimal.h"
#include "platform/data/files/XmlText.h"
#include "platform/ui/grid/GridModel.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <QXmlStreamWriter>

namespace fl {

GridExportSnapshot GridExportSnapshot::take(const GridModel& model, bool expandAll) {
    GridExportSnapshot s;
    s.dataset = model.dataset();
    for (int i = 0; i < model.columnCount(); ++i) {
        const GridColumn* c = model.visibleColumn(i);
        if (c->secret) continue;
        s.columns.push_back({c->field(), c->caption(), model.fieldPos(c), c->width});
    }
    s.entries = model.exportEntries(expandAll);
    for (int e : s.entries) {
        if (e >= 0) continue;
        const int gi = -e - 1;
        if (s.groupTexts.size() <= gi) {
            s.groupTexts.resize(gi + 1);
            s.groupLevels.resize(gi + 1);
        }
        const GridModel::GroupInfo g = model.groupAt(gi);
        s.groupTexts[gi] = g.text + QStringLiteral(" (%1)").arg(g.count);
        s.groupLevels[gi] = g.level;
    }
    return s;
}

namespace {

// Why a file could not be made or written, in the operator's words; Qt's text follows as detail.
QString fileProblem(const QFileDevice& f, bool creating) {
    QString why;
    switch (f.error()) {
    case QFileDevice::OpenError:
        why = QFileInfo(f.fileName()).absoluteDir().exists() ? QStringLiteral("nu aveti drept de scriere acolo sau fisierul este deschis in alt program")
                                                              : QStringLiteral("folderul nu exista");
        break;
    case QFileDevice::PermissionsError: why = QStringLiteral("nu aveti drept de scriere"); break;
    case QFileDevice::ResourceError:
    case QFileDevice::WriteError: why = QStringLiteral("discul este plin sau nu mai poate fi scris"); break;
    default: why = QStringLiteral("eroare a sistemului de fisiere"); break;
    }
    return QStringLiteral("Fisierul %1 %2: %3. Detaliu tehnic: %4")
        .arg(f.fileName(), creating ? QStringLiteral("nu poate fi creat") : QStringLiteral("nu a putut fi scris"), why,
             f.errorString());
}

void checkCancel(const std::atomic<bool>* cancel) {
    if (cancel && cancel->load()) throw ExportError(QStringLiteral("Exportul a fost intrerupt."));
}

QString cell(const GridExportSnapshot& s, int row, const GridExportSnapshot::Column& c) {
    if (c.pos < 0) return {};
    return displayText(s.dataset->valueAt(row, c.pos), s.dataset->field(c.pos));
}

// Writes through a buffer; every failure of the file is an error, never a short file.
class Output {
public:
    explicit Output(const QString& path) : m_file(path) {
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw ExportError(fileProblem(m_file, true));
        m_buf.reserve(1 << 20);
    }
    void add(const QString& s) { m_buf += s.toUtf8(); maybeFlush(); }
    void add(const char* s) { m_buf += s; maybeFlush(); }
    void add(const QByteArray& b) { m_buf += b; maybeFlush(); }
    // For writers that put their bytes in place; maybeFlush() after each line.
    QByteArray& buffer() { return m_buf; }
    void maybeFlush() {
        if (m_buf.size() > (1 << 20)) flush();
    }
    void finish() {
        flush();
        if (!m_file.flush()) fail();
        m_file.close();
    }

private:
    void flush() {
        if (!m_buf.isEmpty() && m_file.write(m_buf) != m_buf.size()) fail();
        m_buf.clear();
    }
    [[noreturn]] void fail() {
        throw ExportError(fileProblem(m_file, false));
    }
    QFile m_file;
    QByteArray m_buf;
};

const char* kBom = "\xEF\xBB\xBF";

// One field between double quotes, its own quotes doubled, encoded straight into `out`.
void appendCsvField(QByteArray& out, QStringView v, QStringEncoder& utf8) {
    out += '"';
    const qsizetype from = out.size();
    out.resize(from + utf8.requiredSpace(v.size()));
    out.truncate(utf8.appendToBuffer(out.data() + from, v) - out.constData());
    if (v.contains(u'"')) {
        const QByteArray doubled = out.sliced(from).replace('"', "\"\"");
        out.truncate(from);
        out += doubled;
    }
    out += '"';
}

void writeCsv(const GridExportSnapshot& s, const QString& path, const std::atomic<bool>* cancel) {
    Output out(path);
    out.add(kBom);
    // stateless: a broken surrogate pair is replaced within its own field, as toUtf8() does
    QStringEncoder utf8(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    QByteArray& b = out.buffer();
    const auto endLine = [&] {
        b += "\r\n";
        out.maybeFlush();
    };
    for (const auto& c : s.columns) {
        if (&c != &s.columns.front()) b += '\t';
        appendCsvField(b, c.caption, utf8);
    }
    endLine();
    int n = 0;
    for (int e : s.entries) {
        if ((++n & 1023) == 0) checkCancel(cancel);
        if (e < 0) {
            appendCsvField(b, s.groupTexts[-e - 1], utf8);
        } else {
            for (const auto& c : s.columns) {
                if (&c != &s.columns.front()) b += '\t';
                appendCsvField(b, cell(s, e, c), utf8);
            }
        }
        endLine();
    }
    out.finish();
}

void writeTxt(const GridExportSnapshot& s, const QString& path, const std::atomic<bool>* cancel) {
    // plain text: columns padded to their widest value, no separator and no quotes
    QVector<int> width(s.columns.size());
    for (int i = 0; i < s.columns.size(); ++i) width[i] = int(s.columns[i].caption.size());
    int n = 0;
    for (int e : s.entries) {
        if ((++n & 1023) == 0) checkCancel(cancel);
        if (e < 0) continue;
        for (int i = 0; i < s.columns.size(); ++i) width[i] = qMax(width[i], int(cell(s, e, s.columns[i]).size()));
    }
    Output out(path);
    out.add(kBom);
    auto line = [&](auto get) {
        QString l;
        for (int i = 0; i < s.columns.size(); ++i) {
            const QString v = get(i);
            l += i + 1 < s.columns.size() ? v.leftJustified(width[i] + 1, QLatin1Char(' ')) : v;
        }
        out.add(l + QStringLiteral("\r\n"));
    };
    line([&](int i) { return s.columns[i].caption; });
    n = 0;
    for (int e : s.entries) {
        if ((++n & 1023) == 0) checkCancel(cancel);
        if (e < 0) {
            out.add(s.groupTexts[-e - 1] + QStringLiteral("\r\n"));
            continue;
        }
        line([&](int i) { return cell(s, e, s.columns[i]); });
    }
    out.finish();
}

void writeHtml(const GridExportSnapshot& s, const QString& path, const std::atomic<bool>* cancel) {
    Output out(path);
    out.add("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>");
    out.add(s.title.toHtmlEscaped());
    out.add("</title>\n<style>table{border-collapse:collapse;font-family:Tahoma,sans-serif;font-size:8pt}"
            "td,th{border:1px solid #999;padding:1px 4px}th{background:#fff}"
            "td.g{background:#D7D6B3;font-weight:bold}</style>\n</head>\n<body>\n<table>\n<tr>");
    for (const auto& c : s.columns) out.add(QStringLiteral("<th>") + c.caption.toHtmlEscaped() + QStringLiteral("</th>"));
    out.add("</tr>\n");
    int n = 0;
    for (int e : s.entries) {
        if ((++n & 1023) == 0) checkCancel(cancel);
        if (e < 0) {
            out.add(QStringLiteral("<tr><td class=\"g\" colspan=\"%1\">").arg(s.columns.size()) +
                    s.groupTexts[-e - 1].toHtmlEscaped() + QStringLiteral("</td></tr>\n"));
            continue;
        }
        QString l = QStringLiteral("<tr>");
        for (const auto& c : s.columns) l += QStringLiteral("<td>") + cell(s, e, c).toHtmlEscaped() + QStringLiteral("</td>");
        out.add(l + QStringLiteral("</tr>\n"));
    }
    out.add("</table>\n</body>\n</html>\n");
    out.finish();
}

void writeXml(const GridExportSnapshot& s, const QString& path, const std::atomic<bool>* cancel) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw ExportError(fileProblem(f, true));
    QXmlStreamWriter w(&f);
    w.setAutoFormatting(true);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("grid"));
    if (!s.title.isEmpty()) w.writeAttribute(QStringLiteral("title"), xmlSafe(s.title));
    w.writeStartElement(QStringLiteral("columns"));
    for (const auto& c : s.columns) {
        w.writeStartElement(QStringLiteral("column"));
        w.writeAttribute(QStringLiteral("field"), xmlSafe(c.field));
        w.writeCharacters(xmlSafe(c.caption));
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeStartElement(QStringLiteral("rows"));
    int n = 0;
    for (int e : s.entries) {
        if ((++n & 1023) == 0) checkCancel(cancel);
        if (e < 0) {
            w.writeStartElement(QStringLiteral("group"));
            w.writeAttribute(QStringLiteral("level"), QString::number(s.groupLevels[-e - 1]));
            w.writeCharacters(xmlSafe(s.groupTexts[-e - 1]));
            w.writeEndElement();
            continue;
        }
        w.writeStartElement(QStringLiteral("row"));
        for (const auto& c : s.columns) {
            w.writeStartElement(QStringLiteral("cell"));
            w.writeAttribute(QStringLiteral("field"), xmlSafe(c.field));
            const QVariant v = c.pos >= 0 ? s.dataset->valueAt(e, c.pos) : QVariant();
            if (!v.isValid() || v.isNull()) w.writeAttribute(QStringLiteral("null"), QStringLiteral("true"));
            else w.writeCharacters(xmlSafe(cell(s, e, c)));
            w.writeEndElement();
        }
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    f.close();
    if (w.hasError() || f.error() != QFileDevice::NoError)
        throw ExportError(fileProblem(f, false));
}

void writeXlsx(const GridExportSnapshot& s, const QString& path, const std::atomic<bool>* cancel) {
    if (s.rowCount() > kXlsxMaxDataRows) throw ExportError(xlsxTooManyRowsMessage(s.rowCount()));
    QVector<XlsxSheetWriter::Column> columns;
    for (const auto& c : s.columns)
        columns.push_back({c.caption, c.pos >= 0 ? XlsxSheetWriter::kindOf(s.dataset->field(c.pos)) : XlsxSheetWriter::Kind::Text,
                           c.widthPx > 0 ? c.widthPx / 7.0 : 0});
    XlsxSheetWriter w(path, columns, {});
    qint64 n = 0;
    for (int e : s.entries) {
        if ((++n & 1023) == 0) checkCancel(cancel);
        if (e < 0) {
            w.writeGroupRow(s.groupTexts[-e - 1]);
            continue;
        }
        w.writeRow([&](int i) { return s.columns[i].pos >= 0 ? s.dataset->valueAt(e, s.columns[i].pos) : QVariant(); });
    }
    checkCancel(cancel);
    w.commit();
}

} // namespace

void exportGrid(const GridExportSnapshot& s, ExportFormat f, const QString& path, const std::atomic<bool>* cancel) {
    if (!s.dataset) throw ExportError(QStringLiteral("Grila nu are date."));
    switch (f) {
    case ExportFormat::Xlsx: writeXlsx(s, path, cancel); break;
    case ExportFormat::Html: writeHtml(s, path, cancel); break;
    case ExportFormat::Txt: writeTxt(s, path, cancel); break;
    case ExportFormat::Xml: writeXml(s, path, cancel); break;
    case ExportFormat::Csv: writeCsv(s, path, cancel); break;
    }
}

} // namespace fl
