#include "Workbook.h"

#include "TextFileImport.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QVector>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <expat.h>
#include <freexl.h>
#include <string>
#include <vector>
#include <zip.h>

namespace fl {

namespace WorkbookCells {

QString numberText(double value) {
    if (!std::isfinite(value)) return QStringLiteral("#NUM!");
    if (value == 0) return QStringLiteral("0");
    if (std::fabs(value) < 1e15 && value == std::trunc(value)) return QString::number(static_cast<qlonglong>(value));
    char buf[48];
    // [-]d.dddddddddddddde[+-]XX: 15 significant digits
    const auto end = std::to_chars(buf, buf + sizeof buf - 1, value, std::chars_format::scientific, 14).ptr;
    *end = 0;
    const char* p = buf;
    QString out;
    if (*p == '-') {
        out += QLatin1Char('-');
        ++p;
    }
    std::string digits;
    for (; *p && *p != 'e'; ++p)
        if (*p != '.') digits += *p;
    const int exponent = std::atoi(p + 1);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    const int point = exponent + 1;  // digits before the decimal point
    const int n = int(digits.size());
    if (point <= 0) {
        out += QStringLiteral("0.") + QString(-point, QLatin1Char('0')) + QString::fromLatin1(digits.c_str());
    } else if (point >= n) {
        out += QString::fromLatin1(digits.c_str()) + QString(point - n, QLatin1Char('0'));
    } else {
        out += QString::fromLatin1(digits.c_str(), point) + QLatin1Char('.') +
               QString::fromLatin1(digits.c_str() + point, n - point);
    }
    return out;
}

QString numberText(double value, int zeroPadWidth) {
    if (zeroPadWidth <= 0 || !std::isfinite(value) || std::fabs(value) >= 1e15) return numberText(value);
    const double r = std::round(value);  // halves away from zero, as Excel shows them
    if (r == 0) return QString(zeroPadWidth, QLatin1Char('0'));
    QString t = QString::number(static_cast<qlonglong>(std::fabs(r)));
    if (t.size() < zeroPadWidth) t.prepend(QString(zeroPadWidth - t.size(), QLatin1Char('0')));
    return r < 0 ? QLatin1Char('-') + t : t;
}

QString dateText(double serial, bool date1904, bool withTime, bool onlyTime) {
    if (!std::isfinite(serial) || serial < 0 || serial > 2958466) return numberText(serial);
    qint64 days = qint64(std::floor(serial));
    qint64 seconds = qint64(std::llround((serial - double(days)) * 86400.0));
    if (seconds >= 86400) {
        ++days;
        seconds -= 86400;
    }
    const QTime time = QTime(0, 0).addSecs(int(seconds));
    const QString timeText = time.toString(QStringLiteral("hh:mm:ss"));
    if (onlyTime) return timeText;
    QString dateText;
    if (date1904) {
        dateText = QDate(1904, 1, 1).addDays(days).toString(QStringLiteral("dd.MM.yyyy"));
    } else if (days == 60) {
        dateText = QStringLiteral("29.02.1900");  // the day Excel keeps for Lotus's sake
    } else if (days == 0) {
        dateText = QStringLiteral("00.01.1900");
    } else {
        dateText = QDate(1899, 12, days < 60 ? 31 : 30).addDays(days).toString(QStringLiteral("dd.MM.yyyy"));
    }
    return withTime ? dateText + QLatin1Char(' ') + timeText : dateText;
}

namespace {
QList<QStringList> splitCsv(const QString& text, QChar sep, int maxRecords) {
    QList<QStringList> records;
    QStringList cells;
    QString cell;
    bool quoted = false, inQuotes = false, any = false;
    auto endCell = [&] {
        // an empty cell is no value; a quoted empty one ("") is an empty text, as written
        cells << (cell.isEmpty() && !quoted ? QString() : cell);
        cell = QString();
        quoted = false;
    };
    auto endRecord = [&] {
        endCell();
        records << cells;
        cells.clear();
        any = false;
    };
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (inQuotes) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < n && text[i + 1] == QLatin1Char('"')) {
                    cell += c;
                    ++i;
                } else {
                    inQuotes = false;
                }
            } else {
                cell += c;
            }
            continue;
        }
        if (c == QLatin1Char('"') && cell.isEmpty() && !quoted) {
            inQuotes = quoted = any = true;
        } else if (c == sep) {
            endCell();
            any = true;
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            if (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n')) ++i;
            endRecord();
            if (maxRecords > 0 && records.size() >= maxRecords) return records;
        } else {
            cell += c;
            any = true;
        }
    }
    if (any || !cell.isEmpty() || !cells.isEmpty()) endRecord();
    return records;
}
} // namespace

