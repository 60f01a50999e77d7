/*
 * Runs SQL against PostgreSQL through libpq and keeps the answers as editable row sets. Statements
 * with named parameters are rewritten to "$n" markers, and each value is turned into the text the
 * server reads. The answer is read whole into a RowStore. Dataset holds those rows with a current
 * row and an edit buffer (m_buffer beside m_original); edit, append and setValue fill the buffer.
 * post writes only the changed columns to the update table, as an insert or as an update guarded
 * by the key and the original values, and takes back what "returning *" gives. openTogether sends
 * several datasets' selects through one libpq pipeline per connection and hands each answer to
 * openWith or requeryWith. runSql wraps a read-whole answer in a QSqlResult so callers keep using
 * QSqlQuery.
 */
#include "Dataset.h"

#include "CancellableStatement.h"
#include "ColumnLimits.h"
#include "DbError.h"
#include "ErrorText.h"
#include "RowStream.h"
#include "SecretColumns.h"
#include "SqlText.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDate>
#include <QDateTime>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <algorithm>
#include <exception>
#include <libpq-fe.h>
#include <vector>

namespace fl {

namespace {
// PostgreSQL type oids that need care on the way in and out
constexpr int kBool = 16, kDate = 1082, kTimestamp = 1114, kTimestampTz = 1184, kNumeric = 1700,
              kFloat4 = 700, kFloat8 = 701, kMoney = 790, kBytea = 17, kTime = 1083, kTimeTz = 1266, kJson = 114,
              kXml = 142;

// null and a value are different even where the value equals its type's default (false, 0)
bool differs(const QVariant& a, const QVariant& b) { return a.isNull() != b.isNull() || (!a.isNull() && a != b); }

// The workstation's wall-clock time with its offset from UTC: a timestamp column keeps the time
// as the operator saw it (the server ignores the offset there) and a timestamptz column the right
// instant, whatever the server's TimeZone. QtSql would send the UTC time instead. A value held
// with no zone (Qt::UTC: a timestamp column's, as read) goes as it is, with offset zero.
QString dateTimeText(const QDateTime& dt) {
    // A UTC-spec value keeps its fields as they are; any other is shown on the workstation clock.
    // Its offset then follows, so the server can place the instant.
    const QDateTime local = dt.timeSpec() == Qt::UTC ? dt : dt.toLocalTime();
    const int offset = local.offsetFromUtc();
    // Worked example: an offset of 7200 seconds gives "+02:00"; -12600 gives a = 12600, 12600 /
    // 3600 = 3 and 12600 % 3600 / 60 = 30, so "-03:30".
    const int a = qAbs(offset);
    QString text = QLocale::c().toString(local, QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) +
                   (offset < 0 ? QLatin1Char('-') : QLatin1Char('+')) +
                   QStringLiteral("%1:%2").arg(a / 3600, 2, 10, QLatin1Char('0')).arg(a % 3600 / 60, 2, 10, QLatin1Char('0'));
    // Seconds are added only for an offset that has them: 3723 gives "+01:02:03".
    if (a % 60) text += QStringLiteral(":%1").arg(a % 60, 2, 10, QLatin1Char('0'));
    return text;
}

// Decimal goes as its own text and QDateTime through dateTimeText, so neither depends on how
// QVariant would convert it; every other value passes unchanged.
QVariant forBinding(const QVariant& v) {
    if (v.metaType() == QMetaType::fromType<Decimal>()) return v.value<Decimal>().toString();
    if (v.typeId() == QMetaType::QDateTime) return dateTimeText(v.toDateTime());
    return v;
}

// What Qt's driver sends as NULL: a null text or byte array, a date, time or date-time that is
// no valid one, besides a null value of any type.
bool sentAsNull(const QVariant& v) {
    // An invalid QVariant, as boundValues yields for a name with no value, also counts as NULL.
    if (!v.isValid() || v.isNull()) return true;
    switch (v.typeId()) {
    case QMetaType::QString: return v.toString().isNull();
    case QMetaType::QByteArray: return v.toByteArray().isNull();
    case QMetaType::QDate: return !v.toDate().isValid();
    case QMetaType::QTime: return !v.toTime().isValid();
    case QMetaType::QDateTime: return !v.toDateTime().isValid();
    default: return false;
    }
}

// A bound value as the server reads it from text; false for NULL.
bool parameterText(const QVariant& value, QByteArray& out) {
    // NULL is decided on the raw value first, so a null QString never turns into the empty text
    // ''.
    if (sentAsNull(value)) return false;
    const QVariant v = forBinding(value);
    // The refusal comes before anything is written to `out`, and statement() runs before any
    // pipeline opens, so a refused value leaves no connection half used.
    if (holdsNul(v))
        throw DbError(QCoreApplication::translate("fl::Dataset", "Un text trimis serverului nu poate contine caracterul NUL."));
    switch (v.typeId()) {
    // The server's boolean input accepts these two words.
    case QMetaType::Bool: out = v.toBool() ? "true" : "false"; break;
    case QMetaType::QDate: out = v.toDate().toString(Qt::ISODate).toLatin1(); break;
    case QMetaType::QTime: out = v.toTime().toString(Qt::ISODateWithMs).toLatin1(); break;
    // The bytea hex input form: a backslash, x, then two hex digits per byte, so bytes 01 ff go as
    // "\x01ff".
    case QMetaType::QByteArray: out = "\\x" + v.toByteArray().toHex(); break;
    case QMetaType::Double:
    case QMetaType::Float: {
        // NaN and the infinities get the spellings the server's float input accepts, since
        // toString would not give them.
        const double d = v.toDouble();
        // the shortest text that reads back as the same number, as the driver writes it
        out = qIsNaN(d) ? QByteArray("NaN")
              : qIsInf(d) ? QByteArray(d < 0 ? "-Infinity" : "Infinity")
                          : v.toString().toLatin1();
        break;
    }
    // Everything else, including the text forBinding made of Decimal and QDateTime, goes as the
    // UTF-8 of toString.
    default: out = v.toString().toUtf8();
    }
    return true;
}

QVariantList boundValues(const QStringList& names, const QVariantHash& params) {
    // Names match without regard to case, as the datasets' parameters do: a caller's ":pRand"
    // must not quietly bind NULL.
    QVariantHash lowered;
    // If two keys differ only in case, only one of them survives the lowering.
    for (auto it = params.cbegin(); it != params.cend(); ++it) lowered.insert(it.key().toLower(), it.value());
    QVariantList values;
    // A name with no value gets an invalid QVariant, which parameterText reports as NULL.
    for (const QString& n : names) values << lowered.value(n.toLower());
    return values;
}

// The values as libpq's parameters: their text, a null QByteArray for NULL.
QList<QByteArray> parameterTexts(const QVariantList& values) {
    QList<QByteArray> binds;
    for (const QVariant& v : values) {
        QByteArray t;
        // A null QByteArray marks NULL. A real value whose text came out null is replaced by a
        // non-null empty array, so the empty string stays a value.
        if (!parameterText(v, t)) binds << QByteArray();
        else binds << (t.isNull() ? QByteArray("", 0) : t);  // '' is no NULL
    }
    return binds;
}
// The values for `names` taken from `params`, in the same order and matched regardless of case, as
// libpq texts.
QList<QByteArray> parameterTexts(const QStringList& names, const QVariantHash& params) {
    return parameterTexts(boundValues(names, params));
}

// The columns of a row stream as QPSQL's record() gives them: names, types, lengths, precisions.
QSqlRecord recordOf(const RowStream& q) {
    // The typmod of a length-limited type carries its length plus the 4-byte header: varchar(20)
    // has 24, so len becomes 20. A numeric typmod packs precision in its high 16 bits and scale
    // plus the header in the low ones. numeric(10,2) has (10 << 16 | 2) + 4 = 655366, giving len
    // 10 and precision 2. A typmod of -1 means no limit and leaves both unchanged.
    constexpr int varHeader = 4, bitOid = 1560, varbitOid = 1562;
    QSqlRecord record;
    for (int i = 0; i < q.columnCount(); ++i) {
        const int type = int(q.columnType(i));
        QSqlField f(q.columnName(i), RowStore::metaTypeOf(type));
        int len = q.columnSize(i), precision = q.columnModifier(i);
        if (type == kTimestamp || type == kTimestampTz) {
            // Timestamps report three digits, the milliseconds the program holds them to.
            precision = 3;
        } else if (type == kNumeric) {
            if (precision != -1) {
                len = precision >> 16;
                precision = (precision - varHeader) & 0xffff;
            }
        } else if (type == bitOid || type == varbitOid) {
            // bit(n) and varbit(n) carry n itself, with no header.
            len = precision;
            precision = -1;
        } else if (len == -1 && precision >= varHeader) {
            len = precision - varHeader;
            precision = -1;
        }
        f.setLength(len);
        f.setPrecision(precision);
        // The oid is kept as the SQL type, so later code can tell, for example, timestamp from
        // timestamptz.
        f.setSqlType(type);
        record.append(f);
    }
    return record;
}

// The rows still to come from `q`, whose columns `rec` describes.
RowStore rowsOf(RowStream& q, const QSqlRecord& rec) {
    // The column types are fixed once. The same two arrays are refilled for each row, and
    // appendText is handed them straight after each fill.
    QVector<int> types;
    for (int i = 0; i < rec.count(); ++i) types << rec.field(i).typeID();
    RowStore rows;
    rows.setColumns(types);
    std::vector<const char*> texts(std::size_t(rec.count()));
    std::vector<int> lengths(std::size_t(rec.count()));
    while (q.next()) {
        q.row(texts.data(), lengths.data());
        rows.appendText(texts.data(), lengths.data());
    }
    return rows;
}

// A statement's answer read whole, served to QSqlQuery as Qt's PostgreSQL driver would serve it
// (the same values, under the high-precision policy), so that the callers of runSql keep their
// QSqlQuery.
class HeldResult : public QSqlResult {
public:
    // m_record is declared before m_rows, so recordOf runs first and rowsOf can use its column
    // types. The whole stream is read here, inside the constructor.
    HeldResult(const QSqlDriver* driver, RowStream& q) : QSqlResult(driver), m_record(recordOf(q)), m_rows(rowsOf(q, m_record)) {
        m_affected = q.rowsAffected();
        // Only the policy is reported; the values themselves come from RowStore.
        setNumericalPrecisionPolicy(QSql::HighPrecision);
        // A statement with no columns, such as an update without returning, is no select, so
        // size() answers -1.
        setSelect(m_record.count() > 0);
        setActive(true);
        // Before the first row, so the caller's first next() moves to row 0.
        setAt(QSql::BeforeFirstRow);
    }

protected:
    // a column the result does not have is no value, as the driver gives it
    QVariant data(int i) override { return hasColumn(i) ? m_rows.value(at(), i) : QVariant(); }
    // A missing column or a position off the rows reads as null, the same as data() giving no
    // value.
    bool isNull(int i) override { return !hasColumn(i) || m_rows.value(at(), i).isNull(); }
    // This result only serves the rows read at construction and cannot run another statement.
    bool reset(const QString&) override { return false; }
    // QSqlResult's default next and previous call here with at() plus or minus one, so stepping
    // past either end returns false.
    bool fetch(int i) override {
        if (i < 0 || i >= m_rows.size()) return false;
        setAt(i);
        return true;
    }
    bool fetchFirst() override { return fetch(0); }
    // With no rows this is fetch(-1), which returns false.
    bool fetchLast() override { return fetch(m_rows.size() - 1); }
    // -1 for a statement that returned no columns, QSqlQuery's sign that no row count applies.
    int size() override { return isSelect() ? m_rows.size() : -1; }
    int numRowsAffected() override { return m_affected; }
    QSqlRecord record() const override { return m_record; }

public:
    // the current row's time column as the server wrote it (RowStore::serverText)
    QByteArrayView serverText(int i) const { return hasColumn(i) ? m_rows.serverText(at(), i) : QByteArrayView(); }

private:
    // The current-row test makes reads before the first row or after the last (negative at()) give
    // no value, rather than reaching into RowStore.
    bool hasColumn(int i) const { return i >= 0 && i < m_record.count() && at() >= 0 && at() < m_rows.size(); }
    QSqlRecord m_record;
    RowStore m_rows;
    // Taken from the stream once; the value reported for an insert, update or delete.
    int m_affected = 0;
};

// `text` with libpq's "$1" markers, one value for each. In one round trip: the statement is sent
// with its values and its answer read whole; several statements only without values.
QSqlQuery runPositional(Connection& connection, const QString& text, const QVariantList& values) {
    // The answer is fully read before the QSqlQuery is built, so the query needs no more round
    // trips.
    RowStream q(connection, text, parameterTexts(values), RowStream::Statements::SeveralUnbound);
    return QSqlQuery(new HeldResult(connection.database().driver(), q));
}

// The next "$n" marker of a statement being built, its value kept in `binds`.
QString bindNext(QVariantList& binds, const QVariant& value) {
    // The marker numbers the value just appended: the third value becomes "$3". The markers line
    // up with positions only while `binds` grows through this function or in the same order.
    binds << value;
    return QLatin1Char('$') + QString::number(binds.size());
}

// Embedded double quotes are doubled: a"b becomes "a""b".
QString quoteIdent(const QString& name) {
    QString s = name;
    s.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + s + QLatin1Char('"');
}

// A table name, schema-qualified or not ("pg_temp.temp_cordest"): each part quoted on its own.
QString quoteTable(const QString& name) {
    // The split is on every dot, so a name with three parts gives three quoted parts joined by
    // dots.
    QStringList parts = name.split(QLatin1Char('.'));
    for (QString& p : parts) p = quoteIdent(p);
    return parts.join(QLatin1Char('.'));
}
} // namespace

// Money counts as numeric alongside numeric, real and double precision.
bool FieldInfo::isNumeric() const {
    return pgType == kNumeric || pgType == kFloat4 || pgType == kFloat8 || pgType == kMoney;
}
bool FieldInfo::isBoolean() const { return pgType == kBool; }
bool FieldInfo::isDate() const { return pgType == kDate; }
bool FieldInfo::isDateTime() const { return pgType == kTimestamp || pgType == kTimestampTz; }
// Only timestamp without time zone holds a time as the clock showed it; timestamptz holds an
// instant.
bool FieldInfo::isWallClock() const { return pgType == kTimestamp; }

// The names come back in marker order, so boundValues lines up the values with "$1", "$2" and so
// on.
QSqlQuery runSql(Connection& connection, const QString& sql, const QVariantHash& params) {
    const PositionalSql p = toPositional(sql, true);
    return runPositional(connection, p.text, boundValues(p.names, params));
}

// Settles each dataset and gives every distinct connection one batch. It builds every statement
// before touching any connection, puts each connection into pipeline mode, sends all statements,
// and then syncs each connection. Answers are read in send order and handed to openWith or
// requeryWith. The first failure is kept, the rest of the answers are still drained, and every
// connection leaves pipeline mode before that failure is rethrown.
void openTogether(const QList<Dataset*>& datasets) {
    // One entry per distinct connection, however many datasets share it.
    struct Batch {
        Connection* connection;
        PGconn* conn;
        int timeoutSeconds;
        bool broken = false;  // answers can no longer be matched to statements
    };
    std::vector<Batch> batches;
    // A linear search over the batches; it returns null for a connection not yet seen.
    auto find = [&](Connection* c) -> Batch* {
        for (Batch& b : batches)
            if (b.connection == c) return &b;
        return nullptr;
    };
    for (Dataset* d : datasets) {
        if (!d->m_connection) throw DbError(Dataset::tr("Setul de date %1 nu are conexiune.").arg(d->objectName()));
        d->settleBeforeReading();  // as requery() does first; nothing may be written once the statements are out
        // waits for a login still running, and throws its failure, before anything is sent
        if (!find(d->m_connection))
            batches.push_back({d->m_connection, libpqHandle(*d->m_connection), d->m_connection->params().commandTimeoutSeconds});
    }
    // every dataset's connection has its batch from here on
    auto batchOf = [&](Connection* c) -> Batch& { return *find(c); };
    // Only the first failure is kept, so the error rethrown at the end is the one that started the
    // trouble.
    std::exception_ptr failure;
    // statementError is built from the connection and the failed result, or from the connection
    // alone when r is null.
    auto fail = [&](Batch& b, const PGresult* r) {
        if (!failure) failure = std::make_exception_ptr(statementError(b.conn, r, b.timeoutSeconds));
    };
    // a value that cannot be sent is refused before any connection enters the pipeline
    std::vector<std::pair<QByteArray, QList<QByteArray>>> statements;
    // statements[i] belongs to datasets[i]; the send loop below depends on that index matching.
    for (Dataset* d : datasets) {
        QString text;
        QList<QByteArray> binds;
        d->statement(text, binds);
        statements.emplace_back(text.toUtf8(), binds);
    }
    for (std::size_t i = 0; i < batches.size(); ++i) {
        Batch& b = batches[i];
        while (PGresult* r = PQgetResult(b.conn)) PQclear(r);  // what a forward-only query left unread
        // Connections that already entered pipeline mode leave it again before the throw, so none
        // is left in that mode.
        if (!PQenterPipelineMode(b.conn)) {
            const DbError e = statementError(b.conn, nullptr, b.timeoutSeconds);
            for (std::size_t j = 0; j < i; ++j) PQexitPipelineMode(batches[j].conn);
            throw e;
        }
    }
    // The send loop stops at the first failed send, so only the first `sent` datasets have answers
    // to read.
    int sent = 0;
    for (qsizetype i = 0; i < datasets.size(); ++i) {
        Batch& b = batchOf(datasets[i]->m_connection);
        const auto& [sql, binds] = statements[std::size_t(i)];
        std::vector<const char*> values;
        // A null QByteArray becomes a null pointer, which libpq sends as NULL; empty text stays a
        // non-null pointer.
        for (const QByteArray& v : binds) values.push_back(v.isNull() ? nullptr : v.constData());
        // With no types the server infers each parameter's type. Values are text, null-terminated
        // by QByteArray, and the answer is asked for in text format (0).
        if (!PQsendQueryParams(b.conn, sql.constData(), int(values.size()), nullptr, values.data(), nullptr, nullptr, 0)) {
            fail(b, nullptr);
            break;
        }
        ++sent;
    }
    // Each sync ends that connection's batch of statements. If one cannot be sent, the answers on
    // that connection can no longer be matched, so its datasets are skipped below.
    for (Batch& b : batches)
        if (!PQpipelineSync(b.conn)) {
            fail(b, nullptr);
            b.broken = true;
        }
    // Datasets are walked in send order, and a connection answers in the order it was sent to, so
    // the next result on a batch belongs to this dataset.
    for (int i = 0; i < sent; ++i) {
        Dataset* d = datasets[i];
        Batch& b = batchOf(d->m_connection);
        if (b.broken) continue;
        // No result where a statement's answer is due means the connection is out of step with
        // what was sent.
        PGresult* r = PQgetResult(b.conn);
        if (!r) {
            fail(b, nullptr);
            b.broken = true;
            continue;
        }
        const ExecStatusType st = PQresultStatus(r);
        // PGRES_PIPELINE_ABORTED is what later statements on a connection get after an earlier one
        // failed there. It is not recorded, so the real error is the one kept.
        if (st != PGRES_SINGLE_TUPLE && st != PGRES_TUPLES_OK && st != PGRES_COMMAND_OK) {
            if (st != PGRES_PIPELINE_ABORTED) fail(b, r);
            PQclear(r);
            while (PGresult* rest = PQgetResult(b.conn)) PQclear(rest);  // the statement's end
            continue;
        }
        try {
            // RowStream takes the first result r and reads the rest of this statement's answer
            // from the connection.
            RowStream rows(b.conn, r, b.timeoutSeconds);
            // Datasets reached after a failure stay as they were, but their rows are still
            // consumed so the connection stays in step with the sync.
            if (failure) {
                while (rows.next()) {}  // past a failure nothing changes, but the answer is read
            } else if (d->isOpen()) {
                d->requeryWith(&rows);
            } else {
                d->openWith(&rows);
            }
        } catch (...) {
            // A throw from one dataset is held rather than raised here, so the other answers are
            // drained and the pipelines closed first.
            if (!failure) failure = std::current_exception();
        }
    }
    // A broken batch only leaves pipeline mode; the others go through finishPipeline, which is
    // given the recorded failure.
    for (Batch& b : batches) {
        // up to the sync, then the connection serves one statement at a time again
        if (b.broken) PQexitPipelineMode(b.conn);
        else finishPipeline(b.conn, 1, failure, b.timeoutSeconds);
    }
    // Raised only after every connection has left pipeline mode.
    if (failure) std::rethrow_exception(failure);
}

QString SqlCommand::sqlText() const { return joinSqlLines(m_lines); }

// The count comes from the HeldResult runSql builds, taken from the stream when it was read.
int SqlCommand::exec() {
    QSqlQuery q = runSql(*m_connection, sqlText(), m_params);
    return q.numRowsAffected();
}

// The same named-to-positional rewrite as runSql; running, waiting and cancelling are left to
// runCancellable with waitText.
int SqlCommand::execCancellable(const QString& waitText) {
    const PositionalSql p = toPositional(sqlText(), true);
    return runCancellable(*m_connection, p.text, parameterTexts(p.names, m_params), waitText);
}

// The object name appears in this class's error messages.
Dataset::Dataset(Connection* connection, const QString& name, QObject* parent)
    : QObject(parent), m_connection(connection) {
    setObjectName(name);
}

// Closing first posts or drops any pending edit on the old connection; the cached table columns
// were read there, so they are dropped too.
void Dataset::setConnection(Connection* c) {
    close();
    m_connection = c;
    m_tableColumns.clear();
}

// Closing first keeps the held rows from ever standing for a text other than the current one.
void Dataset::setSql(const QStringList& lines) {
    close();
    m_sqlLines = lines;
}

QString Dataset::sqlText() const { return joinSqlLines(m_sqlLines); }
QStringList Dataset::paramNames() const { return parameterNames(sqlText()); }
// Names are stored lowered, so setParam("X") and param("x") reach the same value, as boundValues
// matches them.
void Dataset::setParam(const QString& name, const QVariant& value) { m_params.insert(name.toLower(), value); }
QVariant Dataset::param(const QString& name) const { return m_params.value(name.toLower()); }

// The cached column list belongs to the previous table, so it is read again on the next post.
void Dataset::setUpdateTable(const QString& table, const QStringList& keyFields) {
    m_updateTable = table;
    m_keyFields = keyFields;
    m_tableColumns.clear();
}

// A column already stamped, matched regardless of case, gets its function replaced instead of a
// second entry. post calls each function to fill its column.
void Dataset::setStamp(const QString& column, std::function<QVariant()> value) {
    for (auto& s : m_stamps)
        if (s.first.compare(column, Qt::CaseInsensitive) == 0) {
            s.second = std::move(value);
            return;
        }
    m_stamps.push_back({column, std::move(value)});
}

bool Dataset::isStamp(const QString& column) const {
    for (const auto& s : m_stamps)
        if (s.first.compare(column, Qt::CaseInsensitive) == 0) return true;
    return false;
}

// Same replace-or-add rule as setStamp; the caption is what post names when it refuses the save.
void Dataset::setRequired(const QString& field, const QString& caption) {
    for (auto& r : m_required)
        if (r.first.compare(field, Qt::CaseInsensitive) == 0) {
            r.second = caption;
            return;
        }
    m_required.push_back({field, caption});
}

// Does nothing when already open, so the held rows and any edit stay as they are.
void Dataset::open() {
    if (isOpen()) return;
    if (!m_connection) throw DbError(tr("Setul de date %1 nu are conexiune.").arg(objectName()));
    openWith(nullptr);
}

// `ahead` is an answer openTogether has already received; null makes fill run the statement
// itself. The current row is the first one, or -1 when nothing came back.
void Dataset::openWith(RowStream* ahead) {
    fill(ahead);
    m_current = m_rows.isEmpty() ? -1 : 0;
    setState(State::Browse);
    emit rowsReset();
    emit opened();
    emit currentRowChanged(m_current);
}

// Can throw from parameterText, before anything reaches the server.
void Dataset::statement(QString& text, QList<QByteArray>& binds) const {
    const PositionalSql p = toPositional(sqlText(), true);
    text = p.text;
    binds = parameterTexts(p.names, m_params);
}

void Dataset::fill(RowStream* ahead) {
    // Read in full before anything changes: a statement that fails part way (the time limit) leaves
    // the rows shown before as they were.
    std::optional<RowStream> own;
    if (!ahead) {
        QString text;
        QList<QByteArray> binds;
        statement(text, binds);
        own.emplace(*m_connection, text, binds, RowStream::Statements::SeveralUnbound);
    }
    // From here both paths read the same way, whichever stream supplied the answer.
    RowStream& q = ahead ? *ahead : *own;
    const QSqlRecord rec = recordOf(q);
    RowStore rows = rowsOf(q, rec);
    QVector<FieldInfo> fields;
    QHash<QString, int> fieldIndex;
    for (int i = 0; i < rec.count(); ++i) {
        const QSqlField f = rec.field(i);
        fields.push_back(fieldInfoOf(f));
        const QString key = f.name().toLower();
        // Where the select repeats a name (a.x and b.x), the name maps to its first column.
        if (!fieldIndex.contains(key)) fieldIndex.insert(key, i);
    }
    // The swaps come only after everything was read, so an exception above leaves fields, index
    // and rows as they were.
    m_fields.swap(fields);
    m_fieldIndex.swap(fieldIndex);
    m_rows = std::move(rows);
}

// postPending can throw, for example when a post is refused; the dataset then stays open with its
// edit.
void Dataset::close() {
    if (!isOpen()) return;
    postPending();
    m_rows.clear();
    m_buffer.clear();
    m_original.clear();
    m_modified = false;
    m_current = -1;
    setState(State::Inactive);
    emit rowsReset();
    emit closed();
}

// Opening a closed dataset is the whole requery.
void Dataset::requery() {
    if (!isOpen()) {
        open();
        return;
    }
    requeryWith(nullptr);
}

// An edit that post found stale is kept rather than posted again, so requeryWith can lay it over
// the reloaded row. Any other edit is posted if modified and dropped otherwise.
void Dataset::settleBeforeReading() {
    if (m_staleEdit && m_state == State::Edit) return;
    postPending();
}

// Reloads the rows while keeping the current row by its key, and carries a stale edit over when
// its row is still there.
void Dataset::requeryWith(RowStream* ahead) {
    settleBeforeReading();
    // Read after settleBeforeReading, which leaves only a stale edit in Edit state.
    const bool carry = m_staleEdit && m_state == State::Edit;
    const QStringList fieldsBefore = fieldNames();
    QVariantList key;
    const int oldRow = m_current;
    // A key field the dataset lacks is skipped, so `key` comes out shorter than m_keyFields and
    // the key search below does not run.
    if (m_current >= 0)
        for (const QString& k : m_keyFields)
            if (hasField(k)) key << (carry ? m_original.value(fieldIndex(k)) : value(k));  // the row as stored
    fill(ahead);
    // Without a key match the position is kept, clamped to the new row count: old row 7 with 5
    // rows now gives 4.
    int target = m_rows.isEmpty() ? -1 : qBound(0, oldRow, int(m_rows.size()) - 1);
    QVector<int> keyPos;
    for (const QString& k : m_keyFields) keyPos << fieldIndex(k);
    bool found = false;
    // a key column missing from the rows now read (dropped meanwhile) leaves the row at its place
    if (!key.isEmpty() && key.size() == m_keyFields.size() && !keyPos.contains(-1)) {
        const auto holdsKey = [&](int r) {
            for (int k = 0; k < keyPos.size(); ++k)
                if (m_rows.value(r, keyPos[k]) != key[k]) return false;
            return true;
        };
        // the row is usually where it was: look there before going through the list
        if (target < 0 || !holdsKey(target)) {
            for (int r = 0; r < m_rows.size(); ++r)
                if (holdsKey(r)) {
                    target = r;
                    break;
                }
        }
        // False when the key was searched for and no row holds it; target then stays at the
        // clamped position.
        found = target >= 0 && holdsKey(target);
    }
    m_current = target;
    if (carry) {
        // The buffer is indexed by position, so it can go over the new row only when the row still
        // exists and the columns have the same names in the same order.
        if (found && fieldNames() == fieldsBefore) {
            carryStaleEdit();
        } else {
            // The typed values are dropped and the view reset before the throw, so the caller sees
            // Browse state over the reloaded rows.
            m_buffer.clear();
            m_original.clear();
            m_modified = false;
            m_staleEdit = false;
            setState(State::Browse);
            emit rowsReset();
            emit currentRowChanged(m_current);
            emit cancelled();
            throw DbError(tr("Randul a fost sters intre timp de alt operator: modificarile lui nu mai pot fi salvate."));
        }
    }
    emit rowsReset();
    emit currentRowChanged(m_current);
}

void Dataset::carryStaleEdit() {
    // what was typed goes over the row as stored now; the next post compares with these values
    const Row fresh = m_rows.row(m_current);
    Row typed = fresh;
    for (int i = 0; i < m_buffer.size() && i < typed.size(); ++i)
        if (differs(m_buffer[i], m_original[i])) typed[i] = m_buffer[i];
    m_original = fresh;
    m_buffer = typed;
    m_staleEdit = false;
}

// stateChanged fires only on a real change.
void Dataset::setState(State s) {
    if (m_state == s) return;
    m_state = s;
    emit stateChanged(s);
}

void Dataset::requireOpen() const {
    if (!isOpen()) throw DbError(tr("Setul de date %1 nu este deschis.").arg(objectName()));
}

void Dataset::requireNotEditing() const {
    if (isEditing()) throw DbError(tr("Salvati sau anulati modificarile inainte de a trece la alt rand."));
}

// -1 for a name the dataset lacks; the lookup ignores case.
int Dataset::fieldIndex(const QString& name) const { return m_fieldIndex.value(name.toLower(), -1); }

int Dataset::requireField(const QString& name) const {
    const int i = fieldIndex(name);
    if (i < 0) throw DbError(tr("Campul %1 nu exista in setul de date %2.").arg(name, objectName()));
    return i;
}

QStringList Dataset::fieldNames() const {
    QStringList out;
    for (const FieldInfo& f : m_fields) out << f.name;
    return out;
}

// Out-of-range rows are clamped: -3 gives 0 and a row past the end gives the last one. Moving to
// the row already current does nothing, even while editing. beforeScroll runs before the move, so
// a throw from it keeps the current row.
void Dataset::setCurrentRow(int row) {
    requireOpen();
    if (m_rows.isEmpty()) return;
    row = qBound(0, row, int(m_rows.size()) - 1);
    if (row == m_current) return;
    requireNotEditing();
    if (beforeScroll) beforeScroll(*this);
    m_current = row;
    emit currentRowChanged(row);
}

// Same guards as setCurrentRow, leaving no row current.
void Dataset::clearCurrentRow() {
    requireOpen();
    if (m_current < 0) return;
    requireNotEditing();
    if (beforeScroll) beforeScroll(*this);
    m_current = -1;
    emit currentRowChanged(-1);
}

// Compares held values with QVariant equality and ignores the edit buffer; the first match becomes
// current, and setCurrentRow refuses while an edit is open.
bool Dataset::locate(const QString& field, const QVariant& v) {
    requireOpen();
    const int pos = requireField(field);
    for (int r = 0; r < m_rows.size(); ++r) {
        if (m_rows.value(r, pos) == v) {
            setCurrentRow(r);
            return true;
        }
    }
    return false;
}

// The current row follows its data. With rows a to e and d current at 3, moving b from 1 to 4
// gives a c d e b, so current becomes 2. Moving from 4 to 1 with c current at 2 gives a e b c d,
// so current becomes 3.
void Dataset::moveRow(int from, int to) {
    requireOpen();
    if (from < 0 || from >= m_rows.size() || to < 0 || to >= m_rows.size() || from == to) return;
    requireNotEditing();
    const bool wasCurrent = m_current == from;
    m_rows.move(from, to);
    if (wasCurrent) m_current = to;
    else if (from < m_current && m_current <= to) --m_current;
    else if (to <= m_current && m_current < from) ++m_current;
    emit rowsReset();
    emit currentRowChanged(m_current);
}

// Changes only the held row, with no SQL; positions out of range are ignored.
void Dataset::setHeldValue(int row, int pos, const QVariant& v) {
    requireOpen();
    requireNotEditing();
    if (row < 0 || row >= m_rows.size() || pos < 0 || pos >= m_fields.size()) return;
    m_rows.setValue(row, pos, v);
}

// Replaces the SQL text without running it and filters the held rows in place, so the rows kept
// must still match the new text; the first row becomes current.
void Dataset::keepHeldRows(const QStringList& lines, const std::function<bool(int row)>& keep) {
    requireOpen();
    requireNotEditing();
    m_sqlLines = lines;
    m_rows.keepIf(keep);
    m_current = m_rows.isEmpty() ? -1 : 0;
    emit rowsReset();
    emit currentRowChanged(m_current);
}

// With no current row there is no value.
QVariant Dataset::value(int pos) const {
    if (m_current < 0) return {};
    return valueAt(m_current, pos);
}

// While editing, the current row reads from the edit buffer rather than the held row.
QVariant Dataset::valueAt(int row, int pos) const {
    if (row < 0 || row >= m_rows.size() || pos < 0 || pos >= m_fields.size()) return {};
    if (row == m_current && isEditing()) return m_buffer.value(pos);
    return m_rows.value(row, pos);
}

// No held form is given for the row being edited, so boolAt falls back to valueAt and reads the
// buffer.
RowStore::Held Dataset::heldAt(int row, int pos) const {
    if (row < 0 || row >= m_rows.size() || pos < 0 || pos >= m_fields.size()) return {};
    if (row == m_current && isEditing()) return {};
    return m_rows.held(row, pos);
}

// A held boolean gives its flag directly and a held null gives false; anything else is converted
// from its value.
bool Dataset::boolAt(int row, int pos) const {
    const RowStore::Held h = heldAt(row, pos);
    if (h.kind == RowStore::Held::Bool) return h.flag;
    return h.kind != RowStore::Held::Null && valueAt(row, pos).toBool();
}

bool Dataset::isNull(const QString& name) const {
    const QVariant v = value(name);
    return !v.isValid() || v.isNull();
}

// While editing, this is the value read when the edit began, or the row stored later when a stale
// edit was carried over; otherwise it is the current value.
QVariant Dataset::originalValue(const QString& name) const {
    const int pos = requireField(name);
    if (isEditing()) return m_original.value(pos);
    return value(pos);
}

// Starts an edit when none is open. A value equal to the old one, or null over null, changes
// nothing and emits nothing.
void Dataset::setValue(int pos, const QVariant& v) {
    requireOpen();
    if (pos < 0 || pos >= m_fields.size()) throw DbError(tr("Camp inexistent."));
    // refused before anything changes: no edit begins for a value the column cannot hold
    if (const QString why = valueRefusal(m_fields[pos], v); !why.isEmpty()) throw DbError(why);
    if (!isEditing()) edit();
    const QVariant& old = m_buffer[pos];
    const bool same = (old.isNull() && v.isNull()) || (!old.isNull() && !v.isNull() && old == v);
    if (same) return;
    m_buffer[pos] = v;
    // Values set by onNewRecord do not count as changes, so a new row holding only those defaults
    // is dropped by postPending rather than posted.
    if (!m_inNewRecord) m_modified = true;
    emit fieldChanged(pos);
    emit rowChanged(m_current);
}

// On an empty dataset editing means appending a row. beforeEdit may throw, and it runs before the
// buffer or state changes.
void Dataset::edit() {
    requireOpen();
    if (isEditing()) return;
    if (isReadOnly()) throw DbError(tr("Setul de date %1 nu poate fi modificat.").arg(objectName()));
    if (m_rows.isEmpty()) {
        append();
        return;
    }
    if (m_current < 0) throw DbError(tr("Nu este selectata nicio inregistrare."));
    if (beforeEdit) beforeEdit(*this);
    // The buffer and original start equal; post writes only positions where they come to differ.
    m_buffer = m_rows.row(m_current);
    m_original = m_buffer;
    m_modified = false;
    m_staleEdit = false;
    setState(State::Edit);
}

// Posts or drops any pending edit, then adds a row sized to the fields at the end and makes it
// current in Insert state. A throw from onNewRecord or afterInsert cancels, which removes that row
// again.
void Dataset::append() {
    requireOpen();
    postPending();
    if (isReadOnly()) throw DbError(tr("Setul de date %1 nu poate fi modificat.").arg(objectName()));
    m_buffer = Row(m_fields.size());
    m_original = m_buffer;
    m_rows.push_back(m_buffer);
    m_current = int(m_rows.size()) - 1;
    m_modified = false;
    m_staleEdit = false;
    setState(State::Insert);
    emit rowInserted(m_current);
    emit currentRowChanged(m_current);
    if (onNewRecord) {
        m_inNewRecord = true;
        try {
            onNewRecord(*this);
        } catch (...) {
            m_inNewRecord = false;
            cancel();
            throw;
        }
        m_inNewRecord = false;
    }
    if (afterInsert) {
        try {
            afterInsert(*this);
        } catch (...) {
            cancel();
            throw;
        }
    }
}

// An edit with no change is dropped, so a row only opened for editing issues no SQL.
void Dataset::postPending() {
    if (!isEditing()) return;
    if (m_modified)
        post();
    else
        cancel();
}

// Cancelling an insert removes its row; the current row becomes the one that took its place, or
// the new last row.
void Dataset::cancel() {
    if (!isEditing()) return;
    const bool inserting = m_state == State::Insert;
    m_buffer.clear();
    m_original.clear();
    m_modified = false;
    m_staleEdit = false;
    setState(State::Browse);
    if (inserting) {
        const int row = m_current;
        m_rows.removeAt(row);
        m_current = m_rows.isEmpty() ? -1 : qMin(row, int(m_rows.size()) - 1);
        emit rowRemoved(row);
        emit currentRowChanged(m_current);
    } else {
        emit rowChanged(m_current);
    }
    emit cancelled();
}

// Reads the table's live columns once and caches them until setUpdateTable or setConnection. For a
// domain column the base type and the domain's typmod are used. The server resolves the name
// through regclass, so a name it cannot find fails the statement, and a table with no columns is
// refused.
const QVector<FieldInfo>& Dataset::tableColumns() {
    if (m_tableColumns.isEmpty()) {
        QSqlQuery q = runSql(*m_connection,
                             QStringLiteral("select a.attname::text, coalesce(nullif(t.typbasetype, 0), a.atttypid)::int,\n"
                                            " case when t.typtype = 'd' then t.typtypmod else a.atttypmod end\n"
                                            "from pg_attribute a join pg_type t on t.oid = a.atttypid\n"
                                            "where a.attrelid = :t::regclass and a.attnum > 0 and not a.attisdropped\n"
                                            "order by a.attnum"),
                             {{QStringLiteral("t"), m_updateTable}});
        while (q.next()) m_tableColumns << fieldInfoOf(q.value(0).toString(), q.value(1).toInt(), {}, q.value(2).toInt());
        if (m_tableColumns.isEmpty()) throw DbError(tr("Tabela %1 nu are coloane.").arg(m_updateTable));
    }
    return m_tableColumns;
}

// Keys come from the row as it was read. A null key is matched with "is null", since "= NULL"
// matches no row: id 5 with a null code gives "id" = $n and "code" is null. When a write column
// and value are set, they add one more condition.
QString Dataset::keyWhere(const Row& original, QVariantList& binds) const {
    QStringList parts;
    for (const QString& k : m_keyFields) {
        const QVariant v = original.value(fieldIndex(k));
        if (v.isNull()) {
            parts << quoteIdent(k) + QLatin1String(" is null");
        } else {
            parts << quoteIdent(k) + QLatin1String(" = ") + bindNext(binds, v);
        }
    }
    if (!m_writeColumn.isEmpty() && m_writeValue) {
        parts << quoteIdent(m_writeColumn) + QLatin1String(" = ") + bindNext(binds, m_writeValue());
    }
    return parts.join(QLatin1String(" and "));
}

// The condition that column `pos` still holds the value read, for an update that must find the row
// unchanged. An empty result means no usable comparison, and the column adds no condition.
QString Dataset::unchangedCondition(int pos, QVariantList& binds) const {
    const FieldInfo& f = m_fields[pos];
    const QVariant& v = m_original[pos];
    const QString col = quoteIdent(f.name);
    if (!v.isValid() || v.isNull()) return col + QLatin1String(" is null");
    // a date the program cannot hold ('infinity') has no value to compare with
    if ((v.typeId() == QMetaType::QDateTime && !v.toDateTime().isValid()) ||
        (v.typeId() == QMetaType::QDate && !v.toDate().isValid()))
        return {};
    // The server computes the same hex SHA-256 of salt plus stored text, so the comparison needs
    // the old value only as a digest. The salt is a fresh random 64-bit number in hex.
    if (isSecretColumn(m_updateTable, f.name)) {
        // the old password is not sent, only a digest of it under a salt of this statement
        const QByteArray salt = QByteArray::number(QRandomGenerator::system()->generate64(), 16);
        const QString saltMark = bindNext(binds, QString::fromLatin1(salt));
        const QString digestMark =
            bindNext(binds, QString::fromLatin1(QCryptographicHash::hash(salt + v.toString().toUtf8(), QCryptographicHash::Sha256).toHex()));
        return QLatin1String("encode(sha256(convert_to(") + saltMark + QLatin1String("::text || ") + col +
               QLatin1String("::text, 'UTF8')), 'hex') = ") + digestMark;
    }
    switch (f.pgType) {
    // Both sides are hex MD5 texts, so only a short digest is sent for a large value.
    case kBytea:
        // a digest, not the content a second time
        return QLatin1String("md5(") + col + QLatin1String(") = ") +
               bindNext(binds, QString::fromLatin1(QCryptographicHash::hash(v.toByteArray(), QCryptographicHash::Md5).toHex()));
    // The text the server wrote compares exactly, where a QTime could not.
    case kTime:
    case kTimeTz:
        // by the text the server wrote: a QTime holds no 24:00:00, no zone and nothing past .999
        if (const QByteArrayView exact = m_rows.serverText(m_current, pos); !exact.isNull())
            return col + QLatin1String(" = ") + bindNext(binds, QString::fromLatin1(exact));
        // else only what the program holds is known
        if (f.pgType == kTimeTz || !v.toTime().isValid()) return {};
        [[fallthrough]];
    // Worked example: 10:00:00.123 held and 10:00:00.1234 stored differ by 0.4 ms, within the
    // window, so the row still matches.
    case kTimestamp:
    case kTimestampTz:
        // held to the millisecond, stored to the microsecond
        return col + QLatin1String(" - ") + bindNext(binds, v) +
               QLatin1String(" between interval '-0.5 milliseconds' and interval '0.5 milliseconds'");
    // Compared as text because neither type has an equality operator of its own.
    case kJson:
    case kXml:
        // no equality of their own: the text they were read as
        return col + QLatin1String("::text = ") + bindNext(binds, v);
    default:
        return col + QLatin1String(" = ") + bindNext(binds, v);
    }
}

// Copies the first returned row into `into` by column name, skipping columns the dataset lacks,
// and keeps the server's own text where HeldResult has one. It returns false when no row came
// back.
bool Dataset::storeReturned(QSqlQuery& q, Row& into, QHash<int, QByteArray>& serverTexts) {
    if (!q.next()) return false;
    // Null when the result is not a HeldResult; no server texts are then taken.
    const auto* held = dynamic_cast<const HeldResult*>(q.result());
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i) {
        const int pos = fieldIndex(rec.fieldName(i));
        if (pos < 0) continue;
        into[pos] = q.value(i);
        if (const QByteArrayView t = held ? held->serverText(i) : QByteArrayView(); !t.isNull())
            serverTexts.insert(pos, t.toByteArray());
    }
    return true;
}

