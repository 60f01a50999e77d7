// The logistics partner's exchange against the real server and OpenSSH's sshd on 127.0.0.1: the
// delivery order reaches the inbox whole and flags its document only then; the outbox files are
// stored and archived once each, whatever breaks when; the despatch advices are applied once; no
// key but the known one is talked to, and the password shows up nowhere.
#include "couriers/TfrmProc.h"
#include "platform/data/db/Connection.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/fakes/BreakingSftpClient.h"
#include "tests/support/fakes/FakeSshd.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using fl::couriers::DsvExchange;
using fl::couriers::TfrmProc;

namespace {
fltest::TestDatabase& tdb() { return fltest::TestDatabase::instance(); }


// One line of a despatch advice, held as text throughout so that cases can feed quantities such as
// "abc", "0" or "1,5" that a number type would reject before they reach the server function.
struct AdviceLine {
    QString orderLine, code, quantity;
};

// Builds despatch advice XML from its parts. The values go in through QString::arg without
// escaping, so callers pass plain text. The default shipping time carries a time-zone offset
// because the server function refuses a time without one, as the "no time zone" row shows.
QByteArray desadv(const QString& nr, const QString& docId, const QList<AdviceLine>& lines,
                  const QString& shipped = QStringLiteral("2026-12-14T15:30:00+02:00")) {
    QString x = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DESADV><nr_aviz>%1</nr_aviz><doc_id>%2</doc_id>"
                               "<data_expediere>%3</data_expediere><awb>1Z999</awb><linii>")
                    .arg(nr, docId, shipped);
    // Lines are written in the order given. A line may name an order line the order lacks, as in
    // the "line not in the order" row.
    for (const AdviceLine& l : lines)
        x += QStringLiteral("<linie><nr_linie_comanda>%1</nr_linie_comanda><cod_art>%2</cod_art><cantitate>%3</cantitate></linie>")
                 .arg(l.orderLine, l.code, l.quantity);
    // The closing tags and a trailing newline are added, and the whole text is encoded as UTF-8 to
    // match what the server would hold.
    return (x + QStringLiteral("</linii></DESADV>\n")).toUtf8();
}

// The complete advice of the order with doc_id 57 (12 of A100, 5 of A200).
QByteArray fullAdvice(const QString& nr) { return desadv(nr, "57", {{"1", "A100", "12.000"}, {"2", "A200", "5"}}); }


} // namespace

// State shared by every case. One sshd serves the whole run, and the temporary home holds the
// settings and known_hosts files. proc is the TfrmProc singleton. Every message box text is kept
// in boxes and every operator error in errors, so cleanupTestCase can scan them all for the
// password.
class TestDsvExchange : public QObject {
    Q_OBJECT
    std::unique_ptr<FakeSshd> sshd;
    // Removed when the test object is destroyed. It holds settings.ini and known_hosts, and
    // ssh_known_hosts is only ever a path in it and is never written.
    QTemporaryDir home;
    TfrmProc* proc = nullptr;
    // Filled by the default message sink installed in initTestCase. fetch() clears it first, so
    // boxes.value(0) is the summary of the latest fetch.
    QStringList boxes;
    // Never cleared, so at the end it holds the error text of every case for the password check.
    QStringList errors;

    // Rewrites the settings from scratch each time. port may be a relay's port, and the stall case
    // passes a timeout of 2 so that the refusal text reads "2 secunde". The global known-hosts
    // path always names a file that does not exist.
    void writeSettings(int port, int timeout = 10) {
        QFile f(home.filePath(QStringLiteral("settings.ini")));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The arg calls fill placeholders in order. The port fills %1, the three-string call fills
        // %2 to %4, and the timeout fills %5. Merging them into one call would change which value
        // lands where.
        f.write(QStringLiteral("[dsv]\nport=%1\nremote_folder=%2\n[sftp]\nknown_hosts=%3\nglobal_known_hosts=%4\ntimeout_seconds=%5\n")
                    .arg(port)
                    .arg(sshd->root(), home.filePath(QStringLiteral("known_hosts")), home.filePath(QStringLiteral("ssh_known_hosts")))
                    .arg(timeout)
                    .toUtf8());
        // The variable is process-wide, so the latest writeSettings wins for every later send or
        // fetch.
        qputenv("FUNDARELISTA_SETTINGS", home.filePath(QStringLiteral("settings.ini")).toLocal8Bit());
    }
    // Replaces the user's known_hosts with the single line given plus a newline. Opening fails if
    // the path is a folder, which is why clearExchange removes any folder before calling trust.
    void writeKnownHosts(const QString& line) {
        QFile f(home.filePath(QStringLiteral("known_hosts")));
        QVERIFY2(f.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(f.errorString()));
        f.write(line.toUtf8() + "\n");
    }
    // Writes the plain, ported line for the server's key. Relay cases pass the relay's port
    // because, as the "unknown" row shows, a line for another port is not accepted.
    void trust(int port = 0) { writeKnownHosts(sshd->knownHostsLine(false, true, port)); }

