// The article form's rules against the real database: defaults and stamps, the copy, the company
// bar code (also under two operators at once), the catalogue import, optimistic locking, the
// price steps on the row, and the picture file.
#include "session/TdmQuv.h"
#include "articles/ArticleFormData.h"
#include "platform/data/db/DbError.h"
#include "tests/support/TestDatabase.h"

#include <QBuffer>
#include <QImage>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <thread>

using fl::articles::ArticleFormData;
using fl::articles::PriceExit;
using fl::Dataset;
using fltest::TestDatabase;

namespace {
// Seeded article used by the tests of defaults, stamps, copy and bar code.
const QString kLapte = QStringLiteral("Lapte UHT Zuzu 3,5% 1L");
// Fixed clock given to the data layer in init, so stamps such as data_ins and data_pret can be
// compared exactly.
const QDateTime kNow(QDate(2026, 12, 13), QTime(10, 30, 0));

// Weights the first twelve digits 1, 3, 1, 3 and so on, and checks the last against (10 - sum %
// 10) % 10; for 5941234000068 the sum is 72 and the check digit 8, and a sum that is a multiple of
// 10 gives 0.
bool ean13Valid(const QString& c) {
    if (c.size() != 13) return false;
    int sum = 0;
    for (int i = 0; i < 12; ++i) {
        if (!c.at(i).isDigit()) return false;
        sum += c.at(i).digitValue() * (i % 2 ? 3 : 1);
    }
    return (10 - sum % 10) % 10 == c.at(12).digitValue();
}

// A connection of its own, as a second operator's program would have.
QSqlDatabase otherConnection(const QString& name) {
    // Each call adds a QPSQL connection under its own name with the test database's settings; a
    // failed open aborts the run with the driver's text.
    TestDatabase& t = TestDatabase::instance();
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    db.setHostName(t.host());
    db.setPort(t.port());
    db.setUserName(t.user());
    db.setPassword(t.password());
    db.setDatabaseName(t.name());
    if (!db.open()) qFatal("%s", qPrintable(db.lastError().text()));
    return db;
}

// Calls the server's bar code generator once on the given connection; on failure it returns the
// error text prefixed with "error: ", which fails ean13Valid and shows in that check's message.
QString nextCode(QSqlDatabase db) {
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("select * from o_gen_generare_cod_bare_firma()")) || !q.next())
        return QStringLiteral("error: ") + q.lastError().text();
    return q.value(QStringLiteral("o_gen_generare_cod_bare_firma")).toString();
}

// An 8×6 JPEG held in memory, written to files by pictureFile, whose size check there relies on
// these dimensions.
QByteArray jpegBytes() {
    QImage img(8, 6, QImage::Format_RGB32);
    img.fill(QColor(200, 30, 30));
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "JPG");
    return bytes;
}
} // namespace

// Each test gets a fresh ArticleFormData from init; the tests use the seeded rows and set the
// columns they depend on with direct updates.
class TstArticleFormData : public QObject {
    Q_OBJECT
    std::unique_ptr<ArticleFormData> m_data;
    Dataset& ds() { return m_data->dsArticol; }
    // Reads one column of an article's stored row over the test connection. Numerics come back at
    // high precision, as text such as 13.49, and a missing row yields the string "<no row>" so
    // comparisons fail visibly. column is spliced into the SQL, so an expression such as concat_ws
    // works too.
    QVariant stored(const QString& articol, const QString& column) {
        QSqlQuery q(TestDatabase::instance().db());
        q.setNumericalPrecisionPolicy(QSql::HighPrecision);
        q.prepare(QStringLiteral("select %1 from articol where articol = ?").arg(column));
        q.addBindValue(articol);
        if (!q.exec() || !q.next()) return QStringLiteral("<no row>");
        return q.value(0);
    }

private slots:
    void initTestCase() {
        fltest::startSession(QStringLiteral("QUV"));
    }

    void init() {
        // the stamps carry the operator it is given, not the session's QUV
        m_data = std::make_unique<ArticleFormData>(&fl::dmQuv->conQuv, &fl::dmQuv->pgConn, QStringLiteral("ION"));
        // now replaces the clock, so every stamp equals kNow.
        m_data->now = [] { return kNow; };
    }

