#pragma once
// Workbooks for the import tests and benchmarks: written with libxlsxwriter (shared strings, or
// constant-memory mode with inline strings, as the program's own export writes), or put together
// part by part with libzip for the features no writer makes on demand, or deflated by hand into
// parts that inflate to gigabytes from a few megabytes on disk; .xls files written by Debian's
// python3-xlwt.
#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryFile>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QFile>
#include <algorithm>
#include <stdexcept>
#include <xlsxwriter.h>
#include <zip.h>
#include <zlib.h>

namespace fltest {

// One sheet: rows of cells; a QString cell is written as text, a double or int as a number,
// a bool as a boolean, an invalid QVariant left empty.
using SheetRows = QList<QVariantList>;

struct SheetSpec {
    QString name;
    SheetRows rows;
};

inline void writeXlsx(const QString& path, const QList<SheetSpec>& sheets, bool constantMemory = false,
                      int activeSheet = 0) {
    lxw_workbook_options options{};
    options.constant_memory = constantMemory ? LXW_TRUE : LXW_FALSE;
    const QByteArray file = path.toUtf8();
    lxw_workbook* wb = workbook_new_opt(file.constData(), &options);
    if (!wb) throw std::runtime_error("workbook_new_opt");
    int index = 0;
    for (const SheetSpec& s : sheets) {
        const QByteArray name = s.name.toUtf8();
        lxw_worksheet* ws = workbook_add_worksheet(wb, name.constData());
        if (index++ == activeSheet) worksheet_activate(ws);
        for (int r = 0; r < s.rows.size(); ++r) {
            for (int c = 0; c < s.rows[r].size(); ++c) {
                const QVariant& v = s.rows[r][c];
                if (!v.isValid()) continue;
                switch (v.typeId()) {
                case QMetaType::Double:
                case QMetaType::Int:
                case QMetaType::LongLong: worksheet_write_number(ws, lxw_row_t(r), lxw_col_t(c), v.toDouble(), nullptr); break;
                case QMetaType::Bool: worksheet_write_boolean(ws, lxw_row_t(r), lxw_col_t(c), v.toBool(), nullptr); break;
                default: {
                    const QByteArray t = v.toString().toUtf8();
                    worksheet_write_string(ws, lxw_row_t(r), lxw_col_t(c), t.constData(), nullptr);
                }
                }
            }
        }
    }
    if (workbook_close(wb) != LXW_NO_ERROR) throw std::runtime_error("workbook_close");
}

// A number with its number format, for writeXls.
inline QVariant formatted(double value, const QString& format) {
    return QVariantMap{{QStringLiteral("v"), value}, {QStringLiteral("f"), format}};
}

// A .xls written by python3-xlwt, as another program writes it: the sheets as writeXlsx has them
// (a formatted() cell takes its number format), the active one selected.
inline void writeXls(const QString& path, const QList<SheetSpec>& sheets, int activeSheet = 0) {
    QJsonArray jsonSheets;
    for (const SheetSpec& s : sheets) {
        QJsonArray rows;
        for (const QVariantList& r : s.rows) rows.append(QJsonArray::fromVariantList(r));
        jsonSheets.append(QJsonObject{{"name", s.name}, {"rows", rows}});
    }
    QTemporaryFile cells;
    if (!cells.open()) throw std::runtime_error("cells file");
    cells.write(QJsonDocument(QJsonObject{{"active", activeSheet}, {"sheets", jsonSheets}}).toJson());
    cells.flush();
    static const char script[] = R"(
import json, sys, xlwt
book_cells = json.load(open(sys.argv[1], encoding="utf-8"))
book = xlwt.Workbook(encoding="utf-8")
styles = {}
for i, s in enumerate(book_cells["sheets"]):
    sheet = book.add_sheet(s["name"])
    sheet.selected = i == book_cells["active"]
    for r, row in enumerate(s["rows"]):
        for c, v in enumerate(row):
            if isinstance(v, dict):
                style = styles.setdefault(v["f"], xlwt.easyxf(num_format_str=v["f"]))
                sheet.write(r, c, v["v"], style)
            elif v is not None:
                sheet.write(r, c, v)
book.active_sheet = book_cells["active"]
book.save(sys.argv[2])
)";
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(script), cells.fileName(), path});
    if (!python.waitForFinished(120000) || python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0)
        throw std::runtime_error("python3-xlwt: " + python.readAllStandardError().toStdString());
}

