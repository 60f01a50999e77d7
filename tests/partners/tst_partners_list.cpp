// The partner list through its widgets (offscreen): empty until a search, the search by column,
// position and state, the quick filter, "Query", "Detaliu/Adaugare", the picker protocol as a
// caller uses it, the add-partner right, and a render to look at.
#include "session/TdmQuv.h"
#include "common/nomenclature/NomenclatureForm.h"
#include "partners/PartnerForms.h"
#include "partners/TfrmPartener.h"
#include "partners/TfrmPartenerForma.h"
#include "platform/ui/forms/FormRegistry.h"
#include "platform/ui/forms/MessageBox.h"
#include "platform/ui/grid/DataGrid.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/Typing.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {
fltest::TestDatabase& tdb() { return fltest::TestDatabase::instance(); }
}

class TestPartnersList : public QObject {
    Q_OBJECT
    QStringList messages;
    fl::partners::TfrmPartener* list = nullptr;
    fl::partners::TfrmPartenerForma* forma = nullptr;

    void search(const QString& column, int position, const QString& text, bool discontinued = false) {
        list->columnCombo()->setCurrentText(column);
        list->positionCombo()->setCurrentIndex(position);
        list->setDiscontinued(discontinued);
        list->searchText()->setText(text);
        QTest::keyClick(list->searchText(), Qt::Key_Return);
    }
    QStringList shownNames() {
        QStringList names;
        fl::GridModel* m = list->grid()->model();
        const int col = m->sectionOf(m->column(QStringLiteral("partener")));
        for (int r = 0; r < m->rowCount(); ++r) names << m->data(m->index(r, col), Qt::DisplayRole).toString();
        return names;
    }
    // Runs `then` once `w` shows (a modal window has started its own loop), for the windows that
    // process pending events before they show.
    void whenShown(QWidget* w, std::function<void()> then) {
        auto* t = new QTimer(this);
        connect(t, &QTimer::timeout, this, [t, w, then] {
            if (!w->isVisible()) return;
            t->stop();
            t->deleteLater();
            then();
        });
        t->start(10);
    }
    void focus(const QString& partner) { QVERIFY(list->dsPartener.locate(QStringLiteral("partener"), partner)); }

private slots:
    void initTestCase() {
        fltest::startSession(QStringLiteral("QUV"));
        fl::partners::registerPartnerForms();
        fl::setMessageSink([this](const QString&, const QString& text) { messages << text; });
        tdb().exec(QStringLiteral("insert into partener (partener, cod_cci, tara) values ('O''HARA IMPEX SRL', 'RO451027', 'RO')"));
        list = fl::FormRegistry::instance<fl::partners::TfrmPartener>(QStringLiteral("frmPartener"));
        QVERIFY(list);
    }
    void init() {
        messages.clear();
        fltest::changeSession([&](fl::Session& s) { s.rights.addPartner = true; });
    }

    void opensEmptyAndQueryListsEveryPartner() {
        list->showNonModal();
        QVERIFY(fl::FormRegistry::existing(QStringLiteral("frmPartenerForma")));   // made by the first show
        QVERIFY(!list->dsPartener.isOpen());
        QCOMPARE(list->grid()->model()->rowCount(), 0);
        list->button(QStringLiteral("Query"))->click();
        QCOMPARE(list->dsPartener.rowCount(), tdb().scalar(QStringLiteral("select count(*) from partener")).toInt());
        QCOMPARE(shownNames().first(), QStringLiteral("AGROMEC DOBROGEA SA"));
        QVERIFY(shownNames().contains(QStringLiteral("NORDIC TRANS SRL")));   // inactive ones too
    }

    void searchThroughTheWidgets() {
        search(QStringLiteral("partener"), 1, QStringLiteral("trans"));
        QCOMPARE(shownNames(), QStringList{"TRANSILVANIA AUTO PIESE SRL"});
        // choosing a state alone does not search
        list->setDiscontinued(true);
        QCOMPARE(shownNames(), QStringList{"TRANSILVANIA AUTO PIESE SRL"});
        QTest::keyClick(list->searchText(), Qt::Key_Return);
        QCOMPARE(shownNames(), QStringList{"NORDIC TRANS SRL"});
        search(QStringLiteral("cod_cci"), 1, QStringLiteral("2233"), true);
        QCOMPARE(shownNames(), QStringList{"NORDIC TRANS SRL"});
        search(QStringLiteral("partener"), 1, QStringLiteral("'HARA"));
        QCOMPARE(shownNames(), QStringList{"O'HARA IMPEX SRL"});
        QVERIFY(!list->columnCombo()->isEditable());
    }

