// What the server makes of the program's values and what the operator sees of the server's
// refusals: date-times as the workstation's clock shows them whatever the server's TimeZone,
// refused rows never shown or logged, statements stopped at the connection's time limit.
#include "platform/data/WaitIndicator.h"
#include "platform/data/WaitState.h"
#include "platform/data/db/CancellableStatement.h"
#include "platform/data/db/Dataset.h"
#include "platform/data/db/DbError.h"
#include "platform/data/db/ErrorText.h"
#include "platform/ui/forms/MessageBox.h"
#include "tests/support/Superuser.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QSqlQuery>
#include <QTemporaryFile>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <ctime>
#include <functional>
#include <libpq-fe.h>
#include <thread>
#include <unistd.h>

using fl::Dataset;
using fltest::TestDatabase;

namespace {
// Drives the program's data layer against a live PostgreSQL test database and checks what reaches
// the operator and the log. A QtTest object's slots, after initTestCase builds the schema,
// exercise Dataset edits, fl::runSql, SqlCommand and cancellable calls, then compare DbError
// messages and SQL states, texts collected through setMessageSink, and stderr captured by
// loggedWhileRunning. OtherSession opens a separate libpq session to hold locks, commit concurrent
// changes, close a deadlock or cancel a statement. Most slots share m_conn and the tables created
// once, so final counts depend on what earlier steps wrote or had refused; kTimeout is the whole
// sentence expected whenever a connection limited to 1 s stops a statement.
const QString kTimeout = QStringLiteral("Comanda a depasit timpul maxim de executie (1 s) si a fost oprita. "
                                        "Detaliu tehnic: canceling statement due to statement timeout");

// Runs the action as a window's handler would, with messages going to stderr (the program's log
// in unattended runs); returns what was written there.
QString loggedWhileRunning(const std::function<void()>& action) {
    // The temporary file lives until the function returns, after its contents have been read back.
    QTemporaryFile log;
    // The returned sentence names none of the constraints a caller looks for, so the caller's
    // checks fail rather than pass on an empty log.
    if (!log.open()) return QStringLiteral("cannot open a log file");
    // Flushes what is already buffered for stderr so it goes to the old target and not into this
    // log.
    std::fflush(stderr);
    // Keeps a duplicate of the real stderr descriptor so it can be put back once the action has
    // run.
    const int saved = dup(STDERR_FILENO);
    // From here until the restore, anything written to descriptor 2, by the program or by Qt,
    // lands in the temporary file.
    dup2(log.handle(), STDERR_FILENO);
    // No parent widget; runAction reports the action's failure itself, and with
    // FL_MESSAGES_TO_STDERR set in main that report is written to stderr.
    fl::runAction(nullptr, action);
    // Flushes again before restoring, otherwise text still held in the stdio buffer would reach
    // the real stderr instead of the log.
    std::fflush(stderr);
    // Puts the real stderr back and closes the duplicate, so each call leaves no extra descriptor
    // open.
    dup2(saved, STDERR_FILENO);
    close(saved);
    // The writes went through the descriptor, not through QFile, so reading starts explicitly at
    // the beginning.
    log.seek(0);
    return QString::fromLocal8Bit(log.readAll());
}

// Another session on the test database, outside QtSql: usable from a thread of its own, where it
// waits on a lock or stops another session's statement while the test's thread is held.
class OtherSession {
public:
    // Builds a libpq key=value connection string from the same parameters the test's own
    // connections use; the three-string arg fills %3, %4 and %5 in one call.
    OtherSession() {
        const fl::ConnectionParams p = TestDatabase::instance().params();
        const QByteArray info = QStringLiteral("host=%1 port=%2 dbname=%3 user=%4 password=%5")
                                    .arg(p.host)
                                    .arg(p.port)
                                    .arg(p.database, p.user, p.password)
                                    .toUtf8();
        // One blocking connect per object; the session stays open until the destructor.
        m_conn = PQconnectdb(info.constData());
    }
    // Joins a pending runSoon thread first: that thread still uses m_conn, and destroying a
    // joinable std::thread would end the program.
    ~OtherSession() {
        if (m_later.joinable()) m_later.join();
        PQfinish(m_conn);
    }
    // Blocking; the result is freed without being looked at, so what this session did is seen only
    // through the test's own session.
    void run(const QByteArray& sql) { PQclear(PQexec(m_conn, sql.constData())); }
    // runs `sql` a little after the test's next statement has started waiting
    void runSoon(const QByteArray& sql) {
        // Captures this, so the object must outlive the thread; assigning to m_later while an
        // earlier thread is still joinable would end the program, so each runSoon needs a join,
        // explicit or the destructor's, before the next.
        m_later = std::thread([this, sql] {
            // 300 ms gives the test's thread time to send its own statement and start waiting on
            // the server before this one arrives.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            run(sql);
        });
    }
    // Valid only after runSoon; once joined, the destructor finds nothing left to join.
    void join() { m_later.join(); }

private:
    // Used by run from the test's thread and by the runSoon thread, never by both at once in the
    // tests shown.
    PGconn* m_conn = nullptr;
    std::thread m_later;
};
} // namespace

// QtTest object: each private slot is one test, run in declaration order after initTestCase, and a
// slot with a _data companion runs once per row it adds.
class TstDatasetServer : public QObject {
    Q_OBJECT
    fl::Connection* m_conn = nullptr;

