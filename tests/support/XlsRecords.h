#pragma once
// .xls files put together record by record, for the shapes no writer makes in reasonable time or
// at all: sheets of millions of cells, cells that all name one long shared string. A BIFF8
// workbook stream (one sheet, its shared strings) in a compound file of 4,096-byte sectors.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <stdexcept>

namespace fltest::xls {

inline void put16(QByteArray& b, quint16 v) { b.append(char(v)).append(char(v >> 8)); }
inline void put32(QByteArray& b, quint32 v) {
    put16(b, quint16(v));
    put16(b, quint16(v >> 16));
}

inline QByteArray record(quint16 type, const QByteArray& body) {
    QByteArray r;
    put16(r, type);
    put16(r, quint16(body.size()));
    return r + body;
}

// A MULRK record: `count` whole numbers from column 0, the first `first`, each one more.
inline QByteArray numbers(int row, int count, int first) {
    QByteArray b;
    put16(b, quint16(row));
    put16(b, 0);
    for (int i = 0; i < count; ++i) {
        put16(b, 15);  // the default cell XF
        put32(b, quint32(first + i) << 2 | 2);
    }
    put16(b, quint16(count - 1));
    return record(0x00BD, b);
}

// A LABELSST record: the cell names shared string `index`.
inline QByteArray sharedCell(int row, int column, quint32 index) {
    QByteArray b;
    put16(b, quint16(row));
    put16(b, quint16(column));
    put16(b, 15);
    put32(b, index);
    return record(0x00FD, b);
}

// The SST record and its CONTINUE records: Latin-1 strings, each CONTINUE that cuts one starting
// with its flag byte.
inline QByteArray sharedStrings(const QStringList& strings) {
    constexpr int kMaxBody = 8224;
    QByteArray out, body;
    put32(body, quint32(strings.size()));
    put32(body, quint32(strings.size()));
    quint16 type = 0x00FC;
    const auto flush = [&] {
        out += record(type, body);
        body.clear();
        type = 0x003C;
    };
    for (const QString& s : strings) {
        if (body.size() + 4 > kMaxBody) flush();
        put16(body, quint16(s.size()));
        body.append('\0');
        QByteArray chars = s.toLatin1();
        while (!chars.isEmpty()) {
            if (body.size() >= kMaxBody) {
                flush();
                body.append('\0');
            }
            const qsizetype n = std::min<qsizetype>(chars.size(), kMaxBody - body.size());
            body += chars.left(n);
            chars.remove(0, n);
        }
    }
    flush();
    return out;
}

// A workbook stream of one worksheet "Foaie1" holding `cells` (cell records in order).
inline QByteArray workbookStream(const QStringList& strings, const QByteArray& cells) {
    const auto bof = [](quint16 kind) {
        QByteArray b;
        put16(b, 0x0600);
        put16(b, kind);
        b.append(12, '\0');
        return record(0x0809, b);
    };
    QByteArray xf;
    put16(xf, 0);
    put16(xf, 0);
    xf.append(16, '\0');
    QByteArray globals = bof(0x0005) + record(0x0042, QByteArray("\xB0\x04", 2));  // code page 1200
    for (int i = 0; i < 16; ++i) globals += record(0x00E0, xf);
    const QByteArray name = "Foaie1";
    const QByteArray tail = sharedStrings(strings) + record(0x000A, {});
    const qsizetype sheetAt = globals.size() + 4 + 8 + name.size() + tail.size();
    QByteArray sheet;
    put32(sheet, quint32(sheetAt));
    put16(sheet, 0);
    sheet.append(char(name.size())).append('\0') += name;
    return globals + record(0x0085, sheet) + tail + bof(0x0010) + cells + record(0x000A, {});
}

// The stream as the "Workbook" of a compound file (version 4: 4,096-byte sectors, the FAT in at
// most 109 sectors: streams up to some 450 MB).
inline QByteArray compoundFile(const QByteArray& stream) {
    constexpr qsizetype kSector = 4096;
    constexpr quint32 kEnd = 0xFFFFFFFE, kFree = 0xFFFFFFFF, kFatSector = 0xFFFFFFFD;
    const qsizetype streamSectors = std::max<qsizetype>(1, (stream.size() + kSector - 1) / kSector);
    qsizetype fatSectors = 1;
    while (fatSectors * (kSector / 4) < fatSectors + streamSectors + 1) ++fatSectors;
    if (fatSectors > 109) throw std::runtime_error("stream too large for a FAT without DIFAT");
    // sectors: the FAT, the directory, the stream
    QByteArray fat;
    for (qsizetype i = 0; i < fatSectors; ++i) put32(fat, kFatSector);
    put32(fat, kEnd);
    const quint32 first = quint32(fatSectors + 1);
    for (qsizetype i = 0; i < streamSectors; ++i) put32(fat, i + 1 < streamSectors ? first + quint32(i) + 1 : kEnd);
    while (fat.size() < fatSectors * kSector) put32(fat, kFree);
    const auto entry = [](const QString& name, char kind, quint32 child, quint32 start, quint32 size) {
        QByteArray e(128, '\0');
        for (int i = 0; i < name.size(); ++i) {
            e[2 * i] = char(name[i].unicode());
            e[2 * i + 1] = char(name[i].unicode() >> 8);
        }
        const quint16 bytes = quint16(2 * name.size() + 2);
        e[0x40] = char(bytes);
        e[0x41] = char(bytes >> 8);
        e[0x42] = kind;
        e[0x43] = 1;
        for (int at : {0x44, 0x48}) e.replace(at, 4, QByteArray(4, '\xFF'));
        QByteArray tail;
        put32(tail, child);
        e.replace(0x4C, 4, tail);
        tail.clear();
        put32(tail, start);
        put32(tail, size);
        e.replace(0x74, 8, tail);
        return e;
    };
    QByteArray directory = entry("Root Entry", 5, 1, kEnd, 0) + entry("Workbook", 2, kFree, first, quint32(stream.size()));
    directory.append(kSector - directory.size(), '\0');
    for (qsizetype at = 2 * 128; at < kSector; at += 128)
        for (int link : {0x44, 0x48, 0x4C}) directory.replace(at + link, 4, QByteArray(4, '\xFF'));
    QByteArray header("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    header.append(16, '\0');
    put16(header, 0x3E);
    put16(header, 4);
    put16(header, 0xFFFE);
    put16(header, 12);
    put16(header, 6);
    header.append(6, '\0');
    for (quint32 v : {0u, quint32(fatSectors), quint32(fatSectors), 0u, 4096u, kEnd, 0u, kEnd, 0u}) put32(header, v);
    for (qsizetype i = 0; i < 109; ++i) put32(header, i < fatSectors ? quint32(i) : kFree);
    header.append(kSector - header.size(), '\0');
    QByteArray body = stream;
    body.append(streamSectors * kSector - body.size(), '\0');
    return header + fat + directory + body;
}

inline void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) throw std::runtime_error("cannot write");
}

} // namespace fltest::xls