    // Runs a procedure and gives its error text ("" when it ended normally); every text is kept
    // to look for the password afterwards.
    QString run(const std::function<void()>& procedure) {
        // Only fl::OperatorError is caught. Any other exception leaves the case and fails it. An
        // empty return means the procedure ended normally, so QCOMPARE(send(...), QString())
        // asserts success.
        try {
            procedure();
            return {};
        } catch (const fl::OperatorError& e) {
            errors << e.message();
            return e.message();
        }
    }
    // The default date and type match every doc row inserted in initTestCase, so only the number
    // varies between cases.
    QString send(const QString& nr, const QDate& date = QDate(2026, 12, 10), const QString& type = QStringLiteral("AVZ")) {
        return run([&] { proc->trimite_XML_comanda_livrare_DSV(date, type, nr); });
    }
    // The summary box is cleared before the call, so a fetch that throws leaves boxes empty, which
    // cutsThenAHealthyFetch checks.
    QString fetch() {
        boxes.clear();
        return run([&] { proc->preluare_mesaje_DSV(); });
    }
    // A NULL or non-numeric result converts to 0.
    int count(const QString& sql) { return tdb().scalar(sql).toInt(); }
    // Puts each case back on a known footing. It empties the three exchange tables, empties the
    // three server folders and drops any injected SFTP client factory so the real client is used.
    // It also points the settings back at sshd with the default timeout and trusts its key again.
    // Removing a leftover folder has to come before trust(), which cannot write over a folder.
    void clearExchange() {
        tdb().exec(QStringLiteral("delete from doc_stoc_extern_aviz; delete from mesaje_externe; delete from doc_stoc_extern"));
        sshd->removeAll(QStringLiteral("inbox"));
        sshd->removeAll(QStringLiteral("outbox"));
        sshd->removeAll(QStringLiteral("outbox_archive"));
        TfrmProc::setDsvSftpClientFactory({});
        writeSettings(sshd->port());
        QDir(home.filePath(QStringLiteral("known_hosts"))).removeRecursively();  // a folder a case left
        trust();
    }
    // Marks a document as already sent without going over SFTP. "on conflict do nothing" makes
    // repeated calls leave a single row. Advices for doc_id 57 are refused unless document 1001
    // carries this mark.
    void flagSent(const QString& nr) {
        tdb().exec(QStringLiteral("insert into doc_stoc_extern (data_doc, tip_doc, nr_doc, firma_externalizare_stoc) "
                                  "values (date '2026-12-10', 'AVZ', '%1', 'DSV') on conflict do nothing")
                       .arg(nr));
    }

private slots:
    // The log handler is installed before anything else, so that every line from startup on is
    // kept for the password scan.
    void initTestCase() {
        qInstallMessageHandler(fltest::keepLogLine);
        sshd = std::make_unique<FakeSshd>();
        // The scan at the end only means something if the password holds characters that quoting
        // or escaping would change, so the run stops here unless it has both a space and a dollar
        // sign.
        QVERIFY(sshd->password().contains(QLatin1Char(' ')) && sshd->password().contains(QLatin1Char('$')));
        fltest::startSession(QStringLiteral("QUV"));
        // The sink is set before the instance is taken, so every box text from the procedures
        // lands in boxes.
        TfrmProc::setDefaultMessageSink([this](const QString& t) { boxes << t; });
        proc = &TfrmProc::instance();
        writeSettings(sshd->port());
        trust();
        // Three partner rows use the same user and host for warehouses M01, M02 and M03: one has
        // the real password, one has NULL and one has an empty string. A row for another firm must
        // never be picked up. The user and password are bound, so the password never appears in
        // SQL text or in a query error.
        QSqlQuery q(tdb().db());
        q.prepare(QStringLiteral("insert into firma_servicii_web (firma, client_id, client_den, user_name, user_pass, adresa_ip, magazie) values "
                                 "('DSV', '1', 'Depozit', :u, :p, '127.0.0.1', 'M01'),"
                                 "('DSV', '2', 'Depozit fara parola', :u, null, '127.0.0.1', 'M02'),"
                                 "('DSV', '3', 'Depozit parola goala', :u, '', '127.0.0.1', 'M03'),"
                                 "('Memex', '1', 'Vanzari', 'mx', 'x', 'memex.ro', 'M09')"));
        q.bindValue(QStringLiteral(":u"), sshd->user());
        q.bindValue(QStringLiteral(":p"), sshd->password());
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
        // These are the documents the cases rely on. 1001 (doc_id 57) has two lines, 12 of A100
        // and 5 of A200, and 1002 has a doc_id past 2^53. 1003 has no lines, 1004 uses an article
        // with no cod_art, and 1005 has quantity 0. 1006 uses warehouse M07, which has no settings
        // row, while 1007 and 1008 use the NULL and empty passwords. 1009 has 3000 lines, and TRG
        // is used by the trigger case. The partner name holds &, < and > to test escaping.
        tdb().exec(QStringLiteral(
            "insert into articol (articol, cod_art, cod_bare, um) values "
            "('Surub M6 DSV', 'A100', '5940000000017', 'buc'), ('Piulita M6 DSV', 'A200', null, 'buc'), "
            "('Saiba fara cod DSV', null, null, 'buc');"
            "insert into partener (partener, cod_cci, tara, localit, adresa) values "
            "('ALFA & <BETA> SRL', 'RO123', 'RO', 'Cluj-Napoca', 'Str. Mare 5');"
            "insert into doc (data_doc, tip_doc, nr_doc, partener, magazie_sursa, doc_id) values "
            "(date '2026-12-10', 'AVZ', '1001', 'ALFA & <BETA> SRL', 'M01', 57),"
            "(date '2026-12-10', 'AVZ', '1002', 'ALFA & <BETA> SRL', 'M01', 9007199254740993),"
            "(date '2026-12-10', 'AVZ', '1003', 'ALFA & <BETA> SRL', 'M01', 58),"
            "(date '2026-12-10', 'AVZ', '1004', 'ALFA & <BETA> SRL', 'M01', 59),"
            "(date '2026-12-10', 'AVZ', '1005', 'ALFA & <BETA> SRL', 'M01', 60),"
            "(date '2026-12-10', 'AVZ', '1006', 'ALFA & <BETA> SRL', 'M07', 61),"
            "(date '2026-12-10', 'AVZ', '1007', 'ALFA & <BETA> SRL', 'M02', 62),"
            "(date '2026-12-10', 'AVZ', '1008', 'ALFA & <BETA> SRL', 'M03', 63),"
            "(date '2026-12-10', 'AVZ', '1009', 'ALFA & <BETA> SRL', 'M01', 64),"
            "(date '2026-12-10', 'AVZ', 'TRG', 'ALFA & <BETA> SRL', 'M01', 65);"
            "insert into doc_poz (data_doc, tip_doc, nr_doc, articol, cant) values "
            "(date '2026-12-10', 'AVZ', '1001', 'Surub M6 DSV', 12), (date '2026-12-10', 'AVZ', '1001', 'Piulita M6 DSV', 5),"
            "(date '2026-12-10', 'AVZ', '1002', 'Surub M6 DSV', 1.5),"
            "(date '2026-12-10', 'AVZ', '1004', 'Saiba fara cod DSV', 1),"
            "(date '2026-12-10', 'AVZ', '1005', 'Surub M6 DSV', 0),"
            "(date '2026-12-10', 'AVZ', '1006', 'Surub M6 DSV', 1),"
            "(date '2026-12-10', 'AVZ', '1007', 'Surub M6 DSV', 1),"
            "(date '2026-12-10', 'AVZ', '1008', 'Surub M6 DSV', 1),"
            "(date '2026-12-10', 'AVZ', 'TRG', 'Surub M6 DSV', 1);"
            "insert into doc_poz (data_doc, tip_doc, nr_doc, articol, cant) "
            "select date '2026-12-10', 'AVZ', '1009', 'Surub M6 DSV', g from generate_series(1, 3000) g"));
    }
    // The password is read once. Every logged line, box text and error text is then checked, and
    // so is the server's own log, which records what the client sent during login.
    void cleanupTestCase() {
        qInstallMessageHandler(nullptr);
        const QString password = sshd->password();
        for (const QStringList* texts : {&fltest::loggedMessages(), &boxes, &errors})
            for (const QString& t : *texts) QVERIFY2(!t.contains(password), qPrintable(t));
        QVERIFY(!sshd->log().contains(password));
        // The factory is cleared and the server stopped explicitly before the temporary home goes
        // away.
        TfrmProc::setDsvSftpClientFactory({});
        sshd.reset();
    }