    void quickFilterActsOnLoadedRows() {
        search(QStringLiteral("partener"), 0, QString());
        const int all = shownNames().size();
        list->filterText()->setText(QStringLiteral("ar"));
        const QStringList filtered = shownNames();
        QVERIFY(!filtered.isEmpty() && filtered.size() < all);
        for (const QString& n : filtered) QVERIFY2(n.contains(QStringLiteral("AR")), qPrintable(n));
        list->filterText()->setText(QStringLiteral("   "));
        QCOMPARE(shownNames().size(), all);
        list->filterText()->setText(QStringLiteral("sa"));
        QVERIFY(shownNames().size() < all);
        // a new search switches the filter off; its text stays
        QTest::keyClick(list->searchText(), Qt::Key_Return);
        QCOMPARE(shownNames().size(), all);
        QCOMPARE(list->filterText()->text(), QStringLiteral("sa"));
        list->filterText()->clear();
        const QString out = qEnvironmentVariable("FL_RENDER_DIR", QStringLiteral("/tmp"));
        QVERIFY(list->grab().save(out + QStringLiteral("/frmPartener.png")));
    }

    // The typed text is taken literally but for "%" and "_": a backslash is itself, and the comma
    // and cedilla forms of s and t find each other, in the server's search and in the filter box.
    void typedTextFindsBothLetterForms_data() {
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("searched");  // by the server, at the position
        QTest::addColumn<QStringList>("filtered");  // by the filter box, anywhere in the name
        const QString slash = QStringLiteral("BACK\\SLASH SRL");
        const QStringList s{QStringLiteral("ŞTEFĂNEŞTI COM SRL"), QStringLiteral("ȘTEFĂNEȘTI AGRO SRL")};
        const QStringList sAnywhere = QStringList{QStringLiteral("DISTRIBUTIE ȘTEFĂNEȘTI SRL")} + s;
        const QStringList t{QStringLiteral("ŢESĂTORIA NOUĂ SRL"), QStringLiteral("ȚESĂTORIA SRL")};
        QTest::newRow("backslash at the end") << 0 << QStringLiteral("BACK\\") << QStringList{slash} << QStringList{slash};
        QTest::newRow("backslash inside") << 1 << QStringLiteral("k\\s") << QStringList{slash} << QStringList{slash};
        QTest::newRow("backslash alone") << 1 << QStringLiteral("\\") << QStringList{slash} << QStringList{slash};
        QTest::newRow("backslash before a wildcard") << 1 << QStringLiteral("\\%srl") << QStringList{slash} << QStringList{slash};
        QTest::newRow("ș comma") << 0 << QStringLiteral("ștef") << s << sAnywhere;
        QTest::newRow("ş cedilla") << 0 << QStringLiteral("ştef") << s << sAnywhere;
        QTest::newRow("Ș comma") << 0 << QStringLiteral("ȘTEF") << s << sAnywhere;
        QTest::newRow("Ş cedilla") << 0 << QStringLiteral("ŞTEF") << s << sAnywhere;
        QTest::newRow("mixed, inside") << 1 << QStringLiteral("ăneşti") << sAnywhere << sAnywhere;
        QTest::newRow("ț comma") << 0 << QStringLiteral("țes") << t << t;
        QTest::newRow("ţ cedilla") << 0 << QStringLiteral("ţes") << t << t;
        QTest::newRow("Ț comma") << 0 << QStringLiteral("ȚES") << t << t;
        QTest::newRow("Ţ cedilla") << 0 << QStringLiteral("ŢES") << t << t;
    }
    void typedTextFindsBothLetterForms() {
        QFETCH(int, position);
        QFETCH(QString, text);
        QFETCH(QStringList, searched);
        QFETCH(QStringList, filtered);
        static bool added = false;
        if (!added) {
            tdb().exec(QStringLiteral("insert into partener (partener, cod_cci, tara) values ('BACK\\SLASH SRL', '1', 'RO'), "
                                      "('ȘTEFĂNEȘTI AGRO SRL', '2', 'RO'), ('ŞTEFĂNEŞTI COM SRL', '3', 'RO'), "
                                      "('ȚESĂTORIA SRL', '4', 'RO'), ('ŢESĂTORIA NOUĂ SRL', '5', 'RO')"));
            added = true;
        }
        list->showNonModal();
        list->columnCombo()->setCurrentText(QStringLiteral("partener"));
        list->positionCombo()->setCurrentIndex(position);
        list->setDiscontinued(false);
        fltest::typeText(list->searchText(), text);
        QCOMPARE(list->searchText()->text(), text);
        QTest::keyClick(list->searchText(), Qt::Key_Return);
        QStringList found = shownNames();
        found.sort();
        QCOMPARE(found, searched);
        // the filter box over every partner: the grid's own matching
        search(QStringLiteral("partener"), 0, QString());
        fltest::typeText(list->filterText(), text);
        found = shownNames();
        found.sort();
        QCOMPARE(found, filtered);
        if (text == QStringLiteral("ştef") && qEnvironmentVariableIsSet("FL_RENDER_DIR"))
            QVERIFY(list->grab().save(qEnvironmentVariable("FL_RENDER_DIR") + QStringLiteral("/frmPartener_filtru_ş.png")));
        list->filterText()->clear();
    }