    fl::WaitState waits;  // the session's, as the program's data module keeps it

private slots:
    void initTestCase() {
        // Parented to the test object and shared by most slots; settings a slot changes on this
        // session (TimeZone, lock_timeout, role) last until the slot resets them.
        m_conn = new fl::Connection(QStringLiteral("pgConn"), this);
        m_conn->setParams(TestDatabase::instance().params());
        // One batch on the test database's own session builds every table later slots use:
        // t_lent's trigger sleeps 3 s only when the name becomes 'lent', longer than the 1 s limit
        // used later; r_impas gives two rows to lock crosswise; r_rezervare's gist exclusion
        // forbids overlapping ranges.
        TestDatabase::instance().exec(
            "create table t_ora (id int primary key, ts timestamp, tz timestamptz, d date);"
            "create table t_delegat (nume text primary key, parola text, varsta int not null check (varsta > 0));"
            "create view v_delegat_major as select * from t_delegat where varsta >= 18 with check option;"
            "create table t_lent (id int primary key, nume text);"
            "insert into t_lent values (1, 'unu'), (2, 'doi'), (3, 'trei');"
            "create function t_lent_incet() returns trigger language plpgsql as $$"
            " begin if new.nume = 'lent' then perform pg_sleep(3); end if; return new; end $$;"
            "create trigger t_lent_incet before update on t_lent for each row execute function t_lent_incet();"
            "create table r_judet (judet text primary key, parola text);"
            "create table r_localitate (id int primary key, judet text not null references r_judet, nume text not null,"
            " parola text, populatie int check (populatie >= 0), unique (judet, nume));"
            "insert into r_judet values ('Alba', 's3cret-judet'), ('Cluj', 's3cret-judet');"
            "insert into r_localitate values (1, 'Alba', 'Blaj', 's3cret-blaj', 100);"
            "create function r_verifica(cod text) returns void language plpgsql as $$"
            " begin raise exception 'Codul fiscal % nu este valid.', cod; end $$;"
            "create function r_salveaza(cod text) returns void language plpgsql as $$"
            " begin perform r_verifica(cod); end $$;"
            "create function r_sfat() returns void language plpgsql as $$"
            " begin raise exception 'Banca lipseste.' using hint = 'Alegeti banca din lista.'; end $$;"
            // a session the administrator ends while it writes: once only, the sequence outliving
            // the rolled-back write
            "create sequence r_cadere_seq;"
            "create table r_cadere (id int primary key, nume text, parola text);"
            "create function r_cadere() returns trigger language plpgsql as $$"
            " begin if nextval('r_cadere_seq') = 1 then perform pg_terminate_backend(pg_backend_pid()); perform pg_sleep(5);"
            " end if; return new; end $$;"
            "create trigger r_cadere before insert on r_cadere for each row execute function r_cadere();"
            "create table r_scurt (id int primary key, cod varchar(10), parola text);"
            "create domain r_cod_scurt as varchar(10);"
            "create table r_scurt_domeniu (id int primary key, cod r_cod_scurt, parola text);"
            "create table r_rezervare (id int primary key, perioada int4range, parola text, exclude using gist (perioada with &&));"
            "insert into r_rezervare values (1, '[1,5)', 's3cret-rez');"
            "create table r_termen (id int primary key, termen date, parola text);"
            "create table r_impas (id int primary key, n int);"
            "insert into r_impas values (1, 0), (2, 0);");
        // an operator without a grant on the program's tables
        const QByteArray user = qgetenv("FL_TEST_PGUSER").isEmpty() ? QByteArray("quv") : qgetenv("FL_TEST_PGUSER");
        // The do block swallows duplicate_object, so a role left by an earlier run is reused; the
        // grant lets the test's user switch to it with set role.
        const QString why = fltest::runAsSuperuser(
            "do $$ begin create role r_fara_drept; exception when duplicate_object then null; end $$;"
            "grant r_fara_drept to " + user);
        // runAsSuperuser reports failure as a non-empty text, which becomes the failure message.
        QVERIFY2(why.isEmpty(), qPrintable(why));
    }