// A zip of the given parts, in that order.
inline void writeZip(const QString& path, const QList<QPair<QString, QByteArray>>& parts) {
    int err = 0;
    const QByteArray file = path.toUtf8();
    zip_t* z = zip_open(file.constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!z) throw std::runtime_error("zip_open");
    QList<QByteArray> held;  // libzip reads the buffers when the archive is closed
    for (const auto& [name, bytes] : parts) {
        held << bytes;
        zip_source_t* src = zip_source_buffer(z, held.last().constData(), zip_uint64_t(held.last().size()), 0);
        const QByteArray n = name.toUtf8();
        if (!src || zip_file_add(z, n.constData(), src, ZIP_FL_ENC_UTF_8) < 0) throw std::runtime_error("zip_file_add");
    }
    if (zip_close(z) != 0) throw std::runtime_error("zip_close");
}

// A hand-made .xlsx: the workbook part, one sheet part, and optional shared strings and styles.
// `ns` is the main namespace (transitional or strict); `prefix` puts every element of the main
// namespace under that prefix ("x:") when not empty.
struct HandMadeXlsx {
    QString ns = QStringLiteral("http://schemas.openxmlformats.org/spreadsheetml/2006/main");
    QString relNs = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");
    QString prefix;
    QString workbookExtra;   // inside <workbook>, before <sheets> (workbookPr, bookViews)
    QStringList sheetNames{QStringLiteral("Foaie1")};
    QList<QString> sheetData;  // the <sheetData> content of each sheet, elements written with prefix
    QString beforeSheetData;   // in every sheet before <sheetData> (cols)
    QString sharedStrings;     // the <sst> content, or empty for none
    QString styles;            // the <styleSheet> content, or empty for none

