#include "XlsReader.h"

#include <QFile>
#include <QHash>
#include <QStringDecoder>

#include <algorithm>
#include <bit>
#include <cstring>
#include <map>
#include <optional>
#include <string_view>

namespace fl {

namespace {

[[noreturn]] void damaged(const char* what) { throw XlsDamaged(what); }

quint16 u16(const char* p) { return quint16(uchar(p[0]) | uchar(p[1]) << 8); }
quint32 u32(const char* p) { return quint32(u16(p)) | quint32(u16(p + 2)) << 16; }
double f64(const char* p) { return std::bit_cast<double>(quint64(u32(p)) | quint64(u32(p + 4)) << 32); }

// ---- the compound file ----

constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr quint32 kLastRegular = 0xFFFFFFF9;

constexpr quint32 kNoStream = 0xFFFFFFFF;

class CompoundFile {
public:
    // Reads only the sectors it needs: the header, the FAT, the directory and the chains asked for.
    explicit CompoundFile(QFile& file) : m_file(file), m_bytes(file.size()) {
        char h[512];
        if (m_bytes < 512 || !readAt(0, h, 512) || std::memcmp(h, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) != 0)
            damaged("no compound file");
        const int shift = u16(h + 0x1E);
        if ((shift != 9 && shift != 12) || u16(h + 0x20) != 6) damaged("sector size");
        m_sectorSize = quint32(1) << shift;
        if (quint64(m_bytes) < m_sectorSize) damaged("header");
        // a writer that does not pad the last sector leaves it short: read as if zero-padded
        m_sectors = quint32((quint64(m_bytes) + m_sectorSize - 1) / m_sectorSize - 1);
        m_miniCutoff = u32(h + 0x38);
        m_miniFatStart = u32(h + 0x3C);

        // the FAT's own sectors: 109 in the header, the rest in the DIFAT chain
        std::vector<quint32> fatSectors;
        const quint32 fatCount = u32(h + 0x2C);
        if (fatCount > m_sectors) damaged("FAT size");
        for (quint32 i = 0; i < std::min<quint32>(fatCount, 109); ++i) fatSectors.push_back(u32(h + 0x4C + 4 * i));
        quint32 difat = u32(h + 0x44);
        QByteArray s(qsizetype(m_sectorSize), Qt::Uninitialized);
        for (quint32 steps = 0; fatSectors.size() < fatCount; ++steps) {
            if (steps > m_sectors || difat >= m_sectors) damaged("DIFAT chain");
            readSectors(difat, 1, s.data());
            const quint32 perSector = m_sectorSize / 4 - 1;
            for (quint32 i = 0; i < perSector && fatSectors.size() < fatCount; ++i) fatSectors.push_back(u32(s.constData() + 4 * i));
            difat = u32(s.constData() + 4 * perSector);
        }
        m_fat.reserve(fatSectors.size() * (m_sectorSize / 4));
        for (const quint32 f : fatSectors) {
            if (f >= m_sectors) damaged("FAT sector");
            readSectors(f, 1, s.data());
            for (quint32 i = 0; i < m_sectorSize / 4; ++i) m_fat.push_back(u32(s.constData() + 4 * i));
        }

        const QByteArray directory = chain(m_fat, u32(h + 0x30), std::nullopt);
        for (qsizetype at = 0; at + 128 <= directory.size(); at += 128) {
            const char* e = directory.constData() + at;
            Entry entry;
            const int nameBytes = u16(e + 0x40);
            if (nameBytes >= 2 && nameBytes <= 64)
                entry.name = QString::fromUtf16(reinterpret_cast<const char16_t*>(e), nameBytes / 2 - 1);
            entry.type = uchar(e[0x42]);
            entry.left = u32(e + 0x44);
            entry.right = u32(e + 0x48);
            entry.child = u32(e + 0x4C);
            entry.start = u32(e + 0x74);
            entry.size = u32(e + 0x78);
            if (shift == 12 && entry.type == 2 && u32(e + 0x7C) != 0) damaged("stream size");
            m_entries.push_back(entry);
        }
        if (m_entries.empty() || m_entries.front().type != 5) damaged("no root entry");
    }

    bool has(const QString& name) const { return find(name); }

