/*
 * Writes one worksheet to an .xlsx file through libxlsxwriter in constant-memory mode, and works
 * out the names export files get. XlsxSheetWriter's constructor creates a hidden temporary file
 * beside the target, opens the workbook on it and writes the header row. writeRow, writeServerRow
 * and writeGroupRow each claim the next row through nextRow before writing cells. commit closes
 * the workbook and renames the temporary file over the target. A throw before commit ends in
 * abandon, called from the constructor's catch or from the destructor, which closes the workbook
 * and deletes the temporary file; writeDatasetXlsx runs this sequence for a whole Dataset.
 */
#include "XlsxWriter.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <charconv>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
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
    // The comparison ignores case, so "report.XLSX" chosen for Xlsx comes back unchanged.
    if (fi.suffix().compare(ext, Qt::CaseInsensitive) == 0) return chosen;
    // Plain text always appends: "notes.csv" becomes "notes.csv.txt". A name with no suffix, or a
    // dot-file such as ".profile", also gets ".xlsx" appended rather than having its suffix
    // replaced.
    if (f == ExportFormat::Txt || fi.suffix().isEmpty() || fi.fileName().startsWith(QLatin1Char('.')))
        return chosen + QLatin1Char('.') + ext;
    // Only the suffix characters are cut and the dot is kept: "report.csv" for Xlsx gives
    // "report.xlsx".
    return chosen.left(chosen.size() - fi.suffix().size()) + ext;
}

QString xlsxTooManyRowsMessage(qint64 rows) {
    return QStringLiteral("Datele au %1 randuri; o foaie Excel primeste cel mult %2. Nu s-a scris niciun fisier.")
        .arg(rows)
        .arg(kXlsxMaxDataRows);
}

// The checks run in order, so a field that both isBoolean and isNumeric accept ends up Boolean.
// The integer metatypes reach Integer only when none of the FieldInfo predicates claimed them
// first.
XlsxSheetWriter::Kind XlsxSheetWriter::kindOf(const FieldInfo& f) {
    const int t = f.type.id();
    if (f.isBoolean()) return Kind::Boolean;
    if (f.isNumeric()) return Kind::Number;
    if (f.isDate() || t == QMetaType::QDate) return Kind::Date;
    if (f.isDateTime() || t == QMetaType::QDateTime) return Kind::DateTime;
    if (t == QMetaType::Int || t == QMetaType::LongLong || t == QMetaType::UInt || t == QMetaType::ULongLong)
        return Kind::Integer;
    return Kind::Text;
}

XlsxSheetWriter::Kind XlsxSheetWriter::kindOfType(int oid) {
    // Oids are grouped by fixed lists; any oid not listed is written as Text.
    switch (oid) {
    case 16: return Kind::Boolean;
    case 20: case 21: case 23: case 26: return Kind::Integer;
    case 700: case 701: case 790: case 1700: return Kind::Number;
    case 1082: return Kind::Date;
    case 1114: case 1184: return Kind::DateTime;
    default: return Kind::Text;
    }
}

