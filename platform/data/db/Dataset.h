#pragma once
#include "Connection.h"
#include "Decimal.h"
#include "RowStore.h"

#include <QHash>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <optional>

class QSqlQuery;

namespace fl {

class RowStream;

struct FieldInfo {
    QString name;
    int pgType = 0;          // the server's type oid
    QMetaType type;          // how the value is held here
    int length = -1;         // characters of varchar(n) and char(n); -1 when not bounded
    int precision = -1;      // digits of numeric(p,s); -1 when not bounded
    int scale = -1;          // decimals of numeric(p,s)
    int maxTextLength() const { return length; }
    bool isNumeric() const;  // numeric, float: held as decimal text, never double
    bool isBoolean() const;
    bool isDate() const;
    bool isDateTime() const;
    // A timestamp without time zone: a wall-clock value, held with no zone (Qt::UTC) and shown,
    // edited and compared as stored, whatever the workstation's zone (a time its clock skips too).
    bool isWallClock() const;
};

// Runs one statement with named parameters; throws DbError with the server's text.
QSqlQuery runSql(Connection& connection, const QString& sql, const QVariantHash& params);

// A statement that returns no rows to keep (insert, update, a function whose result is not read).
class SqlCommand {
public:
    SqlCommand(Connection* connection, const QStringList& lines) : m_connection(connection), m_lines(lines) {}
    void setParam(const QString& name, const QVariant& value) { m_params.insert(name.toLower(), value); }
    int exec();  // rows affected
    // The same for a statement whose server function calls an outside service: run under the wait
    // window with `waitText`, cancelled on the server by its "Anuleaza" (runCancellable).
    int execCancellable(const QString& waitText);
    QString sqlText() const;

private:
    Connection* m_connection;
    QStringList m_lines;
    QVariantHash m_params;
};

class Dataset;

// Opens the datasets, or requeries those already open, as open() and requery() would, but sends
// every statement before reading any answer: each connection gets its statements in one round
// trip, and different connections' servers work at the same time. Meant for a few small queries
// of one statement each (the session reads). The rows are taken in the list's order; when one
// fails, the datasets before it hold their rows, the others stay as they were, and the error is
// thrown once every connection has answered all that was sent.
void openTogether(const QList<Dataset*>& datasets);

// A query's rows held in memory with a current row and an edit buffer, the way the forms use
// their datasets: open, move, edit or append, post or cancel. Writes go to one table by its key.
class Dataset : public QObject {
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };

    explicit Dataset(Connection* connection, const QString& name = {}, QObject* parent = nullptr);

    Connection* connection() const { return m_connection; }
    void setConnection(Connection* c);

    void setSql(const QStringList& lines);
    QStringList sqlLines() const { return m_sqlLines; }
    QString sqlText() const;
    QStringList paramNames() const;
    void setParam(const QString& name, const QVariant& value);
    QVariant param(const QString& name) const;

    // The table that post and delete write to, and its key columns. A schema may name it
    // ("pg_temp.temp_cordest": the connection's own temporary table, never a shared one).
    void setUpdateTable(const QString& table, const QStringList& keyFields);
    QString updateTable() const { return m_updateTable; }
    QStringList keyFields() const { return m_keyFields; }
    // An update also requires each column it changes to still hold the value read (compared as
    // the server compares that type), so a post over another operator's change of the same column
    // is refused with the row kept in edit; changes to other columns of the row merge. After such a
    // refusal requery() reads the rows again and keeps the edit, now over the values read.
    // A stamp is a column the program writes on every post (who saved, when): `value` gives it,
    // after beforePost, and it is never compared, since every save changes it.
    void setStamp(const QString& column, std::function<QVariant()> value);
    // A post waits at most `ms` for a row another session holds locked (a document in progress
    // drawing from a counter); then it fails with `message`, the row staying in edit.
    void setLockWait(int ms, const QString& message) {
        m_lockWaitMs = ms;
        m_lockWaitMessage = message;
    }
    // A condition every update and delete also requires beside the key: `column` must hold the
    // value `value` gives at the time of writing (an owner column: the statements themselves leave
    // other operators' rows alone). A row that fails it is a zero-row write, an error.
    void setWriteCondition(const QString& column, std::function<QVariant()> value) {
        m_writeColumn = column;
        m_writeValue = std::move(value);
    }
    // A column that must hold a value when a row is posted: a null (or blank text) is refused
    // before any statement with "Completati campul obligatoriu "<caption>".", the row staying in
    // edit. Columns the query does not return are not checked (the server guards them).
    void setRequired(const QString& field, const QString& caption);
    void setReadOnly(bool ro) { m_readOnly = ro; }
    // Each post and each delete, with what its afterWrite or beforeDelete hook writes, is one
    // transaction: a failure anywhere rolls all of it back before the error leaves the dataset.
    void setWritesInTransaction(bool on) { m_writeTransaction = on; }
    bool isReadOnly() const { return m_readOnly || (m_updateTable.isEmpty() && !m_localEdits); }
    // Edits that stay in the loaded rows: a post keeps the row as typed and writes nothing (a
    // column of the result that is no table's, such as a tick to choose rows).
    void setLocalEdits(bool on) { m_localEdits = on; }
    bool hasLocalEdits() const { return m_localEdits; }

