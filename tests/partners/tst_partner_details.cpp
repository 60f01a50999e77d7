// A partner's detail windows and the partner form's pick lists, driven through their grids and
// buttons on the offscreen platform against the demo rows.
#include "app/FormRegistrations.h"
#include "session/TdmQuv.h"
#include "common/export/GridExporters.h"
#include "common/nomenclature/NomenclatureForm.h"
#include "partners/PartnerDetailMembers.h"
#include "partners/TfrmPartenerForma.h"
#include "platform/data/db/DbError.h"
#include "platform/ui/forms/FormRegistry.h"
#include "platform/ui/forms/MessageBox.h"
#include "platform/ui/grid/DataGrid.h"
#include "platform/ui/grid/GridLayout.h"
#include "tests/support/NomenclatureTestHelpers.h"
#include "tests/support/TestDatabase.h"

#include <QDate>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QToolButton>
#include <QtTest>

using fl::nom::NomenclatureForm;
using fltest::TestDatabase;
using fltest::nomenclatureForm;

namespace {

// Two demo partners: the test expects kA's detail windows to already hold rows (binding checks
// that its list is not empty), while kB takes the rows the tests insert and then delete again.
const QString kA = QStringLiteral("CARMANGERIA MOLDOVEI SRL");
const QString kB = QStringLiteral("AGROMEC DOBROGEA SA");
// The exact text the bank-account window sends to the message sink for a rejected account.
// ibanCheck compares it character for character.
const QString kIbanIncorect = QStringLiteral("IBAN-ul introdus este incorect!");

// Opens a partner's window as the edit form's buttons do, non-modally so the test can drive it.
NomenclatureForm* openFor(const QString& name, const QString& partner) {
    // nomenclatureForm can return null for a name it does not know. The null is passed back so
    // that the caller's QVERIFY fails cleanly instead of crashing on f.
    auto* f = nomenclatureForm(name);
    if (!f) return nullptr;
    // a list of every partner's rows takes no partner
    const bool takesPartner = f->contextKeys().contains(QStringLiteral("partener"));
    f->openFor(takesPartner ? fl::OpenContext{{QStringLiteral("partener"), partner}} : fl::OpenContext{}, fl::Form::Show::NonModal);
    // the offscreen platform does not always hand a shown window the activation
    QApplication::setActiveWindow(f);
    // qWaitFor polls for up to 1000 ms. A window that never becomes active only logs a warning,
    // and the caller keeps driving it anyway.
    if (!QTest::qWaitFor([f] { return f->isActiveWindow(); }, 1000)) qWarning("%s not active", qPrintable(name));
    return f;
}

// Reads one field from every row in dataset order, as strings. An empty dataset gives an empty
// list, so a loop over the result checks nothing; that is why binding first verifies the list is
// not empty.
QStringList column(const fl::Dataset& ds, const QString& field) {
    QStringList out;
    for (int r = 0; r < ds.rowCount(); ++r) out << ds.valueAt(r, ds.fieldIndex(field)).toString();
    return out;
}

// The turnover audit rows written since `after`, oldest first: "actiune|obs|eu_punct_lucru".
QStringList turnoverAudits(qlonglong after) {
    // Each entry joins the action, the note and the work point with '|'. A NULL work point becomes
    // the literal '<null>', so it can be told apart from an empty text.
    QStringList out;
    QSqlQuery q(TestDatabase::instance().db());
    // The LIKE keeps any action text ending in ' partener_cifra_afaceri', so add/modify rows and
    // delete rows both match. The doubled '%' is not an arg() marker and matches the same as a
    // single wildcard. Ordering by id gives the order of writing.
    q.exec(QStringLiteral("select actiune, obs, coalesce(eu_punct_lucru, '<null>') from actiuni_baza_date "
                          "where actiuni_baza_date_id > %1 and actiune like '%% partener_cifra_afaceri' "
                          "order by actiuni_baza_date_id").arg(after));
    while (q.next()) out << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString()}.join('|');
    // Empty when nothing matching was written after `after`, which turnoverAuditRefused relies on.
    return out;
}
// Highest audit id so far, or 0 when the table is empty. Passing it to turnoverAudits limits the
// check to rows written after this moment.
qlonglong lastAudit() {
    return TestDatabase::instance().scalar(QStringLiteral("select coalesce(max(actiuni_baza_date_id), 0) from actiuni_baza_date")).toLongLong();
}

// The turnover window as the edit form's button opens it.
NomenclatureForm* turnoverFor(const QString& partner) {
    // Unlike openFor, this adds the "frm" key naming the edit form, which turnoverAudited reads
    // back through publicField. There is no null check, so an unknown name crashes here.
    auto* f = nomenclatureForm(QStringLiteral("frmPartenerCifraAfaceri"));
    // NonModal, so the call returns at once and the test can drive the grid.
    f->openFor({{QStringLiteral("partener"), partner}, {QStringLiteral("frm"), QStringLiteral("frmPartenerForma")}},
               fl::Form::Show::NonModal);
    return f;
}

} // namespace

// QtTest runs initTestCase once, then each private slot in declaration order with init before it
// and cleanup after it. All slots share the one session, the registered forms, the database and
// the messages list.
class TestPartnerDetails : public QObject {
    Q_OBJECT

    TestDatabase& db = TestDatabase::instance();
    // Every text the message sink receives, in arrival order. init empties it before each test,
    // and tests empty it again right before the step whose messages they compare.
    QStringList messages;

    // Changes only the addPartner right of the running session. cleanup sets it back to true, so a
    // test that turns it off cannot leave later tests read-only.
    void setAddPartner(bool on) {
        fltest::changeSession([on](fl::Session& s) { s.rights.addPartner = on; });
    }

private slots:
    // The session is started before the forms are registered, and the right is set last through
    // the session. The sink captures this and appends each message text, ignoring the title
    // argument.
    void initTestCase() {
        fltest::startSession();
        fl::registerAllForms();
        fl::setMessageSink([this](const QString&, const QString& text) { messages << text; });
        setAddPartner(true);
    }
    void init() { messages.clear(); }
    // Runs after every test, pass or fail. Modal handlers a test registered but never used are
    // forgotten, so they cannot answer a window in the next test. Unsaved edits are dropped,
    // windows are hidden and the right is restored.
    void cleanup() {
        fltest::forgetPendingModals();
        fltest::dropEditsAndHideWindows();
        setAddPartner(true);
        // Removes the trigger turnoverAuditRefused creates and every turnover row except those of
        // BIROTICA ARDEALUL SRL, so turnover tests start from that partner's rows alone. Raising
        // client_min_messages hides the notice PostgreSQL gives when the trigger is already gone.
        db.exec(QStringLiteral("set client_min_messages = warning; drop trigger if exists refuse on actiuni_baza_date; "
                               "delete from partener_cifra_afaceri where partener <> 'BIROTICA ARDEALUL SRL'"));
    }
    // Runs once after the last test and destroys every form the registry created.
    void cleanupTestCase() { fl::FormRegistry::destroyAll(); }