    // A stream of the root storage by name (case-insensitive), or a null array when there is none.
    // An embedded object's storage may hold a stream of the same name: only the root's own count.
    QByteArray stream(const QString& name) const {
        const Entry* e = find(name);
        if (!e) return {};
        if (e->size >= m_miniCutoff) return chain(m_fat, e->start, e->size);
        // a small stream lives in 64-byte sectors of the mini stream, itself held by the root entry
        const QByteArray miniFatBytes = chain(m_fat, m_miniFatStart, std::nullopt);
        std::vector<quint32> miniFat(std::size_t(miniFatBytes.size() / 4));
        for (std::size_t i = 0; i < miniFat.size(); ++i) miniFat[i] = u32(miniFatBytes.constData() + 4 * i);
        const QByteArray mini = chain(m_fat, m_entries.front().start, m_entries.front().size);
        QByteArray out;
        quint32 s = e->start;
        for (quint32 steps = 0; out.size() < qsizetype(e->size); ++steps) {
            if (s >= miniFat.size() || steps > miniFat.size() || (qsizetype(s) + 1) * 64 > mini.size()) damaged("mini chain");
            out.append(mini.constData() + qsizetype(s) * 64, 64);
            s = miniFat[s];
        }
        out.truncate(e->size);
        return out;
    }

private:
    struct Entry {
        QString name;
        int type = 0;
        quint32 left = kNoStream, right = kNoStream, child = kNoStream;
        quint32 start = kEndOfChain;
        quint32 size = 0;
    };
    QFile& m_file;
    qint64 m_bytes;
    quint32 m_sectorSize = 512;
    quint32 m_sectors = 0;  // after the header, the last one counted if only part of it is there
    quint32 m_miniCutoff = 4096;
    quint32 m_miniFatStart = kEndOfChain;
    std::vector<quint32> m_fat;
    std::vector<Entry> m_entries;  // by their place in the directory, which the links name

    const Entry* find(const QString& name) const {
        const Entry* e = nullptr;
        // the root's children: a tree through their left and right links, from the root's child
        std::vector<bool> seen(m_entries.size());
        std::vector<quint32> next{m_entries.front().child};
        while (!next.empty()) {
            const quint32 i = next.back();
            next.pop_back();
            if (i == kNoStream) continue;
            if (i >= m_entries.size() || seen[i]) damaged("directory tree");
            seen[i] = true;
            const Entry& x = m_entries[i];
            if (!e && x.type == 2 && x.name.compare(name, Qt::CaseInsensitive) == 0) e = &x;
            next.push_back(x.left);
            next.push_back(x.right);
        }
        return e;
    }

    bool readAt(qint64 at, char* to, qint64 n) const { return m_file.seek(at) && m_file.read(to, n) == n; }
    // `count` sectors from `first` on, all below m_sectors; the part past the file's end as zeros
    void readSectors(quint32 first, quint32 count, char* to) const {
        const qint64 at = qint64(first + 1) * m_sectorSize;
        const qint64 n = qint64(count) * m_sectorSize;
        const qint64 there = std::min(n, m_bytes - at);
        if (!readAt(at, to, there)) damaged("the file could not be read");
        std::memset(to + there, 0, std::size_t(n - there));
    }

    // The sectors of a chain joined; `size` given: exactly that many bytes, which the chain must hold.
    // A run of sectors one after the other in the file is read at once.
    QByteArray chain(const std::vector<quint32>& fat, quint32 start, std::optional<quint32> size) const {
        QByteArray out;
        if (size) out.reserve(qsizetype(std::min<quint64>(*size, quint64(m_sectors) * m_sectorSize)));
        const auto regular = [&](quint32 s, quint32 steps) {
            if (s > kLastRegular || s >= m_sectors || s >= fat.size() || steps > m_sectors) damaged("chain");
        };
        quint32 s = start;
        for (quint32 steps = 0; s != kEndOfChain && (!size || out.size() < qsizetype(*size));) {
            regular(s, steps);
            // the run: as far as the chain goes on to the next sector, and no further than needed
            quint32 run = 1;
            ++steps;
            while (fat[s + run - 1] == s + run && (!size || out.size() + qsizetype(run) * m_sectorSize < qsizetype(*size))) {
                regular(s + run, steps);
                ++run;
                ++steps;
            }
            const qsizetype at = out.size();
            out.resize(at + qsizetype(run) * m_sectorSize);
            readSectors(s, run, out.data() + at);
            s = fat[s + run - 1];
        }
        if (size) {
            if (out.size() < qsizetype(*size)) damaged("short stream");
            out.truncate(*size);
        }
        return out;
    }
};

// ---- records ----

constexpr quint16 kBof = 0x0809, kEof = 0x000A, kContinue = 0x003C;

// One record and the CONTINUE records after it, read across their joins.
class Record {
public:
    quint16 type = 0;
    std::vector<std::string_view> parts;