    void okFromTheMenuReloadsTheEditFormAndStaysOpen() {
        search(QStringLiteral("partener"), 0, QStringLiteral("lact"));
        focus(QStringLiteral("LACTATE MUNTENIA SA"));
        forma = fl::FormRegistry::instance<fl::partners::TfrmPartenerForma>(QStringLiteral("frmPartenerForma"));
        list->button(QStringLiteral("Ok"))->click();
        QVERIFY(list->isVisible());
        QCOMPARE(forma->dsPartener().text(QStringLiteral("partener")), QStringLiteral("LACTATE MUNTENIA SA"));
    }

    // "Ok" loads the focused partner into the edit form: what that form holds is posted first; a
    // change the server refuses keeps the edit form where it was, with the server's message; a new
    // row nobody typed in just goes.
    void okNeverDropsTheEditFormsChange() {
        search(QStringLiteral("partener"), 0, QStringLiteral("lact"));
        focus(QStringLiteral("LACTATE MUNTENIA SA"));
        forma = fl::FormRegistry::instance<fl::partners::TfrmPartenerForma>(QStringLiteral("frmPartenerForma"));
        fl::Dataset& edit = forma->dsPartener();
        const int partners = tdb().scalar(QStringLiteral("select count(*) from partener")).toInt();

        forma->data().openPartner(QStringLiteral("GRANDIS LOGISTIC SRL"));
        edit.edit();
        edit.setValue(QStringLiteral("partener"), QStringLiteral("AGROMEC DOBROGEA SA"));   // another partner's name
        edit.setValue(QStringLiteral("telefon"), QStringLiteral("0268 111 222"));
        list->button(QStringLiteral("Ok"))->click();
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.first().contains(QStringLiteral("partener_pkey")), qPrintable(messages.first()));
        QCOMPARE(edit.state(), fl::Dataset::State::Edit);
        QCOMPARE(edit.text(QStringLiteral("partener")), QStringLiteral("AGROMEC DOBROGEA SA"));
        QCOMPARE(edit.originalValue(QStringLiteral("partener")).toString(), QStringLiteral("GRANDIS LOGISTIC SRL"));