    void newArticleDefaults() {
        // A null article opens an empty dataset; append then fills the defaults (five flags true,
        // discontinued false), the insert time and the operator.
        m_data->openArticle(QVariant(), false);
        QVERIFY(ds().isEmpty());
        ds().append();
        for (const char* f : {"da_nu_stocabil", "da_nu_listare_catalog", "da_nu_serial_no", "apare_furn", "apare_client"})
            QVERIFY2(ds().value(QString::fromLatin1(f)).toBool(), f);
        QCOMPARE(ds().value(QStringLiteral("discontinued")).toBool(), false);
        QCOMPARE(ds().value(QStringLiteral("data_ins")).toDateTime(), kNow);
        QCOMPARE(ds().text(QStringLiteral("emitent")), QStringLiteral("ION"));
        ds().setValue(QStringLiteral("articol"), QStringLiteral("Articol nou de test"));
        // The post stores the defaults, and the server assigns articol_id.
        ds().post();
        QCOMPARE(stored(QStringLiteral("Articol nou de test"), QStringLiteral("da_nu_serial_no")).toBool(), true);
        QVERIFY(!stored(QStringLiteral("Articol nou de test"), QStringLiteral("articol_id")).isNull());
    }

    void blankBarCodeIsStoredAsNullAndTheSaverStamped() {
        m_data->openArticle(kLapte, false);
        QCOMPARE(ds().rowCount(), 1);
        // A bar code of only spaces is stored as null, and the saving operator replaces the stored
        // emitent.
        ds().setValue(QStringLiteral("cod_bare"), QStringLiteral("   "));
        ds().post();
        QVERIFY(stored(kLapte, QStringLiteral("cod_bare")).isNull());
        QCOMPARE(stored(kLapte, QStringLiteral("emitent")).toString(), QStringLiteral("ION"));
        // The row's code and operator are put back so later tests find the seeded values.
        TestDatabase::instance().exec(
            "update articol set cod_bare = '5941234000013', emitent = 'ANA' where articol = 'Lapte UHT Zuzu 3,5% 1L'");
    }

    void copyCarriesEveryColumnButItsIdentifiers() {
        TestDatabase& t = TestDatabase::instance();
        // Two animal rows, the first with an exit date and type, plus prices, a picture code and a
        // price date, give the copy columns of every kind to carry.
        t.exec("insert into articol_detalii_animale (articol, sex, categorie, magazie_sursa, magazie_curenta, data_nastere,"
               " data_iesire, tip_ies_mif, explicatie, informatii_generale) values"
               " ('Lapte UHT Zuzu 3,5% 1L', 'F', 'VACI', 'M1', 'M2', '2024-03-01', '2025-01-01', 'VANZARE', 'crotaliu 17', 'sanatoasa'),"
               " ('Lapte UHT Zuzu 3,5% 1L', 'M', 'TAURI', 'M1', 'M1', '2024-04-01', null, null, 'a doua', null)");
        t.exec("update articol set pret_intrare_lei = 5.125, proc_adaos = 12.5, cod_imagine = 'LAPTE', data_pret = '2025-05-05'"
               " where articol = 'Lapte UHT Zuzu 3,5% 1L'");
        m_data->openArticle(kLapte, false);
        const Dataset& src = ds();
        QHash<QString, QVariant> before;
        // Every field of the source is recorded, to be compared with the stored copy after the
        // post.
        for (int i = 0; i < src.fieldCount(); ++i) before.insert(src.field(i).name, src.value(i));

        QCOMPARE(m_data->copiere(), QStringLiteral("Articol copiat! Schimbati denumirea!"));
        QCOMPARE(ds().state(), Dataset::State::Insert);
        QVERIFY(m_data->hasPendingCopy());

        // the name is still the source's: the server's key refuses it, the row stays in insert
        QVERIFY_THROWS_EXCEPTION(fl::DbError, ds().post());
        QCOMPARE(ds().state(), Dataset::State::Insert);

        const QString copy = QStringLiteral("Lapte UHT Zuzu 3,5% 1L (copie)");
        ds().setValue(QStringLiteral("articol"), copy);
        ds().post();

        // The copy's cod_art is an empty string, not null; emitent and data_ins are stamped anew,
        // the bar code is dropped, and articol_id is a new one.
        QCOMPARE(stored(copy, QStringLiteral("cod_art")).toString(), QString());
        QVERIFY(!stored(copy, QStringLiteral("cod_art")).isNull());
        QCOMPARE(stored(copy, QStringLiteral("emitent")).toString(), QStringLiteral("ION"));
        QCOMPARE(stored(copy, QStringLiteral("data_ins")).toDateTime(), kNow);
        QVERIFY(stored(copy, QStringLiteral("cod_bare")).isNull());
        QVERIFY(stored(copy, QStringLiteral("articol_id")).toLongLong() != before.value("articol_id").toLongLong());
        // Every other column must match the source in null-ness and, when not null, in text.
        const QSet<QString> notCarried{"articol", "articol_id", "cod_art", "cod_bare", "emitent", "data_ins"};
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            if (notCarried.contains(it.key())) continue;
            const QVariant got = stored(copy, it.key());
            QVERIFY2(got.isNull() == it.value().isNull() && (got.isNull() || got.toString() == it.value().toString()),
                     qPrintable(it.key() + ": " + got.toString() + " <> " + it.value().toString()));
        }