// Runs beforePost, applies the stamps, checks the required fields, then writes the changed
// columns, optionally inside a transaction. afterWrite is shown the stored row before the commit,
// and keepPosted replaces the held row.
void Dataset::post() {
    requireOpen();
    if (!isEditing()) return;
    if (beforePost) beforePost(*this);
    // Stamps go through setValue, so they pass the same refusal check and count as changes.
    for (const auto& [column, stamp] : m_stamps)
        if (hasField(column)) setValue(column, stamp());
    for (const auto& [field, caption] : m_required) {
        const int pos = fieldIndex(field);
        if (pos < 0) continue;
        const QVariant& v = m_buffer[pos];
        // A text of spaces counts as missing, the same as null.
        if (!v.isValid() || v.isNull() || (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty()))
            throw InputError(tr("Completati campul obligatoriu \"%1\".").arg(caption));
    }
    // Local edits go straight into the held rows, with no SQL and no key check.
    if (m_localEdits) {
        keepPosted(m_buffer);
        return;
    }
    for (const QString& k : m_keyFields)
        if (fieldIndex(k) < 0) throw DbError(tr("Cheia %1 lipseste din setul de date %2.").arg(k, objectName()));
    std::optional<Transaction> tx;
    // Commit comes only after the write and afterWrite have both succeeded.
    if (m_writeTransaction) tx.emplace(*m_connection);
    const QVector<FieldInfo>& columns = tableColumns();
    // Only what changed is written: some columns are counters the server keeps.
    QStringList names;
    QVector<int> positions;
    QVariantList binds;
    // Names match the table's columns exactly, case included; a column the select computes has no
    // match and is never written.
    for (int i = 0; i < m_fields.size(); ++i) {
        const auto column = std::find_if(columns.begin(), columns.end(),
                                         [&](const FieldInfo& c) { return c.name == m_fields[i].name; });
        if (!differs(m_buffer[i], m_original[i]) || column == columns.end()) continue;
        // Where the select repeats a name, only the first changed column of that name is written.
        if (names.contains(m_fields[i].name)) continue;
        // whatever filled the buffer, nothing the column cannot hold is sent: by the table's own
        // limits, which a column the select shows as an expression does not carry
        if (const QString why = valueRefusal(*column, m_buffer[i]); !why.isEmpty()) throw DbError(why);
        names << m_fields[i].name;
        positions << i;
        binds << m_buffer[i];
    }
    // a save writes its stamps even where they read as this saver's already: another may have
    // saved since
    bool saves = false;
    // saves is true only when some non-stamp column changed; unchanged stamps are added only then.
    for (int pos : positions) saves = saves || !isStamp(m_fields[pos].name);
    for (const auto& stamp : m_stamps) {
        const int pos = fieldIndex(stamp.first);
        if (!saves || pos < 0 || names.contains(m_fields[pos].name)) continue;
        if (std::none_of(columns.begin(), columns.end(), [&](const FieldInfo& c) { return c.name == m_fields[pos].name; }))
            continue;
        names << m_fields[pos].name;
        positions << pos;
        binds << m_buffer[pos];
    }
    // Starts as the buffer and is overwritten by whatever "returning *" brings back.
    Row stored = m_buffer;
    QHash<int, QByteArray> storedTexts;
    if (m_state == State::Insert) {
        QString sql = QLatin1String("insert into ") + quoteTable(m_updateTable);
        // An insert with nothing changed lets the table fill every column itself.
        if (names.isEmpty()) {
            sql += QLatin1String(" default values");
        } else {
            QStringList cols, marks;
            for (const QString& n : names) {
                cols << quoteIdent(n);
                // Markers run from 1 in the order of `names`, which is the order of `binds`.
                marks << QLatin1Char('$') + QString::number(marks.size() + 1);
            }
            sql += QLatin1String(" (") + cols.join(QLatin1Char(',')) + QLatin1String(") values (") +
                   marks.join(QLatin1Char(',')) + QLatin1Char(')');
        }
        sql += QLatin1String(" returning *");
        QSqlQuery q = runWrite(sql, binds);
        storeReturned(q, stored, storedTexts);
    } else if (!names.isEmpty()) {
        QStringList sets;
        // the changed values are the first binds, in the order of `names`
        for (const QString& n : names) sets << quoteIdent(n) + QLatin1String(" = $") + QString::number(sets.size() + 1);
        // keyWhere numbers on from the set values: with two changed columns the first key value
        // becomes $3.
        QString where = keyWhere(m_original, binds);
        // Stamps are written whatever they held, so they add no guard.
        for (int pos : positions)
            if (!isStamp(m_fields[pos].name))
                if (const QString c = unchangedCondition(pos, binds); !c.isEmpty()) where += QLatin1String(" and ") + c;
        QString sql = QLatin1String("update ") + quoteTable(m_updateTable) + QLatin1String(" set ") +
                      sets.join(QLatin1String(", ")) + QLatin1String(" where ") + where + QLatin1String(" returning *");
        QSqlQuery q = runWrite(sql, binds);
        // No row means key or guarded values no longer match. m_staleEdit lets settleBeforeReading
        // keep the edit, so a requery can carry it over.
        if (!storeReturned(q, stored, storedTexts)) {
            m_staleEdit = true;
            throw DbError(tr("Randul nu a mai fost gasit in tabela %1: a fost modificat sau sters intre timp. "
                             "Reincarcati datele.")
                              .arg(m_updateTable));
        }
    }
    // afterWrite sees the stored row in m_buffer; the typed buffer is put back both on return and
    // on a throw, and on a throw the edit stays open.
    if (afterWrite && (m_state == State::Insert || !names.isEmpty())) {
        const Row typed = m_buffer;
        m_buffer = stored;
        try {
            afterWrite(*this);
        } catch (...) {
            m_buffer = typed;
            throw;
        }
        m_buffer = typed;
    }
    if (tx) tx->commit();
    keepPosted(stored, storedTexts);
}