    void open();
    // Never drops an edit quietly: a changed row is posted first (a failed post throws DbError
    // and leaves the dataset open, in its state); an untouched new row is dropped. A caller that
    // means to throw a change away cancels it first.
    void close();
    // Reads the rows again and keeps the current row by its key (or its position). A pending
    // row is settled first, as close() does, except an edit whose post was refused because the
    // row changed meanwhile: it stays in edit over the row as read now, the typed values kept,
    // ready to be posted again (a row deleted meanwhile drops the edit and throws DbError).
    void requery();
    bool isOpen() const { return m_state != State::Inactive; }
    State state() const { return m_state; }
    bool isEditing() const { return m_state == State::Edit || m_state == State::Insert; }
    // Set by the values typed or picked into the row; the new-record hook's defaults do not set it.
    bool isModified() const { return m_modified; }
    // A row that keeps a guarded window open: an edit (changed or not) or a new row that holds
    // more than its defaults.
    bool hasPendingRow() const { return m_state == State::Edit || (m_state == State::Insert && m_modified); }
    // Posts a changed row and drops one without changes (a new row with only its defaults, an
    // edit that changed nothing). A failed post throws and keeps the row as it was.
    void postPending();

    int rowCount() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    int currentRow() const { return m_current; }
    // Moving posts nothing: a pending edit must be posted or cancelled first.
    void setCurrentRow(int row);
    // Leaves no row current, as when a grid's filter hides every row from the operator: value()
    // reads null, edit() refuses with "no row is selected" and remove() does nothing, until a row
    // is made current again. Like a move, it posts nothing and runs beforeScroll.
    void clearCurrentRow();
    void first() { setCurrentRow(0); }
    void last() { setCurrentRow(rowCount() - 1); }
    void next() { setCurrentRow(m_current + 1); }
    void prior() { setCurrentRow(m_current - 1); }
    bool locate(const QString& field, const QVariant& value);
    // Moves a browsed row to another position (a posted row to its place in the list's order);
    // it stays the current row. The rows are shown anew.
    void moveRow(int from, int to);
    // For a caller that has itself changed, in this session, the rows the dataset reads, so that
    // reading them again would only bring back what it already knows. setHeldValue gives a held
    // row a value the database now holds (no edit, no write, no signal); keepHeldRows takes
    // `lines` as the statement and keeps the held rows it now returns (`keep`, asked in order),
    // shown as after open().
    void setHeldValue(int row, int pos, const QVariant& v);
    void keepHeldRows(const QStringList& lines, const std::function<bool(int row)>& keep);

    int fieldCount() const { return int(m_fields.size()); }
    const FieldInfo& field(int pos) const { return m_fields.at(pos); }
    int fieldIndex(const QString& name) const;   // first field of that name, -1 when none
    bool hasField(const QString& name) const { return fieldIndex(name) >= 0; }
    QStringList fieldNames() const;

    // Current row (the edit buffer while editing). Unknown names throw.
    QVariant value(const QString& name) const { return value(requireField(name)); }
    QVariant value(int pos) const;
    QVariant valueAt(int row, int pos) const;
    // valueAt's text or Boolean as the rows hold it, without a QVariant (see RowStore::held).
    RowStore::Held heldAt(int row, int pos) const;
    // valueAt(row, pos).toBool(), quick for a Boolean column (a tick looked for among many rows).
    bool boolAt(int row, int pos) const;
    bool isNull(const QString& name) const;
    QString text(const QString& name) const { return value(name).toString(); }
    std::optional<Decimal> decimal(const QString& name) const { return Decimal::fromVariant(value(name)); }
    QVariant originalValue(const QString& name) const;

