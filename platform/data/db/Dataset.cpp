#include "Dataset.h"

#include "DbError.h"
#include "SqlText.h"

#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

namespace fl {

namespace {
// PostgreSQL type oids that need care on the way in and out
constexpr int kBool = 16, kDate = 1082, kTimestamp = 1114, kTimestampTz = 1184, kNumeric = 1700,
              kFloat4 = 700, kFloat8 = 701, kMoney = 790;

// The server's message as the operator should read it: without the severity prefix and the
// SQLSTATE suffix that the driver adds.
QString serverText(const QSqlError& e) {
    QString t = e.databaseText().trimmed();
    if (t.isEmpty()) t = e.text().trimmed();
    static const QRegularExpression prefix(QStringLiteral("^(ERROR|FATAL|EROARE|FATALĂ|FATALA):\\s+"));
    static const QRegularExpression state(QStringLiteral("\\s*\\([0-9A-Z]{5}\\)$"));
    t.remove(prefix);
    t.remove(state);
    return t;
}

QVariant forBinding(const QVariant& v) {
    if (v.metaType() == QMetaType::fromType<Decimal>()) return v.value<Decimal>().toString();
    return v;
}

QSqlQuery runPositional(QSqlDatabase db, const QString& text, const QVariantList& values) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (values.isEmpty()) {
        if (!q.exec(text)) throw DbError(serverText(q.lastError()), q.lastError().nativeErrorCode());
        return q;
    }
    if (!q.prepare(text)) throw DbError(serverText(q.lastError()), q.lastError().nativeErrorCode());
    for (const QVariant& v : values) q.addBindValue(forBinding(v));
    if (!q.exec()) throw DbError(serverText(q.lastError()), q.lastError().nativeErrorCode());
    return q;
}

QString quoteIdent(const QString& name) {
    QString s = name;
    s.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + s + QLatin1Char('"');
}
} // namespace

bool FieldInfo::isNumeric() const {
    return pgType == kNumeric || pgType == kFloat4 || pgType == kFloat8 || pgType == kMoney;
}
bool FieldInfo::isBoolean() const { return pgType == kBool; }
bool FieldInfo::isDate() const { return pgType == kDate; }
bool FieldInfo::isDateTime() const { return pgType == kTimestamp || pgType == kTimestampTz; }

QSqlQuery runSql(Connection& connection, const QString& sql, const QVariantHash& params) {
    const PositionalSql p = toPositional(sql);
    // Names match without regard to case, as the datasets' parameters do: a caller's ":pRand"
    // must not quietly bind NULL.
    QVariantHash lowered;
    for (auto it = params.cbegin(); it != params.cend(); ++it) lowered.insert(it.key().toLower(), it.value());
    QVariantList values;
    for (const QString& n : p.names) values << lowered.value(n.toLower());
    return runPositional(connection.database(), p.text, values);
}

QString SqlCommand::sqlText() const { return joinSqlLines(m_lines); }

int SqlCommand::exec() {
    QSqlQuery q = runSql(*m_connection, sqlText(), m_params);
    return q.numRowsAffected();
}

Dataset::Dataset(Connection* connection, const QString& name, QObject* parent)
    : QObject(parent), m_connection(connection) {
    setObjectName(name);
}

void Dataset::setConnection(Connection* c) {
    close();
    m_connection = c;
    m_tableColumns.clear();
}

void Dataset::setSql(const QStringList& lines) {
    close();
    m_sqlLines = lines;
}

QString Dataset::sqlText() const { return joinSqlLines(m_sqlLines); }
QStringList Dataset::paramNames() const { return parameterNames(sqlText()); }
void Dataset::setParam(const QString& name, const QVariant& value) { m_params.insert(name.toLower(), value); }
QVariant Dataset::param(const QString& name) const { return m_params.value(name.toLower()); }

void Dataset::setUpdateTable(const QString& table, const QStringList& keyFields) {
    m_updateTable = table;
    m_keyFields = keyFields;
    m_tableColumns.clear();
}

void Dataset::open() {
    if (isOpen()) return;
    if (!m_connection) throw DbError(tr("Setul de date %1 nu are conexiune.").arg(objectName()));
    QSqlQuery q = runSql(*m_connection, sqlText(), m_params);
    fill(q);
    m_current = m_rows.isEmpty() ? -1 : 0;
    setState(State::Browse);
    emit rowsReset();
    emit opened();
    emit currentRowChanged(m_current);
}

void Dataset::fill(QSqlQuery& q) {
    m_fields.clear();
    m_fieldIndex.clear();
    m_rows.clear();
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i) {
        const QSqlField f = rec.field(i);
        m_fields.push_back(FieldInfo{f.name(), f.typeID(), f.metaType()});
        const QString key = f.name().toLower();
        if (!m_fieldIndex.contains(key)) m_fieldIndex.insert(key, i);
    }
    const int n = rec.count();
    while (q.next()) {
        Row r(n);
        for (int i = 0; i < n; ++i) r[i] = q.value(i);
        m_rows.push_back(std::move(r));
    }
}