// With a positive wait, lock_timeout is set for the session before the write and reset by Reset's
// destructor, even when the write throws; 3000 sends "set lock_timeout = 3000", in milliseconds.
// An error from the reset is swallowed so it cannot replace the write's own error.
QSqlQuery Dataset::runWrite(const QString& sql, const QVariantList& binds) {
    if (m_lockWaitMs <= 0) return runPositional(*m_connection, sql, binds);
    runPositional(*m_connection, QStringLiteral("set lock_timeout = %1").arg(m_lockWaitMs), {});
    struct Reset {
        Connection& c;
        ~Reset() {
            try {
                runPositional(c, QStringLiteral("reset lock_timeout"), {});
            } catch (...) {
            }
        }
    } reset{*m_connection};
    try {
        return runPositional(*m_connection, sql, binds);
    } catch (const DbError& e) {
        // A lock wait that ran out gets the dataset's own message, keeping the SQLSTATE so callers
        // can still tell it apart.
        if (e.sqlState() == QLatin1String("55P03")) throw DbError(m_lockWaitMessage, e.sqlState());  // lock_not_available
        throw;
    }
}

// The held row takes what the server stored, with its texts, and the edit ends.
void Dataset::keepPosted(const Row& stored, const QHash<int, QByteArray>& serverTexts) {
    m_rows.replace(m_current, stored, serverTexts);
    m_buffer.clear();
    m_original.clear();
    m_modified = false;
    m_staleEdit = false;
    setState(State::Browse);
    emit rowChanged(m_current);
    emit afterPost();
}

