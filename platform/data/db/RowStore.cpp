/*
 * Holds a query result as compact byte records, one pointer per row in m_rows, and reads them back
 * as the QVariants Qt's PostgreSQL driver would give. setColumns must run first: it maps each
 * column's server type oid to a Kind, gives fixed-width kinds byte offsets and numbers the
 * variable-width ones. appendText encodes the server's texts, while push_back, replace and
 * setValue encode the program's QVariants. A row with any value that would not read back as the
 * same QVariant is boxed: a copy of the Row is kept in m_boxed and the record holds only its
 * index. Records are bump-allocated from blocks that double from 4096 bytes up to a huge page, the
 * largest mapped with mmap, and m_scratch and m_keep are reused from row to row.
 */
#include "RowStore.h"

#include <algorithm>
#include <atomic>

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <libpq-fe.h>
#include <sys/mman.h>

namespace fl {

namespace {
// server type oids
// (the driver reads "void" as an integer and "oid" as text; so does this store)
constexpr int kBoolOid = 16, kByteaOid = 17, kInt8Oid = 20, kInt2Oid = 21, kInt4Oid = 23, kRegprocOid = 24,
              kXidOid = 28, kCidOid = 29, kVoidOid = 2278, kFloat4Oid = 700, kFloat8Oid = 701, kAbstimeOid = 702,
              kReltimeOid = 703, kDateOid = 1082, kTimeOid = 1083, kTimestampOid = 1114, kTimestampTzOid = 1184,
              kTimeTzOid = 1266, kNumericOid = 1700;

// Bits of a record's first byte: a boxed record holds only a uint32 index into m_boxed after it,
// and a wide record has four-byte variable-data end offsets instead of two.
constexpr std::uint8_t kBoxedRow = 1, kWideOffsets = 2;
// A packed numeric's first byte is its scale, at most 0x7E, so this value marks a numeric kept as
// the server's text in the bytes after it.
constexpr std::uint8_t kRawDecimal = 0xFF;
// Held in place of a Julian day for an invalid QDate; value() reads it back as QDate().
constexpr std::int32_t kInvalidDate = std::numeric_limits<std::int32_t>::min();
// begins a time held as the program set it, in milliseconds of the day (none: an invalid time)
constexpr char kProgramTime = '\x01';
// Held in place of the milliseconds of an invalid QDateTime; value() reads it back as QDateTime().
constexpr std::int64_t kInvalidDateTime = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kMsecsPerDay = 86400000;
// The Julian day of 1970-01-01, which turns Julian days into days since the Unix epoch.
constexpr std::int64_t kEpochJulianDay = 2440588;
// Blocks start at kFirstBlock bytes and double up to pages::kHuge; a block of that size or more is
// mapped with pages::map instead of new[].
constexpr std::size_t kFirstBlock = 4096, kLargestBlock = pages::kHuge;

// Fields in a record lie at any byte offset, so they are read and written with memcpy rather than
// through aligned pointers.
template <typename T> T load(const char* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
template <typename T> void store(char* p, T v) { std::memcpy(p, &v, sizeof v); }

bool isDigit(char c) { return c >= '0' && c <= '9'; }
// Two ASCII digits as 0 to 99, or -1 if either is not a digit; "07" gives 7.
int twoDigits(const char* p) { return isDigit(p[0]) && isDigit(p[1]) ? (p[0] - '0') * 10 + (p[1] - '0') : -1; }

// True only when from_chars consumes the whole text; an empty text fails, and so does "+5", which
// the caller then passes to toLongLong.
bool parseInt64(const char* p, int len, std::int64_t& out) {
    return std::from_chars(p, p + len, out).ptr == p + len && len > 0;
}

// "yyyy-mm-dd" as a Julian day; false for any other form (left to Qt's own parser).
bool parseIsoDate(const char* p, int len, std::int64_t& jd) {
    // The year is read as two digit pairs, so only four-digit years take this path; "2024-02-30"
    // fails QDate::isValid and returns false.
    if (len < 10 || p[4] != '-' || p[7] != '-') return false;
    const int hi = twoDigits(p), lo = twoDigits(p + 2), m = twoDigits(p + 5), d = twoDigits(p + 8);
    if (hi < 0 || lo < 0 || m < 0 || d < 0) return false;
    const int y = hi * 100 + lo;
    if (y < 1 || !QDate::isValid(y, m, d)) return false;
    jd = QDate(y, m, d).toJulianDay();
    return true;
}

// Rounds toward minus infinity, so floorDiv(-1, kMsecsPerDay) is -1 and a time before 1970 lands
// on the previous day with a non-negative time of day.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// A timestamp without time zone as its wall-clock fields, held with no zone (Qt::UTC): in the
// workstation's zone a time its clock skips (a spring-forward hour) would be no time at all.
QDateTime wallClock(std::int64_t ms) {
    // ms = -1 gives days = -1 and a time of day of 86399999 ms, that is 1969-12-31 23:59:59.999.
    const std::int64_t days = floorDiv(ms, kMsecsPerDay);
    return QDateTime(QDate::fromJulianDay(days + kEpochJulianDay),
                     QTime::fromMSecsSinceStartOfDay(int(ms - days * kMsecsPerDay)), Qt::UTC);
}

// The inverse of wallClock: reads the date and time fields as they stand, whatever the value's
// time spec, and counts milliseconds from 1970-01-01 00:00.
std::int64_t wallMsecs(const QDateTime& dt) {
    return (dt.date().toJulianDay() - kEpochJulianDay) * kMsecsPerDay + dt.time().msecsSinceStartOfDay();
}

// A numeric as the server prints it ("-12.50", "0", "0.000") packed as its scale and a zigzag
// varint of its digits; anything else (NaN, more than 18 digits) is kept as its text.
int packDecimal(const char* p, int len, char* out) {
    // Returns the bytes written to out, or 0 when the text must be kept as it stands. "-12.50"
    // gives mant 1250, scale 2, zigzag 2499, so out is 2, 0xC3, 0x13 and the result is 3.
    int i = 0;
    const bool neg = len > 0 && p[0] == '-';
    if (neg) ++i;
    if (i >= len || !isDigit(p[i])) return 0;
    // A leading zero is accepted only as "0" itself or before the point, as in "0.5".
    if (p[i] == '0' && i + 1 < len && p[i + 1] != '.') return 0;  // "007" would not print back the same
    std::uint64_t mant = 0;
    int digits = 0, scale = 0;
    for (; i < len && isDigit(p[i]); ++i, ++digits) mant = mant * 10 + std::uint64_t(p[i] - '0');
    if (i < len) {
        // A point with no digit after it, as in "12.", is left as text.
        if (p[i] != '.' || i + 1 == len) return 0;
        for (++i; i < len && isDigit(p[i]); ++i, ++digits, ++scale) mant = mant * 10 + std::uint64_t(p[i] - '0');
    }
    // 18 digits always fit an int64; a scale up to 0x7E keeps the first byte below kRawDecimal; a
    // negative zero such as "-0.00" is left as text because zigzag cannot keep its sign.
    if (i != len || digits > 18 || scale > 0x7E || (neg && mant == 0)) return 0;
    const std::int64_t m = neg ? -std::int64_t(mant) : std::int64_t(mant);
    std::uint64_t z = (std::uint64_t(m) << 1) ^ std::uint64_t(m >> 63);
    int n = 0;
    out[n++] = char(scale);
    do {
        out[n++] = char((z & 0x7F) | (z > 0x7F ? 0x80 : 0));
        z >>= 7;
    } while (z);
    return n;
}

// 2, 0xC3, 0x13 gives z = 67 + (19 << 7) = 2499, m = -1250, reversed digits "0521", and the output
// "-12.50", with the point placed before the digit at index scale - 1.
QString unpackDecimal(const char* p, std::size_t len) {
    if (std::uint8_t(p[0]) == kRawDecimal) return QString::fromUtf8(p + 1, qsizetype(len - 1));
    const int scale = std::uint8_t(p[0]);
    std::uint64_t z = 0;
    for (std::size_t i = 1, shift = 0; i < len; ++i, shift += 7) z |= std::uint64_t(std::uint8_t(p[i]) & 0x7F) << shift;
    const std::int64_t m = std::int64_t(z >> 1) ^ -std::int64_t(z & 1);
    std::uint64_t mag = m < 0 ? std::uint64_t(0) - std::uint64_t(m) : std::uint64_t(m);
    char rev[24];
    int n = 0;
    do {
        rev[n++] = char('0' + mag % 10);
        mag /= 10;
    } while (mag);
    while (n <= scale) rev[n++] = '0';
    char out[160];
    int k = 0;
    if (m < 0) out[k++] = '-';
    for (int i = n - 1; i >= 0; --i) {
        if (i == scale - 1) out[k++] = '.';
        out[k++] = rev[i];
    }
    return QString::fromLatin1(out, k);
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
} // namespace

// Milliseconds of the day for "hh:mm:ss" with an optional fraction of 1 to 18 digits, or -1 for
// any other form; "12:34:56.789" gives 45296789.
int isoTimeMsecs(const char* p, int len, bool carryPastMidnight) {
    if (len < 8 || p[2] != ':' || p[5] != ':') return -1;
    const int h = twoDigits(p), m = twoDigits(p + 3), s = twoDigits(p + 6);
    if (h < 0 || m < 0 || s < 0 || h > 23 || m > 59 || s > 59) return -1;
    int msec = 0;
    if (len > 8) {
        const int digits = len - 9;
        if (p[8] != '.' || digits < 1 || digits > 18) return -1;
        unsigned long long frac = 0;
        for (int i = 9; i < len; ++i) {
            if (!isDigit(p[i])) return -1;
            frac = frac * 10 + unsigned(p[i] - '0');
        }
        // the same arithmetic as Qt's ISO parser, so that halves round alike
        const double fraction = double(frac) * std::pow(0.1, digits);
        msec = qRound(1000 * fraction);
        // A fraction that rounds to a whole second normally adds a second, but 23:59:59.9996 would
        // reach 86400000, beyond a QTime; unless the caller carries it into the next day, as
        // timestamps do, it is held at 23:59:59.999.
        if (msec == 1000 && !carryPastMidnight && h == 23 && m == 59 && s == 59) msec = 999;
    }
    return ((h * 60 + m) * 60 + s) * 1000 + msec;
}

namespace {
// A held time as Qt's driver reads the server's text.
QTime timeOf(QByteArrayView held) {
    // A program-set time is kProgramTime followed by its milliseconds in decimal, with no digits
    // for an invalid time; any other text is the server's, parsed fast and otherwise by Qt's ISO
    // parser.
    if (held.startsWith(kProgramTime)) {
        const QByteArrayView ms = held.sliced(1);
        return ms.isEmpty() ? QTime() : QTime::fromMSecsSinceStartOfDay(ms.toByteArray().toInt());
    }
    const int ms = isoTimeMsecs(held.data(), int(held.size()), false);
    return ms >= 0 ? QTime::fromMSecsSinceStartOfDay(ms) : QTime::fromString(QString::fromLatin1(held), Qt::ISODate);
}
} // namespace

// The QVariant type the driver gives each server type; it is the type of a null value and the type
// a null QVariant must have to be stored plainly, although a non-null numeric reads back as a
// QString.
QMetaType RowStore::metaTypeOf(int pgType) {
    switch (pgType) {
    case kBoolOid: return QMetaType::fromType<bool>();
    case kInt8Oid: return QMetaType::fromType<qlonglong>();
    case kInt2Oid: case kInt4Oid: case kRegprocOid: case kXidOid: case kCidOid: case kVoidOid:
        return QMetaType::fromType<int>();
    case kNumericOid: case kFloat4Oid: case kFloat8Oid: return QMetaType::fromType<double>();
    case kAbstimeOid: case kReltimeOid: case kDateOid: return QMetaType::fromType<QDate>();
    case kTimeOid: case kTimeTzOid: return QMetaType::fromType<QTime>();
    case kTimestampOid: case kTimestampTzOid: return QMetaType::fromType<QDateTime>();
    case kByteaOid: return QMetaType::fromType<QByteArray>();
    default: return QMetaType::fromType<QString>();
    }
}

// Drops all rows, whose records follow the old layout. m_fixedOffset holds a byte offset for a
// fixed kind and an index among variable columns otherwise: int4, text, bool, numeric give int4 at
// 0, bool at 4, text as variable 0 and numeric as variable 1, with m_fixedSize 5 and m_varCount 2.
void RowStore::setColumns(const QVector<int>& pgTypes) {
    clear();
    m_kinds.clear();
    m_types.clear();
    m_fixedOffset.clear();
    m_fixedSize = 0;
    m_varCount = 0;
    for (int oid : pgTypes) {
        Kind k = Kind::Text;
        int width = 0;
        switch (oid) {
        case kBoolOid: k = Kind::Bool; width = 1; break;
        case kInt8Oid: k = Kind::Int64; width = 8; break;
        case kInt2Oid: case kInt4Oid: case kRegprocOid: case kXidOid: case kCidOid: case kVoidOid:
            k = Kind::Int32; width = 4; break;
        case kNumericOid: k = Kind::Numeric; break;
        case kFloat4Oid: case kFloat8Oid: k = Kind::Double; width = 8; break;
        case kAbstimeOid: case kReltimeOid: case kDateOid: k = Kind::Date; width = 4; break;
        case kTimeOid: case kTimeTzOid: k = Kind::ServerTime; break;
        case kTimestampOid: k = Kind::Timestamp; width = 8; break;
        case kTimestampTzOid: k = Kind::TimestampTz; width = 8; break;
        case kByteaOid: k = Kind::Bytes; break;
        default: break;
        }
        m_kinds.push_back(k);
        m_types.push_back(metaTypeOf(oid));
        if (width) {
            m_fixedOffset.push_back(m_fixedSize);
            m_fixedSize += width;
        } else {
            m_fixedOffset.push_back(m_varCount++);
        }
    }
    // One null bit per column, rounded up: nine columns need two bytes.
    m_bitmapSize = (int(m_kinds.size()) + 7) / 8;
    m_scratch.assign(m_kinds.size(), Cell{});
}

void RowStore::clear() {
    // Swapping with an empty vector frees its capacity too; the blocks released next hold every
    // record, so no row pointer may outlive this.
    decltype(m_rows)().swap(m_rows);
    m_blocks.clear();
    m_boxed.clear();
    m_free = nullptr;
    m_left = 0;
    m_nextBlock = kFirstBlock;
}

namespace {
// Bytes currently mapped by pages::map, counted across every store, kept atomic.
std::atomic<std::size_t> g_mapped{0};
}

std::size_t pages::mappedBytes() { return g_mapped.load(); }

// Maps one huge page more than asked for, then unmaps head bytes before the first huge-page
// boundary and the rest after the run, leaving exactly `bytes` that start on a boundary; a failed
// mmap throws std::bad_alloc.
char* pages::map(std::size_t bytes) {
    // one huge page more, and the ends beside the aligned run unmapped again
    void* m = mmap(nullptr, bytes + kHuge, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (m == MAP_FAILED) throw std::bad_alloc();
    char* start = static_cast<char*>(m);
    const std::size_t head = (kHuge - reinterpret_cast<std::uintptr_t>(start) % kHuge) % kHuge;
    if (head) munmap(start, head);
    // When the mapping already starts on a boundary, head is 0 and this unmaps the whole spare
    // huge page at the end.
    munmap(start + head + bytes, kHuge - head);
    madvise(start + head, bytes, MADV_HUGEPAGE);
    g_mapped += bytes;
    return start + head;
}

void pages::unmap(char* p, std::size_t bytes) {
    munmap(p, bytes);
    g_mapped -= bytes;
}

// A non-zero mapped size means the block came from pages::map; zero means it came from new[].
void RowStore::BlockRelease::operator()(char* p) const {
    if (mapped) pages::unmap(p, mapped);
    else delete[] p;
}

// Bump allocation: a request larger than what is left abandons the rest of the current block for a
// new one of at least n bytes. A first request of 100 bytes takes a 4096-byte block, and the next
// block will be 8192; blocks never move, so records stay valid until clear.
char* RowStore::allocate(std::size_t n) {
    if (n > m_left) {
        // Guards a store that has not yet been cleared, whose next size may be below the first.
        if (m_nextBlock < kFirstBlock) m_nextBlock = kFirstBlock;
        std::size_t size = std::max(n, m_nextBlock), mapped = 0;
        char* block = nullptr;
        if (size >= kLargestBlock) {
            // A large request is rounded up to whole huge pages, so 1.5 huge pages maps two.
            size = mapped = (size + kLargestBlock - 1) / kLargestBlock * kLargestBlock;
            block = pages::map(size);
        } else {
            block = new char[size];
        }
        std::unique_ptr<char, BlockRelease> owned(block, BlockRelease{mapped});
        m_blocks.push_back(std::move(owned));
        m_free = block;
        m_left = size;
        m_nextBlock = std::min(m_nextBlock * 2, kLargestBlock);
    }
    char* p = m_free;
    m_free += n;
    m_left -= n;
    return p;
}

// inline: called for every value of every row read
inline void RowStore::writeFixed(Kind k, const Cell& x, char* at) {
    // Int32 and Date take four bytes of bits; Int64, Timestamp and TimestampTz take all eight.
    switch (k) {
    case Kind::Bool: *at = char(x.bits ? 1 : 0); break;
    case Kind::Int32: case Kind::Date: store(at, std::int32_t(x.bits)); break;
    case Kind::Double: store(at, x.real); break;
    default: store(at, x.bits); break;
    }
}

// The first pass sums the variable bytes, counting hex bytea by its decoded length ("\x0a1b", six
// characters, is two bytes). For int4, text "ab", bool and a three-byte numeric the record is 1 +
// 1 + 5 + 2 * 2 + 5 = 16 bytes.
const char* RowStore::encode(std::vector<Cell>& cells) {
    const int n = int(m_kinds.size());
    std::size_t var = 0;
    for (int c = 0; c < n; ++c)
        if (!isFixed(m_kinds[c]) && !cells[c].null) var += cells[c].hex ? (cells[c].size - 2) / 2 : cells[c].size;
    // The offset width is chosen per row, so only rows whose variable data passes 0xFFFF bytes pay
    // for four-byte offsets.
    const bool wide = var > 0xFFFF;
    const std::size_t width = wide ? 4 : 2;
    char* row = allocate(1 + std::size_t(m_bitmapSize) + std::size_t(m_fixedSize) + m_varCount * width + var);
    row[0] = char(wide ? kWideOffsets : 0);
    char* bitmap = row + 1;
    std::memset(bitmap, 0, std::size_t(m_bitmapSize));
    char* fixed = bitmap + m_bitmapSize;
    char* ends = fixed + m_fixedSize;
    char* data = ends + m_varCount * width;
    std::size_t at = 0;
    for (int c = 0; c < n; ++c) {
        const Cell& x = cells[c];
        // A null fixed field is left unwritten, since value() checks the bitmap first; a null
        // variable column gets the previous end as its own, a length of zero.
        if (x.null) bitmap[c / 8] = char(bitmap[c / 8] | (1 << (c % 8)));
        const Kind k = m_kinds[c];
        if (isFixed(k)) {
            if (x.null) continue;
            writeFixed(k, x, fixed + m_fixedOffset[c]);
            continue;
        }
        if (!x.null) {
            if (x.hex) {
                for (std::size_t i = 2; i + 1 < x.size; i += 2)
                    data[at++] = char(hexValue(x.data[i]) * 16 + hexValue(x.data[i + 1]));
            } else if (x.size) {
                std::memcpy(data + at, x.data, x.size);
                at += x.size;
            }
        }
        const int vi = m_fixedOffset[c];
        // Offsets are cumulative ends; varBytes takes the previous column's end as the start.
        if (wide) store(ends + vi * 4, std::uint32_t(at));
        else store(ends + vi * 2, std::uint16_t(at));
    }
    return row;
}

// The cell may point into p or into keep, so both must stay alive until encode copies the bytes
// into a record.
void RowStore::encodeText(int col, const char* p, int len, Cell& c, std::vector<QByteArray>& keep) const {
    c.null = false;
    c.hex = false;
    switch (m_kinds[col]) {
    case Kind::Text:
    case Kind::ServerTime:
        c.data = p;
        c.size = std::size_t(len);
        return;
    case Kind::Bool: c.bits = len > 0 && p[0] == 't'; return;
    case Kind::Int32:
    case Kind::Int64: {
        std::int64_t v = 0;
        // QByteArray::toLongLong gives 0 for a text it cannot read, so such an integer is stored
        // as 0.
        if (!parseInt64(p, len, v)) v = QByteArray(p, len).toLongLong();
        c.bits = m_kinds[col] == Kind::Int32 ? std::int64_t(int(v)) : v;  // atoi's wrap-around for large oids
        return;
    }
    case Kind::Double: {
        const auto r = std::from_chars(p, p + len, c.real);
        // Any text from_chars does not consume whole, or that is out of range, is held as a quiet
        // NaN.
        if (r.ptr != p + len || r.ec != std::errc()) c.real = std::numeric_limits<double>::quiet_NaN();
        return;
    }
    case Kind::Numeric: {
        const int n = packDecimal(p, len, c.packed);
        if (n) {
            c.data = c.packed;
            c.size = std::size_t(n);
        } else {
            // Kept as kRawDecimal followed by the server's text, which unpackDecimal returns
            // unchanged.
            QByteArray raw(1, char(kRawDecimal));
            raw.append(p, len);
            keep.push_back(raw);
            c.data = keep.back().constData();
            c.size = std::size_t(keep.back().size());
        }
        return;
    }
    case Kind::Date: {
        std::int64_t jd = 0;
        if (len == 10 && parseIsoDate(p, len, jd)) {
            c.bits = jd;
        } else {
            const QDate d = QDate::fromString(QString::fromLatin1(p, len), Qt::ISODate);
            c.bits = d.isValid() ? d.toJulianDay() : kInvalidDate;
        }
        return;
    }
    case Kind::Timestamp:
    case Kind::TimestampTz: {
        const bool zoned = m_kinds[col] == Kind::TimestampTz;
        std::int64_t jd = 0;
        // The time is taken to run from offset 11 to the end until a zone suffix shortens it.
        int timeLen = len - 11, offset = 0;
        bool ok = len >= 19 && p[10] == ' ' && parseIsoDate(p, 10, jd);
        if (ok && zoned) {
            // "+hh" or "+hh:mm" at the end
            int sign = len - 3;
            // "2024-01-02 03:04:05+02" has its sign at len - 3, giving offset 7200 and timeLen 8;
            // for "+05:30" the sign is at len - 6.
            if (sign > 19 && p[sign] != '+' && p[sign] != '-') sign = len - 6;
            ok = sign >= 19 && (p[sign] == '+' || p[sign] == '-');
            if (ok) {
                const int oh = twoDigits(p + sign + 1);
                const int om = len - sign == 6 ? (p[sign + 3] == ':' ? twoDigits(p + sign + 4) : -1) : 0;
                ok = oh >= 0 && oh <= 23 && om >= 0 && om <= 59;
                offset = (p[sign] == '-' ? -1 : 1) * (oh * 3600 + om * 60);
                timeLen = sign - 11;
            }
        }
        const int ms = ok ? isoTimeMsecs(p + 11, timeLen, true) : -1;
        if (ms >= 0) {
            // A zoned value becomes UTC milliseconds, so 03:04:05+02 is held as 01:04:05 UTC that
            // day; an unzoned one keeps its wall-clock milliseconds.
            c.bits = (jd - kEpochJulianDay) * kMsecsPerDay + ms - std::int64_t(offset) * 1000;
        } else {
            // Texts the fast path rejects go through Qt's parser, and an unparsable one is held as
            // kInvalidDateTime.
            const QDateTime dt = QDateTime::fromString(QString::fromLatin1(p, len), Qt::ISODate).toLocalTime();
            c.bits = !dt.isValid() ? kInvalidDateTime : zoned ? dt.toMSecsSinceEpoch() : wallMsecs(dt);
        }
        return;
    }
    case Kind::Bytes: {
        // The hex form, "\x" and an even number of hex digits, is kept as text and decoded by
        // encode; any other form is unescaped by libpq and a copy kept in keep.
        bool hex = len >= 2 && p[0] == '\\' && p[1] == 'x' && len % 2 == 0;
        for (int i = 2; hex && i < len; ++i) hex = hexValue(p[i]) >= 0;
        if (hex) {
            c.data = p;
            c.size = std::size_t(len);
            c.hex = true;
        } else {
            size_t n = 0;
            unsigned char* raw = PQunescapeBytea(reinterpret_cast<const unsigned char*>(p), &n);
            keep.push_back(QByteArray(reinterpret_cast<const char*>(raw), qsizetype(n)));
            PQfreemem(raw);
            c.data = keep.back().constData();
            c.size = n;
        }
        return;
    }
    }
}

// Returns true only when value() will give back an equal QVariant of the same type; false makes
// storeRow box the row. A null is stored plainly only when its type is the column's.
bool RowStore::encodeVariant(int col, const QVariant& v, Cell& c, std::vector<QByteArray>& keep) const {
    c.hex = false;
    if (v.isNull()) {
        c.null = true;
        return v.metaType() == m_types[col];
    }
    c.null = false;
    const int t = v.typeId();
    switch (m_kinds[col]) {
    case Kind::Text:
    case Kind::Numeric: {
        if (t != QMetaType::QString || v.toString().isNull()) return false;  // a null string stays one
        keep.push_back(v.toString().toUtf8());
        encodeText(col, keep.back().constData(), int(keep.back().size()), c, keep);
        return true;
    }
    case Kind::Bool:
        c.bits = v.toBool();
        return t == QMetaType::Bool;
    case Kind::Int32:
        c.bits = v.toInt();
        return t == QMetaType::Int;
    case Kind::Int64:
        // value() gives a non-negative int8 back as qulonglong, so a qlonglong is plain only when
        // negative: qlonglong(-5) is stored, qlonglong(5) boxes the row.
        if (t == QMetaType::LongLong) {
            c.bits = v.toLongLong();
            return c.bits < 0;
        }
        c.bits = std::int64_t(v.toULongLong());
        // A qulonglong is plain only up to the int64 maximum, which still reads back as
        // qulonglong.
        return t == QMetaType::ULongLong && c.bits >= 0;
    case Kind::Double:
        c.real = v.toDouble();
        return t == QMetaType::Double;
    case Kind::Date: {
        if (t != QMetaType::QDate) return false;
        const QDate d = v.toDate();
        c.bits = d.isValid() ? d.toJulianDay() : kInvalidDate;
        return true;
    }
    case Kind::ServerTime: {
        if (t != QMetaType::QTime) return false;
        // marked as the program's value, which no text of the server's begins with
        const QTime tm = v.toTime();
        // 12:00 is held as kProgramTime followed by "43200000"; an invalid time as the marker
        // alone.
        keep.push_back(kProgramTime + (tm.isValid() ? QByteArray::number(tm.msecsSinceStartOfDay()) : QByteArray()));
        c.data = keep.back().constData();
        c.size = std::size_t(keep.back().size());
        return true;
    }
    case Kind::Timestamp:
    case Kind::TimestampTz: {
        if (t != QMetaType::QDateTime) return false;
        const QDateTime dt = v.toDateTime();
        // a wall-clock value keeps its fields, with or without a zone; an instant must be local
        if (m_kinds[col] == Kind::TimestampTz ? dt.timeSpec() != Qt::LocalTime
                                              : dt.timeSpec() != Qt::LocalTime && dt.timeSpec() != Qt::UTC)
            return false;
        // An instant is held as UTC milliseconds and read back as local time; a wall-clock value
        // keeps its fields and reads back with no zone.
        c.bits = !dt.isValid() ? kInvalidDateTime
                 : m_kinds[col] == Kind::TimestampTz ? dt.toMSecsSinceEpoch() : wallMsecs(dt);
        return true;
    }
    case Kind::Bytes:
        // A null QByteArray would read back as an empty one, so it boxes the row.
        if (t != QMetaType::QByteArray || v.toByteArray().isNull()) return false;
        keep.push_back(v.toByteArray());
        c.data = keep.back().constData();
        c.size = std::size_t(keep.back().size());
        return true;
    }
    return false;
}

// For a ServerTime column with the server's own text in serverTexts, that text is stored, so
// serverText() can give it back. A wrong column count or any value that fails encodeVariant stops
// the loop and boxes the row.
const char* RowStore::storeRow(const Row& values, const QHash<int, QByteArray>& serverTexts) {
    const int n = int(m_kinds.size());
    m_keep.clear();
    m_keep.reserve(std::size_t(n));  // the cells point into these: no reallocation while encoding
    bool plain = values.size() == n;
    for (int c = 0; plain && c < n; ++c) {
        const auto text = serverTexts.constFind(c);
        if (text == serverTexts.cend() || m_kinds[std::size_t(c)] != Kind::ServerTime) {
            plain = encodeVariant(c, values[c], m_scratch[c], m_keep);
        } else {
            m_keep.push_back(*text);
            encodeText(c, m_keep.back().constData(), int(m_keep.back().size()), m_scratch[c], m_keep);
        }
    }
    if (plain) return encode(m_scratch);
    char* row = allocate(1 + sizeof(std::uint32_t));
    row[0] = char(kBoxedRow);
    store(row + 1, std::uint32_t(m_boxed.size()));
    // A boxed copy keeps its index for good: replace, removeAt and keepIf only reset its pointer,
    // so the indexes other records hold stay valid, and m_boxed only shrinks in clear.
    m_boxed.push_back(std::make_unique<Row>(values));
    return row;
}

// A null pointer in values is an SQL NULL; the cells point into the caller's buffers only until
// encode copies them into the record.
void RowStore::appendText(const char* const* values, const int* lengths) {
    const int n = int(m_kinds.size());
    m_keep.clear();
    m_keep.reserve(std::size_t(n));
    for (int c = 0; c < n; ++c) {
        Cell& cell = m_scratch[std::size_t(c)];
        if (!values[c]) {
            cell.null = true;
        } else if (m_kinds[std::size_t(c)] == Kind::Text) {
            // most columns: the text as it stands, without a call
            cell.null = cell.hex = false;
            cell.data = values[c];
            cell.size = std::size_t(lengths[c]);
        } else {
            encodeText(c, values[c], lengths[c], cell, m_keep);
        }
    }
    m_rows.push_back(encode(m_scratch));
}

void RowStore::push_back(const Row& values) { m_rows.push_back(storeRow(values)); }

void RowStore::replace(int r, const Row& values, const QHash<int, QByteArray>& serverTexts) {
    const char* old = m_rows[std::size_t(r)];
    m_rows[std::size_t(r)] = storeRow(values, serverTexts);
    // The old record's bytes stay in their block until clear; only its boxed copy, if any, is
    // released.
    if (old[0] & kBoxedRow) m_boxed[load<std::uint32_t>(old + 1)].reset();
}

void RowStore::removeAt(int r) {
    const char* old = m_rows[std::size_t(r)];
    if (old[0] & kBoxedRow) m_boxed[load<std::uint32_t>(old + 1)].reset();
    m_rows.erase(m_rows.begin() + r);
}

// A fixed field of a plain row is rewritten in place; a variable column, a boxed row or a value
// that would not read back the same goes through replace, which encodes a new record and may box
// it.
void RowStore::setValue(int r, int col, const QVariant& v) {
    // the row's bytes are ours (const only so that reads cannot change them by mistake)
    char* row = const_cast<char*>(m_rows[std::size_t(r)]);
    const Kind k = m_kinds[std::size_t(col)];
    if (!(row[0] & kBoxedRow) && isFixed(k)) {
        Cell& c = m_scratch[std::size_t(col)];
        m_keep.clear();
        if (encodeVariant(col, v, c, m_keep)) {
            char& bits = row[1 + col / 8];
            const char bit = char(1 << (col % 8));
            if (c.null) {
                bits = char(bits | bit);
            } else {
                bits = char(bits & ~bit);
                writeFixed(k, c, row + 1 + m_bitmapSize + m_fixedOffset[std::size_t(col)]);
            }
            return;
        }
    }
    Row values = this->row(r);
    values[col] = v;
    replace(r, values);
}

// Compacts the rows in order, calling keep once with each row's old index; the boxed copy of each
// dropped row is released.
void RowStore::keepIf(const std::function<bool(int)>& keep) {
    std::size_t to = 0;
    for (std::size_t r = 0; r < m_rows.size(); ++r) {
        const char* row = m_rows[r];
        if (keep(int(r))) m_rows[to++] = row;
        else if (row[0] & kBoxedRow) m_boxed[load<std::uint32_t>(row + 1)].reset();
    }
    m_rows.resize(to);
}

void RowStore::move(int from, int to) {
    if (from == to) return;
    auto at = [this](int r) { return m_rows.begin() + r; };
    // Moving row 1 to 3 in a, b, c, d gives a, c, d, b; moving 3 to 1 gives a, d, b, c.
    if (from < to) std::rotate(at(from), at(from + 1), at(to + 1));
    else std::rotate(at(to), at(from), at(from + 1));
}

QVariant RowStore::value(int r, int col) const {
    const char* row = m_rows[std::size_t(r)];
    if (row[0] & kBoxedRow) return m_boxed[load<std::uint32_t>(row + 1)]->value(col);
    // A null is returned as a null QVariant of the column's type.
    if (row[1 + col / 8] & (1 << (col % 8))) return QVariant(m_types[std::size_t(col)], nullptr);
    const char* fixed = row + 1 + m_bitmapSize;
    const Kind k = m_kinds[std::size_t(col)];
    if (isFixed(k)) {
        const char* f = fixed + m_fixedOffset[std::size_t(col)];
        switch (k) {
        case Kind::Bool: return QVariant(*f != 0);
        case Kind::Int32: return QVariant(load<std::int32_t>(f));
        case Kind::Int64: {
            const qlonglong v = load<std::int64_t>(f);
            return v < 0 ? QVariant(v) : QVariant(qulonglong(v));
        }
        case Kind::Double: return QVariant(load<double>(f));
        case Kind::Date: {
            const std::int32_t jd = load<std::int32_t>(f);
            return QVariant(jd == kInvalidDate ? QDate() : QDate::fromJulianDay(jd));
        }
        case Kind::Timestamp: {
            const std::int64_t ms = load<std::int64_t>(f);
            return QVariant(ms == kInvalidDateTime ? QDateTime() : wallClock(ms));
        }
        case Kind::TimestampTz: {
            const std::int64_t ms = load<std::int64_t>(f);
            return QVariant(ms == kInvalidDateTime ? QDateTime() : QDateTime::fromMSecsSinceEpoch(ms, Qt::LocalTime));
        }
        default: return {};
        }
    }
    const QByteArrayView bytes = varBytes(row, col);
    switch (k) {
    case Kind::Numeric: return QVariant(unpackDecimal(bytes.data(), std::size_t(bytes.size())));
    case Kind::Bytes: return QVariant(QByteArray(bytes.data(), bytes.size()));
    case Kind::ServerTime: return QVariant(timeOf(bytes));
    default: return QVariant(QString::fromUtf8(bytes));
    }
}

// Variable column vi spans from the previous column's end to its own: ends 2 and 5 give column 1
// the bytes 2 to 5.
QByteArrayView RowStore::varBytes(const char* row, int col) const {
    const int vi = m_fixedOffset[std::size_t(col)];
    const char* ends = row + 1 + m_bitmapSize + m_fixedSize;
    std::size_t from = 0, to = 0;
    if (row[0] & kWideOffsets) {
        from = vi ? load<std::uint32_t>(ends + (vi - 1) * 4) : 0;
        to = load<std::uint32_t>(ends + vi * 4);
    } else {
        from = vi ? load<std::uint16_t>(ends + (vi - 1) * 2) : 0;
        to = load<std::uint16_t>(ends + vi * 2);
    }
    const char* data = ends + std::size_t(m_varCount) * ((row[0] & kWideOffsets) ? 4 : 2) + from;
    return QByteArrayView(data, qsizetype(to - from));
}

// Gives the stored bytes without a QVariant, but only for Text and Bool columns of plain rows; any
// other case returns a default-constructed Held.
RowStore::Held RowStore::held(int r, int col) const {
    const char* row = m_rows[std::size_t(r)];
    Held h;
    if (row[0] & kBoxedRow) return h;
    const Kind k = m_kinds[std::size_t(col)];
    if (k != Kind::Text && k != Kind::Bool) return h;
    if (row[1 + col / 8] & (1 << (col % 8))) {
        h.kind = Held::Null;
    } else if (k == Kind::Bool) {
        h.kind = Held::Bool;
        h.flag = row[1 + m_bitmapSize + m_fixedOffset[std::size_t(col)]] != 0;
    } else {
        h.kind = Held::Text;
        h.text = varBytes(row, col);
    }
    return h;
}

// The server's own text of a time; an empty view for a null, a boxed row, another kind or a
// program-set time, and a non-null empty view for an empty stored text.
QByteArrayView RowStore::serverText(int r, int col) const {
    const char* row = m_rows[std::size_t(r)];
    if ((row[0] & kBoxedRow) || m_kinds[std::size_t(col)] != Kind::ServerTime || (row[1 + col / 8] & (1 << (col % 8))))
        return {};
    const QByteArrayView text = varBytes(row, col);
    if (text.startsWith(kProgramTime)) return {};
    return text.isNull() ? QByteArrayView("", 0) : text;
}

// A boxed row gives back its stored copy; any other row is decoded column by column through
// value().
RowStore::Row RowStore::row(int r) const {
    const char* p = m_rows[std::size_t(r)];
    if (p[0] & kBoxedRow) return *m_boxed[load<std::uint32_t>(p + 1)];
    Row out(int(m_kinds.size()));
    for (int c = 0; c < out.size(); ++c) out[c] = value(r, c);
    return out;
}

} // namespace fl