    // ---- the delivery order ----

    void sendsTheOrder_data() {
        QTest::addColumn<QString>("nr");
        QTest::addColumn<QString>("docId");
        QTest::newRow("doc_id 57") << "1001" << "57";
        // 2^53 + 1 is the smallest positive integer a double cannot hold, so any pass through a
        // double would change the number in the file name or in the XML.
        QTest::newRow("doc_id past 2^53") << "1002" << "9007199254740993";
    }
    // The file name must carry the doc_id on both sides of a 14-digit local timestamp. The
    // timestamp has whole seconds only, so it is accepted from two seconds before the send up to
    // now.
    void sendsTheOrder() {
        QFETCH(QString, nr);
        QFETCH(QString, docId);
        clearExchange();
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        QCOMPARE(send(nr), QString());
        const QStringList files = sshd->entries(QStringLiteral("inbox"));
        QCOMPARE(files.size(), 1);
        const QRegularExpression name(QStringLiteral("^DSV_INSDES0100_%1_(\\d{14})_%1\\.xml$").arg(docId));
        const QRegularExpressionMatch m = name.match(files.first());
        QVERIFY2(m.hasMatch(), qPrintable(files.first()));
        const QDateTime at = QDateTime::fromString(m.captured(1), QStringLiteral("yyyyMMddHHmmss"));
        QVERIFY(at >= before.addSecs(-1) && at <= QDateTime::currentDateTime());
        // the server function's text, as UTF-8 without a byte-order mark
        QSqlQuery q(tdb().db());
        // The uploaded bytes must equal what o_externalizare_aviz_dsv returns, encoded as UTF-8
        // and with no byte-order mark in front.
        QVERIFY(q.exec(QStringLiteral("select aviz_xml_dsv from o_externalizare_aviz_dsv(date '2026-12-10', 'AVZ', '%1')").arg(nr)) && q.next());
        const QByteArray bytes = sshd->readFile(QStringLiteral("inbox/") + files.first());
        QCOMPARE(bytes, q.value(0).toString().toUtf8());
        QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
        QVERIFY(bytes.contains("<doc_id>" + docId.toLatin1() + "</doc_id>"));
        // The partner name "ALFA & <BETA> SRL" has to arrive with its three special characters as
        // entities.
        QVERIFY(bytes.contains("<nume>ALFA &amp; &lt;BETA&gt; SRL</nume>"));
        QVERIFY(bytes.contains("<cod_art>A100</cod_art>"));
        // Exactly one mark row shows the document was flagged, and it is checked only after the
        // file is in place.
        QCOMPARE(count(QStringLiteral("select count(*) from doc_stoc_extern where nr_doc = '%1' and firma_externalizare_stoc = 'DSV'").arg(nr)), 1);
    }

    // Sending twice leaves two files in the inbox, one per send, while the mark row stays single.
    void resendMakesASecondFileAndKeepsOneFlag() {
        clearExchange();
        QCOMPARE(send("1001"), QString());
        QCOMPARE(send("1001"), QString());
        QCOMPARE(sshd->entries(QStringLiteral("inbox")).size(), 2);
        QCOMPARE(count(QStringLiteral("select count(*) from doc_stoc_extern where nr_doc = '1001'")), 1);
    }

    void sendRefusals_data() {
        QTest::addColumn<QString>("nr");
        QTest::addColumn<QString>("expected");  // the whole text, or its start when it ends with "*"
        // Number 9999 has no doc row.
        QTest::newRow("no document") << "9999" << "(TfrmProc.trimite_XML_comanda_livrare_DSV) Documentul nu a fost gasit!";
        // Document 1006 uses warehouse M07, for which no partner row exists.
        QTest::newRow("warehouse without settings") << "1006"
                                                     << "La firma externalizatoare DSV (tabela firma_servicii_web) nu aveti configurata magazia M07";
        QTest::newRow("password NULL") << "1007"
                                       << "Nu aveti completate credentialele de acces pentru partenerul caruia i s-a  externalizat stocul "
                                          "(tabela firma_servicii_web)";
        // The rows from here on are texts raised by the server function and passed on after the
        // "Eroare din procedura =" prefix.
        QTest::newRow("no lines") << "1003" << "Eroare din procedura =Documentul AVZ 1003 nu are linii.";
        QTest::newRow("article without code") << "1004" << "Eroare din procedura =Linia 1: articolul \"Saiba fara cod DSV\" nu are cod (cod_art).";
        // The text goes on past the quoted name, so the trailing "*" makes the check compare only
        // the start.
        QTest::newRow("quantity 0") << "1005" << "Eroare din procedura =Linia 1: cantitatea articolului \"Surub M6 DSV\"*";
        // An empty password is not treated like NULL. It is sent, and the server refuses the
        // login, while the NULL password of 1007 is refused before any connection.
        QTest::newRow("empty password is sent, and refused") << "1008"
                                                             << "Autentificarea SFTP la 127.0.0.1 a esuat pentru utilizatorul dsvtest "
                                                                "(firma_servicii_web).";
    }
    // Every refusal must leave the inbox empty and no mark row behind.
    void sendRefusals() {
        QFETCH(QString, nr);
        QFETCH(QString, expected);
        clearExchange();
        const QString got = send(nr);
        // chopped(1) drops the "*" before comparing starts.
        if (expected.endsWith(QLatin1Char('*'))) QVERIFY2(got.startsWith(expected.chopped(1)), qPrintable(got));
        else QCOMPARE(got, expected);
        QCOMPARE(sshd->entries(QStringLiteral("inbox")), QStringList());
        QCOMPARE(count(QStringLiteral("select count(*) from doc_stoc_extern")), 0);
    }

