#include "GridExporters.h"

#include "platform/data/db/Decimal.h"
#include "platform/ui/grid/GridModel.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamWriter>
#include <charconv>
#include <xlsxwriter.h>

namespace fl {

QString exportExtension(ExportFormat f) {
    switch (f) {
    case ExportFormat::Xlsx: return QStringLiteral("xlsx");
    case ExportFormat::Html: return QStringLiteral("html");
    case ExportFormat::Txt: return QStringLiteral("txt");
    case ExportFormat::Xml: return QStringLiteral("xml");
    case ExportFormat::Csv: return QStringLiteral("csv");
    }
    return {};
}

QString exportTargetPath(const QString& chosen, ExportFormat f) {
    const QString ext = exportExtension(f);
    const QFileInfo fi(chosen);
    if (fi.suffix().compare(ext, Qt::CaseInsensitive) == 0) return chosen;
    if (f == ExportFormat::Txt || fi.suffix().isEmpty() || fi.fileName().startsWith(QLatin1Char('.')))
        return chosen + QLatin1Char('.') + ext;
    return chosen.left(chosen.size() - fi.suffix().size()) + ext;
}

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
    void finish() {
        flush();
        if (!m_file.flush()) fail();
        m_file.close();
    }

private:
    void maybeFlush() {
        if (m_buf.size() > (1 << 20)) flush();
    }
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

QString csvQuoted(const QString& v) {
    QString q = v;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

void writeCsv(const GridExportSnapshot& s, const QString& path, const std::atomic<bool>* cancel) {
    Output out(path);
    out.add(kBom);
    QStringList line;
    for (const auto& c : s.columns) line << csvQuoted(c.caption);
    out.add(line.join(QLatin1Char('\t')) + QStringLiteral("\r\n"));
    int n = 0;
    for (int e : s.entries) {
        if ((++n & 1023) == 0) checkCancel(cancel);
        line.clear();
        if (e < 0) {
            line << csvQuoted(s.groupTexts[-e - 1]);
        } else {
            for (const auto& c : s.columns) line << csvQuoted(cell(s, e, c));
        }
        out.add(line.join(QLatin1Char('\t')) + QStringLiteral("\r\n"));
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

// XML 1.0 cannot carry most control characters, not even as references.
QString xmlSafe(const QString& v) {
    QString r = v;
    for (QChar& ch : r) {
        const ushort u = ch.unicode();
        if (u < 0x20 && u != 0x9 && u != 0xA && u != 0xD) ch = QChar(0xFFFD);
    }
    return r;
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

void checkXlsx(lxw_error e, const QString& what) {
    if (e != LXW_NO_ERROR)
        throw ExportError(QStringLiteral("%1. Detaliu tehnic: %2").arg(what, QString::fromLatin1(lxw_strerror(e))));
}

void writeXlsx(const GridExportSnapshot& s, const QString& path, const std::atomic<bool>* cancel) {
    if (s.rowCount() + 1 > LXW_ROW_MAX)
        throw ExportError(QStringLiteral("Grila are %1 randuri; o foaie Excel primeste cel mult %2.")
                              .arg(s.rowCount()).arg(LXW_ROW_MAX - 1));
    lxw_workbook_options opts{};
    opts.constant_memory = LXW_TRUE;
    const QByteArray p = QFile::encodeName(path);
    lxw_workbook* wb = workbook_new_opt(p.constData(), &opts);
    if (!wb)
        throw ExportError(QStringLiteral("Fisierul %1 nu poate fi creat: %2.")
                              .arg(path, QFileInfo(path).absoluteDir().exists() ? QStringLiteral("nu aveti drept de scriere acolo")
                                                                                : QStringLiteral("folderul nu exista")));
    struct Closer {
        lxw_workbook* wb;
        bool done = false;
        ~Closer() {
            if (!done) workbook_close(wb);
        }
    } closer{wb};
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Grid");
    lxw_format* bold = workbook_add_format(wb);
    format_set_bold(bold);
    lxw_format* dateFmt = workbook_add_format(wb);
    format_set_num_format(dateFmt, "dd.mm.yyyy");
    lxw_format* dateTimeFmt = workbook_add_format(wb);
    format_set_num_format(dateTimeFmt, "dd.mm.yyyy hh:mm:ss");
    const int nc = int(s.columns.size());
    // numbers keep their digits: beyond 15 significant digits a double would change them
    QVector<int> kind(nc);  // 0 text, 1 number, 2 bool, 3 date, 4 datetime, 5 integer
    for (int i = 0; i < nc; ++i) {
        const int pos = s.columns[i].pos;
        if (pos < 0) continue;
        const FieldInfo& f = s.dataset->field(pos);
        const int t = f.type.id();
        kind[i] = f.isBoolean() ? 2 : f.isNumeric() ? 1 : (f.isDate() || t == QMetaType::QDate) ? 3
                : (f.isDateTime() || t == QMetaType::QDateTime) ? 4
                : (t == QMetaType::Int || t == QMetaType::LongLong || t == QMetaType::UInt || t == QMetaType::ULongLong) ? 5
                : 0;
        if (s.columns[i].widthPx > 0) worksheet_set_column(ws, lxw_col_t(i), lxw_col_t(i), s.columns[i].widthPx / 7.0, nullptr);
        checkXlsx(worksheet_write_string(ws, 0, lxw_col_t(i), s.columns[i].caption.toUtf8().constData(), bold),
                  QStringLiteral("Antetul nu a putut fi scris"));
    }
    for (int i = 0; i < nc; ++i)
        if (s.columns[i].pos < 0)
            worksheet_write_string(ws, 0, lxw_col_t(i), s.columns[i].caption.toUtf8().constData(), bold);
    lxw_row_t r = 1;
    QByteArray utf8;
    for (int e : s.entries) {
        if ((r & 1023) == 0) checkCancel(cancel);
        if (e < 0) {
            utf8 = s.groupTexts[-e - 1].toUtf8();
            checkXlsx(worksheet_write_string(ws, r++, 0, utf8.constData(), bold), QStringLiteral("Randul nu a putut fi scris"));
            continue;
        }
        for (int i = 0; i < nc; ++i) {
            const int pos = s.columns[i].pos;
            if (pos < 0) continue;
            const QVariant v = s.dataset->valueAt(e, pos);
            if (!v.isValid() || v.isNull()) continue;
            lxw_error err = LXW_NO_ERROR;
            switch (kind[i]) {
            case 2: err = worksheet_write_boolean(ws, r, lxw_col_t(i), v.toBool(), nullptr); break;
            case 1:
            case 5: {
                // numbers keep their digits: beyond 15 significant digits a double would change them
                double d = 0;
                if (v.typeId() == QMetaType::QString) {
                    const QString t = v.toString();
                    char buf[64];
                    int len = 0, digits = 0;
                    bool plain = t.size() < qsizetype(sizeof buf);
                    for (qsizetype k = 0; plain && k < t.size(); ++k) {
                        const char16_t ch = t[k].unicode();
                        digits += ch >= u'0' && ch <= u'9';
                        plain = ch < 128;
                        buf[len++] = char(ch);
                    }
                    const auto res = plain && digits <= 15 ? std::from_chars(buf, buf + len, d) : std::from_chars_result{};
                    if (plain && digits <= 15 && res.ec == std::errc() && res.ptr == buf + len) {
                        err = worksheet_write_number(ws, r, lxw_col_t(i), d, nullptr);
                    } else {
                        utf8 = t.toUtf8();
                        err = worksheet_write_string(ws, r, lxw_col_t(i), utf8.constData(), nullptr);
                    }
                } else {
                    const qlonglong n = v.toLongLong();
                    if (qAbs(n) < 1000000000000000LL) {
                        err = worksheet_write_number(ws, r, lxw_col_t(i), double(n), nullptr);
                    } else {
                        utf8 = QByteArray::number(n);
                        err = worksheet_write_string(ws, r, lxw_col_t(i), utf8.constData(), nullptr);
                    }
                }
                break;
            }
            case 3:
            case 4: {
                lxw_datetime x{};
                if (v.typeId() == QMetaType::QDate) {
                    const QDate dd = v.toDate();
                    x = {dd.year(), dd.month(), dd.day(), 0, 0, 0};
                } else {
                    const QDateTime dt = v.toDateTime();
                    x = {dt.date().year(), dt.date().month(), dt.date().day(), dt.time().hour(), dt.time().minute(),
                         dt.time().second() + dt.time().msec() / 1000.0};
                }
                err = worksheet_write_datetime(ws, r, lxw_col_t(i), &x, kind[i] == 3 ? dateFmt : dateTimeFmt);
                break;
            }
            default: {
                const QString t = v.toString();
                utf8 = (t.size() > 32767 ? t.left(32767) : t).toUtf8();
                err = worksheet_write_string(ws, r, lxw_col_t(i), utf8.constData(), nullptr);
            }
            }
            checkXlsx(err, QStringLiteral("Celula (%1, %2) nu a putut fi scrisa").arg(r + 1).arg(i + 1));
        }
        ++r;
    }
    closer.done = true;
    checkXlsx(workbook_close(wb), QStringLiteral("Fisierul %1 nu a putut fi scris").arg(path));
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