    // The common refusals read as the program's sentences naming the table, the key's columns and
    // values, with the server's text after "Detaliu tehnic:"; never the row's other contents (the
    // password typed beside them); the refused row stays as typed.
    void commonRefusalsReadInRomanian() {
        // A second session on the same database, used to hold a row lock and to commit a
        // concurrent update while m_conn waits or works inside its snapshot.
        fl::Connection other(QStringLiteral("pgConnGrid"));
        other.setParams(TestDatabase::instance().params());
        // Keyed on id, so the dataset's updates and deletes address rows by that column; judet
        // below is keyed on its judet column.
        Dataset loc(m_conn, QStringLiteral("dsLocalitate"));
        loc.setSql({QStringLiteral("select * from r_localitate order by id")});
        loc.setUpdateTable(QStringLiteral("r_localitate"), {QStringLiteral("id")});
        loc.open();
        Dataset judet(m_conn, QStringLiteral("dsJudet"));
        judet.setSql({QStringLiteral("select * from r_judet order by judet")});
        judet.setUpdateTable(QStringLiteral("r_judet"), {QStringLiteral("judet")});
        judet.open();
        // Every new row carries the same password, so each case can check it never reaches the
        // message; id, judet, nume and populatie vary to trip one constraint at a time.
        const auto typeNew = [&](int id, const QVariant& jud, const QVariant& nume, int populatie) {
            loc.append();
            loc.setValue(QStringLiteral("id"), id);
            loc.setValue(QStringLiteral("judet"), jud);
            loc.setValue(QStringLiteral("nume"), nume);
            loc.setValue(QStringLiteral("parola"), QStringLiteral("s3cret-nou"));
            loc.setValue(QStringLiteral("populatie"), populatie);
            loc.post();
        };
        // columns the select shows as an expression: the fields carry no limit, the table does (for
        // a domain's column, through its domain)
        const auto openOn = [](Dataset& ds, const char* sql, const char* table) {
            ds.setSql({QLatin1String(sql)});
            ds.setUpdateTable(QLatin1String(table), {QStringLiteral("id")});
            ds.open();
        };
        // Both tables start empty, so the typed row with id 9 can be refused only for its length.
        Dataset scurt(m_conn, QStringLiteral("dsScurt")), scurtDomeniu(m_conn, QStringLiteral("dsScurtDomeniu"));
        openOn(scurt, "select id, cod::text as cod, parola from r_scurt", "r_scurt");
        openOn(scurtDomeniu, "select id, cod::text as cod, parola from r_scurt_domeniu", "r_scurt_domeniu");
        // r_rezervare already holds the range [1,5); r_termen starts empty.
        Dataset rezervare(m_conn, QStringLiteral("dsRezervare")), termen(m_conn, QStringLiteral("dsTermen"));
        openOn(rezervare, "select * from r_rezervare", "r_rezervare");
        openOn(termen, "select * from r_termen", "r_termen");
        // Always id 9; the loop cancels each refused row, so the second date case on termen can
        // use the same id.
        const auto typeInto = [](Dataset& ds, const QString& field, const QVariant& v) {
            ds.append();
            ds.setValue(QStringLiteral("id"), 9);
            ds.setValue(QStringLiteral("parola"), QStringLiteral("s3cret-nou"));
            ds.setValue(field, v);
            ds.post();
        };
        // Holds one side of the deadlock case; its destructor joins any thread runSoon left
        // pending.
        OtherSession deadlocking;
        // Edits the only existing row, id 1, through m_conn; used where another session holds or
        // has just changed that row.
        const auto editBlaj = [&] {
            QVERIFY(loc.locate(QStringLiteral("id"), 1));
            loc.edit();
            loc.setValue(QStringLiteral("parola"), QStringLiteral("s3cret-nou"));
            loc.setValue(QStringLiteral("populatie"), 7);
            loc.post();
        };
        // Each case has optional before and after steps around the action, the expected SQLSTATE
        // (empty for a refusal the program makes before sending any statement), and the two parts
        // of the expected message.
        const struct {
            const char* name;
            std::function<void()> before, action, after;
            const char* state;
            QString said;        // the sentence, before " Detaliu tehnic: "
            QString technical;   // the server's text after it; none for the program's own refusal
            Dataset* left;       // the dataset whose row stays as typed
        } cases[] = {
            {"unique key of two columns", {}, [&] { typeNew(2, "Alba", "Blaj", 5); }, {}, "23505",
             "Exista deja un rand cu judet = Alba, nume = Blaj din tabela r_localitate.",
             "duplicate key value violates unique constraint \"r_localitate_judet_nume_key\". Key (judet, nume)=(Alba, Blaj) "
             "already exists.",
             &loc},
            {"primary key", {}, [&] { typeNew(1, "Cluj", "Dej", 5); }, {}, "23505",
             "Exista deja un rand cu id = 1 din tabela r_localitate.",
             "duplicate key value violates unique constraint \"r_localitate_pkey\". Key (id)=(1) already exists.", &loc},
            {"foreign key on insert", {}, [&] { typeNew(3, "Iasi", "Pascani", 5); }, {}, "23503",
             "Nu exista in tabela r_judet randul cu judet = Iasi cerut de tabela r_localitate.",
             "insert or update on table \"r_localitate\" violates foreign key constraint \"r_localitate_judet_fkey\". Key "
             "(judet)=(Iasi) is not present in table \"r_judet\".",
             &loc},
            {"foreign key on delete", {}, [&] {
                 // Alba is referenced by Blaj, so the delete is refused; nothing stays in an edit
                 // afterwards, hence left is null.
                 QVERIFY(judet.locate(QStringLiteral("judet"), QStringLiteral("Alba")));
                 judet.remove();
             }, {}, "23503",
             "Randul cu judet = Alba nu se poate sterge sau modifica: este folosit in tabela r_localitate.",
             "update or delete on table \"r_judet\" violates foreign key constraint \"r_localitate_judet_fkey\" on table "
             "\"r_localitate\". Key (judet)=(Alba) is still referenced from table \"r_localitate\".",
             nullptr},
            {"not null", {}, [&] { typeNew(4, "Cluj", QVariant(), 5); }, {}, "23502",
             "Campul nume din tabela r_localitate trebuie completat.",
             "null value in column \"nume\" of relation \"r_localitate\" violates not-null constraint", &loc},
            {"check", {}, [&] { typeNew(5, "Cluj", "Turda", -1); }, {}, "23514",
             "Valorile randului nu respecta conditia r_localitate_populatie_check din tabela r_localitate.",
             "new row for relation \"r_localitate\" violates check constraint \"r_localitate_populatie_check\"", &loc},
            {"lock time-out",
             [&] {
                 // Opens a transaction on the other session that stays open, so its row lock on id
                 // 1 holds until the after step's rollback.
                 fl::runSql(other, QStringLiteral("begin"), {});
                 fl::runSql(other, QStringLiteral("select 1 from r_localitate where id = 1 for update"), {});
                 // With 200 ms the edit fails with 55P03 after that wait instead of blocking until
                 // the lock is released.
                 fl::runSql(*m_conn, QStringLiteral("set lock_timeout = 200"), {});
             },
             editBlaj,
             [&] {
                 // Reset before the rollback, so later cases run without the lock limit.
                 fl::runSql(*m_conn, QStringLiteral("reset lock_timeout"), {});
                 fl::runSql(other, QStringLiteral("rollback"), {});
             },
             "55P03", "Randul este blocat de alt operator, care il modifica acum. Incercati din nou peste putin timp.",
             "canceling statement due to lock timeout", &loc},
            {"serialization failure",
             [&] {
                 // The count fixes this transaction's snapshot before the other session commits
                 // its change.
                 fl::runSql(*m_conn, QStringLiteral("begin isolation level repeatable read"), {});
                 fl::runSql(*m_conn, QStringLiteral("select count(*) from r_localitate"), {});
                 // Autocommitted, so row 1 now has populatie 101 in a version newer than the
                 // snapshot; editBlaj's update of that row then fails with 40001, and 101 is what
                 // the final check finds.
                 fl::runSql(other, QStringLiteral("update r_localitate set populatie = 101 where id = 1"), {});
             },
             editBlaj, [&] { fl::runSql(*m_conn, QStringLiteral("rollback"), {}); }, "40001",
             "Alt operator a modificat aceleasi date in acelasi timp, iar serverul a oprit operatia ca sa nu le amestece. "
             "Reluati operatia.",
             "could not serialize access due to concurrent update", &loc},
            {"text too long, the select showing an expression", {},
             [&] { typeInto(scurt, QStringLiteral("cod"), QStringLiteral("RO-0123456789")); }, {}, "",
             "Campul cod primeste cel mult 10 caractere; textul dat are 13.", {}, &scurt},
            {"text too long, a domain's column", {},
             [&] { typeInto(scurtDomeniu, QStringLiteral("cod"), QStringLiteral("RO-0123456789")); }, {}, "",
             "Campul cod primeste cel mult 10 caractere; textul dat are 13.", {}, &scurtDomeniu},
            {"text too long, the column unknown", {}, [&] {
                 // The value goes straight into varchar(10) with no dataset field to name, so only
                 // the server's generic sentence can be given; the text has 17 characters against
                 // 10.
                 fl::runSql(*m_conn, QStringLiteral("insert into r_scurt (id, cod) select 9, :cod"),
                            {{QStringLiteral("cod"), QStringLiteral("s3cret-0123456789")}});
             }, {}, "22001", "Un text este mai lung decat primeste campul in care se scrie. Scurtati textul.",
             "value too long for type character varying(10)", nullptr},
            {"text for a number", {}, [&] {
                 loc.append();
                 loc.setValue(QStringLiteral("id"), 6);
                 loc.setValue(QStringLiteral("judet"), QStringLiteral("Cluj"));
                 loc.setValue(QStringLiteral("nume"), QStringLiteral("Turda"));
                 loc.setValue(QStringLiteral("parola"), QStringLiteral("s3cret-nou"));
                 // A text where the integer column expects a number; the server's quoted value
                 // must come back replaced by "...".
                 loc.setValue(QStringLiteral("populatie"), QStringLiteral("s3cret-multi"));
                 loc.post();
             }, {}, "22P02",
             "O valoare data nu este scrisa ca numar, data sau alt tip cerut de camp. Verificati ce ati scris.",
             "invalid input syntax for type integer: \"...\"", &loc},
            {"number out of range", {}, [&] {
                 // 100 multiplied by 100000000 is 10000000000, above the int maximum 2147483647,
                 // so the server refuses with 22003 and row 1 keeps 101.
                 fl::runSql(*m_conn, QStringLiteral("update r_localitate set populatie = populatie * :f where id = 1"),
                            {{QStringLiteral("f"), 100000000}});
             }, {}, "22003", "Un numar este prea mare sau prea mic pentru campul sau calculul in care intra.",
             "integer out of range", nullptr},
            {"bad date", {}, [&] { typeInto(termen, QStringLiteral("termen"), QStringLiteral("s3cret 31.02")); }, {}, "22007",
             "O data sau o ora nu este scrisa corect.", "invalid input syntax for type date: \"...\"", &termen},
            {"no such date", {}, [&] { typeInto(termen, QStringLiteral("termen"), QStringLiteral("2026-02-30")); }, {}, "22008",
             "O data sau o ora nu exista in calendar sau iese din intervalul permis.",
             "date/time field value out of range: \"...\"", &termen},
            {"exclusion", {}, [&] { typeInto(rezervare, QStringLiteral("perioada"), QStringLiteral("[3,8)")); }, {}, "23P01",
             "Randul se suprapune cu un rand existent din tabela r_rezervare: conditia r_rezervare_perioada_excl nu ii "
             "permite pe amandoi.",
             "conflicting key value violates exclusion constraint \"r_rezervare_perioada_excl\". Key (perioada)=([3,8)) "
             "conflicts with existing key (perioada)=([1,5)).",
             &rezervare},
            {"no grant", [&] { fl::runSql(*m_conn, QStringLiteral("set role r_fara_drept"), {}); },
             [&] {
                 // Under r_fara_drept, which has no grant on r_judet, the update of Cluj's
                 // password is refused and the row stays in its edit with the typed value.
                 QVERIFY(judet.locate(QStringLiteral("judet"), QStringLiteral("Cluj")));
                 judet.setValue(QStringLiteral("parola"), QStringLiteral("s3cret-nou"));
                 judet.post();
             },
             [&] { fl::runSql(*m_conn, QStringLiteral("reset role"), {}); }, "42501",
             "Operatorul nu are drept pentru aceasta operatie asupra datelor. Cereti administratorului bazei de date "
             "dreptul necesar.",
             "permission denied for table r_judet", &judet},
            {"deadlock",
             [&] {
                 // One libpq call runs begin and the row 1 update as a batch, leaving that
                 // session's transaction open with row 1 locked.
                 deadlocking.run("begin; update r_impas set n = n + 1 where id = 1");
                 fl::runSql(*m_conn, QStringLiteral("begin"), {});
                 // m_conn now holds row 2 inside its own open transaction.
                 fl::runSql(*m_conn, QStringLiteral("update r_impas set n = n + 1 where id = 2"), {});
             },
             [&] {
                 // this session waits first, so its own deadlock check finds the circle
                 deadlocking.runSoon("update r_impas set n = n + 1 where id = 2");
                 // Blocks on row 1, held by the other session; 300 ms later the other session
                 // blocks on row 2 and the circle is closed.
                 fl::runSql(*m_conn, QStringLiteral("update r_impas set n = n + 1 where id = 1"), {});
             },
             [&] {
                 // m_conn's rollback frees row 2, letting the other session's waiting update
                 // finish so the thread can be joined and that transaction rolled back; sum(n)
                 // stays 0.
                 fl::runSql(*m_conn, QStringLiteral("rollback"), {});
                 deadlocking.join();
                 deadlocking.run("rollback");
             },
             "40P01",
             "Alt operator lucra in acelasi timp cu aceleasi date, iar serverul a oprit operatia ca sa nu se astepte unul "
             "pe altul. Incercati din nou.",
             "deadlock detected", nullptr},
        };
        for (const auto& c : cases) {
            const QByteArray name(c.name);
            // Steps run on the test's thread in the order before, action, after.
            if (c.before) c.before();
            QString message, state;
            // Only DbError is caught; an action that throws nothing leaves message empty, which
            // the next check reports under the case's name.
            try {
                c.action();
            } catch (const fl::DbError& e) {
                message = e.message();
                state = e.sqlState();
            }
            // Runs after a refusal too, so locks, roles, lock_timeout and open transactions never
            // carry into the next case.
            if (c.after) c.after();
            QVERIFY2(!message.isEmpty(), name);
            QCOMPARE(state, QString::fromLatin1(c.state));
            // The program's own refusals have no technical part, so for them the sentence alone is
            // compared.
            QCOMPARE(message, c.technical.isEmpty() ? c.said : c.said + QStringLiteral(" Detaliu tehnic: ") + c.technical);
            QVERIFY2(!message.contains(QLatin1String("s3cret")), name);
            // The refused row must still be in its edit with the typed password, showing the
            // failure did not drop it; cancel clears it before the next case appends.
            if (c.left) {
                QVERIFY2(c.left->isEditing(), name);
                QCOMPARE(c.left->text(QStringLiteral("parola")), QStringLiteral("s3cret-nou"));
                c.left->cancel();
            }
        }
        // Nothing any case tried was written: one locality, populatie 101 from the other session's
        // commit, both counties, no short-code, date or second booking rows, sum(n) 0, and Cluj's
        // original password.
        QCOMPARE(TestDatabase::instance().scalar("select count(*) from r_localitate").toInt(), 1);
        QCOMPARE(TestDatabase::instance().scalar("select populatie from r_localitate").toInt(), 101);
        QCOMPARE(TestDatabase::instance().scalar("select count(*) from r_judet").toInt(), 2);
        QCOMPARE(TestDatabase::instance().scalar("select count(*) from r_scurt").toInt(), 0);
        QCOMPARE(TestDatabase::instance().scalar("select count(*) from r_termen").toInt(), 0);
        QCOMPARE(TestDatabase::instance().scalar("select count(*) from r_rezervare").toInt(), 1);
        QCOMPARE(TestDatabase::instance().scalar("select sum(n) from r_impas").toInt(), 0);
        QCOMPARE(TestDatabase::instance().scalar("select parola from r_judet where judet = 'Cluj'").toString(),
                 QStringLiteral("s3cret-judet"));
    }