namespace {

// "2024-03-05", "2024-03-05 14:07:09.5": the ISO forms the server writes
bool isoDateTime(const char* v, int len, lxw_datetime& x) {
    // Reads n digits starting at `from` into out. It fails if they would run past len or if a
    // character is not a digit.
    auto num = [&](int from, int n, int& out) {
        if (from + n > len) return false;
        out = 0;
        for (int i = from; i < from + n; ++i) {
            if (v[i] < '0' || v[i] > '9') return false;
            out = out * 10 + (v[i] - '0');
        }
        return true;
    };
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, se = 0;
    // Only the YYYY-MM-DD shape is checked; month and day values are not range-checked here.
    if (len < 10 || v[4] != '-' || v[7] != '-' || !num(0, 4, y) || !num(5, 2, mo) || !num(8, 2, d)) return false;
    double sec = 0;
    // The time is read only when at least 19 characters follow a space or 'T' at position 10;
    // otherwise the value is taken as a date at midnight.
    if (len >= 19 && (v[10] == ' ' || v[10] == 'T')) {
        if (!num(11, 2, h) || !num(14, 2, mi) || !num(17, 2, se)) return false;
        sec = se;
        if (len > 19 && v[19] == '.') {
            double scale = 0.1;
            // Fraction digits add decreasing tenths: "…14:07:09.5" gives sec = 9 + 5 × 0.1 = 9.5.
            // Anything after the digits is ignored.
            for (int i = 20; i < len && v[i] >= '0' && v[i] <= '9'; ++i, scale /= 10) sec += (v[i] - '0') * scale;
        }
    }
    x = {y, mo, d, h, mi, sec};
    return true;
}

qint64 utf8Characters(const char* v, int len) {
    qint64 n = 0;
    // Counts every byte that is not a continuation byte (10xxxxxx), that is, one per code point:
    // "ă" (C4 83) counts 1.
    for (int i = 0; i < len; ++i) n += (static_cast<unsigned char>(v[i]) & 0xC0) != 0x80;
    return n;
}

// Turns any libxlsxwriter error into an ExportError with the library's own text appended.
void check(lxw_error e, const QString& what) {
    if (e != LXW_NO_ERROR)
        throw ExportError(QStringLiteral("%1. Detaliu tehnic: %2").arg(what, QString::fromLatin1(lxw_strerror(e))));
}

mode_t currentUmask() {
    // The umask can only be read by setting it, so it is set to 0 and put back at once.
    const mode_t m = ::umask(0);
    ::umask(m);
    return m;
}

}  // namespace

// tmpdir must live as long as the workbook, because the options handed to libxlsxwriter point into
// it. utf8 keeps the bytes of the last string passed to the library alive across the call.
struct XlsxSheetWriter::Impl {
    QString target;
    QString temp;
    QByteArray tmpdir;
    lxw_workbook* wb = nullptr;
    lxw_worksheet* ws = nullptr;
    lxw_format* bold = nullptr;
    lxw_format* dateFmt = nullptr;
    lxw_format* dateTimeFmt = nullptr;
    QVector<Column> columns;
    Options options;
    QByteArray utf8;
};

XlsxSheetWriter::XlsxSheetWriter(const QString& path, const QVector<Column>& columns, const Options& options)
    : d(std::make_unique<Impl>()) {
    // The path is made absolute once, so the folder checks and the final rename use the same
    // place.
    d->target = QFileInfo(path).absoluteFilePath();
    d->columns = columns;
    d->options = options;
    const QFileInfo target(d->target);
    const QString folder = target.absolutePath();
    if (!QFileInfo(folder).isDir())
        throw ExportError(QStringLiteral("Fisierul %1 nu poate fi creat: folderul nu exista.").arg(path));
    if (target.isDir())
        throw ExportError(QStringLiteral("Fisierul %1 nu poate fi creat: exista un folder cu acest nume.").arg(path));
    {
        // made by us with mode 0600 before a byte is written, so a private export is never open
        QTemporaryFile t(folder + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));
        // Without this, leaving the block would delete the file that libxlsxwriter is about to
        // write.
        t.setAutoRemove(false);
        if (!t.open())
            throw ExportError(QStringLiteral("Fisierul %1 nu poate fi creat: nu aveti drept de scriere in folderul %2. Detaliu tehnic: %3")
                                  .arg(path, folder, t.errorString()));
        d->temp = t.fileName();
    }
    // libxlsxwriter's own working files also go into the target's folder.
    d->tmpdir = QFile::encodeName(folder);
    lxw_workbook_options opts{};
    // In constant-memory mode rows must arrive in increasing order and cannot be revisited, which
    // is why every row goes through nextRow.
    opts.constant_memory = LXW_TRUE;
    opts.tmpdir = d->tmpdir.data();
    const QByteArray p = QFile::encodeName(d->temp);
    d->wb = workbook_new_opt(p.constData(), &opts);
    if (!d->wb) {
        QFile::remove(d->temp);
        throw ExportError(QStringLiteral("Fisierul %1 nu poate fi creat.").arg(path));
    }
    // A constructor that throws gets no destructor call, so abandon must run here.
    try {
        const QByteArray sheet = options.sheetName.toUtf8();
        d->ws = workbook_add_worksheet(d->wb, sheet.constData());
        if (!d->ws) throw ExportError(QStringLiteral("Foaia %1 nu poate fi creata.").arg(options.sheetName));
        d->bold = workbook_add_format(d->wb);
        format_set_bold(d->bold);
        d->dateFmt = workbook_add_format(d->wb);
        format_set_num_format(d->dateFmt, "dd.mm.yyyy");
        d->dateTimeFmt = workbook_add_format(d->wb);
        format_set_num_format(d->dateTimeFmt, "dd.mm.yyyy hh:mm:ss");
        for (int i = 0; i < columns.size(); ++i) {
            if (columns[i].width > 0) worksheet_set_column(d->ws, lxw_col_t(i), lxw_col_t(i), columns[i].width, nullptr);
            d->utf8 = columns[i].header.toUtf8();
            // The header takes sheet row 0; data starts at row 1 because nextRow increments m_rows
            // before each write.
            check(worksheet_write_string(d->ws, 0, lxw_col_t(i), d->utf8.constData(), options.boldHeader ? d->bold : nullptr),
                  QStringLiteral("Antetul nu a putut fi scris"));
        }
    } catch (...) {
        abandon();
        throw;
    }
}

