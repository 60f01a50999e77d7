// Document numbers drawn by o_gen_calc_nr_doc from several connections at once, against the
// real server: each rule's counter, numbers that never repeat, a rolled-back draw given back.
#include "tests/support/TestDatabase.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QUuid>
#include <QtTest>
#include <algorithm>
#include <memory>

using fltest::TestDatabase;

namespace {

// A connection of its own, as a second program would hold.
QSqlDatabase ownConnection(const QString& name) {
    // Adds a QPSQL connection with the test database's settings under the given name but does not
    // open it. Callers open it and remove it by name afterwards, so the name must be unique while
    // it exists.
    TestDatabase& t = TestDatabase::instance();
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    db.setHostName(t.host());
    db.setPort(t.port());
    db.setDatabaseName(t.name());
    db.setUserName(t.user());
    db.setPassword(t.password());
    return db;
}

// One result of the numbering function. A non-empty error means the call failed, and the other
// fields then keep their defaults (nr 0).
struct Draw {
    QString serieNr, serie;
    qlonglong nr = 0;
    QString error;
};

// Calls the function with today's date. A failed query and a query that returns no row both end
// with the server's text in error.
Draw draw(QSqlDatabase& db, const QVariant& tipDoc, const QVariant& emitent, const QVariant& magazie) {
    QSqlQuery q(db);
    q.prepare(QStringLiteral("select pserie_nr_doc, pserie_doc, pnr_doc from o_gen_calc_nr_doc(:ptip_doc, :pemitent, :pmagazie, :pdata_doc)"));
    q.bindValue(QStringLiteral(":ptip_doc"), tipDoc);
    q.bindValue(QStringLiteral(":pemitent"), emitent);
    q.bindValue(QStringLiteral(":pmagazie"), magazie);
    q.bindValue(QStringLiteral(":pdata_doc"), QDate::currentDate());
    Draw d;
    if (!q.exec() || !q.next()) {
        d.error = q.lastError().databaseText();
        return d;
    }
    d.serieNr = q.value(QStringLiteral("pserie_nr_doc")).toString();
    d.serie = q.value(QStringLiteral("pserie_doc")).toString();
    d.nr = q.value(QStringLiteral("pnr_doc")).toLongLong();
    return d;
}

} // namespace

class TestDocumentNumbering : public QObject {
    Q_OBJECT
    TestDatabase& db = TestDatabase::instance();

    // Reads the counter that the rule advances. magazie is keyed by type and warehouse, emitent by
    // type and operator, and any other rule, empty included, by the type's own row.
    QVariant counter(const QString& rule, const QString& tipDoc, const QString& who) {
        if (rule == QLatin1String("magazie"))
            return db.scalar(QStringLiteral("select nr_doc from calc_nr_doc_mag where tip_doc = '%1' and magazie = '%2'").arg(tipDoc, who));
        if (rule == QLatin1String("emitent"))
            return db.scalar(QStringLiteral("select nr_doc from calc_nr_doc_emitent where tip_doc = '%1' and emitent = '%2'").arg(tipDoc, who));
        return db.scalar(QStringLiteral("select nr_doc from tip_doc where tip_doc = '%1'").arg(tipDoc));
    }

private slots:
    void initTestCase() { QVERIFY(db.db().isOpen()); }

    // Each rule's counter: two connections draw at once; the numbers are distinct and follow
    // the counter without a gap, and the counter ends at the last one.
    void concurrentDrawsAreDistinctAndContiguous_data() {
        QTest::addColumn<QString>("tipDoc");
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("emitent");
        QTest::addColumn<QString>("magazie");
        QTest::addColumn<QString>("serie");
        // "firma" and "no rule" both count on the tip_doc row, "magazie" on warehouse M02 and
        // "emitent" on operator ANA.
        QTest::newRow("firma") << "FACT" << "firma" << "QUV" << "M01" << "CVF";
        QTest::newRow("no rule") << "CHIT" << "" << "QUV" << "M01" << "CH";
        QTest::newRow("magazie") << "NIR" << "magazie" << "QUV" << "M02" << "NC";
        QTest::newRow("emitent") << "BON" << "emitent" << "ANA" << "M01" << "BA";
    }
    void concurrentDrawsAreDistinctAndContiguous() {
        QFETCH(QString, tipDoc);
        QFETCH(QString, rule);
        QFETCH(QString, emitent);
        QFETCH(QString, magazie);
        QFETCH(QString, serie);
        // The key for the counter: the operator under the emitent rule, the warehouse otherwise.
        const QString who = rule == QLatin1String("emitent") ? emitent : magazie;
        const qlonglong start = counter(rule, tipDoc, who).toLongLong();
        // Two threads of 200 draws each: from a start of 10, the numbers must be exactly 11 to 410
        // and the counter must end at 410.
        constexpr int perThread = 200;
        std::vector<Draw> results[2];
        QThread* threads[2];
        for (int t = 0; t < 2; ++t) {
            // Each thread makes and opens its own connection under a UUID name, since a Qt SQL
            // connection is used only from the thread that created it.
            threads[t] = QThread::create([&, t] {
                const QString cn = QUuid::createUuid().toString();
                {
                    QSqlDatabase c = ownConnection(cn);
                    if (c.open())
                        for (int i = 0; i < perThread; ++i) results[t].push_back(draw(c, tipDoc, emitent, magazie));
                    c.close();
                }
                QSqlDatabase::removeDatabase(cn);
            });
            threads[t]->start();
        }
        // QThread::create gives unparented threads, so each one is deleted after joining.
        for (QThread* th : threads) {
            QVERIFY(th->wait(120000));
            delete th;
        }
        std::vector<qlonglong> numbers;
        for (const auto& r : results) {
            // If a connection did not open, its thread drew nothing and this count fails.
            QCOMPARE(int(r.size()), perThread);
            for (const Draw& d : r) {
                QVERIFY2(d.error.isEmpty(), qPrintable(d.error));
                QCOMPARE(d.serie, serie);
                // The full number is the series text followed by the number: "CVF" and 42 give
                // "CVF42".
                QCOMPARE(d.serieNr, serie + QString::number(d.nr));
                numbers.push_back(d.nr);
            }
        }
        std::sort(numbers.begin(), numbers.end());
        // After sorting, position i must hold start + 1 + i, which proves the numbers are both
        // distinct and gap-free.
        for (int i = 0; i < int(numbers.size()); ++i) QCOMPARE(numbers[i], start + 1 + i);
        QCOMPARE(counter(rule, tipDoc, who).toLongLong(), start + 2 * perThread);
    }