    // Each window shows and adds rows only for the partner it was opened for, whichever came before.
    void binding_data() {
        // The typed value "USD" goes into typeField in every table, and the same column and value
        // find the row again for the delete at the end of binding.
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("typeField");   // a column typed into the new row
        QTest::addColumn<QString>("table");
        QTest::newRow("bank accounts") << "frmPartener_Banca" << "banca" << "partener_banca";
        QTest::newRow("work points") << "frmPartener_Punct_Lucru_Partener" << "partener_punct_lucru" << "partener_punct_lucru";
        QTest::newRow("contacts") << "frmPartenerContact" << "persoana_contact" << "partener_contact";
        QTest::newRow("delegates") << "frmPartener_delegat_Partener" << "nume" << "partener_delegat";
        QTest::newRow("FTP users") << "frmPartenerFtpUser" << "user_name" << "partener_ftp_user";
        QTest::newRow("solvency notes") << "frmClienti_Nesolvabili" << "obs" << "clienti_nesolvabili";
        QTest::newRow("accounts") << "frmPartenerConta" << "moneda" << "part_mon_conta";
    }
    void binding() {
        QFETCH(QString, form);
        QFETCH(QString, typeField);
        QFETCH(QString, table);
        // The window is opened for kA and then for kB. Rows shown after the second opening must
        // all belong to kB, whichever partner came first.
        NomenclatureForm* f = openFor(form, kA);
        QVERIFY(f);
        QVERIFY(!column(f->dataset(), "partener").isEmpty());
        for (const QString& p : column(f->dataset(), "partener")) QCOMPARE(p, kA);
        f->hide();
        f = openFor(form, kB);
        for (const QString& p : column(f->dataset(), "partener")) QCOMPARE(p, kB);
        // Counted by SQL rather than through the dataset, so the later comparison proves that the
        // post reached the table.
        const int before = db.scalar(QStringLiteral("select count(*) from %1 where partener = '%2'").arg(table, kB)).toInt();
        // The new row must get kB as its partener without the test typing it, since only typeField
        // is typed.
        f->grid()->insertRow();
        fl::Dataset& ds = f->dataset();
        QCOMPARE(ds.text("partener"), kB);
        // The flag checks run only for tables that have those columns. Where they exist, a new row
        // starts with false.
        if (ds.hasField("discontinued")) QCOMPARE(ds.value("discontinued").toBool(), false);
        if (ds.hasField("da_nu_implicit")) QCOMPARE(ds.value("da_nu_implicit").toBool(), false);
        fltest::typeInCell(f, typeField, QStringLiteral("USD"));
        // Set directly on the dataset, so FTP user rows are posted with a password as well as the
        // typed user name.
        if (ds.hasField("user_pass")) ds.setValue("user_pass", QStringLiteral("x"));
        f->grid()->postRow();
        // Browse after postRow means the post went through. A refused post would leave the dataset
        // in Insert.
        QCOMPARE(ds.state(), fl::Dataset::State::Browse);
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from %1 where partener = '%2'").arg(table, kB)).toInt(), before + 1);
        f->hide();
        db.exec(QStringLiteral("delete from %1 where partener = '%2' and %3 = 'USD'").arg(table, kB, typeField));
    }

