// The child's side of XlsReaderProcess.h: the file read by XlsReader, answered in frames.
#include "XlsReader.h"
#include "XlsReaderProcess.h"

#include <QFile>

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

namespace fl::XlsReaderProcess {

namespace {

class FrameWriter {
public:
    void frame(char type, QByteArrayView body = {}) {
        word(quint32(body.size() + 1));
        std::fputc(type, stdout);
        std::fwrite(body.data(), 1, std::size_t(body.size()), stdout);
    }
    void row(int number, const std::vector<XlsReader::Cell>& cells) {
        m_body.clear();
        append(quint32(number));
        append(quint32(cells.size()));
        for (const XlsReader::Cell& c : cells) {
            if (c.text.isNull()) {
                append(0xFFFFFFFF);
            } else if (c.sharedString >= 0) {
                append(0x80000000u | sharedString(c));
            } else {
                text(c.text);
            }
        }
        frame('R', QByteArrayView(m_body.data(), qsizetype(m_body.size())));
    }
    bool flush() { return std::fflush(stdout) == 0 && !std::ferror(stdout); }

private:
    std::string m_body;
    std::vector<qint32> m_sent;  // by the workbook's index: the number the string was sent as, or -1
    quint32 m_sentCount = 0;

    // The string's number on the program's side, sent the first time a cell names it.
    quint32 sharedString(const XlsReader::Cell& c) {
        const std::size_t i = std::size_t(c.sharedString);
        if (m_sent.size() <= i) m_sent.resize(i + 1, -1);
        if (m_sent[i] < 0) {
            frame('T', c.text.toUtf8());
            m_sent[i] = qint32(m_sentCount++);
        }
        return quint32(m_sent[i]);
    }
    void append(quint32 v) {
        const char b[4] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
        m_body.append(b, 4);
    }
    // A cell's length and UTF-8; a number's text is ASCII, written as it stands.
    void text(const QString& t) {
        const qsizetype n = t.size();
        const QChar* u = t.constData();
        qsizetype i = 0;
        while (i < n && u[i].unicode() < 0x80) ++i;
        if (i < n) {
            const QByteArray utf8 = t.toUtf8();
            append(quint32(utf8.size()));
            m_body.append(utf8.constData(), std::size_t(utf8.size()));
            return;
        }
        append(quint32(n));
        const std::size_t at = m_body.size();
        m_body.resize(at + std::size_t(n));
        for (i = 0; i < n; ++i) m_body[at + std::size_t(i)] = char(u[i].unicode());
    }
    static void word(quint32 v) {
        const char b[4] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
        std::fwrite(b, 1, 4, stdout);
    }
};

} // namespace

int childMain(int argc, char** argv) {
    const bool list = argc == 3 && std::strcmp(argv[1], "list") == 0;
    const bool sheet = argc == 4 && std::strcmp(argv[1], "sheet") == 0;
    if (!list && !sheet) return kUsage;
    int index = 0;
    if (sheet) {
        bool ok = false;
        index = QByteArray(argv[2]).toInt(&ok);
        if (!ok) return kUsage;
    }
    QFile file(QFile::decodeName(argv[argc - 1]));
    if (!file.open(QIODevice::ReadOnly)) return kCannotOpen;
    // the program tells why in its log: what stopped the reader goes to the standard error
    if (file.size() > kMaxFileBytes) {
        std::fputs("larger than the reader takes\n", stderr);
        return kRefused;
    }
    FrameWriter out;
    try {
        const XlsReader book(file, list ? XlsReader::Part::Sheets : XlsReader::Part::Cells);
        if (book.encrypted()) {
            out.frame('P');
        } else if (list) {
            for (const QString& name : book.sheetNames()) out.frame('S', name.toUtf8());
            const quint32 active = quint32(book.activeSheet());
            const char word[4] = {char(active), char(active >> 8), char(active >> 16), char(active >> 24)};
            out.frame('A', QByteArrayView(word, 4));
        } else {
            book.readSheet(index, [&](int number, const std::vector<XlsReader::Cell>& cells) {
                out.row(number, cells);
                return true;
            });
        }
    } catch (const XlsDamaged& e) {
        if (file.error() != QFileDevice::NoError) return kCannotOpen;
        std::fprintf(stderr, "damaged: %s\n", e.what());
        return kRefused;
    } catch (const std::bad_alloc&) {
        return kOutOfMemory;
    }
    out.frame('D');
    return out.flush() ? kAnswered : kNotWritten;
}

} // namespace fl::XlsReaderProcess