QList<QStringList> csvRecords(const QString& text, QChar separator) {
    if (separator.isNull()) {
        separator = QLatin1Char(',');
        qsizetype most = 0;
        for (const QChar c : {QLatin1Char(','), QLatin1Char(';'), QLatin1Char('\t')}) {
            const QList<QStringList> first = splitCsv(text, c, 1);
            const qsizetype cells = first.isEmpty() ? 0 : first.first().size();
            if (cells > most) {
                most = cells;
                separator = c;
            }
        }
    }
    return splitCsv(text, separator, 0);
}

QString unescapeText(const QString& text) {
    if (!text.contains(QLatin1String("_x"))) return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('_') && i + 6 < text.size() && text[i + 1] == QLatin1Char('x') &&
            text[i + 6] == QLatin1Char('_')) {
            bool ok = false;
            const uint code = QStringView(text).mid(i + 2, 4).toUInt(&ok, 16);
            if (ok) {
                out += QChar(char16_t(code));
                i += 6;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

}  // namespace WorkbookCells

namespace {

// The local part of an element name without copying: "x:row" -> "row".
const char* local(const XML_Char* name) {
    const char* colon = std::strrchr(name, ':');
    return colon ? colon + 1 : name;
}

bool is(const XML_Char* name, const char* what) { return std::strcmp(local(name), what) == 0; }

// An attribute by its local name ("r:id" answers "id" only when asked for a prefixed one).
const char* attribute(const XML_Char** atts, const char* name, bool prefixed = false) {
    for (int i = 0; atts[i]; i += 2) {
        const char* colon = std::strrchr(atts[i], ':');
        if (prefixed != (colon != nullptr)) continue;
        if (std::strcmp(colon ? colon + 1 : atts[i], name) == 0) return atts[i + 1];
    }
    return nullptr;
}

enum class CellFormat : unsigned char { General, Date, DateTime, Time, TimeSeconds, ZeroPad };

struct Style {
    CellFormat format = CellFormat::General;
    int width = 0;
};

Style classifyFormat(int id, const QString& code) {
    if ((id >= 14 && id <= 17)) return {CellFormat::Date};
    if (id == 22) return {CellFormat::DateTime};
    if (id == 18 || id == 20) return {CellFormat::Time};
    if (id == 19 || id == 21 || (id >= 45 && id <= 47)) return {CellFormat::TimeSeconds};
    if (code.isEmpty()) return {};
    const QString first = code.section(QLatin1Char(';'), 0, 0);
    if (first.size() >= 2 && std::all_of(first.begin(), first.end(), [](QChar c) { return c == QLatin1Char('0'); }))
        return {CellFormat::ZeroPad, int(first.size())};
    // what is left of the first section once texts, colours, locales and escapes are out
    QString bare;
    bool quoted = false, bracket = false;
    for (qsizetype i = 0; i < first.size(); ++i) {
        const QChar c = first[i];
        if (quoted) {
            quoted = c != QLatin1Char('"');
        } else if (bracket) {
            if (c == QLatin1Char(']')) bracket = false;
            else if (QStringLiteral("hHmMsS").contains(c)) bare += c.toLower();  // [h]:mm elapsed time
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char('[')) {
            bracket = true;
        } else if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*')) {
            ++i;
        } else {
            bare += c.toLower();
        }
    }
    if (bare == QLatin1String("general")) return {};
    const bool date = bare.contains(QLatin1Char('y')) || bare.contains(QLatin1Char('d'));
    const bool time = bare.contains(QLatin1Char('h')) || bare.contains(QLatin1Char('s'));
    if (date && time) return {CellFormat::DateTime};
    if (date) return {CellFormat::Date};
    if (time) return {bare.contains(QLatin1Char('s')) ? CellFormat::TimeSeconds : CellFormat::Time};
    if (bare.contains(QLatin1Char('m')) && !bare.contains(QLatin1Char('0')) && !bare.contains(QLatin1Char('#')))
        return {CellFormat::Date};
    return {};
}

// ---- the zip side of .xlsx ----

struct ZipArchive {
    zip_t* z = nullptr;
    ~ZipArchive() {
        if (z) zip_discard(z);
    }
};

// Feeds one part of the archive to an expat parser in chunks; false when the part is missing.
// Handlers record their own failure in `error` and stop the parser.
struct PartParser {
    XML_Parser parser = XML_ParserCreate(nullptr);
    std::exception_ptr error;
    bool stopped = false;
    ~PartParser() { XML_ParserFree(parser); }
};

QString normalisePath(const QString& base, const QString& target) {
    QString t = target;
    if (t.startsWith(QLatin1Char('/'))) return QDir::cleanPath(t.mid(1));
    return QDir::cleanPath(base.isEmpty() ? t : base + QLatin1Char('/') + t);
}

QString folderOf(const QString& part) {
    const qsizetype slash = part.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : part.left(slash);
}

QString relsOf(const QString& part) {
    const QString folder = folderOf(part);
    const QString name = part.mid(folder.isEmpty() ? 0 : folder.size() + 1);
    return (folder.isEmpty() ? QString() : folder + QLatin1Char('/')) + QStringLiteral("_rels/") + name +
           QStringLiteral(".rels");
}

}  // namespace