XlsxSheetWriter::~XlsxSheetWriter() { abandon(); }

// It clears wb and temp as it goes, so a second call, such as the destructor after a failed
// commit, does nothing.
void XlsxSheetWriter::abandon() noexcept {
    if (d->wb) {
        workbook_close(d->wb);  // frees the workbook and its temporary files; the output goes next
        d->wb = nullptr;
    }
    if (!d->temp.isEmpty()) {
        QFile::remove(d->temp);
        d->temp.clear();
    }
}

void XlsxSheetWriter::nextRow() {
    // With m_rows at 1048575 the sheet already holds indices 0 to 1048575. The next call throws,
    // and the message reports 1048576 rows.
    if (m_rows >= kXlsxMaxDataRows) throw ExportError(xlsxTooManyRowsMessage(m_rows + 1));
    ++m_rows;
}

// m_rows + 1 is the 1-based sheet row, counting the header row.
void XlsxSheetWriter::textTooLong(int column, qint64 characters) const {
    throw ExportError(QStringLiteral("Textul din randul %1, coloana %2 (%3) are %4 caractere; o celula Excel primeste "
                                     "cel mult %5. Nu s-a scris niciun fisier.")
                          .arg(m_rows + 1)
                          .arg(column + 1)
                          .arg(d->columns[column].header)
                          .arg(characters)
                          .arg(kXlsxMaxCellText));
}

// values and lengths need an entry for every column. Each non-null value goes to
// worksheet_write_string as a C string, so it must end with a NUL at its length.
void XlsxSheetWriter::writeServerRow(const char* const* values, const int* lengths) {
    nextRow();
    const lxw_row_t r = lxw_row_t(m_rows);
    lxw_worksheet* ws = d->ws;
    for (int i = 0; i < d->columns.size(); ++i) {
        const char* v = values[i];
        if (!v) continue;
        const int len = lengths[i];
        const lxw_col_t c = lxw_col_t(i);
        lxw_error err = LXW_NO_ERROR;
        switch (d->columns[i].kind) {
        // Only a leading 't' counts as TRUE; anything else is FALSE.
        case Kind::Boolean: err = worksheet_write_boolean(ws, r, c, v[0] == 't', nullptr); break;
        case Kind::Number:
        case Kind::Integer: {
            int digits = 0;
            for (int k = 0; k < len; ++k) digits += v[k] >= '0' && v[k] <= '9';
            double x = 0;
            // More than 15 digits, or text that from_chars cannot consume to its end, is written
            // as the server gave it. "12.50" becomes 12.5, while a 20-digit code stays text.
            const auto res = digits <= 15 ? std::from_chars(v, v + len, x) : std::from_chars_result{};
            err = digits <= 15 && res.ec == std::errc() && res.ptr == v + len ? worksheet_write_number(ws, r, c, x, nullptr)
                                                                              : worksheet_write_string(ws, r, c, v, nullptr);
            break;
        }
        case Kind::Date:
        case Kind::DateTime: {
            lxw_datetime x{};
            err = isoDateTime(v, len, x)
                      ? worksheet_write_datetime(ws, r, c, &x, d->columns[i].kind == Kind::Date ? d->dateFmt : d->dateTimeFmt)
                      : worksheet_write_string(ws, r, c, v, nullptr);  // infinity and the like, as the server wrote them
            break;
        }
        case Kind::Text:
            // A byte length is never below the code point count, so the count is computed only
            // when the bytes exceed the limit. For example, 40,000 bytes of two-byte characters is
            // 20,000 characters and passes.
            if (len > kXlsxMaxCellText) {
                const qint64 n = utf8Characters(v, len);
                if (n > kXlsxMaxCellText) textTooLong(i, n);
            }
            err = worksheet_write_string(ws, r, c, v, nullptr);
            break;
        }
        check(err, QStringLiteral("Celula (%1, %2) nu a putut fi scrisa").arg(m_rows + 1).arg(i + 1));
    }
}