    // A statement the program stopped (the operator's "Anuleaza") is told by the program's asking,
    // a stop it did not ask for by the time limit it set, never by the server's words: an
    // administrator's cancel on a connection without a limit reads as the server's stop.
    void cancelAndTimeLimitToldByWhoAsked() {
        // A copy of the test parameters, changed twice below to make a limited and an unlimited
        // connection.
        fl::ConnectionParams p = TestDatabase::instance().params();
        p.commandTimeoutSeconds = 1;
        fl::Connection limited(QStringLiteral("pgConnGrid"));
        limited.setParams(p);
        // Acts as the operator pressing cancel: 100 ms after the call begins, well before the 1 s
        // limit and the 3 s sleep, it invokes the cancel callback handed to begin.
        struct CancelAtOnce : fl::NetCallIndicator {
            void begin(const QString&, const std::function<void()>& cancel) override { QTimer::singleShot(100, cancel); }
            void end() override {}
        } indicator;
        // Registered only around the first call and cleared at once, so the next call runs into
        // the time limit with nobody cancelling.
        fl::setNetCallIndicator(&indicator);
        // A cancel the program asked for surfaces as fl::NetCancelled, a type separate from
        // DbError.
        QVERIFY_THROWS_EXCEPTION(fl::NetCancelled,
                                 fl::runCancellable(limited, QStringLiteral("select pg_sleep(3)"), {}, QStringLiteral("...")));
        fl::setNetCallIndicator(nullptr);

        // Turns a DbError into "state message" so one comparison checks both; a call that returns
        // normally yields a text that never matches.
        const auto stopped = [](const std::function<void()>& action) {
            try {
                action();
            } catch (const fl::DbError& e) {
                return e.sqlState() + QLatin1Char(' ') + e.message();
            }
            return QStringLiteral("not stopped");
        };
        // The same statement with no cancel: the server stops it at 1 s with 57014, and the
        // sentence names the connection's own limit.
        QCOMPARE(stopped([&] { fl::runCancellable(limited, QStringLiteral("select pg_sleep(3)"), {}, QStringLiteral("...")); }),
                 QStringLiteral("57014 ") + kTimeout);

        // 0 sets no limit on the connection, so a 57014 on it cannot come from the program's
        // limit.
        p.commandTimeoutSeconds = 0;
        fl::Connection unlimited(QStringLiteral("pgConnGrid"));
        unlimited.setParams(p);
        // The backend pid lets another session aim pg_cancel_backend at this connection's server
        // process.
        QSqlQuery pid = fl::runSql(unlimited, QStringLiteral("select pg_backend_pid()"), {});
        QVERIFY(pid.next());
        OtherSession administrator;
        // Sent 300 ms later, while pg_sleep(5) runs; the state is again 57014, but with neither a
        // limit nor a cancel by the program the text must read as a stop by the server.
        administrator.runSoon("select pg_cancel_backend(" + pid.value(0).toByteArray() + ")");
        QCOMPARE(stopped([&] { fl::runSql(unlimited, QStringLiteral("select pg_sleep(5)"), {}); }),
                 QStringLiteral("57014 Serverul a oprit comanda inainte sa se termine. Detaliu tehnic: canceling statement "
                                "due to user request"));
    }