struct Workbook::Impl {
    QString path;
    Kind kind = Kind::Xlsx;
    QStringList names;
    int active = 0;

    // .xlsx
    ZipArchive zip;
    QStringList sheetParts;
    std::vector<QString> sharedStrings;
    std::vector<Style> styles;
    bool date1904 = false;

    // .xls
    const void* xls = nullptr;

    // .csv, read whole
    QList<QStringList> csv;

    ~Impl() {
        if (xls) freexl_close(xls);
    }

    [[noreturn]] void unreadable() const { throw WorkbookError(Workbook::unreadableMessage(path)); }

    // Parses one part with the handlers given; false when the archive has no such part.
    bool parse(const QString& part, XML_StartElementHandler start, XML_EndElementHandler end,
               XML_CharacterDataHandler text, void* user, PartParser& pp) const {
        const QByteArray name = part.toUtf8();
        zip_int64_t index = zip_name_locate(zip.z, name.constData(), ZIP_FL_NOCASE);
        if (index < 0) return false;
        zip_file_t* f = zip_fopen_index(zip.z, zip_uint64_t(index), 0);
        if (!f) unreadable();
        XML_SetUserData(pp.parser, user);
        XML_SetElementHandler(pp.parser, start, end);
        if (text) XML_SetCharacterDataHandler(pp.parser, text);
        std::vector<char> buf(1 << 16);
        bool ok = true;
        for (;;) {
            const zip_int64_t n = zip_fread(f, buf.data(), buf.size());
            if (n < 0) {
                ok = false;
                break;
            }
            const XML_Status st = XML_Parse(pp.parser, buf.data(), int(n), n == 0);
            if (pp.error || pp.stopped) break;
            if (st != XML_STATUS_OK) {
                ok = false;
                break;
            }
            if (n == 0) break;
        }
        zip_fclose(f);
        if (pp.error) std::rethrow_exception(pp.error);
        if (!ok) unreadable();
        return true;
    }

    // Id -> target (resolved) and type -> target of a part's relationships.
    struct Rels {
        QHash<QString, QString> byId;
        QHash<QString, QString> byType;  // the type's last path segment: "officeDocument", "styles", ...
    };
    Rels readRels(const QString& part) const {
        struct Ctx {
            Rels rels;
            QString base;
        } ctx{{}, folderOf(part)};
        PartParser pp;
        parse(
            relsOf(part),
            [](void* u, const XML_Char* name, const XML_Char** atts) {
                auto* c = static_cast<Ctx*>(u);
                if (!is(name, "Relationship")) return;
                const char* id = attribute(atts, "Id");
                const char* type = attribute(atts, "Type");
                const char* target = attribute(atts, "Target");
                const char* mode = attribute(atts, "TargetMode");
                if (!target || (mode && std::strcmp(mode, "External") == 0)) return;
                const QString t = normalisePath(c->base, QString::fromUtf8(target));
                if (id) c->rels.byId.insert(QString::fromUtf8(id), t);
                if (type) c->rels.byType.insert(QString::fromUtf8(type).section(QLatin1Char('/'), -1), t);
            },
            [](void*, const XML_Char*) {}, nullptr, &ctx, pp);
        return ctx.rels;
    }

