// Categories and criteria, equivalent articles and storage locations on the real server, driven
// through their windows: the tree from (category, parent) pairs, the tree buttons, the
// association buttons, the article right; group numbers, also from two connections at once; the
// help page handed to the shell; a typed location kept when the window closes.
#include "app/FormRegistrations.h"
#include "session/TdmQuv.h"
#include "articles/ArticleClassification.h"
#include "articles/TfrmCategorieCriteriu.h"
#include "articles/TfrmEchivalari.h"
#include "common/nomenclature/NomenclatureForm.h"
#include "platform/data/db/Connection.h"
#include "platform/data/files/DesktopShell.h"
#include "platform/ui/forms/FormRegistry.h"
#include "platform/ui/forms/MessageBox.h"
#include "platform/ui/grid/DataGrid.h"
#include "tests/support/NomenclatureTestHelpers.h"
#include "tests/support/TestDatabase.h"

#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <atomic>
#include <thread>

using fl::articles::TfrmCategorieCriteriu;
using fl::articles::TfrmEchivalari;
using fltest::TestDatabase;

namespace {
QVariant scalar(const QString& sql) { return TestDatabase::instance().scalar(sql); }

// Each node of the tree as "parent/child" (roots alone), depth first.
QStringList treePaths(QTreeWidget* t) {
    QStringList out;
    std::function<void(QTreeWidgetItem*, const QString&)> walk = [&](QTreeWidgetItem* it, const QString& prefix) {
        const QString path = prefix.isEmpty() ? it->text(0) : prefix + QLatin1Char('/') + it->text(0);
        out << path;
        for (int i = 0; i < it->childCount(); ++i) walk(it->child(i), path);
    };
    for (int i = 0; i < t->topLevelItemCount(); ++i) walk(t->topLevelItem(i), {});
    return out;
}

QString parentOf(const QString& categorie) {
    const QVariant v = scalar(QStringLiteral("select coalesce(categorie_sup, '<root>') from categorie where categorie = '%1'").arg(categorie));
    return v.isValid() ? v.toString() : QStringLiteral("<none>");
}

QStringList column(const fl::Dataset& ds, const QString& field) {
    QStringList out;
    const int pos = ds.fieldIndex(field);
    for (int r = 0; r < ds.rowCount(); ++r) out << ds.valueAt(r, pos).toString();
    return out;
}
} // namespace