    // A changed row left pending in a window without guard is posted before the window moves to
    // another partner; one the server refuses keeps the window where it was.
    void pendingContactOnRebinding() {
        // The contact row is typed but not posted, and the window is only hidden. Reopening it for
        // kB must first post this row under kA, which the count below confirms.
        NomenclatureForm* f = openFor("frmPartenerContact", kA);
        f->grid()->insertRow();
        fltest::typeInCell(f, "persoana_contact", "Vasilescu Ana");
        f->hide();
        f = openFor("frmPartenerContact", kB);
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from partener_contact where persoana_contact = 'Vasilescu Ana' "
                                          "and partener = '%1'").arg(kA)).toInt(), 1);
        for (const QString& p : column(f->dataset(), "partener")) QCOMPARE(p, kB);
        // a post the server refuses
        db.exec("alter table partener_contact add constraint test_refuzat check (persoana_contact <> 'Refuzat')");
        f->grid()->insertRow();
        // Set directly, without typing, so the row is pending when the window is asked to switch
        // to kA.
        f->dataset().setValue("persoana_contact", QStringLiteral("Refuzat"));
        f->hide();
        bool refused = false;
        // Switching partner must throw, either as DbError or as any std::exception. If openFor
        // returned normally, refused stays false and QVERIFY fails.
        try {
            f->openFor({{QStringLiteral("partener"), kA}}, fl::Form::Show::NonModal);
        } catch (const fl::DbError&) {
            refused = true;
        } catch (const std::exception&) {
            refused = true;
        }
        QVERIFY(refused);
        // After the refusal the window is still bound to kB and the refused row is still being
        // edited. Cancelling before the constraint is dropped keeps that row out of the table.
        QCOMPARE(f->dataset().param("partener").toString(), kB);
        QVERIFY(f->dataset().isEditing());
        f->dataset().cancel();
        db.exec("alter table partener_contact drop constraint test_refuzat");
        // Removes the contact posted under kA by the partner switch.
        db.exec("delete from partener_contact where persoana_contact = 'Vasilescu Ana'");
    }

    // The next contact number follows the highest of the partner, retired ones included.
    void contactNumbering() {
        // With contact 2 removed, kA keeps contact 1 and retired contact 3.
        db.exec(QStringLiteral("delete from partener_contact where partener = '%1' and scv = 2").arg(kA));
        NomenclatureForm* f = openFor("frmPartenerContact", kA);
        // the retired contact (3) is hidden at every showing
        QCOMPARE(fltest::shownValues(f, "scv"), QStringList{"1"});
        // The new number is max(1, 3) + 1 = 4. Numbering only the shown row would give 2, so a 4
        // proves the retired contact is counted. data_ins starts as today's date.
        f->grid()->insertRow();
        QCOMPARE(f->dataset().value("scv").toInt(), 4);
        QCOMPARE(f->dataset().value("data_ins").toDate(), QDate::currentDate());
        f->dataset().cancel();
        // Puts contact 2 back for kA, so later tests again see kA with contacts 1, 2 and 3.
        db.exec(QStringLiteral("insert into partener_contact (partener, persoana_contact, scv) values ('%1', 'Rusu Ioana', 2)").arg(kA));
    }

    void ibanCheck_data() {
        // typed replaces a valid account already in the cell. reported tells whether the
        // incorrect-IBAN message must appear.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("reported");
        // Blanks and lower case are accepted. The second and third rows differ from this valid
        // account only in the check digits or by a missing last digit. An emptied cell is reported
        // too.
        QTest::newRow("valid with blanks, lower case") << "ro38 rncb0082044512340001" << false;
        QTest::newRow("wrong check digit") << "RO39RNCB0082044512340001" << true;
        QTest::newRow("wrong length") << "RO38RNCB008204451234000" << true;
        QTest::newRow("emptied") << "" << true;
    }
    void ibanCheck() {
        QFETCH(QString, typed);
        QFETCH(bool, reported);
        NomenclatureForm* f = openFor("frmPartener_Banca", kB);
        fl::Dataset& ds = f->dataset();
        f->grid()->insertRow();
        fltest::typeInCell(f, "banca", "CEC Bank");
        // A valid account is typed first, and messages are cleared after it, so only the message
        // for the retyped value is counted.
        fltest::typeInCell(f, "cont_banca", "RO38RNCB0082044512340001");
        messages.clear();
        fltest::typeInCell(f, "cont_banca", typed);
        QCOMPARE(messages, reported ? QStringList{kIbanIncorect} : QStringList());
        // The message only warns. The typed text stays in the cell unchanged, even when reported.
        QCOMPARE(ds.value("cont_banca").toString(), typed);
        f->grid()->postRow();
        QCOMPARE(ds.state(), fl::Dataset::State::Browse);
        // The saved value equals the typed text, blanks and lower case included. coalesce makes an
        // emptied cell compare as "" whether it was stored empty or as NULL.
        QCOMPARE(db.scalar("select coalesce(cont_banca, '') from partener_banca where banca = 'CEC Bank'").toString(), typed);
        db.exec("delete from partener_banca where banca = 'CEC Bank'");
    }

    // Without the right to add partners the accounts that steer payments are read-only.
    void bankAccountsReadOnlyWithoutRight() {
        // Both the partner's bank accounts and the own-company accounts window must open read-only
        // while the right is off.
        setAddPartner(false);
        for (const char* name : {"frmPartener_Banca", "frmPartener_Eu_Banca"}) {
            NomenclatureForm* f = openFor(name, kA);
            QVERIFY2(f->dataset().isReadOnly(), name);
            f->hide();
        }
        // After the right is back, reopening frmPartener_Banca gives a writable dataset, so the
        // read-only state follows the right held at each opening.
        setAddPartner(true);
        NomenclatureForm* f = openFor("frmPartener_Banca", kA);
        QVERIFY(!f->dataset().isReadOnly());
    }

    // Either column of the company account fills both from the own accounts; typing is refused.
    void companyAccountPick() {
        // kB's demo data holds exactly one own-company account.
        NomenclatureForm* f = openFor("frmPartener_Eu_Banca", kB);
        QCOMPARE(column(f->dataset(), "cont_banca"), QStringList{"RO21INGB0000999901234567"});
        // Both cells are read-only in the grid, so the pick below is the only way to change them.
        QVERIFY(f->grid()->column("banca")->readOnly && f->grid()->column("cont_banca")->readOnly);
        // The handler runs when frmEu_Banca opens modally. If the account is missing it rejects,
        // so the test fails on the comparisons instead of waiting on an open dialog.
        fltest::whenModal(QStringLiteral("frmEu_Banca"), [](NomenclatureForm* p) {
            if (p->dataset().locate(QStringLiteral("cont_banca"), QStringLiteral("RO31BTRLEURCRT0326781402"))) p->okButton()->click();
            else p->reject();
        });
        // Picking on cont_banca fills banca too, from the row chosen in frmEu_Banca.
        f->runLookup("cont_banca");
        QCOMPARE(f->dataset().text("banca"), QStringLiteral("Banca Transilvania"));
        QCOMPARE(f->dataset().text("cont_banca"), QStringLiteral("RO31BTRLEURCRT0326781402"));
        // Cancel leaves kB's stored account untouched for later tests.
        f->dataset().cancel();
    }

    // The account pick list by prefix and the row's currency.
    void accountPickList_data() {
        // prefix is a SQL LIKE pattern. moneda is the row's currency, or a null QVariant for a row
        // without one.
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QVariant>("moneda");
        QTest::addColumn<QStringList>("accounts");
        // Without a currency only the lei account is listed. EUR adds the EUR account, and a
        // supplier prefix brings in both 401 and 408 accounts.
        QTest::newRow("no currency: lei only") << "411%" << QVariant() << QStringList{"4111.03"};
        QTest::newRow("EUR client") << "411%" << QVariant("EUR") << QStringList{"4111.02", "4111.03"};
        QTest::newRow("EUR supplier") << "40%" << QVariant("EUR") << QStringList{"401.02", "401.03", "408.01"};
        QTest::newRow("RON supplier, re-read") << "40%" << QVariant("RON") << QStringList{"401", "401.01", "401.03", "408.01"};
    }
    void accountPickList() {
        QFETCH(QString, prefix);
        QFETCH(QVariant, moneda);
        QFETCH(QStringList, accounts);
        auto* f = nomenclatureForm("frmConta_part");
        f->openFor({{QStringLiteral("conts"), prefix}, {QStringLiteral("moneda"), moneda}}, fl::Form::Show::NonModal);
        // The whole ordered list is compared, so a missing, extra or reordered account fails.
        QCOMPARE(column(f->dataset(), "conta"), accounts);
        f->hide();
    }

    // The account buttons copy the pair picked, by role; a cancelled pick changes nothing.
    void accountButtons() {
        NomenclatureForm* f = openFor("frmPartenerConta", kB);
        // Moves to kB's EUR account row, whose currency the pick list must receive.
        QVERIFY(fltest::goTo(f, "moneda", "EUR"));
        fltest::whenModal(QStringLiteral("frmConta_part"), [](NomenclatureForm* p) {
            // The handler checks the parameters the pick list was opened with: the '40%' prefix
            // for this lookup and the currency of the current row.
            QCOMPARE(p->dataset().param("conts").toString(), QStringLiteral("40%"));
            QCOMPARE(p->dataset().param("moneda").toString(), QStringLiteral("EUR"));
            if (p->dataset().locate(QStringLiteral("conta"), QStringLiteral("408.01"))) p->okButton()->click();
            else p->reject();
        });
        f->runLookup("conta_avzf");
        // Picking account 408.01 fills conta_avzf with it and conts_avzf with 408.
        QCOMPARE(f->dataset().text("conts_avzf"), QStringLiteral("408"));
        QCOMPARE(f->dataset().text("conta_avzf"), QStringLiteral("408.01"));
        f->dataset().cancel();
        // A rejected pick must not put the row into edit and must leave conta_client empty.
        fltest::whenModal(QStringLiteral("frmConta_part"), [](NomenclatureForm* p) { p->reject(); });
        f->runLookup("conts_client");
        QVERIFY(!f->dataset().isEditing());
        QCOMPARE(f->dataset().text("conta_client"), QString());
    }

    // The commission-agent pick lists the agents alone and leaves the operators list its own SQL.
    void commissionAgents() {
        NomenclatureForm* f = openFor("frmPartener_Punct_Lucru_Partener", kA);
        QVERIFY(fltest::goTo(f, "partener_punct_lucru", "Depozit Pacurari"));
        // The agents window's own SQL is saved before the pick, to show afterwards that narrowing
        // the list for the pick did not change it.
        const QStringList own = fltest::nomenclatureForm(QStringLiteral("frmEmitenti"))->dataset().sqlLines();
        QStringList listed;
        fltest::whenModal(QStringLiteral("frmEmitenti"), [&listed](NomenclatureForm* p) {
            // Records what the pick list shows before choosing VLAD, for comparison with the query
            // below.
            listed = fltest::shownValues(p, "emitent");
            if (p->dataset().locate(QStringLiteral("emitent"), QStringLiteral("VLAD"))) p->okButton()->click();
            else p->reject();
        });
        f->runLookup("comisionar");
        const QStringList agents = [this] {
            QStringList out;
            QSqlQuery q(db.db());
            // The expected list: agents flagged este_comisionar that are not discontinued, read
            // straight from the table.
            q.exec("select emitent from emitent where este_comisionar and not discontinued order by emitent");
            while (q.next()) out << q.value(0).toString();
            return out;
        }();
        // Sorted because the order shown may differ from the query's ORDER BY. Only the set of
        // names is compared.
        listed.sort();
        QCOMPARE(listed, agents);
        QCOMPARE(f->dataset().text("comisionar"), QStringLiteral("VLAD"));
        // After the pick the agents window has its own SQL back, so opening it from the menu later
        // shows every operator.
        QCOMPARE(fltest::nomenclatureForm(QStringLiteral("frmEmitenti"))->dataset().sqlLines(), own);
        f->grid()->postRow();
        // the list is read again after the save
        QCOMPARE(db.scalar(QStringLiteral("select comisionar from partener_punct_lucru where partener_punct_lucru = 'Depozit Pacurari'"))
                     .toString(),
                 QStringLiteral("VLAD"));
        // Clears the agent again, so repeated runs start without one.
        db.exec("update partener_punct_lucru set comisionar = null where partener_punct_lucru = 'Depozit Pacurari'");
    }

    // Passwords are kept as stored but never shown: cells, header filter values, exports, layouts.
    void secrets_data() {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("secret");
        QTest::newRow("delegates") << "frmPartener_delegat_Partener" << "parola" << "vasile24";
        QTest::newRow("FTP users") << "frmPartenerFtpUser" << "user_pass" << "Cm#2024-ftp";
    }
    void secrets() {
        QFETCH(QString, form);
        QFETCH(QString, field);
        QFETCH(QString, secret);
        NomenclatureForm* f = openFor(form, kA);
        fl::GridModel* m = f->grid()->model();
        // Every cell, in both display and edit role, is checked so the password text appears in
        // neither.
        for (int r = 0; r < m->rowCount(); ++r)
            for (int c = 0; c < m->columnCount(); ++c) {
                QVERIFY(!m->index(r, c).data(Qt::DisplayRole).toString().contains(secret));
                QVERIFY(!m->index(r, c).data(Qt::EditRole).toString().contains(secret));
            }
        // The header filter offers no values for the password column.
        QVERIFY(f->grid()->headerFilterValues(field).isEmpty());
        // Grouping by the password field is ignored, and groupFields stays empty.
        m->setGroupFields({field});
        QVERIFY(m->groupFields().isEmpty());
        // The export snapshot leaves out the password column entirely.
        const fl::GridExportSnapshot snap = fl::GridExportSnapshot::take(*m, true);
        for (const auto& c : snap.columns) QVERIFY(c.field != field);
        fl::FilterItem it;
        it.field = field;
        it.value = secret;
        it.displayText = secret;
        // A filter item on the password field is added directly. The captured layout, with filters
        // stored, must still leave it out.
        f->grid()->filter().add(it);
        const fl::GridLayout layout = fl::GridLayout::capture(*m, fl::StoreFilter);
        for (const fl::FilterItem& i : layout.filterItems) QVERIFY(i.field != field);
        f->grid()->filter().clear();
        // a NOT NULL refusal names no row values
        f->grid()->insertRow();
        // Only the password is set, so the server refuses the row over another column that may not
        // be NULL.
        f->dataset().setValue(field, secret + "-new");
        messages.clear();
        f->grid()->postRow();
        QVERIFY(f->dataset().isEditing());
        QCOMPARE(messages.size(), 1);
        // The appended "-new" still contains the secret, so an error text that quoted the row's
        // values would fail here.
        QVERIFY2(!messages.first().contains(secret), qPrintable(messages.first()));
        f->dataset().cancel();
    }

    // Pick lists: guard B on a changed row only, the commission classes' own text, read-only lists.
    void pickListGuards() {
        auto* f = nomenclatureForm("frmPolitica_Pret");
        f->openFor({}, fl::Form::Show::NonModal);
        // edit() without any change. close() succeeds, so the guard reacts only to a changed row.
        f->dataset().edit();
        QVERIFY(f->close());
        f->openFor({}, fl::Form::Show::NonModal);
        f->dataset().edit();
        f->dataset().setValue("politica_pret_den", QStringLiteral("Alt text"));
        messages.clear();
        // With a changed value, close() returns false and exactly one message is sent.
        QVERIFY(!f->close());
        QCOMPARE(messages, QStringList{"Tastati Commit sau RollBack..."});
        f->dataset().cancel();
        f->hide();
        auto* c = nomenclatureForm("frmComis_volum_vinz_client");
        c->openFor({}, fl::Form::Show::NonModal);
        c->dataset().edit();
        c->dataset().setValue("proc_comis", 4);
        messages.clear();
        QVERIFY(!c->close());
        // This window has its own message text, and it is compared exactly, as the
        // frmPolitica_Pret one is.
        QCOMPARE(messages, QStringList{"Tastati Comit sau RollBack.."});
        c->dataset().cancel();
        c->hide();
        // These two lists open read-only and must still show rows.
        for (const char* name : {"frmTip_transfer_marfa", "frmIsoTara"}) {
            auto* r = nomenclatureForm(name);
            r->openFor({}, fl::Form::Show::NonModal);
            QVERIFY2(r->dataset().isReadOnly(), name);
            QVERIFY2(r->dataset().rowCount() > 0, name);
            r->hide();
        }
        // retired rows are hidden until the item goes
        auto* p = nomenclatureForm("frmPolitica_Pret");
        p->openFor({}, fl::Form::Show::NonModal);
        // The retired price policy VECHE is hidden on opening. Clearing the filter shows it, so it
        // is hidden by a removable filter item and not by the query.
        QVERIFY(!fltest::shownValues(p, "politica_pret").contains("VECHE"));
        p->grid()->filter().clear();
        QVERIFY(fltest::shownValues(p, "politica_pret").contains("VECHE"));
    }

    // The contacts' work-point picker lists all points under a removable item for the contact's
    // partner; the item lasts for that pick only, however it ends, and the menu's list shows every
    // partner's points afterwards.
    void contactWorkPointPicker_data() {
        // end chooses how the pick ends. copied is the work point that must end up in the contact,
        // with empty meaning the contact keeps its old value.
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("copied");
        QTest::newRow("own point, Ok") << "ok" << "Magazin Copou";
        QTest::newRow("cancelled") << "cancel" << "";
        // With the partner item taken out, a point of another partner becomes reachable and is
        // copied.
        QTest::newRow("item removed, another partner's point") << "removed" << "Restaurant Piata Sfatului";
    }
    void contactWorkPointPicker() {
        QFETCH(QString, end);
        QFETCH(QString, copied);
        NomenclatureForm* f = openFor("frmPartenerContact", kA);
        QVERIFY(fltest::goTo(f, "scv", "1"));
        // The value before the pick, which a cancelled pick must leave in place.
        const QString before = f->dataset().text("partener_punct_lucru");
        QStringList partnersShown;
        fltest::whenModal(QStringLiteral("frmPartener_punct_lucru"), [&](NomenclatureForm* p) {
            partnersShown = fltest::shownValues(p, "partener");
            // The partners shown when the picker opens, collected before any item is removed. Only
            // kA may appear.
            partnersShown.removeDuplicates();
            // Returning from the lambda on reject keeps the other branches from running.
            if (end == "cancel") return p->reject();
            if (end == "removed") {
                // Removes only the item on partener. Other items, such as the one hiding retired
                // points, stay.
                for (const fl::FilterItem& it : p->grid()->filter().items())
                    if (it.field == "partener") p->grid()->filter().remove(it.id);
            }
            if (fltest::goTo(p, "partener_punct_lucru", copied)) p->okButton()->click();
            else p->reject();
        });
        f->runLookup("partener_punct_lucru");
        QCOMPARE(partnersShown, QStringList{kA});
        // A cancelled pick leaves the old value, and any other ending copies the chosen point.
        QCOMPARE(f->dataset().text("partener_punct_lucru"), copied.isEmpty() ? before : copied);
        f->dataset().cancel();
        f->hide();
        // the menu's list: every partner's points, retired ones still hidden by its own item
        NomenclatureForm* all = fltest::showForm(QStringLiteral("frmPartener_punct_lucru"));
        QStringList partners = fltest::shownValues(all, "partener");
        partners.removeDuplicates();
        QVERIFY2(partners.size() > 1, qPrintable(partners.join(", ")));
        // The only filter item left is the one on discontinued, and it is active.
        QCOMPARE(all->grid()->filter().items().size(), 1);
        QCOMPARE(all->grid()->filter().items().first().field, QStringLiteral("discontinued"));
        QVERIFY(all->grid()->filter().isActive());
        all->hide();
    }

    // The price policies take new rows only after the last one and delete none; their groups and
    // the delegates' show a totals row each, collapsed ones included.
    void pricePolicyAppendsOnly() {
        auto* f = nomenclatureForm("frmPolitica_Pret");
        f->openFor({}, fl::Form::Show::NonModal);
        fl::DataGrid* g = f->grid();
        // The navigator's Insert and Delete buttons are hidden, while appending stays allowed.
        QVERIFY(g->navigator()->button(fl::GridNavigator::Insert)->isHidden());
        QVERIFY(g->navigator()->button(fl::GridNavigator::Delete)->isHidden());
        QVERIFY(g->appendingAllowed());
        const int rows = f->dataset().rowCount();
        QVERIFY(rows > 0);
        QTableView* v = g->view();
        v->setFocus();
        v->setCurrentIndex(g->model()->index(0, 0));
        // The Insert key and Ctrl+Delete on the first row must not start an insert or remove a
        // row.
        QTest::keyClick(v, Qt::Key_Insert);
        QTest::keyClick(v, Qt::Key_Delete, Qt::ControlModifier);
        QVERIFY(!f->dataset().isEditing());
        QCOMPARE(f->dataset().rowCount(), rows);
        // Pressing Down on the last row is the way a new row starts: the dataset goes into Insert.
        v->setCurrentIndex(g->model()->index(g->model()->rowCount() - 1, 0));
        QTest::keyClick(v, Qt::Key_Down);
        QCOMPARE(f->dataset().state(), fl::Dataset::State::Insert);
        f->dataset().cancel();
        f->hide();
    }

    void groupFooters_data() {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("groupField");
        QTest::addColumn<QString>("countField");
        QTest::newRow("price policies") << "frmPolitica_Pret" << "discontinued" << "politica_pret";
        QTest::newRow("delegates") << "frmPartener_delegat_Partener" << "transport_mijloc" << "nume";
    }
    // The same window may be used by later tests, so the summary and the grouping are reset before
    // hiding it.
    void groupFooters() {
        QFETCH(QString, form);
        QFETCH(QString, groupField);
        QFETCH(QString, countField);
        NomenclatureForm* f = openFor(form, kA);
        fl::GridModel* m = f->grid()->model();
        QVERIFY(f->grid()->groupFootersShown());
        m->setGroupFields({groupField});
        fl::GridColumn* counted = f->grid()->column(countField);
        // The footer shows a row count for the counted column while this summary kind is set.
        counted->summary = fl::SummaryKind::Count;
        // collapsed: a header and a footer per group, the footer counting the group's rows
        QVERIFY(m->rowCount() >= 2);
        // With all groups collapsed, each group takes two model rows, a header and a footer. Two
        // groups give four rows, checked at r = 0 and r = 2.
        QCOMPARE(m->rowCount() % 2, 0);
        int total = 0;
        for (int r = 0; r < m->rowCount(); r += 2) {
            QVERIFY(m->isGroupRow(r));
            QVERIFY(m->isGroupFooterRow(r + 1));
            const int section = m->sectionOf(counted);
            // The footer cell under the counted column shows the group's row count as text.
            QCOMPARE(m->index(r + 1, section).data().toString(), QString::number(m->groupInfo(r).count));
            total += m->groupInfo(r).count;
        }
        // The group counts add up to the dataset's rows, so no row is outside a group and none is
        // counted twice.
        QCOMPARE(total, f->dataset().rowCount());
        counted->summary = fl::SummaryKind::None;
        m->setGroupFields({});
        f->hide();
    }

    // The structured address's free text takes several lines in its cell, in both work-point lists.
    void multiLineAddress_data() {
        QTest::addColumn<QString>("form");
        QTest::newRow("one partner's points") << "frmPartener_Punct_Lucru_Partener";
        QTest::newRow("all points") << "frmPartener_punct_lucru";
    }
    void multiLineAddress() {
        QFETCH(QString, form);
        NomenclatureForm* f = openFor(form, kA);
        QVERIFY(fltest::goTo(f, "partener_punct_lucru", "Depozit Pacurari"));
        fl::DataGrid* g = f->grid();
        // The address column uses the memo editor in both lists.
        QCOMPARE(g->column("adr_pl_adresa")->editor, fl::GridColumn::Editor::Memo);
        g->focusColumn("adr_pl_adresa");
        QTableView* v = g->view();
        v->setFocus();
        // Starts editing the current cell. The focus widget must then be the multi-line editor, or
        // memo is null and the test stops.
        v->edit(v->currentIndex());
        auto* memo = qobject_cast<QPlainTextEdit*>(QApplication::focusWidget());
        QVERIFY2(memo, "no multi-line editor");
        QTest::keyClicks(memo, "Hala 2");
        QTest::keyClick(memo, Qt::Key_Return);  // a new line, the editor stays
        QTest::keyClicks(memo, "rampa 4");
        // After Return the focus is still on the editor, so Return added a line instead of ending
        // the edit.
        QCOMPARE(QApplication::focusWidget(), memo);
        // The editor is committed before postRow, so the typed text reaches the dataset before it
        // is saved.
        g->commitEditor();
        g->postRow();
        // Both lines are stored, joined by a single "\n".
        QCOMPARE(db.scalar("select adr_pl_adresa from partener_punct_lucru where partener_punct_lucru = 'Depozit Pacurari'").toString(),
                 QStringLiteral("Hala 2\nrampa 4"));
        // Clears the address again for the other data row and for repeated runs.
        db.exec("update partener_punct_lucru set adr_pl_adresa = null where partener_punct_lucru = 'Depozit Pacurari'");
        f->hide();
    }

    // The edit form's pickers copy the key of the row picked.
    void editFormPickers_data() {
        // field is the edit form's column. keyField is the picker's column whose value is copied
        // into it, for example cod_tara into adr_cod_iso_tara.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("picker");
        QTest::addColumn<QString>("keyField");
        QTest::addColumn<QString>("value");
        QTest::newRow("price policy") << "politica_pret" << "frmPolitica_Pret" << "politica_pret" << "HORECA";
        // VECHE is hidden in the picker until its filter item is cleared, which the handler below
        // does.
        QTest::newRow("retired price policy") << "politica_pret" << "frmPolitica_Pret" << "politica_pret" << "VECHE";
        QTest::newRow("volume commission") << "comis_volum_vinz_client" << "frmComis_volum_vinz_client"
                                           << "comis_volum_vinz_client" << "PESTE 50000";
        QTest::newRow("transfer type") << "tip_transfer_marfa" << "frmTip_transfer_marfa" << "tip_transfer_marfa" << "Curier";
        QTest::newRow("ISO country") << "adr_cod_iso_tara" << "frmIsoTara" << "cod_tara" << "HU";
        QTest::newRow("delivery mode") << "mod_livrare_marfa_default" << "frmModLivrareMarfa" << "mod_livrare_marfa"
                                       << "Curier rapid";
    }
    void editFormPickers() {
        QFETCH(QString, field);
        QFETCH(QString, picker);
        QFETCH(QString, keyField);
        QFETCH(QString, value);
        // The registry gives the partner edit form. openPartner loads kA into dsPartener without
        // showing the form.
        auto* forma = fl::FormRegistry::instance<fl::partners::TfrmPartenerForma>(QStringLiteral("frmPartenerForma"));
        fl::Dataset& ds = forma->dsPartener();
        forma->data().openPartner(kA);
        QCOMPARE(ds.text(QStringLiteral("partener")), kA);
        fltest::whenModal(picker, [keyField, value](NomenclatureForm* p) {
            // a retired row: the operator takes the hiding item out first
            if (!fltest::shownValues(p, keyField).contains(value)) p->grid()->filter().clear();
            if (fltest::goTo(p, keyField, value)) p->okButton()->click();
            else p->reject();
        });
        // Opens the picker for field modally. The handler registered above chooses the row and
        // presses Ok.
        forma->pickFor(field);
        QCOMPARE(ds.text(field), value);
        // Cancel keeps kA's stored values for the other rows of this test.
        ds.cancel();
    }

    // With FL_RENDER_DIR set, each window is saved as a PNG, opened for a partner with details.
    void render() {
        const QString dir = qEnvironmentVariable("FL_RENDER_DIR");
        // Without the variable the test is skipped, and nothing is written.
        if (dir.isEmpty()) QSKIP("FL_RENDER_DIR not set");
        for (const char* name : {"frmPartener_Banca", "frmPartener_Eu_Banca", "frmPartener_Punct_Lucru_Partener",
                                 "frmPartenerContact", "frmPartener_delegat_Partener", "frmPartenerFtpUser",
                                 "frmClienti_Nesolvabili", "frmPartenerConta"}) {
            // Detail windows are opened for kA, which has rows in them. The pick lists below are
            // opened without a partner.
            NomenclatureForm* f = openFor(name, kA);
            QVERIFY(f->grab().save(dir + "/" + name + ".png"));
            f->hide();
        }
        for (const char* name : {"frmPolitica_Pret", "frmComis_volum_vinz_client", "frmTip_transfer_marfa", "frmIsoTara",
                                 "frmModLivrareMarfa", "frmConta_part"}) {
            auto* f = nomenclatureForm(name);
            // frmConta_part needs a prefix and a currency to list anything, so it gets the same
            // '40%' and EUR as accountButtons.
            f->openFor(QString(name) == "frmConta_part" ? fl::OpenContext{{"conts", "40%"}, {"moneda", "EUR"}} : fl::OpenContext{},
                       fl::Form::Show::NonModal);
            QVERIFY(f->grab().save(dir + "/" + name + ".png"));
            f->hide();
        }
    }

    // The audit note keeps the date, the flag and the turnover whatever the name's length, in the
    // same fixed forms under any locale.
    void turnoverAuditText_data() {
        // obs is the expected note: the name, the date as dd.MM.yyyy, True or False, and the
        // turnover as plain digits, joined by single spaces. An empty value leaves an empty field
        // but keeps its space.
        QTest::addColumn<QString>("partner");
        QTest::addColumn<QVariant>("date");
        QTest::addColumn<QVariant>("flag");
        QTest::addColumn<QVariant>("turnover");
        QTest::addColumn<QString>("obs");
        const QString longName = QStringLiteral("SOCIETATEA COMERCIALA DE DISTRIBUTIE SI TRANSPORT NORD VEST SRL");
        QTest::newRow("short name") << kB << QVariant(QDate(2026, 3, 1)) << QVariant(true) << QVariant(qlonglong(5300000))
                                    << kB + " 01.03.2026 True 5300000";
        QTest::newRow("long name") << longName << QVariant(QDate(2026, 3, 1)) << QVariant(false) << QVariant(qlonglong(5300000))
                                   << longName.left(25) + " 01.03.2026 False 5300000";
        QTest::newRow("long name, widest values") << longName << QVariant(QDate(2026, 12, 31)) << QVariant(false)
                                                  << QVariant(std::numeric_limits<qlonglong>::max())
                                                  << longName.left(13) + " 31.12.2026 False 9223372036854775807";
        QTest::newRow("empty date") << kB << QVariant(QMetaType::fromType<QDate>()) << QVariant(false) << QVariant(qlonglong(1))
                                    << kB + "  False 1";
        QTest::newRow("null flag") << kB << QVariant(QDate(2014, 1, 1)) << QVariant(QMetaType::fromType<bool>())
                                   << QVariant(qlonglong(1950000)) << kB + " 01.01.2014  1950000";
        QTest::newRow("empty turnover") << kB << QVariant(QDate(2014, 1, 1)) << QVariant(true)
                                        << QVariant(QMetaType::fromType<qlonglong>()) << kB + " 01.01.2014 True ";
    }
    void turnoverAuditText() {
        QFETCH(QString, partner);
        QFETCH(QVariant, date);
        QFETCH(QVariant, flag);
        QFETCH(QVariant, turnover);
        QFETCH(QString, obs);
        // The default locale before the test, to be restored after each call.
        const QLocale before;
        for (const char* name : {"en_US", "ro_RO"}) {
            QLocale::setDefault(QLocale(QString::fromLatin1(name)));
            const QString text = fl::nom::partnerTurnoverAuditText(partner, date, flag, turnover);
            // Restored before QCOMPARE, since a failing compare returns from the test at once and
            // would otherwise leave the last locale set for the later tests.
            QLocale::setDefault(before);
            QCOMPARE(text, obs);
            QVERIFY(text.size() <= 50);
        }
    }

    // Every save and delete leaves its audit row; an operator without a work point leaves NULL.
    void turnoverAudited() {
        const qlonglong before = lastAudit();
        NomenclatureForm* f = turnoverFor(kB);
        auto* name = f->findChild<QLineEdit*>("cxTextEdit1");
        // The partner name box is disabled and shows kB.
        QVERIFY(name && !name->isEnabled());
        QCOMPARE(name->text(), kB);
        QCOMPARE(f->publicField("frm").toString(), QStringLiteral("frmPartenerForma"));
        fl::Dataset& ds = f->dataset();
        // cleanup removed every turnover row except BIROTICA's, so kB starts with none.
        QCOMPARE(ds.rowCount(), 0);
        f->grid()->insertRow();
        QCOMPARE(ds.text("partener"), kB);
        ds.setValue("data_schimbare_plafon", QDate(2026, 3, 1));
        ds.setValue("da_nu_tva_la_incasare", true);
        ds.setValue("cifra_afaceri", qlonglong(5300000));
        f->grid()->postRow();
        // A second save on the same row with the turnover cleared must write its own audit row.
        ds.edit();
        ds.setValue("cifra_afaceri", QVariant());
        f->grid()->postRow();
        // The work point is saved and set to null only around the delete, then put back, so the
        // delete's audit row gets NULL and later audits keep the work point.
        const QVariant workPoint = fl::dmQuv->session().workPoint;
        fltest::changeSession([](fl::Session& s) { s.workPoint = QVariant(); });
        ds.remove();
        fltest::changeSession([workPoint](fl::Session& s) { s.workPoint = workPoint; });
        QCOMPARE(turnoverAudits(before),
                 (QStringList{"adaugare/modificare in partener_cifra_afaceri|" + kB + " 01.03.2026 True 5300000|Sediu Bucuresti",
                              // the cleared turnover is empty in the note, not a zero
                              "adaugare/modificare in partener_cifra_afaceri|" + kB + " 01.03.2026 True |Sediu Bucuresti",
                              "stergere in partener_cifra_afaceri|" + kB + " 01.03.2026 True |<null>"}));
        // The delete went through, so kB has no turnover rows left.
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from partener_cifra_afaceri where partener = '%1'").arg(kB)).toInt(), 0);
    }

    // A refused audit insert changes nothing: the save stays in edit with what was typed, the
    // delete leaves the row.
    void turnoverAuditRefused() {
        // One stored row, so there is something to edit and to delete while audit inserts are
        // refused.
        db.exec(QStringLiteral("insert into partener_cifra_afaceri (partener, data_schimbare_plafon, cifra_afaceri) "
                               "values ('%1', date '2020-01-01', 100)").arg(kB));
        db.exec(QStringLiteral("create or replace function refuse() returns trigger language plpgsql as "
                               "$$ begin raise exception 'refuzat de test'; end $$"));
        // Any insert into the audit table now raises an error. cleanup drops the trigger after the
        // test.
        db.exec(QStringLiteral("create trigger refuse before insert on actiuni_baza_date for each row execute function refuse()"));
        const qlonglong before = lastAudit();
        NomenclatureForm* f = turnoverFor(kB);
        fl::Dataset& ds = f->dataset();
        QCOMPARE(ds.rowCount(), 1);
        // The stored rows as date and turnover, with '-' for a NULL turnover, to show afterwards
        // that nothing changed.
        const auto history = [this] {
            return db.scalar(QStringLiteral("select string_agg(data_schimbare_plafon || ' ' || coalesce(cifra_afaceri::text, '-'), ',') "
                                            "from partener_cifra_afaceri where partener = '%1'").arg(kB)).toString();
        };
        ds.edit();
        ds.setValue("cifra_afaceri", qlonglong(777));
        // runAction returns false when the post fails and passes the server's error text to the
        // sink, which messages.last() checks.
        QVERIFY(!fl::runAction(f, [&] { ds.post(); }));
        QVERIFY(messages.last().contains("refuzat de test"));
        // The dataset stays in Edit with 777, so what was typed is kept for another try.
        QCOMPARE(ds.state(), fl::Dataset::State::Edit);
        QCOMPARE(ds.value("cifra_afaceri").toLongLong(), 777);
        ds.cancel();
        ds.append();
        ds.setValue("data_schimbare_plafon", QDate(2026, 7, 1));
        QVERIFY(!fl::runAction(f, [&] { ds.post(); }));
        // The new row also stays in Insert with its date after the refused post.
        QCOMPARE(ds.state(), fl::Dataset::State::Insert);
        QCOMPARE(ds.value("data_schimbare_plafon").toDate(), QDate(2026, 7, 1));
        ds.cancel();
        // The refused delete leaves the row both in the dataset and in the table.
        QVERIFY(!fl::runAction(f, [&] { ds.remove(); }));
        QCOMPARE(ds.rowCount(), 1);
        QCOMPARE(history(), QStringLiteral("2020-01-01 100"));
        // No audit row was written by any of the three refused actions.
        QCOMPARE(turnoverAudits(before), QStringList());
    }

    // The window stays on the partner it was opened for while the edit form moves on.
    void turnoverStaysOnItsPartner() {
        auto* forma = fl::FormRegistry::instance<fl::partners::TfrmPartenerForma>(QStringLiteral("frmPartenerForma"));
        forma->data().openPartner(kB);
        forma->showNonModal();
        // The button opens the turnover window for the partner loaded in the edit form, kB here.
        forma->button(QStringLiteral("Cifra de Afaceri"))->click();
        auto* f = qobject_cast<NomenclatureForm*>(fl::FormRegistry::existing(QStringLiteral("frmPartenerCifraAfaceri")));
        QVERIFY(f && f->isVisible());
        QCOMPARE(f->findChild<QLineEdit*>("cxTextEdit1")->text(), kB);
        // The edit form moves to kA while the turnover window stays open.
        forma->data().openPartner(kA);
        QCOMPARE(forma->dsPartener().text("partener"), kA);
        f->grid()->insertRow();
        f->dataset().setValue("data_schimbare_plafon", QDate(2026, 4, 1));
        f->grid()->postRow();
        // The row added in the window is stored under kB, the window's partner, not under the edit
        // form's current partner.
        QCOMPARE(db.scalar(QStringLiteral("select partener from partener_cifra_afaceri where data_schimbare_plafon = '2026-04-01'")).toString(), kB);
        QCOMPARE(f->findChild<QLineEdit*>("cxTextEdit1")->text(), kB);
        // the next click follows the edit form
        forma->button(QStringLiteral("Cifra de Afaceri"))->click();
        QCOMPARE(f->findChild<QLineEdit*>("cxTextEdit1")->text(), kA);
        // kA has no turnover rows at this point, so the window reopened for kA lists none.
        QCOMPARE(f->dataset().rowCount(), 0);
        // Shown for BIROTICA ARDEALUL SRL, the one partner whose turnover rows cleanup keeps.
        fltest::renderWindow(turnoverFor(QStringLiteral("BIROTICA ARDEALUL SRL")));
    }

    // A renamed partner keeps its details; one with details is not deleted.
    void renameAndDelete() {
        // Renamed in partener alone. Each detail table must then hold rows under the new name.
        db.exec(QStringLiteral("update partener set partener = 'CARMANGERIA NOUA SRL' where partener = '%1'").arg(kA));
        for (const char* t : {"partener_banca", "partener_contact", "partener_delegat", "partener_punct_lucru"})
            QVERIFY(db.scalar(QStringLiteral("select count(*) from %1 where partener = 'CARMANGERIA NOUA SRL'").arg(t)).toInt() > 0);
        QSqlQuery q(db.db());
        // Deleting a partner with details is refused by the server. The error text names
        // partener_banca, and the row stays.
        QVERIFY(!q.exec("delete from partener where partener = 'CARMANGERIA NOUA SRL'"));
        QVERIFY2(q.lastError().databaseText().contains(
                     "Partenerul nu poate fi sters: are inregistrari in partener_banca. Bifati Discontinued."),
                 qPrintable(q.lastError().databaseText()));
        QCOMPARE(db.scalar("select count(*) from partener where partener = 'CARMANGERIA NOUA SRL'").toInt(), 1);
        // The old name is restored, since later tests use kA.
        db.exec(QStringLiteral("update partener set partener = '%1' where partener = 'CARMANGERIA NOUA SRL'").arg(kA));
        // one without details goes
        db.exec("insert into partener (partener) values ('FARA DETALII SRL')");
        // A partner without detail rows is deleted.
        QVERIFY(q.exec("delete from partener where partener = 'FARA DETALII SRL'"));
    }
};

// Creates the application object and runs the slots of TestPartnerDetails.
QTEST_MAIN(TestPartnerDetails)
#include "tst_partner_details.moc"