    void openXlsx() {
        int err = 0;
        zip.z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
        if (!zip.z) unreadable();
        QString workbookPart = readRels(QString()).byType.value(QStringLiteral("officeDocument"));
        if (workbookPart.isEmpty()) workbookPart = QStringLiteral("xl/workbook.xml");
        const Rels rels = readRels(workbookPart);

        struct Ctx {
            Impl* self;
            QStringList ids;
        } ctx{this, {}};
        PartParser pp;
        const bool found = parse(
            workbookPart,
            [](void* u, const XML_Char* name, const XML_Char** atts) {
                auto* c = static_cast<Ctx*>(u);
                if (is(name, "sheet")) {
                    const char* n = attribute(atts, "name");
                    const char* id = attribute(atts, "id", true);
                    c->self->names << QString::fromUtf8(n ? n : "");
                    c->ids << QString::fromUtf8(id ? id : "");
                } else if (is(name, "workbookPr")) {
                    const char* d = attribute(atts, "date1904");
                    c->self->date1904 = d && (std::strcmp(d, "1") == 0 || std::strcmp(d, "true") == 0);
                } else if (is(name, "workbookView")) {
                    if (const char* a = attribute(atts, "activeTab")) c->self->active = std::atoi(a);
                }
            },
            [](void*, const XML_Char*) {}, nullptr, &ctx, pp);
        if (!found || names.isEmpty()) unreadable();
        for (const QString& id : ctx.ids) sheetParts << rels.byId.value(id);
        if (active < 0 || active >= names.size()) active = 0;
        readSharedStrings(rels.byType.value(QStringLiteral("sharedStrings")));
        readStyles(rels.byType.value(QStringLiteral("styles")));
    }

    void readSharedStrings(const QString& part) {
        if (part.isEmpty()) return;
        struct Ctx {
            Impl* self = nullptr;
            int depthSkip = 0;   // inside <rPh> (phonetic runs)
            bool inT = false;
            std::string text;
        } ctx;
        ctx.self = this;
        PartParser pp;
        parse(
            part,
            [](void* u, const XML_Char* name, const XML_Char**) {
                auto* c = static_cast<Ctx*>(u);
                const char* n = local(name);
                if (std::strcmp(n, "si") == 0) c->text.clear();
                else if (std::strcmp(n, "rPh") == 0) ++c->depthSkip;
                else if (std::strcmp(n, "t") == 0 && !c->depthSkip) c->inT = true;
            },
            [](void* u, const XML_Char* name) {
                auto* c = static_cast<Ctx*>(u);
                const char* n = local(name);
                if (std::strcmp(n, "si") == 0)
                    c->self->sharedStrings.push_back(WorkbookCells::unescapeText(QString::fromUtf8(c->text)));
                else if (std::strcmp(n, "rPh") == 0) --c->depthSkip;
                else if (std::strcmp(n, "t") == 0) c->inT = false;
            },
            [](void* u, const XML_Char* s, int len) {
                auto* c = static_cast<Ctx*>(u);
                if (c->inT) c->text.append(s, std::size_t(len));
            },
            &ctx, pp);
    }

    void readStyles(const QString& part) {
        if (part.isEmpty()) return;
        struct Ctx {
            QHash<int, QString> codes;
            std::vector<int> xfFormats;
            bool inCellXfs = false;
        } ctx;
        PartParser pp;
        parse(
            part,
            [](void* u, const XML_Char* name, const XML_Char** atts) {
                auto* c = static_cast<Ctx*>(u);
                const char* n = local(name);
                if (std::strcmp(n, "numFmt") == 0) {
                    const char* id = attribute(atts, "numFmtId");
                    const char* code = attribute(atts, "formatCode");
                    if (id && code) c->codes.insert(std::atoi(id), QString::fromUtf8(code));
                } else if (std::strcmp(n, "cellXfs") == 0) {
                    c->inCellXfs = true;
                } else if (std::strcmp(n, "xf") == 0 && c->inCellXfs) {
                    const char* id = attribute(atts, "numFmtId");
                    c->xfFormats.push_back(id ? std::atoi(id) : 0);
                }
            },
            [](void* u, const XML_Char* name) {
                if (is(name, "cellXfs")) static_cast<Ctx*>(u)->inCellXfs = false;
            },
            nullptr, &ctx, pp);
        for (int id : ctx.xfFormats) styles.push_back(classifyFormat(id, ctx.codes.value(id)));
    }

