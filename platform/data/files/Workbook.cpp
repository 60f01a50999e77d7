#include "Workbook.h"

#include "NumberFormat.h"
#include "TextFileImport.h"
#include "WorkbookWait.h"
#include "XlsReaderProcess.h"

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
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <exception>
#include <limits>
#include <expat.h>
#include <memory>
#include <mutex>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <thread>
#include <vector>
#include <zip.h>
#include <zlib.h>

namespace fl {

namespace WorkbookCells {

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
    const QChar* const chars = text.constData();
    // A run of plain characters from i is added in one piece, not a character at a time.
    const auto addRun = [&](qsizetype& i, auto plain) {
        qsizetype end = i + 1;
        while (end < n && plain(chars[end])) ++end;
        if (cell.isEmpty()) cell = QString(chars + i, end - i);  // most cells are one run: no room to spare
        else cell.append(chars + i, end - i);
        i = end - 1;
    };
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
                addRun(i, [](QChar x) { return x != QLatin1Char('"'); });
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
            addRun(i, [sep](QChar x) {
                return x != sep && x != QLatin1Char('"') && x != QLatin1Char('\r') && x != QLatin1Char('\n');
            });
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
    const char* after = name;
    for (const char* p = name; *p; ++p)
        if (*p == ':') after = p + 1;
    return after;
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

using Shows = NumberFormat::Shows;

// ---- the zip side of .xlsx ----

constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;
constexpr std::size_t kMaxItemBytes = std::size_t(16) << 20;  // a row, a shared string, the text around the rows
constexpr zip_uint64_t kMaxSharedStringsBytes = zip_uint64_t(128) << 20;
constexpr std::size_t kMaxSharedStringsMemory = std::size_t(256) << 20;  // the strings as held
constexpr zip_uint64_t kMaxWholePartBytes = zip_uint64_t(32) << 20;  // parts read whole: rels, workbook, styles
// A part inflating to more than this many times the compressed bytes read so far is a bomb, not
// a sheet: Excel's own parts stay under 50 (a million formatted empty rows inflate 28 times).
constexpr zip_uint64_t kMaxInflateRatio = 200;
constexpr zip_uint64_t kRatioFloor = zip_uint64_t(32) << 20;

// One part of the archive inflated as it is read, its size and checksum checked at its end. It
// is refused once it inflates past `most` bytes, or past kRatioFloor at more than
// kMaxInflateRatio times the compressed bytes read so far: a bomb ends within its first
// megabytes, whatever padding follows it in the archive. Stored and deflated parts only, the two
// Excel and LibreOffice read.
class PartInflater {
public:
    PartInflater(zip_t* z, zip_uint64_t index, zip_uint64_t most) : m_most(most) {
        zip_stat_t st;
        zip_stat_init(&st);
        constexpr zip_uint64_t kNeeded = ZIP_STAT_SIZE | ZIP_STAT_CRC | ZIP_STAT_COMP_METHOD;
        if (zip_stat_index(z, index, 0, &st) != 0 || (st.valid & kNeeded) != kNeeded) return;
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE) return;
        if (st.comp_method == ZIP_CM_DEFLATE) {
            if (inflateInit2(&m_z, -MAX_WBITS) != Z_OK) return;
            m_deflated = true;
        } else if (st.comp_method != ZIP_CM_STORE) {
            return;
        }
        m_size = st.size;
        m_crcWanted = st.crc;
        m_file = zip_fopen_index(z, index, ZIP_FL_COMPRESSED);
    }
    ~PartInflater() {
        if (m_deflated) inflateEnd(&m_z);
        if (m_file) zip_fclose(m_file);
    }
    PartInflater(const PartInflater&) = delete;
    PartInflater& operator=(const PartInflater&) = delete;