    // A document rolled back gives its number back: the next caller gets the same one.
    void rolledBackDrawIsHandedOutAgain() {
        // The second draw runs after the rollback, outside any transaction, so it is kept.
        QSqlDatabase a = ownConnection(QStringLiteral("rollback_a"));
        QVERIFY(a.open());
        QVERIFY(a.transaction());
        const Draw first = draw(a, QStringLiteral("FACT"), QStringLiteral("QUV"), QVariant());
        QVERIFY2(first.error.isEmpty(), qPrintable(first.error));
        QVERIFY(a.rollback());
        const Draw again = draw(a, QStringLiteral("FACT"), QStringLiteral("QUV"), QVariant());
        QCOMPARE(again.nr, first.nr);
        a.close();
    }

    // A caller of one counter waits for a document in progress on it; another counter does not.
    void onlyTheSameCounterWaits() {
        QSqlDatabase a = ownConnection(QStringLiteral("wait_a"));
        QSqlDatabase b = ownConnection(QStringLiteral("wait_b"));
        QVERIFY(a.open());
        QVERIFY(b.open());
        QVERIFY(a.transaction());
        QVERIFY(draw(a, QStringLiteral("FACT"), QStringLiteral("QUV"), QVariant()).error.isEmpty());
        // A short lock timeout turns a wait on a locked counter into an error instead of a hang.
        QSqlQuery(b).exec(QStringLiteral("set lock_timeout = '300ms'"));
        // CHIT's counter is a different tip_doc row, so it is not held by a's open draw on FACT.
        const Draw other = draw(b, QStringLiteral("CHIT"), QStringLiteral("QUV"), QVariant());
        QVERIFY2(other.error.isEmpty(), qPrintable(other.error));
        const Draw same = draw(b, QStringLiteral("FACT"), QStringLiteral("QUV"), QVariant());
        QVERIFY2(same.error.contains(QStringLiteral("lock")), qPrintable(same.error));
        // Rolling back releases FACT's counter and gives its number back.
        QVERIFY(a.rollback());
        a.close();
        b.close();
    }

    void refusals_data() {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QVariant>("tipDoc");
        QTest::addColumn<QVariant>("emitent");
        QTest::addColumn<QVariant>("magazie");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown type") << QString() << QVariant("NUEXIST") << QVariant("QUV") << QVariant("M01")
                                      << QStringLiteral("Tipul de document \"NUEXIST\" nu exista.");
        // The rule is matched case-sensitively: "Magazie" is refused as unknown.
        QTest::newRow("unknown rule") << QStringLiteral("update tip_doc set calc_nr_doc_regula = 'Magazie' where tip_doc = 'OP'")
                                      << QVariant("OP") << QVariant("QUV") << QVariant("M01")
                                      << QStringLiteral("Regula de numerotare \"Magazie\" a tipului de document \"OP\" nu este cunoscuta.");
        QTest::newRow("no warehouse counter") << QString() << QVariant("AVIZ") << QVariant("QUV") << QVariant("M03")
                                              << QStringLiteral("Nu exista numarator pentru tipul de document \"AVIZ\" si magazia \"M03\".");
        // A null string warehouse shows up in the message as empty quotes.
        QTest::newRow("no warehouse given") << QString() << QVariant("AVIZ") << QVariant("QUV") << QVariant(QMetaType(QMetaType::QString))
                                            << QStringLiteral("Nu exista numarator pentru tipul de document \"AVIZ\" si magazia \"\".");
        QTest::newRow("no operator counter") << QString() << QVariant("BON") << QVariant("MARIN") << QVariant("M01")
                                             << QStringLiteral("Nu exista numarator pentru tipul de document \"BON\" si emitentul \"MARIN\".");
    }
    void refusals() {
        QFETCH(QString, setup);
        QFETCH(QVariant, tipDoc);
        QFETCH(QVariant, emitent);
        QFETCH(QVariant, magazie);
        QFETCH(QString, message);
        if (!setup.isEmpty()) db.exec(setup);
        // The refusals run on the shared connection of the test database.
        QSqlDatabase c = db.db();
        const Draw d = draw(c, tipDoc, emitent, magazie);
        // the server's text: "ERROR:  <message>" and the function's context
        QCOMPARE(d.error.section(QLatin1Char('\n'), 0, 0), QStringLiteral("ERROR:  ") + message);
    }
};

// No window or widget is needed here, so a core application is enough.
QTEST_GUILESS_MAIN(TestDocumentNumbering)
#include "tst_document_numbering.moc"