void Dataset::close() {
    if (!isOpen()) return;
    m_rows.clear();
    m_buffer.clear();
    m_original.clear();
    m_modified = false;
    m_current = -1;
    setState(State::Inactive);
    emit rowsReset();
    emit closed();
}

void Dataset::requery() {
    if (!isOpen()) {
        open();
        return;
    }
    if (isEditing()) cancel();
    QVariantList key;
    const int oldRow = m_current;
    if (m_current >= 0)
        for (const QString& k : m_keyFields)
            if (hasField(k)) key << value(k);
    QSqlQuery q = runSql(*m_connection, sqlText(), m_params);
    fill(q);
    int target = m_rows.isEmpty() ? -1 : qBound(0, oldRow, int(m_rows.size()) - 1);
    if (!key.isEmpty() && key.size() == m_keyFields.size()) {
        for (int r = 0; r < m_rows.size(); ++r) {
            bool same = true;
            for (int k = 0; k < m_keyFields.size() && same; ++k)
                same = m_rows[r].value(fieldIndex(m_keyFields[k])) == key[k];
            if (same) {
                target = r;
                break;
            }
        }
    }
    m_current = target;
    emit rowsReset();
    emit currentRowChanged(m_current);
}

void Dataset::setState(State s) {
    if (m_state == s) return;
    m_state = s;
    emit stateChanged(s);
}

void Dataset::requireOpen() const {
    if (!isOpen()) throw DbError(tr("Setul de date %1 nu este deschis.").arg(objectName()));
}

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

void Dataset::setCurrentRow(int row) {
    requireOpen();
    if (m_rows.isEmpty()) return;
    row = qBound(0, row, int(m_rows.size()) - 1);
    if (row == m_current) return;
    if (isEditing()) throw DbError(tr("Salvati sau anulati modificarile inainte de a trece la alt rand."));
    m_current = row;
    emit currentRowChanged(row);
}

bool Dataset::locate(const QString& field, const QVariant& v) {
    requireOpen();
    const int pos = requireField(field);
    for (int r = 0; r < m_rows.size(); ++r) {
        if (m_rows[r][pos] == v) {
            setCurrentRow(r);
            return true;
        }
    }
    return false;
}

QVariant Dataset::value(int pos) const {
    if (m_current < 0) return {};
    return valueAt(m_current, pos);
}

QVariant Dataset::valueAt(int row, int pos) const {
    if (row < 0 || row >= m_rows.size() || pos < 0 || pos >= m_fields.size()) return {};
    if (row == m_current && isEditing()) return m_buffer.value(pos);
    return m_rows[row].value(pos);
}

bool Dataset::isNull(const QString& name) const {
    const QVariant v = value(name);
    return !v.isValid() || v.isNull();
}

QVariant Dataset::originalValue(const QString& name) const {
    const int pos = requireField(name);
    if (isEditing()) return m_original.value(pos);
    return value(pos);
}

void Dataset::setValue(int pos, const QVariant& v) {
    requireOpen();
    if (pos < 0 || pos >= m_fields.size()) throw DbError(tr("Camp inexistent."));
    if (!isEditing()) edit();
    const QVariant& old = m_buffer[pos];
    const bool same = (old.isNull() && v.isNull()) || (!old.isNull() && !v.isNull() && old == v);
    if (same) return;
    m_buffer[pos] = v;
    m_modified = true;
    emit fieldChanged(pos);
    emit rowChanged(m_current);
}

void Dataset::edit() {
    requireOpen();
    if (isEditing()) return;
    if (isReadOnly()) throw DbError(tr("Setul de date %1 nu poate fi modificat.").arg(objectName()));
    if (m_rows.isEmpty()) {
        append();
        return;
    }
    if (beforeEdit) beforeEdit(*this);
    m_buffer = m_rows[m_current];
    m_original = m_buffer;
    m_modified = false;
    setState(State::Edit);
}

void Dataset::append() {
    requireOpen();
    if (isEditing()) post();
    if (isReadOnly()) throw DbError(tr("Setul de date %1 nu poate fi modificat.").arg(objectName()));
    m_buffer = Row(m_fields.size());
    m_original = m_buffer;
    m_rows.push_back(m_buffer);
    m_current = int(m_rows.size()) - 1;
    m_modified = false;
    setState(State::Insert);
    emit rowInserted(m_current);
    emit currentRowChanged(m_current);
    if (onNewRecord) {
        try {
            onNewRecord(*this);
        } catch (...) {
            cancel();
            throw;
        }
    }
}