    void openXls() {
        if (freexl_open(QFile::encodeName(path).constData(), &xls) != FREEXL_OK) {
            xls = nullptr;
            unreadable();
        }
        unsigned int info = 0;
        if (freexl_get_info(xls, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED)
            throw WorkbookError(Workbook::encryptedMessage(path));
        unsigned int count = 0;
        if (freexl_get_info(xls, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK || count == 0) unreadable();
        for (unsigned short i = 0; i < count; ++i) {
            const char* name = nullptr;
            if (freexl_get_worksheet_name(xls, i, &name) != FREEXL_OK) unreadable();
            names << QString::fromUtf8(name ? name : "");
        }
        active = 0;
    }

    void readXlsx(int index, const RowCallback& row) const;
    void readXls(int index, const RowCallback& row) const;
};

namespace {

// The sheet's XML, streamed: a row is handed on as soon as its end tag is read.
struct SheetCtx {
    const Workbook::Impl* book = nullptr;
    const Workbook::RowCallback* row = nullptr;
    PartParser* pp = nullptr;
    int rowNumber = 0;
    int column = -1;
    QStringList cells;
    bool anyValue = false;
    // the cell being read
    char type = 'n';  // the first letter of t: s(hared), i(nline), (s)t(r) as 'r', b, e, d, n
    int style = 0;
    bool inValue = false, inInline = false, inT = false;
    int skip = 0;  // inside <rPh>
    std::string value;

    QString cellText() const {
        const char* first = value.data();
        const char* last = first + value.size();
        while (first < last && (*first == ' ' || *first == '\n' || *first == '\r' || *first == '\t')) ++first;
        if (type == 's') {
            std::size_t i = 0;
            const auto r = std::from_chars(first, last, i);
            if (r.ec != std::errc() || i >= book->sharedStrings.size()) return {};
            return book->sharedStrings[i];
        }
        if (type != 'n') {
            const QString raw = QString::fromUtf8(value);
            if (type == 'b')
                return raw.trimmed() == QLatin1String("1") || raw.trimmed() == QLatin1String("true") ? QStringLiteral("TRUE")
                                                                                                  : QStringLiteral("FALSE");
            if (type == 'e') return raw;
            if (type != 'd') return WorkbookCells::unescapeText(raw);  // inline strings, formula texts
        }
        const Style st = style >= 0 && std::size_t(style) < book->styles.size() ? book->styles[std::size_t(style)] : Style{};
        if (type == 'd') {
            const QString raw = QString::fromUtf8(value);
            const QDateTime dt = QDateTime::fromString(raw.trimmed(), Qt::ISODate);
            if (!dt.isValid()) return raw;
            const bool time = st.format == CellFormat::DateTime || dt.time() != QTime(0, 0);
            if (st.format == CellFormat::Time) return dt.time().toString(QStringLiteral("hh:mm"));
            if (st.format == CellFormat::TimeSeconds) return dt.time().toString(QStringLiteral("hh:mm:ss"));
            return dt.toString(time ? QStringLiteral("dd.MM.yyyy hh:mm:ss") : QStringLiteral("dd.MM.yyyy"));
        }
        double d = 0;
        const auto r = std::from_chars(first, last, d);
        if (r.ec != std::errc()) return QString::fromUtf8(value);
        switch (st.format) {
        case CellFormat::Date: return WorkbookCells::dateText(d, book->date1904, false);
        case CellFormat::DateTime: return WorkbookCells::dateText(d, book->date1904, true);
        case CellFormat::Time: return WorkbookCells::dateText(d, book->date1904, false, true).left(5);
        case CellFormat::TimeSeconds: return WorkbookCells::dateText(d, book->date1904, false, true);
        case CellFormat::ZeroPad: return WorkbookCells::numberText(d, st.width);
        case CellFormat::General: break;
        }
        return WorkbookCells::numberText(d);
    }
};

int columnOf(const char* ref) {
    int col = 0;
    bool any = false;
    for (; *ref; ++ref) {
        const char c = *ref;
        if (c >= 'A' && c <= 'Z') col = col * 26 + (c - 'A' + 1);
        else if (c >= 'a' && c <= 'z') col = col * 26 + (c - 'a' + 1);
        else break;
        any = true;
    }
    return any ? col - 1 : -1;
}

void XMLCALL sheetStart(void* u, const XML_Char* name, const XML_Char** atts) {
    auto* c = static_cast<SheetCtx*>(u);
    const char* n = local(name);
    switch (n[0]) {
    case 'r':
        if (std::strcmp(n, "row") == 0) {
            const char* r = attribute(atts, "r");
            c->rowNumber = r ? std::atoi(r) : c->rowNumber + 1;
            c->column = -1;
            c->cells.clear();
            c->anyValue = false;
        } else if (std::strcmp(n, "rPh") == 0) {
            ++c->skip;
        }
        break;
    case 'c':
        if (n[1] == 0) {
            const char *r = nullptr, *t = nullptr, *s = nullptr;
            for (int i = 0; atts[i]; i += 2) {
                const char* a = atts[i];
                if (a[0] && !a[1]) {
                    if (a[0] == 'r') r = atts[i + 1];
                    else if (a[0] == 't') t = atts[i + 1];
                    else if (a[0] == 's') s = atts[i + 1];
                }
            }
            const int col = r ? columnOf(r) : -1;
            c->column = col >= 0 ? col : c->column + 1;
            // s, inlineStr, str, b, e, d, n
            c->type = !t ? 'n' : std::strcmp(t, "str") == 0 ? 'r' : t[0];
            c->style = s ? std::atoi(s) : 0;
            c->value.clear();
        }
        break;
    case 'v':
        if (n[1] == 0) c->inValue = true;
        break;
    case 'i':
        if (std::strcmp(n, "is") == 0) c->inInline = true;
        break;
    case 't':
        if (n[1] == 0 && c->inInline && !c->skip) c->inT = true;
        break;
    default: break;
    }
}

void XMLCALL sheetEnd(void* u, const XML_Char* name) {
    auto* c = static_cast<SheetCtx*>(u);
    const char* n = local(name);
    if (std::strcmp(n, "v") == 0) {
        c->inValue = false;
    } else if (std::strcmp(n, "t") == 0) {
        c->inT = false;
    } else if (std::strcmp(n, "is") == 0) {
        c->inInline = false;
    } else if (std::strcmp(n, "rPh") == 0) {
        --c->skip;
    } else if (std::strcmp(n, "c") == 0) {
        if (c->value.empty()) return;
        QString text = c->cellText();
        if (text.isEmpty()) return;
        if (c->cells.size() <= c->column) c->cells.resize(c->column + 1);
        c->cells[c->column] = std::move(text);
        c->anyValue = true;
    } else if (std::strcmp(n, "row") == 0) {
        if (!c->anyValue) return;
        try {
            if (!(*c->row)(c->rowNumber, c->cells)) {
                c->pp->stopped = true;
                XML_StopParser(c->pp->parser, XML_FALSE);
            }
        } catch (...) {
            c->pp->error = std::current_exception();
            XML_StopParser(c->pp->parser, XML_FALSE);
        }
    }
}

void XMLCALL sheetText(void* u, const XML_Char* s, int len) {
    auto* c = static_cast<SheetCtx*>(u);
    if (c->inValue || c->inT) c->value.append(s, std::size_t(len));
}

}  // namespace

void Workbook::Impl::readXlsx(int index, const RowCallback& row) const {
    const QString part = sheetParts.value(index);
    if (part.isEmpty()) unreadable();
    PartParser pp;
    SheetCtx ctx;
    ctx.book = this;
    ctx.row = &row;
    ctx.pp = &pp;
    if (!parse(part, sheetStart, sheetEnd, sheetText, &ctx, pp)) unreadable();
}

void Workbook::Impl::readXls(int index, const RowCallback& row) const {
    if (freexl_select_active_worksheet(xls, static_cast<unsigned short>(index)) != FREEXL_OK) unreadable();
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_worksheet_dimensions(xls, &rows, &columns) != FREEXL_OK) unreadable();
    QStringList cells;
    for (unsigned int r = 0; r < rows; ++r) {
        cells.clear();
        bool any = false;
        for (unsigned short col = 0; col < columns; ++col) {
            FreeXL_CellValue v;
            if (freexl_get_cell_value(xls, r, col, &v) != FREEXL_OK) unreadable();
            QString text;
            switch (v.type) {
            case FREEXL_CELL_INT: text = QString::number(v.value.int_value); break;
            case FREEXL_CELL_DOUBLE: text = WorkbookCells::numberText(v.value.double_value); break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT: text = QString::fromUtf8(v.value.text_value); break;
            case FREEXL_CELL_DATE: {
                const QDate d = QDate::fromString(QString::fromLatin1(v.value.text_value), Qt::ISODate);
                text = d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString::fromLatin1(v.value.text_value);
                break;
            }
            case FREEXL_CELL_DATETIME: {
                const QDateTime d = QDateTime::fromString(QString::fromLatin1(v.value.text_value),
                                                          QStringLiteral("yyyy-MM-dd hh:mm:ss"));
                text = d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"))
                                   : QString::fromLatin1(v.value.text_value);
                break;
            }
            case FREEXL_CELL_TIME: {
                // no format to tell: the seconds only when there are some
                text = QString::fromLatin1(v.value.text_value);
                if (text.size() == 8 && text.endsWith(QLatin1String(":00"))) text.chop(3);
                break;
            }
            default: break;
            }
            if (text.isEmpty()) continue;
            if (cells.size() <= col) cells.resize(col + 1);
            cells[col] = std::move(text);
            any = true;
        }
        if (any && !row(int(r) + 1, cells)) return;
    }
}

Workbook::Workbook(const QString& path, const QString& textCodePage) : d(std::make_unique<Impl>()) {
    d->path = path;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) d->unreadable();
    const QByteArray head = f.read(8);
    static const char ole[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
    if (head.startsWith("PK\x03\x04")) {
        f.close();
        d->kind = Kind::Xlsx;
        d->openXlsx();
    } else if (head == QByteArray(ole, 8)) {
        // A password-protected .xlsx is a compound file holding an encrypted package.
        f.seek(0);
        static const QByteArray encrypted = QByteArray("E\0n\0c\0r\0y\0p\0t\0e\0d\0P\0a\0c\0k\0a\0g\0e\0", 32);
        bool locked = false;
        QByteArray tail;
        while (!f.atEnd() && !locked) {
            const QByteArray chunk = tail + f.read(1 << 20);
            locked = chunk.contains(encrypted);
            tail = chunk.right(encrypted.size());
        }
        f.close();
        if (locked) throw WorkbookError(encryptedMessage(path));
        d->kind = Kind::Xls;
        d->openXls();
    } else if (QFileInfo(path).suffix().compare(QLatin1String("csv"), Qt::CaseInsensitive) == 0) {
        f.seek(0);
        const QByteArray bytes = f.readAll();
        if (f.error() != QFileDevice::NoError) d->unreadable();
        try {
            d->csv = WorkbookCells::csvRecords(decodeText(bytes, textCodePage));
        } catch (const InputError& e) {
            throw WorkbookError(e.message());
        }
        d->kind = Kind::Csv;
        d->names = {QFileInfo(path).completeBaseName()};
    } else {
        d->unreadable();
    }
}

Workbook::~Workbook() = default;

Workbook::Kind Workbook::kind() const { return d->kind; }
QString Workbook::path() const { return d->path; }
QStringList Workbook::sheetNames() const { return d->names; }
int Workbook::activeSheet() const { return d->active; }
int Workbook::sheetIndex(const QString& name) const { return int(d->names.indexOf(name)); }

void Workbook::readSheet(int index, const RowCallback& row) const {
    if (index < 0 || index >= d->names.size()) d->unreadable();
    if (d->kind == Kind::Xlsx) {
        d->readXlsx(index, row);
    } else if (d->kind == Kind::Xls) {
        d->readXls(index, row);
    } else {
        for (int r = 0; r < d->csv.size(); ++r) {
            QStringList cells = d->csv[r];
            while (!cells.isEmpty() && cells.last().isNull()) cells.removeLast();
            if (cells.isEmpty()) continue;
            if (!row(r + 1, cells)) return;
        }
    }
}

QString Workbook::unreadableMessage(const QString& path) {
    return QCoreApplication::translate("fl::Workbook",
                                       "Fisierul \"%1\" nu este un fisier Excel (.xlsx sau .xls) care poate fi citit.")
        .arg(QDir::toNativeSeparators(path));
}

QString Workbook::encryptedMessage(const QString& path) {
    return unreadableMessage(path) + QLatin1Char(' ') +
           QCoreApplication::translate("fl::Workbook", "Salvati-l fara parola si importati-l din nou.");
}

} // namespace fl