        // one animal row, the first of the source, without its exit
        QCOMPARE(t.scalar("select count(*) from articol_detalii_animale where articol = 'Lapte UHT Zuzu 3,5% 1L (copie)'").toInt(), 1);
        // concat_ws skips nulls, so the expected text, with no fields for data_iesire and
        // tip_ies_mif, shows that the exit was not carried.
        QCOMPARE(t.scalar("select concat_ws('|', sex, categorie, magazie_sursa, magazie_curenta, data_nastere, data_iesire,"
                          " tip_ies_mif, explicatie, informatii_generale) from articol_detalii_animale"
                          " where articol = 'Lapte UHT Zuzu 3,5% 1L (copie)'").toString(),
                 QStringLiteral("F|VACI|M1|M2|2024-03-01|crotaliu 17|sanatoasa"));
        // The post that added the animal row also clears the pending copy.
        QVERIFY(!m_data->hasPendingCopy());

        // only the first post after a copy adds an animal row
        ds().setValue(QStringLiteral("den_scurta"), QStringLiteral("Lapte copie"));
        ds().post();
        QCOMPARE(t.scalar("select count(*) from articol_detalii_animale where articol = 'Lapte UHT Zuzu 3,5% 1L (copie)'").toInt(), 1);
    }

    void cancelledCopyDropsItsAnimalRow() {
        TestDatabase& t = TestDatabase::instance();
        m_data->openArticle(kLapte, false);
        // Cancelling the copy clears the pending state and returns the dataset to the source row.
        m_data->copiere();
        ds().cancel();
        QVERIFY(!m_data->hasPendingCopy());
        QCOMPARE(ds().text(QStringLiteral("articol")), kLapte);
        // a later edit of the source does not pick up the dropped copy's animal row
        const int before = t.scalar("select count(*) from articol_detalii_animale").toInt();
        ds().setValue(QStringLiteral("den_scurta"), QStringLiteral("Lapte Zuzu"));
        ds().post();
        QCOMPARE(t.scalar("select count(*) from articol_detalii_animale").toInt(), before);
    }

    void generateRefusedWhenACodeExists() {
        m_data->openArticle(kLapte, false);
        const QString code = ds().text(QStringLiteral("cod_bare"));
        QVERIFY(!code.trimmed().isEmpty());
        // A bar code already present is kept, the dataset stays in Browse, and the refusal text is
        // returned.
        QCOMPARE(m_data->genereaza(), QStringLiteral("Exista deja un cod de bare pentru acest articol!"));
        QCOMPARE(ds().text(QStringLiteral("cod_bare")), code);
        QCOMPARE(ds().state(), Dataset::State::Browse);
    }

    void generateFillsABlankCodeWithoutPosting() {
        TestDatabase& t = TestDatabase::instance();
        const QString name = QStringLiteral("Garantie SGR PET");
        // A code of spaces counts as blank, so genereaza returns an empty string and puts the row
        // in Edit with a new valid EAN-13 code, whose first twelve digits fall within the
        // configured range and which no article uses yet.
        t.exec("update articol set cod_bare = '   ' where articol = 'Garantie SGR PET'");
        m_data->openArticle(name, false);
        QCOMPARE(m_data->genereaza(), QString());
        QCOMPARE(ds().state(), Dataset::State::Edit);
        const QString code = ds().text(QStringLiteral("cod_bare"));
        QVERIFY2(ean13Valid(code), qPrintable(code));
        const qlonglong body = code.left(12).toLongLong();
        QVERIFY(body >= t.scalar("select cod_bare_nr_incep from config_quv").toLongLong());
        QVERIFY(body <= t.scalar("select cod_bare_nr_sf from config_quv").toLongLong());
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from articol where cod_bare = '%1'").arg(code)).toInt(), 0);
        // The code is not saved until the post, and dsGen is closed again after use.
        QCOMPARE(stored(name, QStringLiteral("cod_bare")).toString(), QStringLiteral("   "));
        QVERIFY(!m_data->dsGen.isOpen());
        ds().post();
        QCOMPARE(stored(name, QStringLiteral("cod_bare")).toString(), code);
    }

    void generateOnReadOnlyArticleUsesNoNumber() {
        TestDatabase& t = TestDatabase::instance();
        t.exec("update articol set cod_bare = null where articol = 'Garantie SGR Doza'");
        // The counter's highest ultimul_nr is read before and after, to show that the refusal on a
        // read-only open uses up no number.
        const QString counter = t.scalar("select coalesce(max(ultimul_nr), 0) from cod_bare_firma_contor").toString();
        m_data->openArticle(QStringLiteral("Garantie SGR Doza"), true);
        QVERIFY_THROWS_EXCEPTION(fl::DbError, m_data->genereaza());
        QCOMPARE(t.scalar("select coalesce(max(ultimul_nr), 0) from cod_bare_firma_contor").toString(), counter);
    }

    void twoOperatorsAskingAtOnceGetDifferentCodes() {
        QSqlDatabase a = otherConnection(QStringLiteral("opA"));
        QSqlDatabase watch = otherConnection(QStringLiteral("watch"));
        // Connection a opens a transaction and takes a code, so the counter stays locked until its
        // commit.
        QSqlQuery(a).exec(QStringLiteral("begin"));
        const QString first = nextCode(a);
        QVERIFY2(ean13Valid(first), qPrintable(first));

        // B asks while A's transaction still holds the counter: it must wait, then move on
        QString second;
        // B's connection is made inside its thread, since a Qt connection may only be used from
        // the thread that created it.
        std::thread b([&] {
            QSqlDatabase db = otherConnection(QStringLiteral("opB"));
            second = nextCode(db);
            db.close();
        });
        // The watch connection polls pg_stat_activity, up to 200 times at 25 ms, for a session
        // waiting on a lock while running the generator.
        bool waiting = false;
        for (int i = 0; i < 200 && !waiting; ++i) {
            QSqlQuery q(watch);
            q.exec(QStringLiteral("select count(*) from pg_stat_activity where datname = current_database()"
                                  " and wait_event_type = 'Lock' and query like '%o_gen_generare_cod_bare_firma%'"));
            waiting = q.next() && q.value(0).toInt() > 0;
            if (!waiting) QTest::qWait(25);
        }
        QVERIFY2(waiting, "the second caller did not wait for the first");
        // Committing releases the counter; B then returns a valid code different from A's.
        QSqlQuery(a).exec(QStringLiteral("commit"));
        b.join();
        QVERIFY2(ean13Valid(second), qPrintable(second));
        QVERIFY(first != second);

        // a burst from two connections: every code different
        QStringList codes[2];
        std::thread workers[2];
        // Two threads take 25 codes each on their own connections, and 50 distinct values in the
        // set mean no code was handed out twice.
        for (int w = 0; w < 2; ++w)
            workers[w] = std::thread([w, &codes] {
                QSqlDatabase db = otherConnection(QStringLiteral("burst%1").arg(w));
                for (int i = 0; i < 25; ++i) codes[w] << nextCode(db);
                db.close();
            });
        for (auto& w : workers) w.join();
        QSet<QString> all;
        for (const QStringList& list : codes)
            for (const QString& c : list) {
                QVERIFY2(ean13Valid(c), qPrintable(c));
                all.insert(c);
            }
        QCOMPARE(all.size(), 50);
        // The handles are reset and the connections closed before removeDatabase, which needs no
        // copy of a connection still in use.
        a = QSqlDatabase();
        watch = QSqlDatabase();
        QSqlDatabase::database(QStringLiteral("opA"), false).close();
        QSqlDatabase::database(QStringLiteral("watch"), false).close();
        for (const char* n : {"opA", "opB", "watch", "burst0", "burst1"}) QSqlDatabase::removeDatabase(QString::fromLatin1(n));
    }

    void concurrentChangeIsAnErrorNotAnOverwrite() {
        TestDatabase& t = TestDatabase::instance();
        m_data->openArticle(QStringLiteral("Unt President 82% 200g"), false);
        // The price is changed in the dataset, then the same column is changed on the server
        // before the post.
        ds().setValue(QStringLiteral("pret_vanz_lei"), QStringLiteral("12.99"));
        // another operator saves the same price meanwhile
        t.exec("update articol set pret_vanz_lei = 13.49 where articol = 'Unt President 82% 200g'");
        try {
            ds().post();
            QFAIL("the post overwrote another operator's price");
        } catch (const fl::DbError& e) {
            QVERIFY2(e.message().contains(QLatin1String("modificat")), qPrintable(e.message()));
        }
        QCOMPARE(ds().state(), Dataset::State::Edit);
        QCOMPARE(stored(QStringLiteral("Unt President 82% 200g"), QStringLiteral("pret_vanz_lei")).toString(), QStringLiteral("13.49"));
        ds().cancel();
        // a change to another column of the row does not stop the save, and is kept
        t.exec("update articol set den_scurta = 'Unt 82%' where articol = 'Unt President 82% 200g'");
        // Only pret_amanunt is set, and the other operator's den_scurta survives the post, so the
        // save does not write back a column it did not change.
        ds().setValue(QStringLiteral("pret_amanunt"), QStringLiteral("14.99"));
        ds().post();
        QCOMPARE(stored(QStringLiteral("Unt President 82% 200g"), QStringLiteral("den_scurta")).toString(), QStringLiteral("Unt 82%"));
        QCOMPARE(stored(QStringLiteral("Unt President 82% 200g"), QStringLiteral("pret_amanunt")).toString(), QStringLiteral("14.99"));
    }

    void catalogueImport() {
        TestDatabase& t = TestDatabase::instance();
        // A foreign-currency catalogue row, found by code and supplier, is stored with its
        // currency and its purchase price in that currency, while the lei price stays null.
        m_data->importDinCatalog(QStringLiteral("BSH-GSR12"), QStringLiteral("Bosch Romania SRL"));
        const QString name = QStringLiteral("Masina de gaurit cu acumulator GSR 12V");
        QCOMPARE(stored(name, QStringLiteral("detaliu_articol")).toString(), QStringLiteral("Cu doi acumulatori si incarcator"));
        QCOMPARE(stored(name, QStringLiteral("moneda")).toString(), QStringLiteral("EUR"));
        // Decimals are compared by value, so trailing zeros in the stored text do not matter.
        QVERIFY(*fl::Decimal::parse(stored(name, QStringLiteral("pret_intrare_mon")).toString()) == *fl::Decimal::parse("80.91"));
        QVERIFY(stored(name, QStringLiteral("pret_intrare_lei")).isNull());
        QCOMPARE(stored(name, QStringLiteral("cod_bare")).toString(), QStringLiteral("3165140887472"));
        QCOMPARE(stored(name, QStringLiteral("cod_la_producator")).toString(), QStringLiteral("BSH-GSR12"));
        QCOMPARE(stored(name, QStringLiteral("da_nu_stocabil")).toBool(), true);

        // lei row, by code alone
        m_data->importDinCatalog(QStringLiteral("HK-PRL-3L"), QVariant());
        QVERIFY(*fl::Decimal::parse(stored(QStringLiteral("Detergent Persil lichid 3L"), QStringLiteral("pret_intrare_lei")).toString()) ==
                *fl::Decimal::parse("41.5625"));

        // failures carry the server's reason and leave nothing behind
        const int articles = t.scalar("select count(*) from articol").toInt();
        // Each case names a code, an optional supplier and a part of the server's reason that the
        // error must contain.
        struct Case { const char* code; const char* partener; const char* reason; };
        const Case cases[] = {
            {"BSH-GSR12", "Bosch Romania SRL", "exista deja"},
            {"NU-EXISTA", nullptr, "nu exista in catalog"},
            {"DG-FA-001", nullptr, "mai multi furnizori"},
            {"", nullptr, "lipseste"},
        };
        for (const Case& c : cases) {
            try {
                m_data->importDinCatalog(QString::fromLatin1(c.code), c.partener ? QVariant(QString::fromLatin1(c.partener)) : QVariant());
                QFAIL(c.code);
            } catch (const fl::DbError& e) {
                QVERIFY2(e.message().contains(QLatin1String(c.reason)), qPrintable(e.message()));
            }
        }
        // After all the failures the article count is unchanged.
        QCOMPARE(t.scalar("select count(*) from articol").toInt(), articles);
        // with the supplier named, a shared code is found
        m_data->importDinCatalog(QStringLiteral("DG-FA-001"), QStringLiteral("Dobrogea Grup SA"));
        QCOMPARE(stored(QStringLiteral("Faina alba 000 1kg"), QStringLiteral("cod_bare")).toString(), QStringLiteral("5941002001013"));
    }

    void priceStepsOnTheRow() {
        TestDatabase& t = TestDatabase::instance();
        // With a markup of 25 on a lei base of 0.1 and no rounding set, the sale price becomes 0.1
        // × 1.25 = 0.125, expected as 0.12; the old price date makes the stamp visible.
        t.exec("update articol set proc_adaos = 25, pret_fara_adaos_lei = 0.1, rotunjire_lei = null, data_pret = '2020-01-01'"
               " where articol = 'Zahar tos Margaritar 1kg'");
        m_data->openArticle(QStringLiteral("Zahar tos Margaritar 1kg"), false);
        // not in edit: leaving an editor changes nothing
        m_data->leavePriceEditor(PriceExit::ProcAdaos);
        QCOMPARE(ds().state(), Dataset::State::Browse);
        QCOMPARE(ds().decimal(QStringLiteral("pret_vanz_lei"))->toString(), QStringLiteral("4.85"));
        // Once in Edit, the same exit recomputes the price and stamps data_pret with kNow's date.
        ds().edit();
        m_data->leavePriceEditor(PriceExit::ProcAdaos);
        QCOMPARE(ds().decimal(QStringLiteral("pret_vanz_lei"))->toString(), QStringLiteral("0.12"));
        QCOMPARE(ds().value(QStringLiteral("data_pret")).toDate(), kNow.date());
        ds().post();
        QCOMPARE(stored(QStringLiteral("Zahar tos Margaritar 1kg"), QStringLiteral("pret_vanz_lei")).toString(), QStringLiteral("0.12"));

        // typing a lei sale price stamps the date
        t.exec("update articol set data_pret = '2020-01-01' where articol = 'Malai extra Titan 1kg'");
        m_data->openArticle(QStringLiteral("Malai extra Titan 1kg"), false);
        // Setting the lei sale price directly, with no editor exit, already stamps the date.
        ds().setValue(QStringLiteral("pret_vanz_lei"), QStringLiteral("5.10"));
        QCOMPARE(ds().value(QStringLiteral("data_pret")).toDate(), kNow.date());
        ds().cancel();

        // a bad rounding keeps what the earlier step wrote
        t.exec("update articol set proc_adaos = 25, pret_fara_adaos_lei = 80, pret_fara_adaos_mon = 10, rotunjire_lei = 2,"
               " rotunjire_mon = 25 where articol = 'Unt President 82% 200g'");
        // The lei step gives 80 × 1.25 = 100.00 under rounding 2; the rounding of 25 for the
        // foreign price then raises InputError, and the lei price stays as written.
        m_data->openArticle(QStringLiteral("Unt President 82% 200g"), false);
        ds().edit();
        QVERIFY_THROWS_EXCEPTION(fl::InputError, m_data->leavePriceEditor(PriceExit::ProcAdaos));
        QCOMPARE(ds().decimal(QStringLiteral("pret_vanz_lei"))->toString(), QStringLiteral("100.00"));
        ds().cancel();

        // "&Calcul" on a read-only article: the data layer refuses, nothing changes
        m_data->openArticle(QStringLiteral("Unt President 82% 200g"), true);
        QVERIFY_THROWS_EXCEPTION(fl::DbError, m_data->calcul());
        QCOMPARE(ds().state(), Dataset::State::Browse);

        // "&Calcul" with a foreign purchase price
        t.exec("update articol set pret_intrare_mon = 100, proc_adaos = 25, curs_de_schimb = 5, rotunjire_lei = null,"
               " rotunjire_mon = null where articol = 'Bec LED Philips 9W E27'");
        m_data->openArticle(QStringLiteral("Bec LED Philips 9W E27"), false);
        // With a foreign purchase price of 100, a markup of 25 and a rate of 5, calcul gives a
        // foreign sale price of 125.00 and a lei purchase price of 100 × 5 = 500, sets both
        // roundings to 2 and sets the price date to kNow's date.
        m_data->calcul();
        ds().post();
        QCOMPARE(stored(QStringLiteral("Bec LED Philips 9W E27"), QStringLiteral("concat_ws('|', pret_vanz_mon, pret_intrare_lei, rotunjire_lei, rotunjire_mon, data_pret)")).toString(),
                 QStringLiteral("125.00|500|2|2|2026-12-13"));
    }

    void pictureFile() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QByteArray jpeg = jpegBytes();
        // Files are written into a temporary directory: two valid JPEGs, one with a lower-case
        // name, and one whose bytes are not an image.
        auto write = [&](const QString& name, const QByteArray& bytes) {
            QFile f(dir.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        };
        write(QStringLiteral("LAPTE.JPG"), jpeg);
        write(QStringLiteral("unt.jpg"), jpeg);
        write(QStringLiteral("STRICAT.JPG"), QByteArray("not a jpeg at all"));
        // A second temporary directory holds a valid picture that escape reaches from the first
        // directory through a relative path.
        QTemporaryDir outside;
        QFile secret(outside.filePath(QStringLiteral("SECRET.JPG")));
        QVERIFY(secret.open(QIODevice::WriteOnly));
        secret.write(jpeg);
        secret.close();
        const QString escape = QStringLiteral("../") + QFileInfo(outside.path()).fileName() + QStringLiteral("/SECRET");

        // Each case gives a picture code, whether a picture must load, and the exact OperatorError
        // message, empty when none is expected.
        struct Case { QString code; bool loads; QString message; };
        const Case cases[] = {
            {QStringLiteral("LAPTE"), true, {}},
            {QStringLiteral("UNT"), true, {}},             // the name on disk is lower-case
            {QStringLiteral("unt"), true, {}},
            {QStringLiteral("NIMIC"), false, QStringLiteral("Fisierul nu exista")},
            {QString(), false, QStringLiteral("Fisierul nu exista")},
            {QStringLiteral("STRICAT"), false, QStringLiteral("Fisierul imagine nu poate fi citi de pe disk")},
            {escape, false, QStringLiteral("Codul imaginii nu poate contine o cale de fisier: ") + escape},
            {QStringLiteral("..\\LAPTE"), false, QStringLiteral("Codul imaginii nu poate contine o cale de fisier: ..\\LAPTE")},
            {QStringLiteral("/etc/passwd"), false, QStringLiteral("Codul imaginii nu poate contine o cale de fisier: /etc/passwd")},
        };
        // A refused code leaves image null, so both the message and the load are checked for every
        // case, and each loaded picture must have the 8×6 size of jpegBytes.
        for (const Case& c : cases) {
            QImage image;
            QString message;
            try {
                image = fl::articles::loadArticlePicture(dir.path(), c.code);
            } catch (const fl::OperatorError& e) {
                message = e.message();
            }
            QCOMPARE(message, c.message);
            QCOMPARE(!image.isNull(), c.loads);
            if (c.loads) QCOMPARE(image.size(), QSize(8, 6));
        }
    }
};

QTEST_MAIN(TstArticleFormData)
#include "tst_article_form_data.moc"