        messages.clear();
        edit.setValue(QStringLiteral("partener"), QStringLiteral("GRANDIS LOGISTIC SRL"));
        list->button(QStringLiteral("Ok"))->click();
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join(" | ")));
        QCOMPARE(tdb().scalar(QStringLiteral("select telefon from partener where partener = 'GRANDIS LOGISTIC SRL'")).toString(),
                 QStringLiteral("0268 111 222"));
        QCOMPARE(edit.text(QStringLiteral("partener")), QStringLiteral("LACTATE MUNTENIA SA"));

        edit.append();
        QCOMPARE(edit.state(), fl::Dataset::State::Insert);
        focus(QStringLiteral("LACTATE MUNTENIA SA"));
        list->button(QStringLiteral("Ok"))->click();
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join(" | ")));
        QCOMPARE(edit.state(), fl::Dataset::State::Browse);
        QCOMPARE(edit.text(QStringLiteral("partener")), QStringLiteral("LACTATE MUNTENIA SA"));
        QCOMPARE(tdb().scalar(QStringLiteral("select count(*) from partener")).toInt(), partners);
    }

    // A caller's lookup, as the nomenclature template runs it: the picked partner lands in the
    // caller's row, unposted; a pick without a focused row changes nothing.
    void pickerProtocol() {
        list->hide();
        fl::Dataset caller(&fl::dmQuv->pgConn, QStringLiteral("dsCaller"));
        caller.setSql({QStringLiteral("select * from partener_cifra_afaceri where partener = 'NIMENI'")});
        caller.setUpdateTable(QStringLiteral("partener_cifra_afaceri"), {QStringLiteral("partener_cifra_afaceri_id")});
        caller.open();
        fl::nom::Lookup l;
        l.field = QStringLiteral("partener");
        l.picker = QStringLiteral("frmPartener");
        l.context = {{QStringLiteral("sourceForm"), QStringLiteral("client")}};

        QTimer::singleShot(0, this, [this] {
            search(QStringLiteral("partener"), 1, QStringLiteral("horeca"));
            focus(QStringLiteral("HORECA CENTRAL BRASOV SRL"));
            list->button(QStringLiteral("Ok"))->click();
        });
        QVERIFY(fl::nom::pick(l, caller, nullptr));
        QCOMPARE(list->sourceLabel()->text(), QStringLiteral("client"));
        QCOMPARE(caller.state(), fl::Dataset::State::Insert);
        QCOMPARE(caller.text(QStringLiteral("partener")), QStringLiteral("HORECA CENTRAL BRASOV SRL"));
        caller.cancel();

        // nothing focused: "Ok" does not close the pick; closing it otherwise copies nothing
        bool stayedOpen = false;
        QTimer::singleShot(0, this, [this, &stayedOpen] {
            search(QStringLiteral("partener"), 1, QStringLiteral("nu exista asa ceva"));
            list->button(QStringLiteral("Ok"))->click();
            stayedOpen = list->isVisible();
            list->close();
        });
        QVERIFY(!fl::nom::pick(l, caller, nullptr));
        QVERIFY(stayedOpen);
        QCOMPARE(caller.state(), fl::Dataset::State::Browse);
    }

    void detailOpensTheEditFormWithTheRight_data() {
        QTest::addColumn<bool>("right");
        QTest::newRow("with the add-partner right") << true;
        QTest::newRow("without it") << false;
    }
    void detailOpensTheEditFormWithTheRight() {
        QFETCH(bool, right);
        fltest::changeSession([&](fl::Session& s) { s.rights.addPartner = right; });
        list->showNonModal();
        search(QStringLiteral("partener"), 0, QStringLiteral("grandis"));
        QCOMPARE(list->dsPartener.isReadOnly(), !right);
        forma = fl::FormRegistry::instance<fl::partners::TfrmPartenerForma>(QStringLiteral("frmPartenerForma"));
        QCOMPARE(list->focusedPartner(), QStringLiteral("GRANDIS LOGISTIC SRL"));   // the first row has the focus
        bool shown = false, readOnly = !right;
        QString name;
        whenShown(forma, [&] {
            shown = forma->isVisible();
            name = forma->dsPartener().text(QStringLiteral("partener"));
            readOnly = forma->dsPartener().isReadOnly();
            forma->close();
        });
        list->button(QStringLiteral("Detaliu/Adaugare"))->click();
        QVERIFY(shown);
        QCOMPARE(name, QStringLiteral("GRANDIS LOGISTIC SRL"));
        QCOMPARE(readOnly, !right);
        // an empty list opens the edit form on no row, to add one
        search(QStringLiteral("partener"), 0, QStringLiteral("zzz"));
        bool empty = false;
        whenShown(forma, [&] {
            empty = forma->dsPartener().isOpen() && forma->dsPartener().isEmpty();
            forma->close();
        });
        list->button(QStringLiteral("Detaliu/Adaugare"))->click();
        QVERIFY(empty);
        fltest::changeSession([&](fl::Session& s) { s.rights.addPartner = true; });
    }
};

QTEST_MAIN(TestPartnersList)
#include "tst_partners_list.moc"