    // A function's own refusal is shown as it stands: without the server's call stack, with the
    // hint it gave.
    void raisedMessageStandsAlone() {
        const struct {
            const char* sql;
            QString shown;
        } cases[] = {{"select r_salveaza('RO1')", "Codul fiscal RO1 nu este valid."},
                     {"select r_sfat()", "Banca lipseste.\nHINT:  Alegeti banca din lista."}};
        for (const auto& c : cases) {
            QStringList shown;
            // The sink receives each message the program would show; only the text argument is
            // kept.
            fl::setMessageSink([&](const QString&, const QString& text) { shown << text; });
            // r_salveaza calls r_verifica, so the server's error carries a CONTEXT call stack; the
            // expected text keeps only the raised sentence, and for r_sfat the hint after a line
            // break with its HINT label.
            fl::runAction(nullptr, [&] { fl::runSql(*m_conn, QLatin1String(c.sql), {}); });
            // Cleared after each case so later code shows messages the default way.
            fl::setMessageSink({});
            QCOMPARE(shown, QStringList{c.shown});
        }
    }

    // A session the server ended (a restart, an administrator's command) reads as a lost
    // connection, in Romanian, with the row kept; the next statement opens a new session by
    // itself, on every connection, except inside a transaction whose work went with the old one.
    void lostConnectionReconnectsOnce() {
        const fl::ConnectionParams params = TestDatabase::instance().params();
        // Two connections under the two names the tests use; each must notice the loss and
        // reconnect on its own.
        fl::Connection conn(QStringLiteral("pgConn")), grid(QStringLiteral("pgConnGrid"));
        conn.setParams(params);
        grid.setParams(params);
        // Returns 0 when the query yields no row, which the checks below treat as failure.
        const auto pid = [](fl::Connection& c) {
            QSqlQuery q = fl::runSql(c, QStringLiteral("select pg_backend_pid()"), {});
            return q.next() ? q.value(0).toInt() : 0;
        };
        // Runs on the test database's own session, never the one being ended; 5000 is the
        // milliseconds pg_terminate_backend waits for the process to exit.
        const auto terminate = [](int backend) {
            // waits for the session's end, as a restart would leave it
            TestDatabase::instance().exec(QStringLiteral("select pg_terminate_backend(%1, 5000)").arg(backend));
        };
        // Only the start of the sentence is fixed; the technical detail after it differs from case
        // to case.
        const QString lost = QStringLiteral("Legatura cu serverul de baze de date %1, portul %2, s-a intrerupt")
                                 .arg(params.host).arg(params.port);

        // ended while a row is written
        Dataset ds(&conn, QStringLiteral("dsCadere"));
        // The insert fires r_cadere's trigger, which on the first nextval ends its own backend
        // mid-insert.
        ds.setSql({QStringLiteral("select * from r_cadere")});
        ds.setUpdateTable(QStringLiteral("r_cadere"), {QStringLiteral("id")});
        ds.open();
        ds.append();
        ds.setValue(QStringLiteral("id"), 1);
        ds.setValue(QStringLiteral("nume"), QStringLiteral("Ionescu"));
        ds.setValue(QStringLiteral("parola"), QStringLiteral("s3cret"));
        QStringList shown;
        fl::setMessageSink([&](const QString&, const QString& text) { shown << text; });
        // runAction returns false because the post failed, and exactly one message must have been
        // shown.
        QVERIFY(!fl::runAction(nullptr, [&] { ds.post(); }));
        fl::setMessageSink({});
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown[0].startsWith(lost), qPrintable(shown[0]));
        QVERIFY2(shown[0].contains(QLatin1String("Detaliu tehnic: terminating connection due to administrator command")),
                 qPrintable(shown[0]));
        QVERIFY(!shown[0].contains(QLatin1String("s3cret")));
        // The failed insert leaves the row in Insert with its typed values, ready to be posted
        // again.
        QCOMPARE(ds.state(), Dataset::State::Insert);
        QCOMPARE(ds.text(QStringLiteral("nume")), QStringLiteral("Ionescu"));
        // The sequence kept its step to 1 despite the rollback, so nextval now gives 2, the
        // trigger lets the row through, and the insert runs on the new session.
        ds.post();  // a new session
        QCOMPARE(TestDatabase::instance().scalar("select nume from r_cadere where id = 1").toString(), QStringLiteral("Ionescu"));

        // ended while idle, on every connection: the next statement does not fail
        const int before[] = {pid(conn), pid(grid)};
        // Both sessions end while idle; the next statement on each must open a new one without
        // reporting anything.
        terminate(before[0]);
        terminate(before[1]);
        const int after[] = {pid(conn), pid(grid)};
        // A different nonzero pid proves a new backend; 0 would mean the query returned no row.
        QVERIFY(after[0] != 0 && after[0] != before[0]);
        QVERIFY(after[1] != 0 && after[1] != before[1]);
        // The dataset's re-read works on the reconnected session and still finds only Ionescu's
        // row.
        ds.requery();
        QCOMPARE(ds.rowCount(), 1);

        // ended inside a transaction: its statements fail, the next one after it runs anew
        try {
            // A new session here would lose row 2, inserted in the ended transaction, so the
            // second insert must fail instead of reconnecting.
            fl::Transaction t(conn);
            fl::runSql(conn, QStringLiteral("insert into r_cadere values (2, 'Pop', null)"), {});
            terminate(after[0]);
            fl::runSql(conn, QStringLiteral("insert into r_cadere values (3, 'Pop', null)"), {});
            t.commit();
            QFAIL("a transaction went on in a new session");
        } catch (const fl::DbError& e) {
            QVERIFY2(e.message().startsWith(lost), qPrintable(e.message()));
            // 08006 is PostgreSQL's connection_failure state.
            QCOMPARE(e.sqlState(), QStringLiteral("08006"));
        }
        // Once the failed transaction is gone, the next statement reconnects.
        QVERIFY(pid(conn) != after[0]);
        // ended just before the commit
        try {
            fl::Transaction t(conn);
            fl::runSql(conn, QStringLiteral("insert into r_cadere values (4, 'Pop', null)"), {});
            // The session ends after the insert but before the commit, so the commit itself must
            // report the loss.
            terminate(pid(conn));
            t.commit();
            QFAIL("a commit in an ended session succeeded");
        } catch (const fl::DbError& e) {
            QVERIFY2(e.message().startsWith(lost), qPrintable(e.message()));
        }
        // Only row 1 exists: rows 2, 3 and 4 went with their ended sessions.
        QCOMPARE(TestDatabase::instance().scalar("select count(*) from r_cadere").toInt(), 1);