    // Up to n bytes of the part (n at most 1 GiB); 0 at its end; -1 when the part is damaged,
    // of a kind not read, or past a limit.
    zip_int64_t read(char* out, std::size_t n) {
        if (!m_file || m_failed) return -1;
        if (m_ended) return 0;
        std::size_t got = 0;
        if (!m_deflated) {
            const zip_int64_t k = zip_fread(m_file, out, n);
            if (k < 0) return fail();
            got = std::size_t(k);
            m_ended = k == 0;
            m_in += got;
        } else {
            m_z.next_out = reinterpret_cast<Bytef*>(out);
            m_z.avail_out = uInt(n);
            while (m_z.avail_out > 0 && !m_ended) {
                if (m_z.avail_in == 0) {
                    const zip_int64_t k = zip_fread(m_file, m_raw, sizeof m_raw);
                    if (k <= 0) return fail();  // the part's bytes end before its stream does
                    m_z.next_in = reinterpret_cast<Bytef*>(m_raw);
                    m_z.avail_in = uInt(k);
                }
                const int rc = inflate(&m_z, Z_NO_FLUSH);
                if (rc == Z_STREAM_END) m_ended = true;
                else if (rc != Z_OK) return fail();
            }
            got = n - m_z.avail_out;
            m_in = m_z.total_in;
        }
        m_out += got;
        m_crc = crc32(m_crc, reinterpret_cast<const Bytef*>(out), uInt(got));
        if (m_out > m_most || (m_out > kRatioFloor && m_out / kMaxInflateRatio > m_in)) return fail();
        if (m_ended && (m_out != m_size || m_crc != m_crcWanted)) return fail();
        return zip_int64_t(got);
    }

private:
    zip_file_t* m_file = nullptr;
    z_stream m_z{};
    char m_raw[1 << 16];
    bool m_deflated = false, m_ended = false, m_failed = false;
    zip_uint64_t m_most = 0, m_size = 0, m_in = 0, m_out = 0;
    uLong m_crc = crc32(0, nullptr, 0), m_crcWanted = 0;