// A row still being inserted is only cancelled; a pending edit is dropped before deleting. The
// delete uses the key of the row as held, and the row leaves the held list only after the server
// removed it and any transaction committed.
void Dataset::remove() {
    requireOpen();
    if (m_current < 0) return;
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    if (isEditing()) cancel();
    if (isReadOnly()) throw DbError(tr("Setul de date %1 nu poate fi modificat.").arg(objectName()));
    std::optional<Transaction> tx;
    if (m_writeTransaction) tx.emplace(*m_connection);
    if (beforeDelete) beforeDelete(*this);
    QVariantList binds;
    const QString sql = QLatin1String("delete from ") + quoteTable(m_updateTable) + QLatin1String(" where ") +
                        keyWhere(m_rows.row(m_current), binds);
    QSqlQuery q = runPositional(*m_connection, sql, binds);
    // Zero rows deleted means the key no longer matches a stored row.
    if (q.numRowsAffected() == 0)
        throw DbError(tr("Randul nu a mai fost gasit in tabela %1: a fost modificat sau sters intre timp. "
                         "Reincarcati datele.")
                          .arg(m_updateTable));
    if (tx) tx->commit();
    const int row = m_current;
    m_rows.removeAt(row);
    // The row that took its place becomes current, or the new last row, or -1 when none is left.
    m_current = m_rows.isEmpty() ? -1 : qMin(row, int(m_rows.size()) - 1);
    emit rowRemoved(row);
    emit currentRowChanged(m_current);
    emit afterDelete();
}

} // namespace fl