        // the server still away at the next statement: the same sentence with its reason; back, it
        // connects
        const QString grants = QStringLiteral("connect on database \"%1\" %3 public, \"%2\"")
                                   .arg(TestDatabase::instance().name(), TestDatabase::instance().user());
        const int idle = pid(conn);
        // Without connect for public and the test user, the server refuses new sessions, as if it
        // were still away; existing sessions are not checked again.
        TestDatabase::instance().exec(QStringLiteral("revoke ") + grants.arg(QStringLiteral("from")));
        terminate(idle);
        try {
            // Reconnecting fails, and the error must still begin with the lost-connection sentence
            // and carry the server's reason.
            pid(conn);
            QFAIL("a session opened on a server that takes none");
        } catch (const fl::DbError& e) {
            QVERIFY2(e.message().startsWith(lost) && e.message().contains(QLatin1String("Detaliu tehnic: ")),
                     qPrintable(e.message()));
        }
        // With the grant back, the very next statement connects again.
        TestDatabase::instance().exec(QStringLiteral("grant ") + grants.arg(QStringLiteral("to")));
        QVERIFY(pid(conn) != 0);
    }

    // A null flag or number set to its type's default (false, 0) is a change, and so is the way back.
    void nullAndTheDefaultValueDiffer() {
        // Row 1 holds nulls, row 2 the type defaults false and 0.
        TestDatabase::instance().exec("create table t_nul (id int primary key, b boolean, n int);"
                                      "insert into t_nul values (1, null, null), (2, false, 0)");
        Dataset ds(m_conn);
        ds.setSql({QStringLiteral("select * from t_nul order by id")});
        ds.setUpdateTable(QStringLiteral("t_nul"), {QStringLiteral("id")});
        ds.open();
        // The dataset starts on row 1, the first by id.
        ds.edit();
        // Null to false and 0: a comparison treating null as equal to the default would see no
        // change and write nothing.
        ds.setValue(QStringLiteral("b"), false);
        ds.setValue(QStringLiteral("n"), 0);
        ds.post();
        // Moves to row 2, which goes the other way, from the defaults to null.
        ds.next();
        ds.edit();
        // A null QVariant that still carries the bool type, so the field becomes null and not
        // false.
        ds.setValue(QStringLiteral("b"), QVariant(QMetaType(QMetaType::Bool)));
        ds.setValue(QStringLiteral("n"), QVariant(QMetaType(QMetaType::Int)));
        ds.post();
        // Both swaps reached the table: false/0 for row 1 and null/null for row 2.
        QCOMPARE(TestDatabase::instance().scalar("select string_agg(coalesce(b::text, 'null') || '/' || coalesce(n::text, 'null'), ',' "
                                                 "order by id) from t_nul").toString(),
                 QStringLiteral("false/0,null/null"));
    }

    void dateTimesKeepTheOperatorsClock_data() {
        QTest::addColumn<QString>("serverZone");
        QTest::addColumn<QDateTime>("typed");
        QTest::addColumn<QString>("wallClock");   // what the timestamp column must hold
        QTest::addColumn<QString>("instantUtc");  // the instant the timestamptz column must hold
        // Local time is Europe/Bucharest, set in main; on 10 March it is UTC+2, so 18:55 local is
        // 16:55 UTC.
        const QDateTime winter(QDate(2026, 3, 10), QTime(18, 55), Qt::LocalTime);
        // On 1 July Bucharest is on summer time, UTC+3, so 09:30:15 local is 06:30:15 UTC.
        const QDateTime summer(QDate(2026, 7, 1), QTime(9, 30, 15), Qt::LocalTime);
        // The expected columns are the same for every server zone: the server's TimeZone must
        // change nothing that is stored.
        for (const char* zone : {"UTC", "America/New_York", "Asia/Tokyo"}) {
            QTest::addRow("%s, winter", zone) << zone << winter << "2026-03-10 18:55:00" << "2026-03-10 16:55:00";
            QTest::addRow("%s, summer", zone) << zone << summer << "2026-07-01 09:30:15" << "2026-07-01 06:30:15";
        }
        // a value held with no zone, as a timestamp column reads it, goes in as it is:
        // the timestamp column keeps that clock, the timestamptz column that instant
        QTest::addRow("value without a zone") << "UTC" << QDateTime(QDate(2026, 3, 10), QTime(16, 55), Qt::UTC)
                                              << "2026-03-10 16:55:00" << "2026-03-10 16:55:00";
        // 22:30 UTC is 01:30 on 2 July in Bucharest, so this row's date column expects 2026-07-02
        // while both stored times stay at 1 July 22:30.
        QTest::addRow("value without a zone, server elsewhere")
            << "Asia/Tokyo" << QDateTime(QDate(2026, 7, 1), QTime(22, 30), Qt::UTC) << "2026-07-01 22:30:00" << "2026-07-01 22:30:00";
    }
    void dateTimesKeepTheOperatorsClock() {
        QFETCH(QString, serverZone);
        QFETCH(QDateTime, typed);
        QFETCH(QString, wallClock);
        QFETCH(QString, instantUtc);
        auto& t = TestDatabase::instance();
        t.exec("delete from t_ora");
        // Sets TimeZone for the whole m_conn session (false: not only the current transaction); it
        // stays set for later slots.
        fl::runSql(*m_conn, QStringLiteral("select set_config('TimeZone', :z, false)"), {{QStringLiteral("z"), serverZone}});
        // The date column gets the operator's local date of the typed instant, not its UTC date.
        const QDate day = typed.toLocalTime().date();
        // Checks through the test database's own session: ts::text shows the stored clock, and at
        // time zone 'UTC' turns the stored instant into a UTC clock whatever that session's zone.
        const auto serverSees = [&](int id) {
            const QString where = QStringLiteral(" from t_ora where id = %1").arg(id);
            QCOMPARE(t.scalar("select ts::text" + where).toString(), wallClock);
            QCOMPARE(t.scalar("select (tz at time zone 'UTC')::text" + where).toString(), instantUtc);
            QCOMPARE(t.scalar("select d::text" + where).toString(), day.toString(Qt::ISODate));
        };
        const auto readsBack = [&](const QVariant& ts, const QVariant& tz) {
            // the timestamp as its wall clock, whatever zone it is held in; the timestamptz as an instant
            const QDateTime wall = ts.toDateTime();
            // Both sides are rebuilt as UTC from date and time alone, so only the clock is
            // compared, not the zone the read value is tagged with.
            QCOMPARE(QDateTime(wall.date(), wall.time(), Qt::UTC),
                     QDateTime(QDate::fromString(wallClock.left(10), Qt::ISODate),
                               QTime::fromString(wallClock.mid(11), QStringLiteral("HH:mm:ss")), Qt::UTC));
            // The timestamptz must read back as the same instant, compared in local time.
            QCOMPARE(tz.toDateTime().toLocalTime(), typed.toLocalTime());
        };

        // a dataset's insert, and the row it reads back
        Dataset ds(m_conn, QStringLiteral("dsOra"));
        ds.setSql({QStringLiteral("select * from t_ora order by id")});
        ds.setUpdateTable(QStringLiteral("t_ora"), {QStringLiteral("id")});
        // Called after append for row 1 and on a located row for row 2, with no edit call; post
        // writes whichever change setValue started.
        const auto writeTimes = [&] {
            ds.setValue(QStringLiteral("ts"), typed);
            ds.setValue(QStringLiteral("tz"), typed);
            ds.setValue(QStringLiteral("d"), day);
            ds.post();
        };
        ds.open();
        ds.append();
        ds.setValue(QStringLiteral("id"), 1);
        writeTimes();
        serverSees(1);
        // QCOMPARE inside a lambda returns only from the lambda, so the slot checks for a failure
        // itself and stops there.
        if (QTest::currentTestFailed()) return;
        // First the values the dataset keeps after its own post; after close and open, the values
        // read back from the server.
        readsBack(ds.value(QStringLiteral("ts")), ds.value(QStringLiteral("tz")));
        if (QTest::currentTestFailed()) return;
        QCOMPARE(ds.value(QStringLiteral("d")).toDate(), day);
        ds.close();
        ds.open();
        readsBack(ds.value(QStringLiteral("ts")), ds.value(QStringLiteral("tz")));
        if (QTest::currentTestFailed()) return;

        // a dataset's update
        t.exec("insert into t_ora (id) values (2)");
        // Reopened so the dataset sees row 2, inserted through the test database's own session,
        // before it is located and filled.
        ds.close();
        ds.open();
        QVERIFY(ds.locate(QStringLiteral("id"), 2));
        writeTimes();
        serverSees(2);
        if (QTest::currentTestFailed()) return;

        // a statement with parameters, and a command
        fl::runSql(*m_conn, QStringLiteral("insert into t_ora values (3, :ts, :tz, :d)"),
                   {{QStringLiteral("ts"), typed}, {QStringLiteral("tz"), typed}, {QStringLiteral("d"), day}});
        // Rows 3 and 4 cover the parameter path of runSql and of SqlCommand.
        serverSees(3);
        if (QTest::currentTestFailed()) return;
        // The SQL is given in two parts; exec returns the number of affected rows, here 1.
        fl::SqlCommand cmd(m_conn, {QStringLiteral("insert into t_ora"), QStringLiteral("values (4, :ts, :tz, :d)")});
        cmd.setParam(QStringLiteral("ts"), typed);
        cmd.setParam(QStringLiteral("tz"), typed);
        cmd.setParam(QStringLiteral("d"), day);
        QCOMPARE(cmd.exec(), 1);
        serverSees(4);
        if (QTest::currentTestFailed()) return;
        // Read through a plain QSqlQuery, so the check covers values read outside any dataset.
        QSqlQuery q = fl::runSql(*m_conn, QStringLiteral("select ts, tz from t_ora where id = 4"), {});
        QVERIFY(q.next());
        readsBack(q.value(0), q.value(1));
    }

    void refusedRowIsNeitherShownNorLogged_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("varsta");
        QTest::addColumn<QString>("named");  // what the operator must still read
        // -1 fails varsta > 0; 0 leaves varsta unset, tripping not null; 5 passes the table but
        // fails the view's varsta >= 18 check option.
        QTest::newRow("check constraint") << "t_delegat" << -1 << "t_delegat_varsta_check";
        QTest::newRow("not null") << "t_delegat" << 0 << "varsta";
        QTest::newRow("view check option") << "v_delegat_major" << 5 << "v_delegat_major";
    }
    void refusedRowIsNeitherShownNorLogged() {
        QFETCH(QString, table);
        QFETCH(int, varsta);
        QFETCH(QString, named);
        // a password whose text imitates the server's own field labels
        const QString secret = QStringLiteral("s3cret\nHINT:  parola=s3cret");
        Dataset ds(m_conn, QStringLiteral("dsDelegat"));
        // The key is nume, so the refused row lists Ionescu beside the password, and neither may
        // appear.
        ds.setSql({QStringLiteral("select * from %1").arg(table)});
        ds.setUpdateTable(table, {QStringLiteral("nume")});
        ds.open();
        const auto post = [&] {
            ds.append();
            ds.setValue(QStringLiteral("nume"), QStringLiteral("Ionescu"));
            ds.setValue(QStringLiteral("parola"), secret);
            if (varsta != 0) ds.setValue(QStringLiteral("varsta"), varsta);
            ds.post();
        };
        QStringList shown;
        fl::setMessageSink([&](const QString&, const QString& text) { shown << text; });
        // Refused; the sink must collect exactly one message naming the constraint, column or
        // view.
        fl::runAction(nullptr, post);
        fl::setMessageSink({});
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown.first().contains(named), qPrintable(shown.first()));
        QVERIFY2(!shown.first().contains(QLatin1String("s3cret")) && !shown.first().contains(QLatin1String("Ionescu")),
                 qPrintable(shown.first()));
        // The refused row stays in Insert; cancel drops it so the same append can run again.
        QCOMPARE(ds.state(), Dataset::State::Insert);
        ds.cancel();

        // The same post with no sink, so the message goes to stderr and is captured as the log.
        const QString log = loggedWhileRunning(post);
        QVERIFY2(log.contains(named), qPrintable(log));
        QVERIFY2(!log.contains(QLatin1String("s3cret")) && !log.contains(QLatin1String("Ionescu")), qPrintable(log));
        // Cancels the second refused insert.
        ds.cancel();
    }

    void serverTextsKeepTheMessageAndKeyDetails_data() {
        QTest::addColumn<QString>("databaseText");
        QTest::addColumn<QString>("sqlState");
        QTest::addColumn<QString>("shown");
        // Inputs follow the driver's layout: an ERROR label, optional DETAIL, HINT or CONTEXT
        // lines, and the state in parentheses at the end; here the failing-row detail goes, fake
        // HINT inside the row included.
        QTest::newRow("row listed, state known")
            << "ERROR:  new row for relation \"t\" violates check constraint \"t_c\"\nDETAIL:  Failing row contains "
               "(a, pw\nHINT:  x).\n(23514)"
            << "23514" << "new row for relation \"t\" violates check constraint \"t_c\"";
        // With an empty state the failing-row detail still goes.
        QTest::newRow("row listed, no state")
            << "ERROR:  null value in column \"v\" violates not-null constraint\nDETAIL:  Failing row contains (a, pw)."
            << "" << "null value in column \"v\" violates not-null constraint";
        // A key detail stays, DETAIL label and all; only the ERROR label and the state go.
        QTest::newRow("a key detail stays")
            << "ERROR:  duplicate key value violates unique constraint \"t_pkey\"\nDETAIL:  Key (k)=(Alba) already "
               "exists.\n(23505)"
            << "23505" << "duplicate key value violates unique constraint \"t_pkey\"\nDETAIL:  Key (k)=(Alba) already exists.";
        // A HINT the function raised stays; CONTEXT and the statements after it go, taking the
        // quoted 's3cret' argument with them.
        QTest::newRow("a function's call stack goes")
            << "ERROR:  Codul fiscal RO1 nu este valid.\nHINT:  Verificati codul.\nCONTEXT:  PL/pgSQL function r_verifica(text) "
               "line 1 at RAISE\nSQL statement \"SELECT r_verifica('s3cret')\"\nPL/pgSQL function r_salveaza(text) line 1 at "
               "PERFORM\n(P0001)"
            << "P0001" << "Codul fiscal RO1 nu este valid.\nHINT:  Verificati codul.";
        // The quoted value is replaced by "..." up to its closing quote across a line break, and
        // the LINE line showing the prepared statement goes.
        QTest::newRow("a data error's value goes, line breaks and all")
            << "ERROR:  invalid input syntax for type integer: \"s3cret\nDETAIL:  parola=s3cret\"\nLINE 1: EXECUTE "
               "qpsqlpstmt_1 ('s3cret')\n(22P02)"
            << "22P02" << "invalid input syntax for type integer: \"...\"";
    }
    void serverTextsKeepTheMessageAndKeyDetails() {
        QFETCH(QString, databaseText);
        QFETCH(QString, sqlState);
        QFETCH(QString, shown);
        // Compares the text transformation alone, with no server involved.
        QCOMPARE(fl::serverErrorText(databaseText, sqlState), shown);
    }

    // With the default test parameters, a fresh connection's statement_timeout shows as 2min on
    // the server.
    void connectionsHaveTheCommandTimeLimit() {
        fl::Connection plain(QStringLiteral("pgConnGrid"));
        plain.setParams(TestDatabase::instance().params());
        QSqlQuery q = fl::runSql(plain, QStringLiteral("show statement_timeout"), {});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("2min"));
    }

    void statementPastTheLimitLeavesTheDatasetAsItWas() {
        fl::ConnectionParams p = TestDatabase::instance().params();
        // Every statement on this connection is stopped by the server after 1 s.
        p.commandTimeoutSeconds = 1;
        fl::Connection conn(QStringLiteral("pgConn"));
        conn.setParams(p);
        QStringList shown;
        fl::setMessageSink([&](const QString&, const QString& text) { shown << text; });

        // a plain statement
        QVERIFY(!fl::runAction(nullptr, [&] { fl::runSql(conn, QStringLiteral("select pg_sleep(3)"), {}); }));
        // The 3 s sleep passes the 1 s limit; exactly one message, kTimeout.
        QCOMPARE(shown, QStringList{kTimeout});

        // a re-read stopped before its first row, or after some rows came (a statement without
        // parameters sends its rows as they come)
        const auto sleepAfter = [&](int id) {
            fl::runSql(conn, QStringLiteral("select set_config('t.dupa', :id, false)"), {{QStringLiteral("id"), QString::number(id)}});
        };
        Dataset ds(&conn, QStringLiteral("dsLent"));
        // No order by; the checks expect row index 1 to be id 2, named 'doi'.
        ds.setSql({QStringLiteral("select id, nume, pg_sleep(case when id > current_setting('t.dupa')::int then 3 else 0 end) as p"),
                   QStringLiteral("from t_lent")});
        ds.setUpdateTable(QStringLiteral("t_lent"), {QStringLiteral("id")});
        // 99 is above every id, so the opening read does not sleep.
        sleepAfter(99);
        ds.open();
        QCOMPARE(ds.rowCount(), 3);
        ds.setCurrentRow(1);
        // 0: the first row already sleeps, so the re-read is stopped before any row; 2: rows 1 and
        // 2 arrive, row 3 sleeps.
        for (int after : {0, 2}) {
            sleepAfter(after);
            try {
                ds.requery();
                QFAIL("re-read past the limit");
            } catch (const fl::DbError& e) {
                QCOMPARE(e.message(), kTimeout);
            }
            // The failed re-read keeps the old rows, the current row and its values.
            QVERIFY(ds.isOpen());
            QCOMPARE(ds.rowCount(), 3);
            QCOMPARE(ds.currentRow(), 1);
            QCOMPARE(ds.text(QStringLiteral("nume")), QStringLiteral("doi"));
        }
        // a plain read stopped after some rows is an error, never a shorter list
        sleepAfter(1);
        shown.clear();
        // With t.dupa at 1, row 1 arrives and row 2 sleeps past the limit; the read must end in an
        // error reported by runAction, not a loop that simply stops early.
        QVERIFY(!fl::runAction(nullptr, [&] {
            QSqlQuery q = fl::runSql(conn, QStringLiteral("select id, pg_sleep(case when id > current_setting('t.dupa')::int "
                                                          "then 3 else 0 end) from t_lent order by id"), {});
            while (q.next()) {}
        }));
        QCOMPARE(shown, QStringList{kTimeout});
        // Back to 99, so the dataset's select sleeps on no row from here on.
        sleepAfter(99);

        // a write stopped by a slow trigger: the edit stays as typed, the row on the server as it was
        ds.setValue(QStringLiteral("nume"), QStringLiteral("lent"));
        shown.clear();
        // The current row is still id 2; the trigger sleeps 3 s only for the name 'lent', so this
        // update is stopped at 1 s.
        QVERIFY(!fl::runAction(nullptr, [&] { ds.post(); }));
        QCOMPARE(shown, QStringList{kTimeout});
        QCOMPARE(ds.state(), Dataset::State::Edit);
        QVERIFY(ds.isModified());
        QCOMPARE(ds.text(QStringLiteral("nume")), QStringLiteral("lent"));
        // The original value is still the server's 'doi', matching what the server holds.
        QCOMPARE(ds.originalValue(QStringLiteral("nume")).toString(), QStringLiteral("doi"));
        QCOMPARE(TestDatabase::instance().scalar("select nume from t_lent where id = 2").toString(), QStringLiteral("doi"));
        // and the connection goes on working
        ds.setValue(QStringLiteral("nume"), QStringLiteral("doi bis"));
        // Any other name skips the trigger's sleep, so the same session's next post succeeds.
        ds.post();
        QCOMPARE(TestDatabase::instance().scalar("select nume from t_lent where id = 2").toString(), QStringLiteral("doi bis"));
        // Cleared only here, after the last message this slot expects.
        fl::setMessageSink({});
    }
};

int main(int argc, char** argv) {
    // the workstation's clock is Bucharest's, the server's TimeZone another; set before Qt reads it
    qputenv("TZ", "Europe/Bucharest");
    // tzset makes the C library take the new TZ at once.
    tzset();
    // Sends the program's messages to stderr, where loggedWhileRunning captures them.
    qputenv("FL_MESSAGES_TO_STDERR", "1");
    // An application object exists before any test slot runs.
    QApplication app(argc, argv);
    // qExec runs initTestCase first, then the other private slots in declaration order.
    TstDatasetServer t;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&t, argc, argv);
}

#include "tst_dataset_server.moc"