    const std::string_view& first() const { return parts.front(); }
    void need(std::size_t bytes) const {
        if (first().size() < bytes) damaged("short record");
    }

    // A cursor over the parts; reading past the last part throws.
    uchar byte() {
        while (m_at >= parts[m_part].size()) nextPart();
        return uchar(parts[m_part][m_at++]);
    }
    quint16 word() {
        const quint16 lo = byte();
        return quint16(lo | byte() << 8);
    }
    quint32 dword() {
        const quint32 lo = word();
        return lo | quint32(word()) << 16;
    }
    void skip(quint64 n) {
        while (n) {
            while (m_at >= parts[m_part].size()) nextPart();
            const std::size_t step = std::size_t(std::min<quint64>(n, parts[m_part].size() - m_at));
            m_at += step;
            n -= step;
        }
    }
    // Ready for the next record, its parts' room kept.
    void reset(quint16 recordType) {
        type = recordType;
        parts.clear();
        m_part = m_at = 0;
    }
    bool atEnd() const { return m_part + 1 >= parts.size() && m_at >= parts[m_part].size(); }
    void rewind(std::size_t at) {
        m_part = 0;
        m_at = at;
    }

    // BIFF8 characters: compressed (Latin-1) or UTF-16; where a CONTINUE part cuts them, the part
    // starts with its own flag byte.
    QString characters(quint32 count, bool wide) {
        // most often all in this part: made at once
        if (m_at < parts[m_part].size()) {
            const std::size_t left = parts[m_part].size() - m_at;
            const char* p = parts[m_part].data() + m_at;
            if (!wide && count <= left) {
                m_at += count;
                return QString::fromLatin1(p, qsizetype(count));
            }
            if (wide && std::size_t(count) * 2 <= left) {
                m_at += std::size_t(count) * 2;
                QString out(qsizetype(count), Qt::Uninitialized);
                for (quint32 i = 0; i < count; ++i) out[i] = QChar(u16(p + 2 * i));
                return out;
            }
        }
        QString out;
        out.reserve(qsizetype(std::min<quint32>(count, 32767)));
        while (count) {
            if (m_at >= parts[m_part].size()) {
                nextPart();
                wide = byte() & 1;
                continue;
            }
            const std::size_t left = parts[m_part].size() - m_at;
            const quint32 n = quint32(std::min<std::size_t>(count, wide ? left / 2 : left));
            if (n == 0) damaged("split character");
            const char* p = parts[m_part].data() + m_at;
            if (wide) {
                for (quint32 i = 0; i < n; ++i) out += QChar(u16(p + 2 * i));
            } else {
                out += QLatin1StringView(p, n);
            }
            m_at += n * (wide ? 2 : 1);
            count -= n;
        }
        return out;
    }

private:
    std::size_t m_part = 0, m_at = 0;
    void nextPart() {
        if (m_part + 1 >= parts.size()) damaged("record ends early");
        ++m_part;
        m_at = 0;
    }
};

class Records {
public:
    // Every record states its length: a record read for its fields need only hold them (Record::need).
    Records(const QByteArray& stream, quint32 from)
        : m_data(stream.constData()), m_size(std::size_t(stream.size())), m_at(from) {
        if (from > m_size) damaged("offset");
    }
    // False at the end of the stream.
    bool next(Record& r) {
        if (m_at + 4 > m_size) return false;
        m_start = m_at;
        r.reset(u16(m_data + m_at));
        r.parts.push_back(take());
        while (m_at + 4 <= m_size && u16(m_data + m_at) == kContinue) r.parts.push_back(take());
        return true;
    }