void Dataset::cancel() {
    if (!isEditing()) return;
    const bool inserting = m_state == State::Insert;
    m_buffer.clear();
    m_original.clear();
    m_modified = false;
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

QStringList Dataset::tableColumns() {
    if (m_tableColumns.isEmpty()) {
        QSqlQuery q = runSql(*m_connection,
                             QStringLiteral("select attname::text from pg_attribute\n"
                                            "where attrelid = :t::regclass and attnum > 0 and not attisdropped\n"
                                            "order by attnum"),
                             {{QStringLiteral("t"), m_updateTable}});
        while (q.next()) m_tableColumns << q.value(0).toString();
        if (m_tableColumns.isEmpty()) throw DbError(tr("Tabela %1 nu are coloane.").arg(m_updateTable));
    }
    return m_tableColumns;
}

QString Dataset::keyWhere(const Row& original, QVariantList& binds) const {
    QStringList parts;
    for (const QString& k : m_keyFields) {
        const QVariant v = original.value(fieldIndex(k));
        if (v.isNull()) {
            parts << quoteIdent(k) + QLatin1String(" is null");
        } else {
            parts << quoteIdent(k) + QLatin1String(" = ?");
            binds << v;
        }
    }
    if (!m_writeColumn.isEmpty() && m_writeValue) {
        parts << quoteIdent(m_writeColumn) + QLatin1String(" = ?");
        binds << m_writeValue();
    }
    return parts.join(QLatin1String(" and "));
}

bool Dataset::storeReturned(QSqlQuery& q, Row& into) {
    if (!q.next()) return false;
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i) {
        const int pos = fieldIndex(rec.fieldName(i));
        if (pos >= 0) into[pos] = q.value(i);
    }
    return true;
}

void Dataset::post() {
    requireOpen();
    if (!isEditing()) return;
    if (beforePost) beforePost(*this);
    for (const QString& k : m_keyFields)
        if (fieldIndex(k) < 0) throw DbError(tr("Cheia %1 lipseste din setul de date %2.").arg(k, objectName()));
    const QStringList columns = tableColumns();
    // Only what changed is written: some columns are counters the server keeps.
    QStringList names;
    QVariantList binds;
    for (int i = 0; i < m_fields.size(); ++i) {
        const bool changed = !(m_buffer[i].isNull() && m_original[i].isNull()) && m_buffer[i] != m_original[i];
        if (!changed || !columns.contains(m_fields[i].name)) continue;
        if (names.contains(m_fields[i].name)) continue;
        names << m_fields[i].name;
        binds << m_buffer[i];
    }
    QSqlDatabase db = m_connection->database();
    Row stored = m_buffer;
    if (m_state == State::Insert) {
        QString sql = QLatin1String("insert into ") + quoteIdent(m_updateTable);
        if (names.isEmpty()) {
            sql += QLatin1String(" default values");
        } else {
            QStringList cols, marks;
            for (const QString& n : names) {
                cols << quoteIdent(n);
                marks << QStringLiteral("?");
            }
            sql += QLatin1String(" (") + cols.join(QLatin1Char(',')) + QLatin1String(") values (") +
                   marks.join(QLatin1Char(',')) + QLatin1Char(')');
        }
        sql += QLatin1String(" returning *");
        QSqlQuery q = runPositional(db, sql, binds);
        storeReturned(q, stored);
    } else if (!names.isEmpty()) {
        QStringList sets;
        for (const QString& n : names) sets << quoteIdent(n) + QLatin1String(" = ?");
        QString where = keyWhere(m_original, binds);
        if (m_updateCriteria == UpdateCriteria::KeyAndChanged) {
            for (const QString& n : names) {
                where += QLatin1String(" and ") + quoteIdent(n) + QLatin1String(" is not distinct from ?");
                binds << m_original[fieldIndex(n)];
            }
        }
        QString sql = QLatin1String("update ") + quoteIdent(m_updateTable) + QLatin1String(" set ") +
                      sets.join(QLatin1String(", ")) + QLatin1String(" where ") + where + QLatin1String(" returning *");
        QSqlQuery q = runPositional(db, sql, binds);
        if (!storeReturned(q, stored))
            throw DbError(tr("Randul nu a mai fost gasit in tabela %1: a fost modificat sau sters intre timp. "
                             "Reincarcati datele.")
                              .arg(m_updateTable));
    }
    m_rows[m_current] = stored;
    m_buffer.clear();
    m_original.clear();
    m_modified = false;
    setState(State::Browse);
    emit rowChanged(m_current);
    emit afterPost();
}

void Dataset::remove() {
    requireOpen();
    if (m_current < 0) return;
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    if (isEditing()) cancel();
    if (isReadOnly()) throw DbError(tr("Setul de date %1 nu poate fi modificat.").arg(objectName()));
    if (beforeDelete) beforeDelete(*this);
    QVariantList binds;
    const QString sql = QLatin1String("delete from ") + quoteIdent(m_updateTable) + QLatin1String(" where ") +
                        keyWhere(m_rows[m_current], binds);
    QSqlQuery q = runPositional(m_connection->database(), sql, binds);
    if (q.numRowsAffected() == 0)
        throw DbError(tr("Randul nu a mai fost gasit in tabela %1: a fost modificat sau sters intre timp. "
                         "Reincarcati datele.")
                          .arg(m_updateTable));
    const int row = m_current;
    m_rows.removeAt(row);
    m_current = m_rows.isEmpty() ? -1 : qMin(row, int(m_rows.size()) - 1);
    emit rowRemoved(row);
    emit currentRowChanged(m_current);
    emit afterDelete();
}

} // namespace fl