    QString el(const QString& name) const { return prefix + name; }
    QByteArray part(const QString& root, const QString& body, const QString& extraNs = {}) const {
        const QString xmlns = prefix.isEmpty() ? QStringLiteral("xmlns=\"%1\"").arg(ns)
                                               : QStringLiteral("xmlns:%1=\"%2\"").arg(prefix.chopped(1), ns);
        return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<%1 %2 %3>%4</%1>")
            .arg(el(root), xmlns, extraNs, body)
            .toUtf8();
    }
    void write(const QString& path) const { writeZip(path, parts()); }
    QList<QPair<QString, QByteArray>> parts() const {
        const bool strict = ns.contains(QLatin1String("purl.oclc.org"));
        const QString relType = strict ? QStringLiteral("http://purl.oclc.org/ooxml/officeDocument/relationships/")
                                       : QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/");
        QList<QPair<QString, QByteArray>> out;
        out << qMakePair(QStringLiteral("[Content_Types].xml"),
                           QByteArray("<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>"));
        out << qMakePair(QStringLiteral("_rels/.rels"),
                           QStringLiteral("<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                                          "<Relationship Id=\"rId1\" Type=\"%1officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>")
                               .arg(relType)
                               .toUtf8());
        QString sheets, rels;
        for (int i = 0; i < sheetNames.size(); ++i) {
            sheets += QStringLiteral("<%1 name=\"%2\" sheetId=\"%3\" r:id=\"rId%3\"/>").arg(el("sheet"), sheetNames[i]).arg(i + 1);
            rels += QStringLiteral("<Relationship Id=\"rId%1\" Type=\"%2worksheet\" Target=\"worksheets/sheet%1.xml\"/>").arg(i + 1).arg(relType);
        }
        rels += QStringLiteral("<Relationship Id=\"rId90\" Type=\"%1styles\" Target=\"styles.xml\"/>").arg(relType);
        rels += QStringLiteral("<Relationship Id=\"rId91\" Type=\"%1sharedStrings\" Target=\"/xl/sharedStrings.xml\"/>").arg(relType);
        out << qMakePair(QStringLiteral("xl/workbook.xml"),
                           part("workbook", workbookExtra + QStringLiteral("<%1>%2</%1>").arg(el("sheets"), sheets),
                                QStringLiteral("xmlns:r=\"%1\"").arg(relNs)));
        out << qMakePair(QStringLiteral("xl/_rels/workbook.xml.rels"),
                           QStringLiteral("<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">%1</Relationships>")
                               .arg(rels)
                               .toUtf8());
        for (int i = 0; i < sheetNames.size(); ++i)
            out << qMakePair(QStringLiteral("xl/worksheets/sheet%1.xml").arg(i + 1),
                               part("worksheet", beforeSheetData + QStringLiteral("<%1>%2</%1>").arg(el("sheetData"), sheetData.value(i))));
        if (!styles.isEmpty()) out << qMakePair(QStringLiteral("xl/styles.xml"), part("styleSheet", styles));
        if (!sharedStrings.isEmpty()) out << qMakePair(QStringLiteral("xl/sharedStrings.xml"), part("sst", sharedStrings));
        return out;
    }
};

// A part of a zip made of a head, a middle repeated `times` times, and a tail.
struct RepeatedPart {
    QString name;
    QByteArray head, middle, tail;
    qint64 times = 0;
};

namespace detail {
// Raw deflate of one piece, ending byte-aligned (Z_FULL_FLUSH) so that pieces can follow each
// other, or as the last piece (Z_FINISH).
inline QByteArray rawDeflate(const QByteArray& data, int flush) {
    z_stream z{};
    if (deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK) throw std::runtime_error("deflateInit2");
    QByteArray out(qsizetype(deflateBound(&z, uLong(data.size())) + 64), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    z.avail_in = uInt(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    const int rc = deflate(&z, flush);
    const bool ok = (flush == Z_FINISH ? rc == Z_STREAM_END : rc == Z_OK) && z.avail_in == 0;
    out.resize(qsizetype(z.total_out));
    deflateEnd(&z);
    if (!ok) throw std::runtime_error("deflate");
    return out;
}
inline void le(QByteArray& out, quint64 v, int bytes) {
    for (int i = 0; i < bytes; ++i) out += char((v >> (8 * i)) & 0xff);
}
} // namespace detail

// A zip of such parts, each under 4 GiB inflated. The middle is deflated once, a megabyte of it at
// a time, and that piece written as often as needed: the part is never held inflated.
inline void writeRepeatedZip(const QString& path, const QList<RepeatedPart>& parts) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) throw std::runtime_error("open");
    QByteArray central;
    for (const RepeatedPart& p : parts) {
        const qint64 per = p.middle.isEmpty() ? 0 : std::min<qint64>(p.times, std::max<qint64>(1, (1 << 20) / p.middle.size()));
        const QByteArray chunk = p.middle.repeated(qsizetype(per));
        const qint64 chunks = per ? p.times / per : 0;
        const QByteArray rest = p.middle.repeated(qsizetype(p.times - chunks * per)) + p.tail;
        const QByteArray headZ = detail::rawDeflate(p.head, Z_FULL_FLUSH);
        const QByteArray chunkZ = chunk.isEmpty() ? QByteArray() : detail::rawDeflate(chunk, Z_FULL_FLUSH);
        const QByteArray restZ = detail::rawDeflate(rest, Z_FINISH);
        uLong crc = crc32(0, reinterpret_cast<const Bytef*>(p.head.constData()), uInt(p.head.size()));
        const uLong chunkCrc = crc32(0, reinterpret_cast<const Bytef*>(chunk.constData()), uInt(chunk.size()));
        for (qint64 i = 0; i < chunks; ++i) crc = crc32_combine(crc, chunkCrc, z_off_t(chunk.size()));
        crc = crc32_combine(crc, crc32(0, reinterpret_cast<const Bytef*>(rest.constData()), uInt(rest.size())), z_off_t(rest.size()));
        const quint64 size = quint64(p.head.size()) + quint64(chunks) * quint64(chunk.size()) + quint64(rest.size());
        const quint64 packed = quint64(headZ.size()) + quint64(chunks) * quint64(chunkZ.size()) + quint64(restZ.size());
        if (size >= 0xFFFFFFFFull) throw std::runtime_error("part of 4 GiB or more");
        const QByteArray name = p.name.toUtf8();
        const quint64 offset = quint64(f.pos());
        // local header, then the central directory's entry: version 2.0, deflated, 1980-01-01
        QByteArray common;
        detail::le(common, 20, 2);
        detail::le(common, 0, 2);
        detail::le(common, 8, 2);
        detail::le(common, 0, 2);
        detail::le(common, 0x21, 2);
        detail::le(common, crc, 4);
        detail::le(common, packed, 4);
        detail::le(common, size, 4);
        detail::le(common, quint64(name.size()), 2);
        detail::le(common, 0, 2);
        QByteArray local;
        detail::le(local, 0x04034b50, 4);
        f.write(local + common + name);
        f.write(headZ);
        for (qint64 i = 0; i < chunks; ++i) f.write(chunkZ);
        f.write(restZ);
        detail::le(central, 0x02014b50, 4);
        detail::le(central, 20, 2);
        central += common;
        detail::le(central, 0, 2 + 2 + 2 + 4);  // comment, disk, internal and external attributes
        detail::le(central, offset, 4);
        central += name;
    }
    const quint64 at = quint64(f.pos());
    QByteArray end;
    detail::le(end, 0x06054b50, 4);
    detail::le(end, 0, 4);
    detail::le(end, quint64(parts.size()), 2);
    detail::le(end, quint64(parts.size()), 2);
    detail::le(end, quint64(central.size()), 4);
    detail::le(end, at, 4);
    detail::le(end, 0, 2);
    f.write(central + end);
    if (!f.flush()) throw std::runtime_error("write");
}

} // namespace fltest