void XlsxSheetWriter::writeGroupRow(const QString& text) {
    nextRow();
    // Unlike data cells, a group label over the limit is cut to kXlsxMaxCellText UTF-16 units
    // instead of refused.
    d->utf8 = text.left(kXlsxMaxCellText).toUtf8();
    check(worksheet_write_string(d->ws, lxw_row_t(m_rows), 0, d->utf8.constData(), d->bold),
          QStringLiteral("Randul %1 nu a putut fi scris").arg(m_rows + 1));
}

void XlsxSheetWriter::writeRow(const std::function<QVariant(int)>& value) {
    nextRow();
    const lxw_row_t r = lxw_row_t(m_rows);
    lxw_worksheet* ws = d->ws;
    QByteArray& utf8 = d->utf8;
    for (int i = 0; i < d->columns.size(); ++i) {
        const QVariant v = value(i);
        // An invalid or null QVariant leaves the cell empty.
        if (!v.isValid() || v.isNull()) continue;
        const lxw_col_t c = lxw_col_t(i);
        lxw_error err = LXW_NO_ERROR;
        switch (d->columns[i].kind) {
        case Kind::Boolean: err = worksheet_write_boolean(ws, r, c, v.toBool(), nullptr); break;
        case Kind::Number:
        case Kind::Integer: {
            // numbers keep their digits: beyond 15 significant digits a double would change them
            double x = 0;
            if (v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray) {
                const QString t = v.toString();
                char buf[64];
                int len = 0, digits = 0;
                // Text is copied into an ASCII buffer. Any non-ASCII character, or a length of 64
                // or more, stops the copy and sends the value to the text branch. In a numeric
                // column "007" still becomes the number 7.
                bool plain = t.size() < qsizetype(sizeof buf);
                for (qsizetype k = 0; plain && k < t.size(); ++k) {
                    const char16_t ch = t[k].unicode();
                    digits += ch >= u'0' && ch <= u'9';
                    plain = ch < 128;
                    buf[len++] = char(ch);
                }
                const auto res = plain && digits <= 15 ? std::from_chars(buf, buf + len, x) : std::from_chars_result{};
                if (plain && digits <= 15 && res.ec == std::errc() && res.ptr == buf + len) {
                    err = worksheet_write_number(ws, r, c, x, nullptr);
                } else {
                    utf8 = t.toUtf8();
                    err = worksheet_write_string(ws, r, c, utf8.constData(), nullptr);
                }
            } else if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
                // Doubles are written as they are, with no digit check.
                err = worksheet_write_number(ws, r, c, v.toDouble(), nullptr);
            } else {
                const qlonglong n = v.toLongLong();
                // Integers below 10^15 in magnitude become numbers. For example, 1234567890123456
                // (16 digits) is written as the text "1234567890123456".
                if (qAbs(n) < 1000000000000000LL) {
                    err = worksheet_write_number(ws, r, c, double(n), nullptr);
                } else {
                    utf8 = QByteArray::number(n);
                    err = worksheet_write_string(ws, r, c, utf8.constData(), nullptr);
                }
            }
            break;
        }
        case Kind::Date:
        case Kind::DateTime: {
            lxw_datetime x{};
            if (v.typeId() == QMetaType::QDate) {
                const QDate dd = v.toDate();
                // A QDate is written at midnight; anything else goes through toDateTime, and
                // 14:07:09.500 gives 9.5 seconds.
                x = {dd.year(), dd.month(), dd.day(), 0, 0, 0};
            } else {
                const QDateTime dt = v.toDateTime();
                x = {dt.date().year(), dt.date().month(), dt.date().day(), dt.time().hour(), dt.time().minute(),
                     dt.time().second() + dt.time().msec() / 1000.0};
            }
            err = worksheet_write_datetime(ws, r, c, &x, d->columns[i].kind == Kind::Date ? d->dateFmt : d->dateTimeFmt);
            break;
        }
        case Kind::Text: {
            const QString t = v.toString();
            // Here the limit is measured in UTF-16 units (QString size).
            if (t.size() > kXlsxMaxCellText) textTooLong(i, t.size());
            utf8 = t.toUtf8();
            err = worksheet_write_string(ws, r, c, utf8.constData(), nullptr);
            break;
        }
        }
        check(err, QStringLiteral("Celula (%1, %2) nu a putut fi scrisa").arg(m_rows + 1).arg(i + 1));
    }
}