    zip_int64_t fail() {
        m_failed = true;
        return -1;
    }
};

// A part of the archive inflated (and its checksum checked) on a worker thread a few blocks ahead
// of the parser, so that the two run side by side.
class InflateAhead {
public:
    InflateAhead(PartInflater& part, std::size_t blockSize) : m_worker([this, &part, blockSize] { run(part, blockSize); }) {}
    ~InflateAhead() {
        {
            const std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_changed.notify_all();
        m_worker.join();
    }
    InflateAhead(const InflateAhead&) = delete;
    InflateAhead& operator=(const InflateAhead&) = delete;

    // The next block, empty at the end of the part; false when the part cannot be read. The block
    // passed in is done with: its room is used again.
    bool next(std::vector<char>& block) {
        std::unique_lock lock(m_mutex);
        if (block.capacity() && m_spare.size() <= kAhead) m_spare.push_back(std::move(block));
        block = {};
        m_changed.wait(lock, [&] { return !m_blocks.empty() || m_done; });
        if (m_blocks.empty()) return !m_failed;
        block = std::move(m_blocks.front());
        m_blocks.pop_front();
        m_changed.notify_all();
        return true;
    }

private:
    static constexpr std::size_t kAhead = 4;

    void run(PartInflater& part, std::size_t blockSize) {
        try {
            inflate(part, blockSize);
        } catch (const std::bad_alloc&) {
            const std::lock_guard lock(m_mutex);
            m_failed = m_done = true;
            m_changed.notify_all();
        }
    }

    void inflate(PartInflater& part, std::size_t blockSize) {
        for (;;) {
            // fresh memory for every block costs more than the inflating
            std::vector<char> block;
            {
                const std::lock_guard lock(m_mutex);
                if (!m_spare.empty()) {
                    block = std::move(m_spare.back());
                    m_spare.pop_back();
                }
            }
            block.resize(blockSize);
            const zip_int64_t n = part.read(block.data(), blockSize);
            std::unique_lock lock(m_mutex);
            if (n <= 0) {
                m_failed = n != 0;
                m_done = true;
                m_changed.notify_all();
                return;
            }
            block.resize(std::size_t(n));
            m_changed.wait(lock, [&] { return m_stop || m_blocks.size() < kAhead; });
            if (m_stop) return;
            m_blocks.push_back(std::move(block));
            m_changed.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::vector<char>> m_blocks;
    std::vector<std::vector<char>> m_spare;  // blocks handed on and given back
    bool m_done = false, m_failed = false, m_stop = false;
    std::thread m_worker;  // last: starts once the rest is there
};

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

// ---- parts that may be larger than memory: runs of complete elements handed to pugixml ----

bool endsName(char c) { return c == '>' || c == '/' || c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The local part of the name starting at p: "x:row" -> "row"; nameEnd is set past the name.
std::string_view localName(const char* p, const char* e, const char*& nameEnd) {
    const char* start = p;
    for (; p < e && !endsName(*p); ++p)
        if (*p == ':') start = p + 1;
    nameEnd = p;
    return {start, std::size_t(p - start)};
}

struct Tag {
    const char* open = nullptr;   // its '<'; where to look again when more text is needed
    const char* close = nullptr;  // past its '>'
    bool end = false;             // "</x>"
    bool empty = false;           // "<x/>"
};
enum class Scan { Found, Missing, NeedMore };
// Start tags, end tags, or what closes an element: its end tag or its start tag self-closed.
enum class TagKind { Start, End, Closing };

// Past the '>' of the tag whose name ends at p (attribute values may hold '>'), or nullptr.
const char* pastTag(const char* p, const char* e) {
    char quote = 0;
    for (; p < e; ++p) {
        if (quote) {
            if (*p == quote) quote = 0;
        } else if (*p == '"' || *p == '\'') {
            quote = *p;
        } else if (*p == '>') {
            return p + 1;
        }
    }
    return nullptr;
}

// The first tag of that local name and kind in [p, e), passing over comments, processing
// instructions and CDATA, whose contents are no markup.
Scan findTag(const char* p, const char* e, std::string_view name, TagKind kind, Tag& tag) {
    for (;;) {
        p = static_cast<const char*>(std::memchr(p, '<', std::size_t(e - p)));
        if (!p) return Scan::Missing;
        tag.open = p;
        const std::string_view rest(p, std::size_t(e - p));
        if (rest.size() < 2 || (rest[1] == '!' && rest.size() < 9)) return Scan::NeedMore;  // "<![CDATA[" not told yet
        std::string_view until;
        if (rest.starts_with("<!--")) until = "-->";
        else if (rest.starts_with("<![CDATA[")) until = "]]>";
        else if (rest[1] == '?') until = "?>";
        else if (rest[1] == '!') until = ">";
        if (!until.empty()) {
            const std::size_t at = rest.find(until, 2);
            if (at == std::string_view::npos) return Scan::NeedMore;
            p += at + until.size();
            continue;
        }
        const bool isEnd = rest[1] == '/';
        const char* nameEnd = nullptr;
        const std::string_view local = localName(p + 1 + int(isEnd), e, nameEnd);
        if (nameEnd == e) return Scan::NeedMore;
        const bool kindFits = kind == TagKind::Closing || isEnd == (kind == TagKind::End);
        if (!kindFits || local != name) {
            p = nameEnd;
            continue;
        }
        const char* const close = pastTag(nameEnd, e);
        if (!close) return Scan::NeedMore;
        tag.close = close;
        tag.end = isEnd;
        tag.empty = close[-2] == '/';
        if (kind == TagKind::Closing && !isEnd && !tag.empty) {
            p = close;
            continue;
        }
        return Scan::Found;
    }
}

// Past the last complete element of that local name in [b, e): its end tag, or its start tag
// self-closed (rows Excel writes for their format alone); nullptr when there is none. Text and
// attribute values hold no '<', so any "</row>" found is markup (Excel writes no comments or
// CDATA there).
const char* pastLastItem(const char* b, const char* e, std::string_view name) {
    for (const char* p = e; (p = static_cast<const char*>(memrchr(b, '<', std::size_t(p - b))));) {
        if (e - p < 3 || p[1] == '!' || p[1] == '?') continue;
        const bool isEnd = p[1] == '/';
        const char* q = nullptr;
        if (localName(p + 1 + int(isEnd), e, q) != name) continue;
        if (isEnd) {
            while (q < e && (*q == ' ' || *q == '\t' || *q == '\r' || *q == '\n')) ++q;
            if (q < e && *q == '>') return q + 1;
        } else if (const char* close = q < e ? pastTag(q, e) : nullptr; close && close[-2] == '/') {
            return close;
        }
    }
    return nullptr;
}

// Stored UTF-8 text as the operator sees it; most texts hold no "_x" and are not looked at twice.
QString storedText(std::string_view utf8) {
    const QString text = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
    return utf8.find("_x") == std::string_view::npos ? text : WorkbookCells::unescapeText(text);
}

// Whether a stored number already reads as numberText() shows it: plain notation, at most 15
// significant digits, no needless zeros, not "-0". Most stored numbers do, and are taken as they
// stand instead of going through a double and back.
bool showsAsStored(const char* p, const char* e) {
    const bool negative = p < e && *p == '-';
    if (negative) ++p;
    const auto digits = [&](const char* from) {
        while (p < e && *p >= '0' && *p <= '9') ++p;
        return p - from;
    };
    const char* const whole = p;
    const std::ptrdiff_t wholeDigits = digits(whole);
    if (wholeDigits == 0 || (wholeDigits > 1 && *whole == '0')) return false;
    std::ptrdiff_t significant = *whole == '0' ? 0 : wholeDigits;
    if (p == e) return significant <= 15 && (significant > 0 || !negative);
    if (*p++ != '.') return false;
    const char* const fraction = p;
    if (digits(fraction) == 0 || p != e || e[-1] == '0') return false;
    const char* first = fraction;
    if (significant == 0)
        while (*first == '0') ++first;
    return significant + (e - first) <= 15;
}

// A date, a date and time, or a time alone stored as ISO text ("2023-03-15T12:30:00",
// "12:30:00"), shown as its format shows the same moment stored as a number.
QString isoText(const QString& raw, const NumberFormat& format, bool date1904) {
    QDate date;
    QTime time(0, 0);
    if (const QDateTime dt = QDateTime::fromString(raw, Qt::ISODateWithMs); dt.isValid()) {
        date = dt.date();
        time = dt.time();
    } else {
        time = QTime::fromString(raw.startsWith(QLatin1Char('T')) ? raw.mid(1) : raw, Qt::ISODateWithMs);
        if (!time.isValid()) return raw;
    }
    // the serial the same moment has in the workbook's system, when it has one
    qint64 days = 0;
    if (date.isValid()) {
        days = date1904 ? QDate(1904, 1, 1).daysTo(date) : QDate(1899, 12, 30).daysTo(date);
        if (!date1904 && days < 61) --days;  // before the 29.02.1900 Excel counts
    }
    const QString dateShown = date.toString(QStringLiteral("dd.MM.yyyy"));
    switch (format.shows) {
    case Shows::Date:
    case Shows::DateTime:
    case Shows::Time:
    case Shows::TimeSeconds:
    case Shows::Elapsed:
        if (days >= 0) {
            const double serial = double(days) + time.msecsSinceStartOfDay() / 86400000.0;
            return format.shown(serial, date1904);
        }
        if (format.shows == Shows::Date) return dateShown;
        if (format.shows == Shows::Time) return time.toString(QStringLiteral("hh:mm"));
        if (format.shows == Shows::TimeSeconds) return time.toString(QStringLiteral("hh:mm:ss"));
        return dateShown + time.toString(QStringLiteral(" hh:mm:ss"));
    case Shows::Number:
    case Shows::ZeroPad:
    case Shows::Boolean: break;
    }
    // a number format over a date: the date, and its time when there is one
    if (!date.isValid()) return time.toString(QStringLiteral("hh:mm:ss"));
    return time == QTime(0, 0) ? dateShown : dateShown + time.toString(QStringLiteral(" hh:mm:ss"));
}

// Whether "<" followed by c occurs in [p, e): comments, CDATA, instructions; '!' and '?' are rare
// enough in a sheet for memchr to pass over most of it.
bool holdsAfterLt(const char* p, const char* e, char c) {
    for (const char* q = p; (q = static_cast<const char*>(std::memchr(q, c, std::size_t(e - q)))); ++q)
        if (q > p && q[-1] == '<') return true;
    return false;
}

// The local part of a parsed element's name.
bool isLocal(const pugi::xml_node& n, const char* what) { return std::strcmp(local(n.name()), what) == 0; }

// The text of a cell or a shared string as the reader keeps it: what <v> holds, and the <t> of
// an inline or shared string outside phonetic runs (<rPh>); formulas (<f>) left out.
void collectText(const pugi::xml_node& n, bool inValue, bool inInline, bool inT, int skip, std::string& out) {
    for (pugi::xml_node k = n.first_child(); k; k = k.next_sibling()) {
        const pugi::xml_node_type type = k.type();
        if (type == pugi::node_pcdata || type == pugi::node_cdata) {
            if (inValue || inT) out += k.value();
        } else if (type == pugi::node_element) {
            const char* name = local(k.name());
            const bool one = name[0] && !name[1];
            if (one && name[0] == 'v') collectText(k, true, inInline, inT, skip, out);
            else if (one && name[0] == 't') collectText(k, inValue, inInline, inT || (inInline && !skip), skip, out);
            else if (std::strcmp(name, "is") == 0) collectText(k, inValue, true, inT, skip, out);
            else if (std::strcmp(name, "rPh") == 0) collectText(k, inValue, inInline, inT, skip + 1, out);
            else collectText(k, inValue, inInline, inT, skip, out);
        }
    }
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
    std::deque<QString> sharedStrings;  // grows without copying what it holds
    std::vector<NumberFormat> styles;
    bool date1904 = false;

    // .csv, read whole
    QList<QStringList> csv;

    [[noreturn]] void unreadable() const { throw WorkbookError(WorkbookError::unreadableMessage(path)); }

    // Parses one part with the handlers given; false when the archive has no such part.
    bool parse(const QString& part, XML_StartElementHandler start, XML_EndElementHandler end,
               XML_CharacterDataHandler text, void* user, PartParser& pp) const {
        const QByteArray name = part.toUtf8();
        zip_int64_t index = zip_name_locate(zip.z, name.constData(), ZIP_FL_NOCASE);
        if (index < 0) return false;
        PartInflater inflated(zip.z, zip_uint64_t(index), kMaxWholePartBytes);
        XML_SetUserData(pp.parser, user);
        XML_SetElementHandler(pp.parser, start, end);
        if (text) XML_SetCharacterDataHandler(pp.parser, text);
        // large reads: expat scans a token cut off at a read's end again with the next one
        // left unfilled: a small part touches only the little it takes
        constexpr std::size_t kRead = std::size_t(4) << 20;
        const auto buf = std::make_unique_for_overwrite<char[]>(kRead);
        bool ok = true;
        for (;;) {
            const zip_int64_t n = inflated.read(buf.get(), kRead);
            if (n < 0) {
                ok = false;
                break;
            }
            const XML_Status st = XML_Parse(pp.parser, buf.get(), int(n), n == 0);
            if (pp.error || pp.stopped) break;
            if (st != XML_STATUS_OK) {
                ok = false;
                break;
            }
            if (n == 0) break;
        }
        if (pp.error) std::rethrow_exception(pp.error);
        if (!ok) unreadable();
        return true;
    }

    // Id -> target (resolved) and type -> target of a part's relationships.
    struct Rels {
        QHash<QString, QString> byId;
        QHash<QString, QString> byType;  // the type's last path segment: "officeDocument", "styles", ...
        QHash<QString, QString> typeById;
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
                const QString kind = type ? QString::fromUtf8(type).section(QLatin1Char('/'), -1) : QString();
                if (id) {
                    c->rels.byId.insert(QString::fromUtf8(id), t);
                    c->rels.typeById.insert(QString::fromUtf8(id), kind);
                }
                if (type) c->rels.byType.insert(kind, t);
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
        // chart sheets (and dialog or macro sheets) hold no rows: worksheets only, and the first of
        // them when the workbook opens on another kind
        const int activeTab = active;
        active = 0;
        QStringList worksheets;
        for (int i = 0; i < ctx.ids.size(); ++i) {
            const QString type = rels.typeById.value(ctx.ids[i]);
            if (!type.isEmpty() && type != QLatin1String("worksheet")) continue;
            if (i == activeTab) active = int(worksheets.size());
            worksheets << names[i];
            sheetParts << rels.byId.value(ctx.ids[i]);
        }
        names = worksheets;
        if (names.isEmpty()) unreadable();
        readSharedStrings(rels.byType.value(QStringLiteral("sharedStrings")));
        readStyles(rels.byType.value(QStringLiteral("styles")));
    }

    // Reads a part in blocks and hands `handle` each run of complete `item` elements of the
    // `container` element, parsed in place by pugixml, so that memory holds a block and the longest
    // item (at most kMaxItemBytes) whatever the part's size, up to `most` inflated bytes. What lies
    // around the container is checked when the part ends. `handle` returns false to stop. False
    // when the archive has no such part.
    // `before`, when given, gets the text before the container's start tag ahead of the first run.
    bool parseRuns(const QString& part, zip_uint64_t most, std::string_view container, std::string_view item,
                   const std::function<bool(const pugi::xml_node& run)>& handle,
                   const std::function<void(std::string_view)>& before = {}) const;

    void readSharedStrings(const QString& part) {
        if (part.isEmpty()) return;
        std::string text;
        std::size_t held = 0;
        parseRuns(part, kMaxSharedStringsBytes, "sst", "si", [&](const pugi::xml_node& run) {
            for (pugi::xml_node si = run.first_child(); si; si = si.next_sibling()) {
                if (si.type() != pugi::node_element || !isLocal(si, "si")) continue;
                text.clear();
                collectText(si, false, true, false, 0, text);
                const QString& kept = sharedStrings.emplace_back(storedText(text));
                // the string, its header and the allocator's share
                held += sizeof(QString) + (kept.isEmpty() ? 0 : 32 + 2 * std::size_t(kept.size()));
                if (held > kMaxSharedStringsMemory) unreadable();
            }
            return true;
        });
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
        for (int id : ctx.xfFormats) styles.push_back(NumberFormat::of(id, ctx.codes.value(id)));
    }

    void readXlsx(int index, const RowCallback& row) const;
};

namespace {

// The sheet's rows, handed on run by run as the part is read.
struct SheetRows {
    const Workbook::Impl* book = nullptr;
    const Workbook::RowCallback* row = nullptr;
    QString sheetName;
    int rowNumber = 0;
    QStringList cells;
    // the style of the cells without one of their own, by column: the columns' formats
    std::vector<int> columnStyles;
    // the cell being read
    char type = 'n';  // the first letter of t: s(hared), i(nline), (s)t(r) as 'r', b, e, d, n
    int style = 0;
    std::string_view value;  // what the cell holds, in the sheet's buffer or in `collected`
    std::string collected;

    bool rows(const pugi::xml_node& run);
    void readColumns(std::string_view beforeRows);

    QString cellText() const {
        const char* first = value.data();
        const char* last = first + value.size();
        while (first < last && (*first == ' ' || *first == '\n' || *first == '\r' || *first == '\t')) ++first;
        if (type == 's') {
            std::size_t i = 0;
            const auto r = std::from_chars(first, last, i);
            // a string the workbook does not hold is a damaged file, not an empty cell
            if (r.ec != std::errc() || i >= book->sharedStrings.size()) book->unreadable();
            return book->sharedStrings[i];
        }
        if (type == 'i' || type == 'r') return storedText(value);  // inline strings, formula texts
        if (type != 'n') {
            const QString raw = QString::fromUtf8(value);
            if (type == 'b')
                return raw.trimmed() == QLatin1String("1") || raw.trimmed() == QLatin1String("true") ? QStringLiteral("TRUE")
                                                                                                  : QStringLiteral("FALSE");
            if (type == 'e') return raw;
            if (type != 'd') return WorkbookCells::unescapeText(raw);  // a type no writer uses
        }
        static const NumberFormat general;
        const NumberFormat& format =
            style >= 0 && std::size_t(style) < book->styles.size() ? book->styles[std::size_t(style)] : general;
        if (type == 'd') return isoText(QString::fromUtf8(value).trimmed(), format, book->date1904);
        if (format.shows == Shows::Number && showsAsStored(first, last)) return QString::fromLatin1(first, last - first);
        double d = 0;
        const auto r = std::from_chars(first, last, d);
        if (r.ec != std::errc()) return QString::fromUtf8(value);
        return format.shown(d, book->date1904);
    }
};

// A formula saved without its result (generators that do not calculate write none): a text
// formula's result may be empty, so long as it is there.
bool withoutResult(const pugi::xml_node& c) {
    bool formula = false, result = false;
    for (pugi::xml_node k = c.first_child(); k; k = k.next_sibling()) {
        if (k.type() != pugi::node_element) continue;
        formula = formula || isLocal(k, "f");
        result = result || isLocal(k, "v");
    }
    const char* t = nullptr;
    for (pugi::xml_attribute a = c.first_attribute(); a && !t; a = a.next_attribute())
        if (std::strcmp(a.name(), "t") == 0) t = a.value();
    return formula && !(result && t && std::strcmp(t, "str") == 0);
}

int columnOf(const char* ref) {
    int col = 0;
    bool any = false;
    for (; *ref && col <= kMaxColumns; ++ref) {
        const char c = *ref;
        if (c >= 'A' && c <= 'Z') col = col * 26 + (c - 'A' + 1);
        else if (c >= 'a' && c <= 'z') col = col * 26 + (c - 'a' + 1);
        else break;
        any = true;
    }
    return any ? col - 1 : -1;
}

// The columns' formats (<cols><col min max style>), which hold for the cells without a style
// of their own. Excel writes the ranges in order without overlap; one reaching back fills only
// the columns not yet filled, so that no list costs more than the sheet's columns.
void SheetRows::readColumns(std::string_view beforeRows) {
    const char* const b = beforeRows.data();
    const char* const e = b + beforeRows.size();
    Tag open, close;
    if (findTag(b, e, "cols", TagKind::Start, open) != Scan::Found || open.empty ||
        findTag(open.close, e, "cols", TagKind::End, close) != Scan::Found)
        return;
    std::string text(open.open, std::size_t(close.close - open.open));
    pugi::xml_document doc;
    if (!doc.load_buffer_inplace(text.data(), text.size(), pugi::parse_default | pugi::parse_fragment, pugi::encoding_utf8))
        book->unreadable();
    int filled = 0;  // the columns filled so far, from the first
    for (pugi::xml_node cols = doc.first_child(); cols; cols = cols.next_sibling()) {
        if (cols.type() != pugi::node_element) continue;
        for (pugi::xml_node col = cols.first_child(); col; col = col.next_sibling()) {
            if (col.type() != pugi::node_element || !isLocal(col, "col")) continue;
            const int style = col.attribute("style").as_int(0);
            const int first = std::max(col.attribute("min").as_int(0), filled + 1);
            const int last = std::min(col.attribute("max").as_int(0), kMaxColumns);
            if (style <= 0 || first > last) continue;
            columnStyles.resize(std::size_t(last), 0);
            std::fill(columnStyles.begin() + (first - 1), columnStyles.end(), style);
            filled = last;
        }
    }
}

bool SheetRows::rows(const pugi::xml_node& run) {
    for (pugi::xml_node r = run.first_child(); r; r = r.next_sibling()) {
        if (r.type() != pugi::node_element || !isLocal(r, "row")) continue;
        // a row's format holds for its cells without their own, when the row says it is set
        int rowStyle = -1;
        if (const pugi::xml_attribute custom = r.attribute("customFormat"); custom && custom.as_bool())
            rowStyle = r.attribute("s").as_int(0);
        if (const pugi::xml_attribute number = r.attribute("r")) {
            const char* v = number.value();
            int n = 0;
            // a row repeated or going back: no sheet Excel wrote, as on the .xls side
            if (std::from_chars(v, v + std::strlen(v), n).ec != std::errc() || n <= rowNumber) book->unreadable();
            rowNumber = n;
        } else {
            ++rowNumber;
        }
        if (rowNumber < 1 || rowNumber > kMaxRows) book->unreadable();  // past row 1048576: no sheet Excel wrote
        int column = -1;
        cells.clear();
        bool anyValue = false;
        for (pugi::xml_node c = r.first_child(); c; c = c.next_sibling()) {
            if (c.type() != pugi::node_element || !isLocal(c, "c")) continue;
            const char *ref = nullptr, *t = nullptr, *s = nullptr;
            for (pugi::xml_attribute a = c.first_attribute(); a; a = a.next_attribute()) {
                const char* n = a.name();
                if (n[0] && !n[1]) {
                    if (n[0] == 'r') ref = a.value();
                    else if (n[0] == 't') t = a.value();
                    else if (n[0] == 's') s = a.value();
                }
            }
            const int col = ref ? columnOf(ref) : -1;
            column = col >= 0 ? col : column + 1;
            if (column >= kMaxColumns) book->unreadable();  // past XFD: no sheet Excel wrote
            // s, inlineStr, str, b, e, d, n
            type = !t ? 'n' : std::strcmp(t, "str") == 0 ? 'r' : t[0];
            style = s ? std::atoi(s)
                    : rowStyle >= 0 ? rowStyle
                    : std::size_t(column) < columnStyles.size() ? columnStyles[std::size_t(column)]
                                                                : 0;
            value = {};
            // most cells are <c ...><v>text</v></c>: taken in place, without the general walk
            const pugi::xml_node v = c.first_child();
            const pugi::xml_node vText = v.first_child();
            if (v && !v.next_sibling() && v.type() == pugi::node_element && isLocal(v, "v") &&
                (!vText || (vText.type() == pugi::node_pcdata && !vText.next_sibling()))) {
                if (vText) value = vText.value();
            } else {
                collected.clear();
                collectText(c, false, false, false, 0, collected);
                value = collected;
                if (value.empty() && withoutResult(c)) {
                    throw WorkbookError(
                        WorkbookError::formulaWithoutResultMessage(book->path, sheetName, column, rowNumber));
                }
            }
            if (value.empty()) continue;
            QString text = cellText();
            if (text.isEmpty()) continue;
            if (cells.size() <= column) cells.resize(column + 1);
            cells[column] = std::move(text);
            anyValue = true;
        }
        if (anyValue && !(*row)(rowNumber, cells)) return false;
    }
    return true;
}

}  // namespace

bool Workbook::Impl::parseRuns(const QString& part, zip_uint64_t most, std::string_view container, std::string_view item,
                               const std::function<bool(const pugi::xml_node& run)>& handle,
                               const std::function<void(std::string_view)>& before) const {
    const QByteArray name = part.toUtf8();
    const zip_int64_t index = zip_name_locate(zip.z, name.constData(), ZIP_FL_NOCASE);
    if (index < 0) return false;
    PartInflater bytes(zip.z, zip_uint64_t(index), most);
    constexpr std::size_t kBlock = 1 << 18;
    InflateAhead inflated(bytes, kBlock);
    std::vector<char> buf, block;
    std::size_t size = 0;
    bool end = false;
    const auto fill = [&] {
        if (!inflated.next(block)) unreadable();
        end = block.empty();
        if (buf.size() < size + block.size()) buf.resize(size + block.size());
        std::memcpy(buf.data() + size, block.data(), block.size());
        size += block.size();
    };
    const auto drop = [&](std::size_t n) {
        std::memmove(buf.data(), buf.data() + n, size - n);
        size -= n;
    };
    pugi::xml_document doc;
    const auto check = [&](char* text, std::size_t n, unsigned options) {
        if (!doc.load_buffer_inplace(text, n, options, pugi::encoding_utf8)) unreadable();
    };
    // attribute values (r, t, s) need no whitespace folding
    constexpr unsigned kRun = (pugi::parse_default & ~pugi::parse_wconv_attribute) | pugi::parse_fragment | pugi::parse_ws_pcdata_single;

    // up to the container's start tag
    std::string outside;
    Tag tag;
    std::size_t from = 0;
    bool inside = false;
    for (;;) {
        fill();
        const Scan found = findTag(buf.data() + from, buf.data() + size, container, TagKind::Start, tag);
        if (found == Scan::Found) {
            inside = !tag.empty;
            break;
        }
        if (end) break;
        from = found == Scan::NeedMore ? std::size_t(tag.open - buf.data()) : size;
        if (size > kMaxItemBytes) unreadable();
    }
    if (!inside) {  // no items: the part is read and checked whole
        while (!end) {
            if (size > kMaxItemBytes) unreadable();
            fill();
        }
        check(buf.data(), size, pugi::parse_default);
        return true;
    }
    outside.assign(buf.data(), std::size_t(tag.close - buf.data()));
    if (before) before(outside);
    drop(std::size_t(tag.close - buf.data()));
    std::size_t scanned = 0;  // how much of buf is known to hold no whole item

    for (;;) {
        char* const b = buf.data();
        if (end) {
            // the last items, then the container's end and what follows it: with the text before
            // the container, a whole document without items
            if (findTag(b, b + size, container, TagKind::End, tag) != Scan::Found) unreadable();
            outside.append(tag.open, std::size_t(b + size - tag.open));
            check(outside.data(), outside.size(), pugi::parse_default);
            const std::size_t n = std::size_t(tag.open - b);
            if (n) {
                check(b, n, kRun);
                handle(doc);
            }
            return true;
        }
        // what was looked at before held no whole item: only the tag cut off at its end and the
        // new text are looked at again
        const char* lookFrom = scanned ? static_cast<const char*>(memrchr(b, '<', scanned)) : nullptr;
        const char* cut = pastLastItem(lookFrom ? lookFrom : b + scanned, b + size, item);
        // a comment or CDATA may hold "</row>": then the cut is looked for markup by markup
        if (cut && (holdsAfterLt(b, cut, '!') || holdsAfterLt(b, cut, '?'))) {
            cut = nullptr;
            for (const char* p = b; findTag(p, b + size, item, TagKind::Closing, tag) == Scan::Found; p = tag.close)
                cut = tag.close;
        }
        if (cut) {
            const std::size_t n = std::size_t(cut - b);
            check(b, n, kRun);
            if (!handle(doc)) return true;
            drop(n);
        }
        scanned = size;
        if (size > kMaxItemBytes) unreadable();  // one row (or what follows the rows) too long
        fill();
    }
}

void Workbook::Impl::readXlsx(int index, const RowCallback& row) const {
    const QString part = sheetParts.value(index);
    if (part.isEmpty()) unreadable();
    SheetRows rows;
    rows.book = this;
    rows.row = &row;
    rows.sheetName = names.value(index);
    // no limit of its own: a sheet's rows are handed on, not held
    const auto handle = [&](const pugi::xml_node& run) { return rows.rows(run); };
    const auto columns = [&](std::string_view beforeRows) { rows.readColumns(beforeRows); };
    if (!parseRuns(part, std::numeric_limits<zip_uint64_t>::max(), "sheetData", "row", handle, columns)) unreadable();
}

// Running out of memory on a file is that file being unreadable, not the program's fault.
Workbook::Workbook(const QString& path, const QString& textCodePage) try : d(std::make_unique<Impl>()) {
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
        // the reader tells a password-protected .xlsx too: a compound file holding an encrypted package
        f.close();
        d->kind = Kind::Xls;
        const XlsReaderProcess::Contents contents = XlsReaderProcess::contents(path);
        d->names = contents.sheetNames;
        d->active = contents.activeSheet;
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

catch (const std::bad_alloc&) {
    throw WorkbookError(WorkbookError::unreadableMessage(path));
}

Workbook::~Workbook() = default;

Workbook::Kind Workbook::kind() const { return d->kind; }
QString Workbook::path() const { return d->path; }
QStringList Workbook::sheetNames() const { return d->names; }
int Workbook::activeSheet() const { return d->active; }
int Workbook::sheetIndex(const QString& name) const { return int(d->names.indexOf(name)); }

void Workbook::readSheet(int index, const RowCallback& row) const try {
    if (index < 0 || index >= d->names.size()) d->unreadable();
    if (d->kind == Kind::Xlsx) {
        // parsed here: past a glance the windows live between its rows
        WorkbookWait wait(d->path);
        d->readXlsx(index, [&](int number, const QStringList& cells) {
            if (!row(number, cells)) return false;
            wait.rowHandedOn();
            return true;
        });
    } else if (d->kind == Kind::Xls) {
        XlsReaderProcess::readSheet(path(), index, row);
    } else {
        for (int r = 0; r < d->csv.size(); ++r) {
            QStringList cells = d->csv[r];
            while (!cells.isEmpty() && cells.last().isNull()) cells.removeLast();
            if (cells.isEmpty()) continue;
            if (!row(r + 1, cells)) return;
        }
    }
}
catch (const std::bad_alloc&) {
    d->unreadable();
}

} // namespace fl