    void setValue(const QString& name, const QVariant& v) { setValue(requireField(name), v); }
    void setValue(int pos, const QVariant& v);

    void edit();
    void append();
    void post();
    void cancel();
    void remove();

    // Hooks in the order the forms rely on; a hook may throw Abort or DbError to stop the action.
    // Sets a new row's defaults: they go in with the row but are no change of their own.
    std::function<void(Dataset&)> onNewRecord;
    // Runs after the new row is in place; what it sets counts as a change.
    std::function<void(Dataset&)> afterInsert;
    std::function<void(Dataset&)> beforePost;
    std::function<void(Dataset&)> beforeDelete;
    // Runs once the row's insert or update succeeded, reading the row as the server stored it;
    // throwing fails the post and keeps the row in edit as it was.
    std::function<void(Dataset&)> afterWrite;
    std::function<void(Dataset&)> beforeEdit;
    // Runs before the current row moves to another; throwing keeps it where it is.
    std::function<void(Dataset&)> beforeScroll;

signals:
    void opened();
    void closed();
    void rowsReset();
    void stateChanged(fl::Dataset::State state);
    void currentRowChanged(int row);
    void rowChanged(int row);
    void rowInserted(int row);
    void rowRemoved(int row);
    void fieldChanged(int pos);
    void afterPost();
    void afterDelete();
    void cancelled();   // a pending edit or insert was dropped

private:
    using Row = QVector<QVariant>;
    int requireField(const QString& name) const;
    void requireOpen() const;
    // Refuses to go on while a row is edited or inserted: the change would be lost.
    void requireNotEditing() const;
    void setState(State s);
    // Rows from `ahead` when given (a statement sent beforehand), else from the statement run now.
    void fill(RowStream* ahead = nullptr);
    void openWith(RowStream* ahead);
    void requeryWith(RowStream* ahead);
    // The statement as sent: libpq's "$n" markers and each parameter's text (null for NULL).
    void statement(QString& text, QList<QByteArray>& binds) const;
    friend void openTogether(const QList<Dataset*>& datasets);
    // The row a write returned, by column name; `serverTexts` gets its time columns' texts.
    bool storeReturned(QSqlQuery& q, Row& into, QHash<int, QByteArray>& serverTexts);
    // The posted row takes its place among the rows; the dataset browses again.
    void keepPosted(const Row& stored, const QHash<int, QByteArray>& serverTexts = {});
    // The update table's columns with the limits the table itself declares (a domain's included).
    const QVector<FieldInfo>& tableColumns();
    QString keyWhere(const Row& original, QVariantList& binds) const;
    // "column holds the value read", for a column the update changes
    QString unchangedCondition(int pos, QVariantList& binds) const;
    bool isStamp(const QString& column) const;
    // Settles a pending row before the rows are read again; an edit refused as stale stays.
    void settleBeforeReading();
    // Puts the stale edit back over its row as just read.
    void carryStaleEdit();

    Connection* m_connection;
    QStringList m_sqlLines;
    QVariantHash m_params;
    QString m_updateTable;
    QStringList m_keyFields;
    QString m_writeColumn;
    std::function<QVariant()> m_writeValue;
    QVector<QPair<QString, QString>> m_required;  // field, caption
    QVector<FieldInfo> m_tableColumns;
    bool m_readOnly = false;
    bool m_writeTransaction = false;
    bool m_localEdits = false;
    QVector<QPair<QString, std::function<QVariant()>>> m_stamps;
    int m_lockWaitMs = 0;
    QString m_lockWaitMessage;
    QSqlQuery runWrite(const QString& sql, const QVariantList& binds);

    State m_state = State::Inactive;
    QVector<FieldInfo> m_fields;
    QHash<QString, int> m_fieldIndex;
    RowStore m_rows;
    int m_current = -1;
    Row m_buffer;     // the row being edited or inserted
    Row m_original;   // its values before editing
    bool m_modified = false;
    bool m_staleEdit = false;     // the edit's post was refused: the row changed or went meanwhile
    bool m_inNewRecord = false;   // the new-record hook is setting defaults
};

} // namespace fl