void XlsxSheetWriter::commit() {
    lxw_workbook* wb = d->wb;
    // wb is taken out of d first, so that abandon, called after a failed close, does not close it
    // a second time.
    d->wb = nullptr;
    const lxw_error e = workbook_close(wb);
    if (e != LXW_NO_ERROR) {
        abandon();
        check(e, QStringLiteral("Fisierul %1 nu a putut fi scris").arg(d->target));
    }
    const QByteArray from = QFile::encodeName(d->temp);
    const QByteArray to = QFile::encodeName(d->target);
    // QTemporaryFile made the file 0600. A non-private export widens it to what a new file gets,
    // for example 0644 under umask 022.
    if (!d->options.privateFile) ::chmod(from.constData(), 0666 & ~currentUmask());
    // rename() replaces the target in one step: a reader sees the old file or the new one
    if (::rename(from.constData(), to.constData()) != 0) {
        // errno is read before abandon, whose file removal could change it.
        const QString why = QString::fromLocal8Bit(std::strerror(errno));
        abandon();
        throw ExportError(QStringLiteral("Fisierul %1 nu a putut fi inlocuit: %2.").arg(d->target, why));
    }
    // With temp cleared, the destructor's abandon has nothing to remove.
    d->temp.clear();
}

QString writeDatasetXlsx(const Dataset& dataset, const QString& fileName) {
    if (!dataset.isOpen()) throw ExportError(QStringLiteral("Setul de date nu este deschis."));
    // Checked up front so that nothing is created; otherwise nextRow would throw only after a full
    // sheet had been written.
    if (dataset.rowCount() > kXlsxMaxDataRows) throw ExportError(xlsxTooManyRowsMessage(dataset.rowCount()));
    const QString target = exportTargetPath(fileName, ExportFormat::Xlsx);
    QVector<XlsxSheetWriter::Column> columns;
    for (int i = 0; i < dataset.fieldCount(); ++i)
        columns.push_back({dataset.field(i).name, XlsxSheetWriter::kindOf(dataset.field(i))});
    // Default Options: sheet "Grid", bold header, not private.
    XlsxSheetWriter w(target, columns, {});
    // If a row throws, w's destructor abandons the temporary file and the target stays as it was.
    for (int r = 0; r < dataset.rowCount(); ++r) w.writeRow([&](int c) { return dataset.valueAt(r, c); });
    w.commit();
    return target;
}

}  // namespace fl