    // What the server function hands over is checked before anything goes out.
    void sendRefusesABadOrderText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty") << "" << "Eroare din procedura =documentul XML al comenzii este gol";
        QTest::newRow("blanks") << "  \n" << "Eroare din procedura =documentul XML al comenzii este gol";
        // Only a prefix is expected here, because the XML parser's own message follows it.
        QTest::newRow("not well-formed") << "<INSDES><doc_id>57</doc_id>" << "Eroare din procedura =documentul XML al comenzii nu este corect: ";
    }
    // The real server function is renamed aside, and a SQL function with the same signature
    // returning the given text takes its name. Single quotes are doubled to make the text a valid
    // literal. The real function is restored before any check, since a failed check returns at
    // once and would otherwise leave the replacement for later cases.
    void sendRefusesABadOrderText() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        clearExchange();
        tdb().exec(QStringLiteral("alter function o_externalizare_aviz_dsv(date, text, text) rename to o_externalizare_aviz_dsv_real"));
        QSqlQuery q(tdb().db());
        const bool made = q.exec(QStringLiteral("create function o_externalizare_aviz_dsv(pdatadoc date, ptipdoc text, pnrdoc text, "
                                                "out aviz_xml_dsv text, out perr text) language sql as $$ select cast(%1 as text), "
                                                "cast(null as text) $$")
                                     .arg(QStringLiteral("'") + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) +
                                          QStringLiteral("'")));
        // send runs only if the replacement was created. Otherwise the failure is reported after
        // the restore.
        const QString got = made ? send("1001") : QString();
        tdb().exec(QStringLiteral("drop function if exists o_externalizare_aviz_dsv(date, text, text);"
                                  "alter function o_externalizare_aviz_dsv_real(date, text, text) rename to o_externalizare_aviz_dsv"));
        QVERIFY2(made, qPrintable(q.lastError().text()));
        QVERIFY2(got.startsWith(expected), qPrintable(got));
        QCOMPARE(sshd->entries(QStringLiteral("inbox")), QStringList());
        QCOMPARE(count(QStringLiteral("select count(*) from doc_stoc_extern")), 0);
    }

    // The inbox folder is removed so that the upload itself fails. The folder is made again before
    // the checks, for the same reason as the restore above, and no mark may be left behind.
    void sendWithoutInbox() {
        clearExchange();
        QVERIFY(QDir(sshd->path(QStringLiteral("inbox"))).removeRecursively());
        const QString got = send("1001");
        sshd->makeFolder(QStringLiteral("inbox"));
        QVERIFY2(got.startsWith(QLatin1String("Err SFTP:")), qPrintable(got));
        QCOMPARE(count(QStringLiteral("select count(*) from doc_stoc_extern")), 0);
    }

    // A relay sits between the client and sshd, and both the settings and the known_hosts line
    // point at the relay's port. It cuts the line after 100000 bytes towards the server, well past
    // the login, while the 3000-line order is still going up. The error must warn that a partial
    // file may remain, and no mark may be written.
    void cutDuringTheUpload() {
        clearExchange();
        SftpRelay relay(sshd->port());
        writeSettings(relay.port());
        trust(relay.port());
        // a long order (3000 lines); the line is cut once the login is long done
        relay.arm(SftpRelay::Direction::ToServer, 100000, SftpRelay::Action::Cut);
        const QString got = send("1009");
        QVERIFY2(got.startsWith(QLatin1String("Err SFTP:")), qPrintable(got));
        QVERIFY2(got.contains(QLatin1String("poate sa fi ramas partial")), qPrintable(got));
        QCOMPARE(count(QStringLiteral("select count(*) from doc_stoc_extern")), 0);
        // the next send goes through whole
        relay.disarm();
        sshd->removeAll(QStringLiteral("inbox"));
        QCOMPARE(send("1009"), QString());
        QCOMPARE(count(QStringLiteral("select count(*) from doc_stoc_extern")), 1);
        QVERIFY(sshd->readFile(QStringLiteral("inbox/") + sshd->entries(QStringLiteral("inbox")).first()).size() > 300000);
    }

    // A deferred constraint trigger fires only at commit. The mark insert succeeds, but the commit
    // fails after the file is already on the server. The procedure must then delete the uploaded
    // file and say so, giving the trigger's reason. The trigger is dropped before the checks.
    void refusedCommitRemovesTheFile() {
        clearExchange();
        tdb().exec(QStringLiteral(
            "create function t_refuza_trg() returns trigger language plpgsql as $$ begin "
            "if new.nr_doc = 'TRG' then raise exception 'marcaj refuzat'; end if; return new; end $$;"
            "create constraint trigger refuza_trg after insert or update on doc_stoc_extern deferrable initially deferred "
            "for each row execute function t_refuza_trg()"));
        const QString got = send("TRG");
        tdb().exec(QStringLiteral("drop trigger refuza_trg on doc_stoc_extern; drop function t_refuza_trg()"));
        QVERIFY2(got.startsWith(QLatin1String("Err SFTP:Documentul nu a putut fi marcat ca trimis: ")), qPrintable(got));
        QVERIFY2(got.contains(QLatin1String("marcaj refuzat")), qPrintable(got));
        QVERIFY2(got.endsWith(QLatin1String("a fost sters de pe server.")), qPrintable(got));
        QCOMPARE(sshd->entries(QStringLiteral("inbox")), QStringList());
        QCOMPARE(count(QStringLiteral("select count(*) from doc_stoc_extern")), 0);
    }

    // ---- host keys, both procedures ----

    void hostKeys_data() {
        QTest::addColumn<QString>("procedure");
        QTest::addColumn<QString>("knownHosts");  // what the user's file holds; "-" no file
        QTest::addColumn<QString>("refusal");     // "" accepted
        for (const char* p : {"send", "fetch"}) {
            const QString pr = QLatin1String(p);
            QTest::addRow("%s: known", p) << pr << "LINE" << "";
            QTest::addRow("%s: hashed", p) << pr << "HASHED" << "";
            // A line naming the host without the bracketed port does not count for this server's
            // port.
            QTest::addRow("%s: line without port", p) << pr << "NOPORT" << "nu se afla in";
            QTest::addRow("%s: unknown", p) << pr << "OTHERHOST" << "nu se afla in";
            // With no user file, and the global file never present either, the key cannot be
            // checked at all.
            QTest::addRow("%s: no file", p) << pr << "-" << "nu a putut fi verificata";
            QTest::addRow("%s: a folder", p) << pr << "DIR" << "nu a putut fi verificata";
            // A Windows line ending and a comment line must not stop a known key from matching.
            QTest::addRow("%s: known, CRLF", p) << pr << "CRLF" << "";
            QTest::addRow("%s: changed", p) << pr << "CHANGED" << "difera de cea din";
            // A key of another type for the same host counts as a changed key, not as an unknown
            // one.
            QTest::addRow("%s: other type", p) << pr << "RSA" << "difera de cea din";
        }
    }
    // known_hosts is removed first, so the "-" row leaves no file. One advice in the outbox and
    // the mark on 1001 give each procedure something to change. A successful send leaves one inbox
    // file, and a successful fetch archives the advice. A refusal must leave all of it untouched.
    void hostKeys() {
        QFETCH(QString, procedure);
        QFETCH(QString, knownHosts);
        QFETCH(QString, refusal);
        clearExchange();
        const QString file = home.filePath(QStringLiteral("known_hosts"));
        QFile::remove(file);
        const int port = sshd->port();
        if (knownHosts == "LINE") writeKnownHosts(sshd->knownHostsLine());
        else if (knownHosts == "CRLF") writeKnownHosts(QStringLiteral("# Windows\r\n") + sshd->knownHostsLine() + QStringLiteral("\r"));
        else if (knownHosts == "DIR") QVERIFY(QDir().mkdir(file));
        else if (knownHosts == "HASHED") writeKnownHosts(sshd->knownHostsLine(true));
        else if (knownHosts == "NOPORT") writeKnownHosts(sshd->knownHostsLine(false, false));
        else if (knownHosts == "OTHERHOST") writeKnownHosts(sshd->knownHostsLine(false, true, port + 1));
        else if (knownHosts == "CHANGED") writeKnownHosts(QStringLiteral("[127.0.0.1]:%1 %2").arg(port).arg(FakeSshd::otherKey("ed25519")));
        else if (knownHosts == "RSA") writeKnownHosts(QStringLiteral("[127.0.0.1]:%1 %2").arg(port).arg(FakeSshd::otherKey("rsa")));
        sshd->writeFile(QStringLiteral("outbox/DSV_DESADV_1.xml"), fullAdvice("K-1"));
        flagSent("1001");
        const QString logBefore = sshd->log();
        const QString got = procedure == "send" ? send("1001") : fetch();
        if (refusal.isEmpty()) {
            QCOMPARE(got, QString());
            if (procedure == "send") QCOMPARE(sshd->entries(QStringLiteral("inbox")).size(), 1);
            else QCOMPARE(sshd->entries(QStringLiteral("outbox_archive")), QStringList{"DSV_DESADV_1.xml"});
            return;
        }
        QVERIFY2(got.contains(refusal), qPrintable(got));
        QVERIFY2(got.contains(QStringLiteral("Cheia serverului SFTP 127.0.0.1:%1").arg(port)), qPrintable(got));
        // a file that could not be read is named with its reason
        const QString cannot = QStringLiteral("Fisierul de chei cunoscute %1 nu a putut fi citit: %2.");
        // When no user file can be read, both the user path and the global path are named with
        // their reasons. The global file is never written, so its reason is always "nu exista".
        if (knownHosts == "-") QVERIFY2(got.contains(cannot.arg(file, QStringLiteral("nu exista"))), qPrintable(got));
        if (knownHosts == "DIR") QVERIFY2(got.contains(cannot.arg(file, QStringLiteral("este un dosar, nu un fisier"))), qPrintable(got));
        if (knownHosts == "-" || knownHosts == "DIR")
            QVERIFY2(got.contains(cannot.arg(home.filePath(QStringLiteral("ssh_known_hosts")), QStringLiteral("nu exista"))), qPrintable(got));
        QVERIFY(got.endsWith(QLatin1String("Conexiunea a fost refuzata; nu s-a transmis nimic.")));
        QTRY_VERIFY(sshd->log().size() > logBefore.size() && sshd->log().mid(logBefore.size()).contains(QLatin1String("127.0.0.1 port")));
        QTest::qWait(100);
        const QString seen = sshd->log().mid(logBefore.size());
        QVERIFY2(!seen.contains(QLatin1String("password")), qPrintable(seen));
        // nothing changed
        QCOMPARE(sshd->entries(QStringLiteral("inbox")), QStringList());
        QCOMPARE(sshd->entries(QStringLiteral("outbox")), QStringList{"DSV_DESADV_1.xml"});
        QCOMPARE(count(QStringLiteral("select count(*) from mesaje_externe")), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from doc_stoc_extern where firma_externalizare_stoc = 'DSV'")), 1);
    }

    // ---- the outbox ----

    void outboxContents() {
        clearExchange();
        flagSent("1001");
        flagSent("1002");
        const QString outbox = sshd->path(QStringLiteral("outbox"));
        const qint64 t0 = QDateTime::currentSecsSinceEpoch() - 100;
        sshd->writeFile(QStringLiteral("outbox/DSV_DESADV_0001.xml"), fullAdvice("A-1"), t0);
        // A lower-case name is still taken.
        sshd->writeFile(QStringLiteral("outbox/dsv_desadv_0002.xml"), desadv("A-2", "9007199254740993", {{"1", "A100", "1.5"}}), t0 + 1);
        // A file that is not an advice is stored and archived but never applied.
        sshd->writeFile(QStringLiteral("outbox/DSV_STOCK_0001.xml"), "<STOCK><cod_art>A100</cod_art></STOCK>", t0 + 2);
        sshd->makeFolder(QStringLiteral("outbox/DESADV_dir"));
        QFile::link(outbox + "/DSV_DESADV_0001.xml", outbox + "/link_DESADV.xml");
        ::mkfifo((outbox + "/fifo_DESADV.xml").toLocal8Bit().constData(), 0644);
        sshd->writeFile(QStringLiteral("outbox/DSV_DESADV_0003.xml.part"), "<DESADV>");
        sshd->writeFile(QStringLiteral("outbox/.DSV_DESADV_0004.xml"), fullAdvice("A-4"));
        sshd->writeFile(QStringLiteral("outbox/DSV_DESADV_0005.xml"), "<DESADV><nr_aviz>A-5</nr_aviz><doc_id>57</doc_", t0 + 3);
        sshd->writeFile(QStringLiteral("outbox/DSV_DESADV_0006.xml"), "<DESADV>\xff\xfe</DESADV>", t0 + 4);
        // The length 18 is given explicitly because the literal holds a NUL, where a char pointer
        // alone would end the data.
        sshd->writeFile(QStringLiteral("outbox/DSV_DESADV_0007.txt"), QByteArray("<DESADV>\0</DESADV>", 18), t0 + 5);
        sshd->writeFile(QStringLiteral("outbox/DSV_DESADV_0008.xml"), fullAdvice("A-8"), t0 + 6);
        sshd->chownToServer(outbox);
        // the last one grows while it is read
        TfrmProc::setDsvSftpClientFactory([this](const fl::SftpOptions& o) {
            BreakingSftpClient::Plan plan;
            plan.hook = [this](const QString& call, const QString& path) {
                if (call == "read" && path.endsWith(QLatin1String("DSV_DESADV_0008.xml"))) {
                    QFile f(sshd->path(QStringLiteral("outbox/DSV_DESADV_0008.xml")));
                    f.open(QIODevice::Append);
                    f.write("\n");
                }
            };
            return std::make_unique<BreakingSftpClient>(o, plan);
        });
        QCOMPARE(fetch(), QString());
        TfrmProc::setDsvSftpClientFactory({});
        // The single box shows 0001, 0002 and STOCK stored and nine entries left. Only the two
        // advices are applied, both for doc_id 57.
        QCOMPARE(boxes.size(), 1);
        const QString box = boxes.first();
        QVERIFY2(box.startsWith(QLatin1String("Mesaje Preluate!\nFisiere stocate: 3; lasate pe server: 9; avize aplicate: 2; avize cu erori: 0.")),
                 qPrintable(box));
        for (const char* left : {"DESADV_dir: este un dosar", "link_DESADV.xml: este o legatura simbolica",
                                 "fifo_DESADV.xml: nu este un fisier obisnuit", "DSV_DESADV_0003.xml.part: fisierul este inca in scriere",
                                 ".DSV_DESADV_0004.xml: numele incepe cu punct", "DSV_DESADV_0005.xml: XML incorect",
                                 "DSV_DESADV_0006.xml: continutul nu este text UTF-8", "DSV_DESADV_0007.txt: contine caracterul NUL",
                                 "DSV_DESADV_0008.xml: fisierul s-a schimbat in timp ce era citit"})
            QVERIFY2(box.contains(QLatin1String(left)), left);
        QCOMPARE(sshd->entries(QStringLiteral("outbox_archive")),
                 (QStringList{"DSV_DESADV_0001.xml", "DSV_STOCK_0001.xml", "dsv_desadv_0002.xml"}));
        QCOMPARE(sshd->entries(QStringLiteral("outbox")).size(), 9);
        // stored in the order of their times; only the advices are applied
        QSqlQuery q(tdb().db());
        // Rows are ordered by their storing key, which follows the files' times t0, t0+1 and t0+2
        // rather than their names. A "+" marks a row that was applied.
        QVERIFY(q.exec(QStringLiteral("select nume_fisier, data_preluare_in_quv is not null from mesaje_externe order by data_preluare_fisier")));
        QStringList stored;
        while (q.next()) stored << q.value(0).toString() + (q.value(1).toBool() ? "+" : "");
        QCOMPARE(stored, (QStringList{"DSV_DESADV_0001.xml+", "dsv_desadv_0002.xml+", "DSV_STOCK_0001.xml"}));
        QCOMPARE(count(QStringLiteral("select count(*) from doc_stoc_extern_aviz")), 2);
        // The stored content has to be the file byte for byte.
        QCOMPARE(tdb().scalar(QStringLiteral("select continut_fisier from mesaje_externe where nume_fisier = 'DSV_DESADV_0001.xml'")).toString().toUtf8(),
                 fullAdvice("A-1"));

        // the half-written one completed, the growing one settled: taken at the next fetch
        sshd->writeFile(QStringLiteral("outbox/DSV_DESADV_0005.xml"), desadv("A-5", "57", {{"1", "A100", "1"}}));
        QCOMPARE(fetch(), QString());
        QVERIFY2(boxes.value(0).contains(QLatin1String("Fisiere stocate: 2; lasate pe server: 7; avize aplicate: 2; avize cu erori: 0.")),
                 qPrintable(boxes.value(0)));

        // a name taken in the archive: same content (not stored again) and other content (stored)
        const QByteArray archived = sshd->readFile(QStringLiteral("outbox_archive/DSV_DESADV_0001.xml"));
        sshd->removeAll(QStringLiteral("outbox"));
        sshd->writeFile(QStringLiteral("outbox/DSV_DESADV_0001.xml"), fullAdvice("A-1"));
        QCOMPARE(fetch(), QString());
        QVERIFY2(boxes.value(0).contains(QLatin1String("Fisiere stocate: 0; lasate pe server: 0;")), qPrintable(boxes.value(0)));
        sshd->writeFile(QStringLiteral("outbox/DSV_DESADV_0001.xml"), fullAdvice("A-1b"));
        QCOMPARE(fetch(), QString());
        QVERIFY2(boxes.value(0).contains(QLatin1String("Fisiere stocate: 1; lasate pe server: 0; avize aplicate: 1;")), qPrintable(boxes.value(0)));
        QCOMPARE(sshd->readFile(QStringLiteral("outbox_archive/DSV_DESADV_0001.xml")), archived);
        QCOMPARE(sshd->readFile(QStringLiteral("outbox_archive/DSV_DESADV_0001_1.xml")), fullAdvice("A-1"));
        QCOMPARE(sshd->readFile(QStringLiteral("outbox_archive/DSV_DESADV_0001_2.xml")), fullAdvice("A-1b"));
        QCOMPARE(count(QStringLiteral("select count(*) from mesaje_externe where nume_fisier = 'DSV_DESADV_0001.xml'")), 2);
    }

    void emptyOutboxStillAppliesOlderAdvices() {
        clearExchange();
        flagSent("1001");
        sshd->writeFile(QStringLiteral("outbox/DSV_DESADV_9.xml"), desadv("B-9", "57", {{"1", "A100", "2"}, {"2", "A999", "1"}}));
        QCOMPARE(fetch(), QString());
        QVERIFY2(boxes.value(0).contains(QLatin1String("avize aplicate: 0; avize cu erori: 1.")), qPrintable(boxes.value(0)));
        QVERIFY2(boxes.value(0).contains(QLatin1String("Avize cu erori:\n  DSV_DESADV_9.xml: Avizul B-9, linia 2: articolul cu codul \"A999\" nu exista.")),
                 qPrintable(boxes.value(0)));
        // the failure mended: the outbox is empty, the stored advice is applied
        tdb().exec(QStringLiteral("update articol set cod_art = 'A999' where articol = 'Piulita M6 DSV'"));
        QCOMPARE(fetch(), QString());
        tdb().exec(QStringLiteral("update articol set cod_art = 'A200' where articol = 'Piulita M6 DSV'"));
        QVERIFY2(boxes.value(0).startsWith(QLatin1String("Mesaje Preluate!\nFisiere stocate: 0; lasate pe server: 0; avize aplicate: 1; avize cu erori: 0.")),
                 qPrintable(boxes.value(0)));
        // Both lines of B-9 are applied.
        QCOMPARE(count(QStringLiteral("select count(*) from doc_stoc_extern_aviz_poz where nr_aviz = 'B-9'")), 2);
    }

    // A cut before each step of the fetch, and a silent server: the call stops with "Err SFTP:",
    // nothing is applied in it; the next healthy fetch leaves every file stored, archived and
    // applied exactly once.
    void cutsThenAHealthyFetch_data() {
        QTest::addColumn<QString>("call");
        QTest::addColumn<int>("nth");
        QTest::newRow("listing") << "list" << 1;
        QTest::newRow("first download") << "read" << 1;
        QTest::newRow("second download") << "read" << 2;
        QTest::newRow("between store and archive") << "rename" << 1;
        QTest::newRow("before the second archive rename") << "stat" << 2;
        QTest::newRow("silent server, 2 s") << "stall" << 0;
    }
    // Four advices of about 4 KB each, C-1 to C-4, all for doc_id 57. The break happens in the
    // middle of the fetch, and nothing may be applied in that call. The healthy fetch after it
    // must leave four stored rows with four distinct names and four applied advices. All four must
    // be archived under their own names, which shows no file was stored or archived twice across
    // the two calls.
    void cutsThenAHealthyFetch() {
        QFETCH(QString, call);
        QFETCH(int, nth);
        clearExchange();
        flagSent("1001");
        const qint64 t0 = QDateTime::currentSecsSinceEpoch() - 100;
        // 4 KB each, so that the silent server falls silent while they come
        for (int i = 1; i <= 4; ++i)
            sshd->writeFile(QStringLiteral("outbox/DSV_DESADV_%1.xml").arg(i),
                            desadv(QStringLiteral("C-%1").arg(i), "57", {{"1", "A100", "1"}}) + "<!-- " + QByteArray(4000, 'p') + " -->\n",
                            t0 + i);
        // Used only by the stall row. It is destroyed at the end of the case.
        std::unique_ptr<SftpRelay> relay;
        if (call == "stall") {
            relay = std::make_unique<SftpRelay>(sshd->port());
            // With a 2-second timeout and the relay stalling after 6500 bytes towards the client,
            // the silence falls while the files are coming down.
            writeSettings(relay->port(), 2);
            trust(relay->port());
            // past the login and the listing, while the files come
            relay->arm(SftpRelay::Direction::ToClient, 6500, SftpRelay::Action::Stall);
        } else {
            TfrmProc::setDsvSftpClientFactory([call, nth](const fl::SftpOptions& o) {
                return std::make_unique<BreakingSftpClient>(o, BreakingSftpClient::Plan{call, nth, {}});
            });
        }
        const QString got = fetch();
        QVERIFY2(got.startsWith(QLatin1String("Err SFTP:")), qPrintable(got));
        if (call == "stall") QVERIFY2(got.contains(QLatin1String("nu a raspuns in 2 secunde.")), qPrintable(got));
        // A fetch that fails shows no summary box and applies nothing.
        QVERIFY(boxes.isEmpty());
        QCOMPARE(count(QStringLiteral("select count(*) from doc_stoc_extern_aviz")), 0);

        // The real client is put back and the relay passes everything again before the healthy
        // fetch.
        TfrmProc::setDsvSftpClientFactory({});
        if (relay) relay->disarm();
        QCOMPARE(fetch(), QString());
        QCOMPARE(count(QStringLiteral("select count(*) from mesaje_externe")), 4);
        QCOMPARE(count(QStringLiteral("select count(distinct nume_fisier) from mesaje_externe")), 4);
        QCOMPARE(count(QStringLiteral("select count(*) from doc_stoc_extern_aviz")), 4);
        QCOMPARE(sshd->entries(QStringLiteral("outbox")), QStringList());
        QCOMPARE(sshd->entries(QStringLiteral("outbox_archive")),
                 (QStringList{"DSV_DESADV_1.xml", "DSV_DESADV_2.xml", "DSV_DESADV_3.xml", "DSV_DESADV_4.xml"}));
    }

    // A second connection takes the advisory lock with the key the fetch uses. The fetch must then
    // refuse with the busy text rather than wait. Once the lock is released and that connection
    // closed, the fetch goes through.
    void oneFetchAtATime() {
        clearExchange();
        QSqlDatabase other = QSqlDatabase::cloneDatabase(tdb().db(), QStringLiteral("other_post"));
        QVERIFY(other.open());
        {
            QSqlQuery q(other);
            QVERIFY(q.exec(QStringLiteral("select pg_advisory_lock(%1)").arg(0x4453564d455347LL)));
            QCOMPARE(fetch(), QStringLiteral("Mesajele DSV sunt preluate acum de pe alt post; incercati dupa ce se termina."));
            QVERIFY(q.exec(QStringLiteral("select pg_advisory_unlock(%1)").arg(0x4453564d455347LL)));
        }
        other.close();
        QSqlDatabase::removeDatabase(QStringLiteral("other_post"));
        QCOMPARE(fetch(), QString());
        // and the lock is given back after each fetch, a failed one too
        QSqlDatabase third = QSqlDatabase::cloneDatabase(tdb().db(), QStringLiteral("third_post"));
        QVERIFY(third.open());
        {
            QSqlQuery q(third);
            QVERIFY(q.exec(QStringLiteral("select pg_try_advisory_lock(%1)").arg(0x4453564d455347LL)) && q.next());
            QVERIFY(q.value(0).toBool());
            q.exec(QStringLiteral("select pg_advisory_unlock(%1)").arg(0x4453564d455347LL));
        }
        third.close();
        QSqlDatabase::removeDatabase(QStringLiteral("third_post"));
    }

    // With no row for the firm, the fetch is refused by name. The firm name is restored straight
    // after the check.
    void fetchRefusals() {
        clearExchange();
        tdb().exec(QStringLiteral("update firma_servicii_web set firma = 'DSVX' where firma = 'DSV'"));
        QCOMPARE(fetch(), QStringLiteral("La firma externalizatoare DSV (tabela firma_servicii_web) nu aveti firma DSV."));
        tdb().exec(QStringLiteral("update firma_servicii_web set firma = 'DSV' where firma = 'DSVX'"));
        // each host and user once, by client_id: the first row's password NULL is refused before
        // any connection
        tdb().exec(QStringLiteral("update firma_servicii_web set user_pass = null where firma = 'DSV' and client_id = '1'"));
        // The NULL password on the first row is refused before any connection, even though rows 2
        // and 3 share its host and user.
        QCOMPARE(fetch(), QStringLiteral("Nu aveti completate credentialele de acces pentru partenerul caruia i s-a  externalizat stocul "
                                         "(tabela firma_servicii_web)"));
        // The password is put back through a bound value, so it never appears in SQL text.
        QSqlQuery q(tdb().db());
        q.prepare(QStringLiteral("update firma_servicii_web set user_pass = :p where firma = 'DSV' and client_id = '1'"));
        q.bindValue(QStringLiteral(":p"), sshd->password());
        QVERIFY(q.exec());
        QCOMPARE(fetch(), QString());
    }

    // ---- the despatch advices, straight through the server function ----

    void advices_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("applied");
        QTest::addColumn<QString>("note");  // a piece of info (applied) or err_msg (not)
        QTest::newRow("good") << fullAdvice("D-1") << true << "";
        QTest::newRow("partial") << desadv("D-2", "57", {{"1", "A100", "10"}}) << true
                                 << "Linia 1 (Surub M6 DSV): comandat 12.000, livrat 10.000. Linia 2 (Piulita M6 DSV): comandat 5.000, livrat 0.";
        QTest::newRow("unknown doc_id") << desadv("D-3", "999999", {{"1", "A100", "1"}}) << false << "comanda cu doc_id 999999 nu exista";
        // doc_id 58 is document 1003, which has no mark in this case, since only 1001 is flagged.
        QTest::newRow("order not sent to DSV") << desadv("D-4", "58", {{"1", "A100", "1"}}) << false << "nu a fost trimis la DSV";
        QTest::newRow("unknown article") << desadv("D-5", "57", {{"1", "Z1", "1"}}) << false << "articolul cu codul \"Z1\" nu exista";
        QTest::newRow("quantity abc") << desadv("D-6", "57", {{"1", "A100", "abc"}}) << false << "cantitatea \"abc\"";
        QTest::newRow("quantity 0") << desadv("D-7", "57", {{"1", "A100", "0"}}) << false << "cantitatea \"0\"";
        // A decimal comma is refused.
        QTest::newRow("quantity 1,5") << desadv("D-8", "57", {{"1", "A100", "1,5"}}) << false << "cantitatea \"1,5\"";
        QTest::newRow("line not in the order") << desadv("D-9", "57", {{"7", "A100", "1"}}) << false << "comanda nu are linia 7";
        QTest::newRow("no time zone") << desadv("D-10", "57", {{"1", "A100", "1"}}, "2026-12-14T15:30:00") << false << "data expedierii";
        QTest::newRow("not an advice") << QByteArray("<STOCK/>") << false << "nu este un aviz de expeditie";
    }
    // The SFTP path is skipped here. The row is inserted straight into mesaje_externe, and
    // data_preluare_fisier, returned by the insert, is its key. The server function's result and
    // the row's applied flag must both match the expected outcome. A refused advice must leave no
    // header and no lines at all.
    void advices() {
        QFETCH(QByteArray, content);
        QFETCH(bool, applied);
        QFETCH(QString, note);
        tdb().exec(QStringLiteral("delete from doc_stoc_extern_aviz; delete from mesaje_externe; delete from doc_stoc_extern"));
        flagSent("1001");
        QSqlQuery q(tdb().db());
        q.prepare(QStringLiteral("insert into mesaje_externe (de_la_cine, nume_fisier, continut_fisier) values ('DSV', 'X_DESADV.xml', :c) "
                                 "returning data_preluare_fisier"));
        q.bindValue(QStringLiteral(":c"), QString::fromUtf8(content));
        QVERIFY2(q.exec() && q.next(), qPrintable(q.lastError().text()));
        // The key is kept as text and used inside quoted literals in the later queries.
        const QString key = q.value(0).toString();
        QVERIFY(q.exec(QStringLiteral("select o_dsv_preluare_xml_conf_livrare('%1')").arg(key)) && q.next());
        QCOMPARE(q.value(0).toBool(), applied);
        QVERIFY(q.exec(QStringLiteral("select data_preluare_in_quv is not null, coalesce(info, ''), coalesce(err_msg, '') "
                                      "from mesaje_externe where data_preluare_fisier = '%1'")
                           .arg(key)) &&
                q.next());
        QCOMPARE(q.value(0).toBool(), applied);
        if (applied) {
            QCOMPARE(q.value(1).toString(), note);
            QCOMPARE(count(QStringLiteral("select count(*) from doc_stoc_extern_aviz where data_preluare_fisier = '%1'").arg(key)), 1);
        } else {
            QVERIFY2(q.value(2).toString().contains(note), qPrintable(q.value(2).toString()));
            QCOMPARE(count(QStringLiteral("select count(*) from doc_stoc_extern_aviz")), 0);
            QCOMPARE(count(QStringLiteral("select count(*) from doc_stoc_extern_aviz_poz")), 0);
        }
    }

    // The same advice E-1 arrives in two files. The keys rise in insert order, and each call
    // returns true. Only one header with its two lines exists at the end, and the second row's
    // info says E-1 was already applied.
    void adviceRepeatedInASecondFile() {
        tdb().exec(QStringLiteral("delete from doc_stoc_extern_aviz; delete from mesaje_externe; delete from doc_stoc_extern"));
        flagSent("1001");
        QSqlQuery q(tdb().db());
        QStringList keys;
        for (const char* name : {"A_DESADV.xml", "B_DESADV.xml"}) {
            q.prepare(QStringLiteral("insert into mesaje_externe (de_la_cine, nume_fisier, continut_fisier) values ('DSV', :n, :c) "
                                     "returning data_preluare_fisier"));
            q.bindValue(QStringLiteral(":n"), QLatin1String(name));
            q.bindValue(QStringLiteral(":c"), QString::fromUtf8(fullAdvice("E-1")));
            QVERIFY(q.exec() && q.next());
            keys << q.value(0).toString();
        }
        QVERIFY(keys[0] < keys[1]);
        for (const QString& k : keys) {
            QVERIFY(q.exec(QStringLiteral("select o_dsv_preluare_xml_conf_livrare('%1')").arg(k)) && q.next());
            QVERIFY(q.value(0).toBool());
        }
        QCOMPARE(count(QStringLiteral("select count(*) from doc_stoc_extern_aviz")), 1);
        QCOMPARE(count(QStringLiteral("select count(*) from doc_stoc_extern_aviz_poz")), 2);
        const QString info = tdb().scalar(QStringLiteral("select info from mesaje_externe where data_preluare_fisier = '%1'").arg(keys[1])).toString();
        QVERIFY2(info.startsWith(QLatin1String("Avizul E-1 a fost aplicat deja")), qPrintable(info));
        // a row processed before is left as it is
        QVERIFY(q.exec(QStringLiteral("select o_dsv_preluare_xml_conf_livrare('%1')").arg(keys[0])) && q.next());
        QVERIFY(q.value(0).toBool());
        QCOMPARE(count(QStringLiteral("select count(*) from doc_stoc_extern_aviz")), 1);
    }

    // The name is the prefix, the doc_id, the time as zero-padded yyyyMMddHHmmss and the doc_id
    // again, so 5:06:07 becomes 050607. A 64-bit doc_id is written in full.
    void orderFileName() {
        QCOMPARE(DsvExchange::orderFileName(57, QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7))),
                 QStringLiteral("DSV_INSDES0100_57_20260304050607_57.xml"));
        QCOMPARE(DsvExchange::orderFileName(9007199254740993LL, QDateTime(QDate(2026, 12, 31), QTime(23, 59, 58))),
                 QStringLiteral("DSV_INSDES0100_9007199254740993_20261231235958_9007199254740993.xml"));
    }
};

// QTEST_MAIN runs the private slots in the order they are declared. Each exchange case calls
// clearExchange or clears the tables itself.
QTEST_MAIN(TestDsvExchange)
#include "tst_dsv_exchange.moc"