    // Where the last record read starts, and where it ends (past its CONTINUE records).
    std::size_t start() const { return m_start; }
    std::size_t end() const { return m_at; }

private:
    const char* m_data;
    std::size_t m_size, m_at, m_start = 0;
    std::string_view take() {
        const std::size_t length = u16(m_data + m_at + 2);
        if (m_at + 4 + length > m_size) damaged("record past the stream");
        const std::string_view body(m_data + m_at + 4, length);
        m_at += 4 + length;
        return body;
    }
};

QString errorText(uchar code) {
    switch (code) {
    case 0x00: return QStringLiteral("#NULL!");
    case 0x07: return QStringLiteral("#DIV/0!");
    case 0x0F: return QStringLiteral("#VALUE!");
    case 0x17: return QStringLiteral("#REF!");
    case 0x1D: return QStringLiteral("#NAME?");
    case 0x24: return QStringLiteral("#NUM!");
    case 0x2A: return QStringLiteral("#N/A");
    default: return QStringLiteral("#N/A");
    }
}

QString booleanText(bool b) { return b ? QStringLiteral("TRUE") : QStringLiteral("FALSE"); }

double rkValue(quint32 rk) {
    const double v = rk & 2 ? double(qint32(rk) >> 2) : std::bit_cast<double>(quint64(rk & 0xFFFFFFFC) << 32);
    return rk & 1 ? v / 100 : v;
}

// A string of `length` characters at `at` in the record: in BIFF8 a flag byte and the characters,
// in BIFF5 bytes in the workbook's code page.
QString recordText(Record& r, std::size_t at, quint32 length, bool biff8, int codePage) {
    if (biff8) {
        r.rewind(at);
        const bool wide = r.byte() & 1;
        return r.characters(length, wide);
    }
    if (r.first().size() < at + length) damaged("text past its record");
    const QByteArray name = codePage == 1200 || codePage == 367 ? QByteArray("windows-1252") : "windows-" + QByteArray::number(codePage);
    QStringDecoder decoder(name.constData());
    if (!decoder.isValid()) return QString::fromLatin1(r.first().data() + at, qsizetype(length));
    return decoder.decode(QByteArrayView(r.first().data() + at, qsizetype(length)));
}

} // namespace

XlsReader::XlsReader(QFile& file, Part part) : m_cells(part == Part::Cells) {
    const CompoundFile compound(file);
    // a password-protected .xlsx: its package kept encrypted in a compound file
    if (compound.has(QStringLiteral("EncryptedPackage"))) {
        m_encrypted = true;
        return;
    }
    m_stream = compound.stream(QStringLiteral("Workbook"));
    if (m_stream.isNull()) {
        m_stream = compound.stream(QStringLiteral("Book"));
        m_biff8 = false;
    }
    if (m_stream.isNull()) damaged("no workbook stream");
    readGlobals();
}

void XlsReader::readGlobals() {
    Records records(m_stream, 0);
    Record r;
    if (!records.next(r) || r.type != kBof) damaged("no BOF");
    r.need(4);
    const quint16 version = u16(r.first().data());
    if (version != (m_biff8 ? 0x0600 : 0x0500) || u16(r.first().data() + 2) != 0x0005) damaged("not a workbook BIFF");
    bool window = false;
    int activeTab = 0;
    std::vector<bool> worksheets;  // every sheet's BOUNDSHEET: whether it is a worksheet
    QHash<int, QString> formats;   // the FORMAT records' codes, by their id
    std::vector<int> xfFormats;    // each XF record's format id
    for (;;) {
        if (!records.next(r)) damaged("no EOF");
        const char* d = r.first().data();
        switch (r.type) {
        case kEof: {
            if (m_sheets.empty()) damaged("no worksheet");
            // itabCur counts every sheet; the list holds worksheets only
            if (std::size_t(activeTab) < worksheets.size() && worksheets[std::size_t(activeTab)])
                m_active = int(std::count(worksheets.begin(), worksheets.begin() + activeTab, true));
            for (int id : xfFormats) m_xfFormats.push_back(NumberFormat::of(id, formats.value(id)));
            return;
        }
        case 0x002F:  // FILEPASS
            m_encrypted = true;
            return;
        case 0x0042:  // CODEPAGE
            r.need(2);
            m_codePage = u16(d);
            break;
        case 0x0022:  // DATEMODE
            r.need(2);
            m_date1904 = u16(d) != 0;
            break;
        case 0x003D:  // WINDOW1: the first one is the workbook's window
            r.need(12);
            if (!window) activeTab = u16(d + 10);
            window = true;
            break;
        case 0x0085: {  // BOUNDSHEET
            r.need(8);
            const quint32 offset = u32(d);
            const uchar kind = uchar(d[5]);
            const QString name = recordText(r, 7, uchar(d[6]), m_biff8, m_codePage);
            if (kind == 0) m_sheets.push_back({name, offset});
            worksheets.push_back(kind == 0);
            break;
        }
        case 0x041E: {  // FORMAT
            r.need(m_biff8 ? 4 : 3);
            formats.insert(u16(d), m_biff8 ? recordText(r, 4, u16(d + 2), true, m_codePage)
                                             : recordText(r, 3, uchar(d[2]), false, m_codePage));
            break;
        }
        case 0x00E0:  // XF
            r.need(4);
            xfFormats.push_back(u16(d + 2));
            break;
        case 0x00FC: {  // SST, its strings running on into CONTINUE records
            if (!m_cells) break;
            r.need(8);
            const quint32 unique = u32(d + 4);
            r.rewind(8);
            std::size_t bytes = 0;
            for (const std::string_view& p : r.parts) bytes += p.size();
            m_strings.reserve(std::min<std::size_t>(unique, bytes / 3));
            for (quint32 i = 0; i < unique && !r.atEnd(); ++i) {
                const quint32 length = r.word();
                const uchar flags = r.byte();
                const quint32 runs = flags & 0x08 ? r.word() : 0;
                const quint32 extra = flags & 0x04 ? r.dword() : 0;
                m_strings.push_back(r.characters(length, flags & 1));
                r.skip(quint64(runs) * 4 + extra);
            }
            break;
        }
        default: break;
        }
    }
}

QStringList XlsReader::sheetNames() const {
    QStringList names;
    for (const Sheet& s : m_sheets) names << s.name;
    return names;
}

QString XlsReader::numberCell(double value, int xf) const {
    static const NumberFormat general;
    const NumberFormat& format =
        xf >= 0 && std::size_t(xf) < m_xfFormats.size() ? m_xfFormats[std::size_t(xf)] : general;
    return format.shown(value, m_date1904);
}

void XlsReader::cells(int index, bool texts, const std::function<void(int, int, Cell&&)>& put) const {
    if (m_encrypted || !m_cells || index < 0 || std::size_t(index) >= m_sheets.size()) damaged("no such sheet");
    Records records(m_stream, m_sheets[std::size_t(index)].offset);
    Record r;
    if (!records.next(r) || r.type != kBof) damaged("no sheet BOF");
    r.need(4);
    if (u16(r.first().data() + 2) != 0x0010) damaged("not a worksheet");

    const auto number = [&](double value, int xf) { return texts ? numberCell(value, xf) : QString(); };
    const auto text = [&](std::size_t at, quint32 length) {
        return texts ? recordText(r, at, length, m_biff8, m_codePage) : QString();
    };
    const auto cell = [&](int rw, int col, QString t) {
        if (col >= kMaxColumns) damaged("column");
        put(rw, col, Cell{std::move(t), -1});
    };
    int depth = 1;  // a chart on the sheet brings its own BOF ... EOF
    int stringRow = -1, stringColumn = 0;  // a formula whose text follows in a STRING record
    while (depth > 0) {
        if (!records.next(r)) damaged("no sheet EOF");
        if (r.type == kEof && depth == 1 && stringRow >= 0) damaged("formula without its text result");
        if (r.type == kBof) ++depth;
        if (r.type == kEof) --depth;
        // a length that runs into another sheet would read that sheet's cells as this one's
        if (depth > 0 && std::any_of(m_sheets.begin(), m_sheets.end(), [&](const Sheet& s) {
                return s.offset > records.start() && s.offset < records.end();
            }))
            damaged("record across a sheet's start");
        if (depth != 1) continue;
        const char* d = r.first().data();
        const auto cellAt = [&](std::size_t size) {
            r.need(size);
            // a formula's text result is the STRING record that follows it: without one the
            // result is missing, not empty
            if (stringRow >= 0) damaged("formula without its text result");
            return std::pair{u16(d), u16(d + 2)};
        };
        switch (r.type) {
        case 0x0203: {  // NUMBER
            const auto [rw, col] = cellAt(14);
            cell(rw, col, number(f64(d + 6), u16(d + 4)));
            break;
        }
        case 0x027E: {  // RK
            const auto [rw, col] = cellAt(10);
            cell(rw, col, number(rkValue(u32(d + 6)), u16(d + 4)));
            break;
        }
        case 0x00BD: {  // MULRK: a run of RK cells, then the last column
            const auto [rw, first] = cellAt(12);
            const std::size_t count = (r.first().size() - 6) / 6;
            for (std::size_t i = 0; i < count; ++i)
                cell(rw, first + int(i), number(rkValue(u32(d + 6 + 6 * i)), u16(d + 4 + 6 * i)));
            break;
        }
        case 0x00FD: {  // LABELSST
            const auto [rw, col] = cellAt(10);
            const quint32 i = u32(d + 6);
            if (i >= m_strings.size()) damaged("shared string");
            if (col >= kMaxColumns) damaged("column");
            put(rw, col, Cell{m_strings[i], int(i)});
            break;
        }
        case 0x0204:    // LABEL
        case 0x00D6: {  // RSTRING
            const auto [rw, col] = cellAt(8);
            cell(rw, col, text(8, u16(d + 6)));
            break;
        }
        case 0x0205: {  // BOOLERR
            const auto [rw, col] = cellAt(8);
            cell(rw, col, d[7] ? errorText(uchar(d[6])) : booleanText(d[6]));
            break;
        }
        case 0x0006: {  // FORMULA: its last result
            const auto [rw, col] = cellAt(14);
            const char* v = d + 6;
            if (u16(v + 6) != 0xFFFF) {
                cell(rw, col, number(f64(v), u16(d + 4)));
            } else if (v[0] == 0) {
                stringRow = rw;
                stringColumn = col;
            } else if (v[0] == 1) {
                cell(rw, col, booleanText(v[2]));
            } else if (v[0] == 2) {
                cell(rw, col, errorText(uchar(v[2])));
            } else if (v[0] != 3) {  // 3: an empty text
                damaged("formula result of no known kind");
            }
            break;
        }
        case 0x0207: {  // STRING: the text of the formula before
            if (stringRow < 0) break;
            r.need(2);
            cell(stringRow, stringColumn, text(2, u16(d)));
            stringRow = -1;
            break;
        }
        default: break;
        }
    }
}

void XlsReader::readSheet(int index, const RowCallback& row) const {
    // Excel writes cells row by row, but nothing makes every writer do so: a first look at the
    // cells' rows tells whether each row can be handed on as soon as the next one starts
    bool ordered = true;
    int last = -1;
    cells(index, false, [&](int rw, int, Cell&&) {
        ordered = ordered && rw >= last;
        last = rw;
    });

    const auto widen = [](std::vector<Cell>& rowCells, int column, Cell&& cell) {
        if (cell.text.isEmpty()) return;
        if (rowCells.size() <= std::size_t(column)) rowCells.resize(std::size_t(column) + 1);
        rowCells[std::size_t(column)] = std::move(cell);
    };
    if (!ordered) {
        std::map<int, std::vector<Cell>> rows;  // by row index, from 0
        cells(index, true, [&](int rw, int column, Cell&& cell) { widen(rows[rw], column, std::move(cell)); });
        for (const auto& [rw, rowCells] : rows)
            if (!rowCells.empty() && !row(rw + 1, rowCells)) return;
        return;
    }
    // a stop asked for part way ends the walk through the records
    struct Stop {};
    std::vector<Cell> current;
    int currentRow = -1;
    try {
        cells(index, true, [&](int rw, int column, Cell&& cell) {
            if (rw != currentRow) {
                if (!current.empty() && !row(currentRow + 1, current)) throw Stop();
                current.clear();
                currentRow = rw;
            }
            widen(current, column, std::move(cell));
        });
    } catch (const Stop&) {
        return;
    }
    if (!current.empty()) row(currentRow + 1, current);
}

} // namespace fl