class TstArticleClassification : public QObject {
    Q_OBJECT
    QStringList m_messages;
    QTemporaryDir m_dir;
    TfrmCategorieCriteriu* m_cat = nullptr;
    TfrmEchivalari* m_eq = nullptr;

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        QFile ini(m_dir.filePath(QStringLiteral("fl.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[links]\nhelp_site=http://intranet.local/quv\n");
        ini.close();
        qputenv("FUNDARELISTA_SETTINGS", QFile::encodeName(ini.fileName()));
        fl::setMessageSink([this](const QString&, const QString& t) { m_messages << t; });
        fl::registerAllForms();
        fltest::startSession(QStringLiteral("QUV"));
        m_cat = fl::FormRegistry::instance<TfrmCategorieCriteriu>(QStringLiteral("frmCategorieCriteriu"));
        m_eq = fl::FormRegistry::instance<TfrmEchivalari>(QStringLiteral("frmEchivalari"));
        QVERIFY(m_cat && m_eq);
    }
    void init() { m_messages.clear(); }

    // ---- categories -------------------------------------------------------------------------

    // By path "Auto,Anvelope" sorts after "Auto Moto,Casti": each node still hangs under its own
    // parent. Rows of a cycle reach no root and stay out.
    void treeFromPairs() {
        const QVector<QPair<QString, QVariant>> rows{{"Auto", QVariant()},          {"Auto Moto", QVariant()},
                                                     {"Auto Moto,Casti", QVariant()}, {"Casti", "Auto Moto"},
                                                     {"Anvelope", "Auto"},            {"Orfan", "Lipsa"}};
        const QVector<fl::articles::CategoryNode> nodes = fl::articles::buildCategoryTree(rows);
        QStringList shown;
        for (const auto& n : nodes) shown << (n.parent < 0 ? n.name : nodes[n.parent].name + QLatin1Char('/') + n.name);
        QCOMPARE(shown, (QStringList{"Auto", "Auto Moto", "Auto Moto,Casti", "Auto Moto/Casti", "Auto/Anvelope"}));

        TestDatabase::instance().exec("insert into categorie (categorie, categorie_sup) values ('Auto', null), ('Auto Moto', null), "
                                      "('Casti', 'Auto Moto'), ('Anvelope', 'Auto'), ('Ciclu A', 'Ciclu B'), ('Ciclu B', 'Ciclu A')");
        fl::FormRegistry::show(QStringLiteral("frmCategorieCriteriu"));
        const QStringList paths = treePaths(m_cat->tree());
        QVERIFY(paths.contains("Auto/Anvelope"));
        QVERIFY(paths.contains("Auto Moto/Casti"));
        QVERIFY(paths.contains("Animale/Bovine/Vaci de lapte"));
        QVERIFY(!paths.contains("Auto Moto/Anvelope"));
        for (const QString& p : paths) QVERIFY2(!p.contains("Ciclu"), qPrintable(p));
        QCOMPARE(paths.size(), scalar("select count(*) from categorie").toInt() - 2);
        // the cycle stays in the grid
        QVERIFY(column(m_cat->dsCategorie, "categorie").contains("Ciclu A"));
    }

    // The tree buttons, one case per row: the node selected (empty: none), the button, the name
    // typed, and then the parent the new category has (empty: no new category) or the message.
    void treeButtons_data() {
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QString>("message");
        QTest::newRow("adauga, none selected: a root") << "" << "adauga" << "Radacina noua" << "<root>" << "";
        QTest::newRow("adauga copil, none selected: nothing") << "" << "adauga copil" << "Copil orfan" << "<none>" << "";
        QTest::newRow("adauga, root selected: a root") << "Animale" << "adauga" << "Alta radacina" << "<root>" << "";
        QTest::newRow("adauga, child selected: a sibling") << "Bovine" << "adauga" << "Caprine" << "Animale" << "";
        QTest::newRow("adauga copil: a child") << "Bovine" << "adauga copil" << "Juninci" << "Bovine" << "";
        QTest::newRow("adauga, no name") << "Bovine" << "adauga" << "" << "<none>" << "completati categoria";
        QTest::newRow("adauga copil, no name") << "Bovine" << "adauga copil" << "" << "<none>" << "completati categoria";
    }
    void treeButtons() {
        QFETCH(QString, selected);
        QFETCH(QString, button);
        QFETCH(QString, name);
        QFETCH(QString, parent);
        QFETCH(QString, message);
        fl::FormRegistry::show(QStringLiteral("frmCategorieCriteriu"));
        m_cat->tree()->setCurrentItem(nullptr);
        if (!selected.isEmpty()) {
            QVERIFY(m_cat->selectNode(selected));
            QCOMPARE(m_cat->dsCategorie.text("categorie"), selected);
            QCOMPARE(m_cat->selectedLabel()->text(), QStringLiteral("categoria selectata: ") + selected);
        }
        m_cat->nameEdit()->setText(name);
        QPushButton* b = nullptr;
        for (QPushButton* p : m_cat->findChildren<QPushButton*>())
            if (p->text() == button) b = p;
        QVERIFY(b);
        b->click();
        QCOMPARE(m_messages, message.isEmpty() ? QStringList() : QStringList{message});
        if (!name.isEmpty()) QCOMPARE(parentOf(name), parent);
        if (parent == QLatin1String("<none>")) return;
        // the whole tree again, the box emptied, the new leaf among the leaves and focused in the grid
        QVERIFY(m_cat->nameEdit()->text().isEmpty());
        QCOMPARE(treePaths(m_cat->tree()).size(), scalar("select count(*) from categorie").toInt() - 2);
        const QString tail = parent == QLatin1String("<root>") ? name : parent + QLatin1Char('/') + name;
        bool inTree = false;
        for (const QString& p : treePaths(m_cat->tree())) inTree = inTree || p == tail || p.endsWith(QLatin1Char('/') + tail);
        QVERIFY(inTree);
        QVERIFY(column(m_cat->dsCategorieFrunze, "categorie").contains(name));
        QCOMPARE(m_cat->dsCategorie.text("categorie"), name);
    }

    // A duplicate name is refused by the server: the row stays in insert to mend.
    void duplicateCategoryStaysInInsert() {
        fl::FormRegistry::show(QStringLiteral("frmCategorieCriteriu"));
        m_cat->tree()->setCurrentItem(nullptr);
        m_cat->nameEdit()->setText(QStringLiteral("Animale"));
        fl::runAction(nullptr, [this] { m_cat->addCategory(); });
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(m_cat->dsCategorie.state(), fl::Dataset::State::Insert);
        QCOMPARE(m_cat->dsCategorie.text("categorie"), QStringLiteral("Animale"));
        QCOMPARE(m_cat->nameEdit()->text(), QStringLiteral("Animale"));
        m_cat->dsCategorie.cancel();
    }

    // "sterge" asks nothing; the children stay in the table, out of the tree, and the label names
    // no category any more. A category in use is refused and stays selected.
    void deleteCategory() {
        fl::FormRegistry::show(QStringLiteral("frmCategorieCriteriu"));
        QPushButton* sterge = nullptr;
        for (QPushButton* p : m_cat->findChildren<QPushButton*>())
            if (p->text() == QLatin1String("sterge")) sterge = p;
        QVERIFY(sterge);
        QVERIFY(m_cat->selectNode(QStringLiteral("Bovine")));
        QTest::mouseClick(sterge, Qt::LeftButton);
        QCOMPARE(m_messages, QStringList());
        QCOMPARE(m_cat->selectedLabel()->text(), QStringLiteral("categoria selectata: "));
        QCOMPARE(parentOf("Bovine"), QStringLiteral("<none>"));
        QCOMPARE(parentOf("Vaci de lapte"), QStringLiteral("Bovine"));
        for (const QString& p : treePaths(m_cat->tree())) QVERIFY2(!p.contains("Bovine") && !p.contains("Vaci"), qPrintable(p));

        QVERIFY(m_cat->selectNode(QStringLiteral("Lapte la raft")));
        QTest::mouseClick(sterge, Qt::LeftButton);
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(m_cat->selectedLabel()->text(), QStringLiteral("categoria selectata: Lapte la raft"));
        QCOMPARE(parentOf("Lapte la raft"), QStringLiteral("Lactate la raft"));
        QVERIFY(treePaths(m_cat->tree()).contains("Produse/Lactate la raft/Lapte la raft"));
    }

    // The association buttons; with nothing focused on a side nothing is written.
    void associations() {
        fl::FormRegistry::show(QStringLiteral("frmCategorieCriteriu"));
        TfrmCategorieCriteriu& f = *m_cat;
        // leaf to article, on the last article: assigned, and the focus stays
        QVERIFY(f.dsCategorieFrunze.locate("categorie", "Ape la raft"));
        f.dsArticol.last();
        const QString last = f.dsArticol.text("articol");
        f.assignCategory();
        QCOMPARE(f.dsArticol.text("articol"), last);
        QCOMPARE(scalar(QStringLiteral("select categorie from articol where articol = '%1'").arg(last)).toString(), QStringLiteral("Ape la raft"));
        // and on another: the next article is focused
        QVERIFY(f.dsArticol.locate("articol", "Apa plata Dorna 0,5L"));
        f.clearCategory();
        QVERIFY(scalar("select categorie from articol where articol = 'Apa plata Dorna 0,5L'").isNull());
        QVERIFY(f.dsArticol.text("articol") != QStringLiteral("Apa plata Dorna 0,5L"));
        // a criterion value offered for the leaf, then given to an article
        QVERIFY(f.dsCriteriu.locate("criteriu", "Ambalaj"));
        QVERIFY(f.dsCriteriuValoare.locate("valoare", "Sticla"));
        f.offerValue();
        QCOMPARE(m_messages, QStringList());
        QCOMPARE(scalar("select count(*) from categ_crit_val where categorie = 'Ape la raft' and valoare = 'Sticla'").toInt(), 1);
        QVERIFY(f.dsCategCritVal.locate("valoare", "Sticla"));
        QVERIFY(f.dsArticol.locate("articol", "Apa minerala Borsec 2L"));
        f.giveValueToArticle();
        QCOMPARE(scalar("select count(*) from articol_categ_crit where articol = 'Apa minerala Borsec 2L' and valoare = 'Sticla'").toInt(), 1);
        QVERIFY(column(f.dsArticolCategCrit, "valoare").contains("Sticla"));
        // a value in use is not withdrawn; once the article lets go, it is
        fl::runAction(nullptr, [&] { f.withdrawValue(); });
        QCOMPARE(m_messages.size(), 1);
        QVERIFY(f.dsArticolCategCrit.locate("valoare", "Sticla"));
        f.takeValueFromArticle();
        QVERIFY(f.dsCategCritVal.locate("valoare", "Sticla"));
        f.withdrawValue();
        QCOMPARE(scalar("select count(*) from categ_crit_val where valoare = 'Sticla'").toInt(), 0);
        // nothing focused on one side: nothing written
        const int given = scalar("select count(*) from articol_categ_crit").toInt();
        const int offered = scalar("select count(*) from categ_crit_val").toInt();
        f.dsCategCritVal.close();
        f.giveValueToArticle();
        f.dsCriteriuValoare.close();
        f.offerValue();
        QCOMPARE(scalar("select count(*) from articol_categ_crit").toInt(), given);
        QCOMPARE(scalar("select count(*) from categ_crit_val").toInt(), offered);
        QCOMPARE(m_messages.size(), 1);
        f.close();
    }

    // Renaming or retiring an article needs the right to add articles; classifying does not.
    void articleRight_data() {
        QTest::addColumn<bool>("right");
        QTest::newRow("with the right") << true;
        QTest::newRow("without") << false;
    }
    void articleRight() {
        QFETCH(bool, right);
        fltest::changeSession([&](fl::Session& s) { s.rights.addArticle = right; });
        fl::FormRegistry::show(QStringLiteral("frmCategorieCriteriu"));
        fl::DataGrid* g = m_cat->grid(m_cat->dsArticol);
        QCOMPARE(m_cat->dsArticol.fieldNames(), (QStringList{"articol", "categorie", "discontinued"}));
        QCOMPARE(g->column("articol")->readOnly, !right);
        QCOMPARE(g->column("discontinued")->readOnly, !right);
        QVERIFY(!g->column("categorie")->readOnly);
        m_cat->close();
    }

    // ---- equivalent articles ----------------------------------------------------------------

    void groupButtonsBeforeSearch() {
        fl::FormRegistry::show(QStringLiteral("frmEchivalari"));
        QVERIFY(!m_eq->dsArticolCuEchivalente.isOpen());
        for (auto action : {&TfrmEchivalari::addToSelectedGroup, &TfrmEchivalari::addToNewGroup, &TfrmEchivalari::removeFromGroup}) {
            m_messages.clear();
            fl::runAction(nullptr, [&] { (m_eq->*action)(); });
            QCOMPARE(m_messages, QStringList{"Apasati intai Cauta."});
        }
    }

    void groupNumbers() {
        TestDatabase::instance().exec("update articol set gr_echivalent_ps = null");
        fl::FormRegistry::show(QStringLiteral("frmEchivalari"));
        TfrmEchivalari& f = *m_eq;
        f.search();
        QVERIFY(f.dsArticolCuEchivalente.isEmpty());
        // non-stock articles are never offered
        const QStringList without = column(f.dsArticolFaraEchivalente, "articol");
        QVERIFY(without.contains("Apa plata Dorna 0,5L"));
        QVERIFY(!without.contains("Garantie SGR PET"));
        QVERIFY(!without.contains("Transport marfa Bucuresti"));
        // no group focused: nothing written
        QVERIFY(f.dsArticolFaraEchivalente.locate("articol", "Apa plata Dorna 0,5L"));
        fl::runAction(nullptr, [&] { f.addToSelectedGroup(); });
        QCOMPARE(m_messages, QStringList{"Selectati un grup de echivalente!"});
        QCOMPARE(scalar("select count(gr_echivalent_ps) from articol").toInt(), 0);
        // the first group is 1
        f.addToNewGroup();
        QCOMPARE(scalar("select gr_echivalent_ps from articol where articol = 'Apa plata Dorna 0,5L'").toLongLong(), 1);
        QCOMPARE(f.dsArticolCuEchivalente.text("articol"), QStringLiteral("Apa plata Dorna 0,5L"));
        QVERIFY(!column(f.dsArticolFaraEchivalente, "articol").contains("Apa plata Dorna 0,5L"));
        // into the selected group: both grids stand on the added article
        QVERIFY(f.dsArticolFaraEchivalente.locate("articol", "Apa minerala Borsec 2L"));
        f.addToSelectedGroup();
        QCOMPARE(scalar("select gr_echivalent_ps from articol where articol = 'Apa minerala Borsec 2L'").toLongLong(), 1);
        QCOMPARE(f.dsArticolCuEchivalente.text("articol"), QStringLiteral("Apa minerala Borsec 2L"));
        QCOMPARE(f.dsGrupEchivalente.text("articol"), QStringLiteral("Apa minerala Borsec 2L"));
        QCOMPARE(column(f.dsGrupEchivalente, "articol"), (QStringList{"Apa minerala Borsec 2L", "Apa plata Dorna 0,5L"}));
        fltest::renderWindow(&f);
        // the view: names and bar codes in one order
        QCOMPARE(scalar("select array_to_string(echivalent_ps_cod_bare, ',') from view_echivalent_ps where gr_echivalent_ps = 1")
                     .toString(),
                 scalar("select string_agg(coalesce(cod_bare, ''), ',' order by articol) from articol where gr_echivalent_ps = 1").toString());
        // the largest plus one, over gaps
        TestDatabase::instance().exec("update articol set gr_echivalent_ps = 7 where articol = 'Faina alba 000 Boromir 1kg'");
        f.search();
        QVERIFY(f.dsArticolFaraEchivalente.locate("articol", "Malai extra Titan 1kg"));
        f.addToNewGroup();
        QCOMPARE(scalar("select gr_echivalent_ps from articol where articol = 'Malai extra Titan 1kg'").toLongLong(), 8);
        // out of its group: a group of one stays, the article is offered again
        QVERIFY(f.dsArticolCuEchivalente.locate("articol", "Apa minerala Borsec 2L"));
        QVERIFY(f.dsGrupEchivalente.locate("articol", "Apa minerala Borsec 2L"));
        f.removeFromGroup();
        QVERIFY(scalar("select gr_echivalent_ps from articol where articol = 'Apa minerala Borsec 2L'").isNull());
        QVERIFY(column(f.dsArticolFaraEchivalente, "articol").contains("Apa minerala Borsec 2L"));
        QVERIFY(column(f.dsArticolCuEchivalente, "articol").contains("Apa plata Dorna 0,5L"));
        QCOMPARE(m_messages, QStringList{"Selectati un grup de echivalente!"});
    }

    // Two operators creating a group at once get different numbers: the second waits for the
    // first one's commit.
    void newGroupsFromTwoConnections() {
        QSqlDatabase first = TestDatabase::instance().db();
        QVERIFY(first.transaction());
        QSqlQuery q(first);
        QVERIFY(q.exec("select pg_advisory_xact_lock(hashtext('articol.gr_echivalent_ps'))"));
        QVERIFY(q.exec("update articol set gr_echivalent_ps = (select coalesce(max(gr_echivalent_ps), 0) + 1 from articol) "
                       "where articol = 'Zahar tos Margaritar 1kg'"));
        QVERIFY(q.exec("select gr_echivalent_ps from articol where articol = 'Zahar tos Margaritar 1kg'") && q.next());
        const qlonglong firstGroup = q.value(0).toLongLong();
        std::atomic<qlonglong> second{-1};
        std::thread other([&second] {
            fl::Connection c(QStringLiteral("second"));
            c.setParams(TestDatabase::instance().params());
            second = fl::articles::addToNewEquivalentGroup(c, QStringLiteral("Ulei de floarea-soarelui Unisol 1L"));
            c.close();
        });
        QTest::qWait(300);
        const qlonglong meanwhile = second.load();
        const bool committed = first.commit();
        other.join();
        QCOMPARE(meanwhile, -1);  // it waited for the lock
        QVERIFY(committed);
        QCOMPARE(second.load(), firstGroup + 1);
    }

    // "Help" hands the page under the settings' help site to the shell.
    void helpOpensThePage() {
        const QString log = m_dir.filePath(QStringLiteral("opened.log"));
        QFile opener(m_dir.filePath(QStringLiteral("opener")));
        QVERIFY(opener.open(QIODevice::WriteOnly));
        opener.write("#!/bin/sh\nprintf '%s\\n' \"$*\" >> \"" + QFile::encodeName(log) + "\"\n");
        opener.close();
        QVERIFY(opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        fl::setShellPrograms({opener.fileName(), opener.fileName()});
        fl::FormRegistry::show(QStringLiteral("frmEchivalari"));
        QLabel* help = m_eq->helpLabel();
        QVERIFY(help->font().bold() && help->font().underline());
        QCOMPARE(help->cursor().shape(), Qt::PointingHandCursor);
        QTest::mouseClick(help, Qt::LeftButton);
        QFile f(log);
        QTRY_VERIFY(f.exists() && f.size() > 0);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll().trimmed(), QByteArray("http://intranet.local/quv/help_quv/Help_articole_echivalente.html"));
        QCOMPARE(m_messages, QStringList());
        m_eq->close();
    }

    // ---- storage locations -------------------------------------------------------------------

    // Closing posts a typed row; a refused one keeps the window open with the server's reason.
    void typedLocationKeptOnClose() {
        fl::FormRegistry::show(QStringLiteral("frmLocatiiInMagazii"));
        auto* f = fltest::nomenclatureForm(QStringLiteral("frmLocatiiInMagazii"));
        f->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f));
        QCOMPARE(column(f->dataset(), "locatie").first(), QStringLiteral("A-01-01"));
        f->grid()->insertRow();
        fltest::typeInCell(f, QStringLiteral("locatie"), QStringLiteral("A-01-01"));
        fltest::typeInCell(f, QStringLiteral("magazie"), QStringLiteral("DEP01"));
        f->close();
        QVERIFY(f->isVisible());
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(f->dataset().state(), fl::Dataset::State::Insert);
        fltest::typeInCell(f, QStringLiteral("locatie"), QStringLiteral("C-09-09"));
        m_messages.clear();
        f->close();
        QVERIFY(!f->isVisible());
        QCOMPARE(m_messages, QStringList());
        QCOMPARE(scalar("select count(*) from locatie where locatie = 'C-09-09' and magazie = 'DEP01'").toInt(), 1);
        fl::FormRegistry::show(QStringLiteral("frmLocatiiInMagazii"));
        QVERIFY(column(f->dataset(), "locatie").contains("C-09-09"));
        f->close();
    }

    void cleanup() {
        fltest::dropEditsAndHideWindows();
    }
};

QTEST_MAIN(TstArticleClassification)
#include "tst_article_classification.moc"
