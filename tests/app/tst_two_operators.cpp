// Two operators' programs on one database, each window on a connection of its own, driven as the
// operators drive them: the county list where both type into the same row, and the article form
// that stamps its saver.
#include "app/FormRegistrations.h"
#include "articles/ArticleFormData.h"
#include "articles/TfrmArticolForma.h"
#include "common/nomenclature/NomenclatureForm.h"
#include "nomenclatures/geography/GeographyMembers.h"
#include "platform/ui/forms/DbControls.h"
#include "platform/ui/forms/FormRegistry.h"
#include "platform/ui/forms/MessageBox.h"
#include "platform/ui/grid/DataGrid.h"
#include "session/TdmQuv.h"
#include "tests/support/NomenclatureTestHelpers.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QToolButton>
#include <QtTest>
#include <memory>

using fl::nom::NomenclatureForm;
using fltest::TestDatabase;

namespace {
const QString kRefused = QStringLiteral(
    "Randul nu a mai fost gasit in tabela judet: a fost modificat sau sters intre timp. Reincarcati datele.");
const QString kArticle = QStringLiteral("Unt President 82% 200g");

QString stored(const QString& sql) { return TestDatabase::instance().scalar(sql).toString(); }
QString alba(const QString& column) {
    return stored(QStringLiteral("select %1 from judet where judet = 'Alba'").arg(column));
}
void press(NomenclatureForm* f, fl::GridNavigator::Button b) { f->grid()->navigator()->button(b)->click(); }
// What the grid shows in a column of its current row.
QString cell(NomenclatureForm* f, const QString& field) {
    fl::GridModel* m = f->grid()->model();
    return m->cellText(f->dataset().currentRow(), f->grid()->column(field));
}
} // namespace

class TstTwoOperators : public QObject {
    Q_OBJECT
    QStringList m_messages;
    fl::Connection* m_other = nullptr;  // the other operator's program
    NomenclatureForm* m_a = nullptr;              // A's county list
    std::unique_ptr<NomenclatureForm> m_b;        // B's, on his own connection

    // Both lists shown on Alba, read before either writes.
    void bothOnAlba() {
        m_a = fltest::showForm(QStringLiteral("frmJudet"));
        QVERIFY(m_a);
        m_a->dataset().requery();
        QVERIFY(fltest::goTo(m_a, QStringLiteral("judet"), QStringLiteral("Alba")));
        if (!m_b) {
            m_b = std::make_unique<NomenclatureForm>(fl::nom::TfrmJudet);
            m_b->dataset().setConnection(m_other);
        }
        m_b->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_b.get()));
        m_b->dataset().requery();
        QVERIFY(fltest::goTo(m_b.get(), QStringLiteral("judet"), QStringLiteral("Alba")));
    }

private slots:
    void initTestCase() {
        fl::setMessageSink([this](const QString&, const QString& text) { m_messages << text; });
        fltest::startSession(QStringLiteral("QUV"));
        fl::registerAllForms();
        m_other = new fl::Connection(QStringLiteral("pgConnB"), this);
        m_other->setParams(TestDatabase::instance().params());
    }
    void init() { m_messages.clear(); }
    void cleanup() {
        if (m_b) {
            m_b->dataset().cancel();
            m_b->hide();
        }
        fltest::dropEditsAndHideWindows();
    }
    void cleanupTestCase() {
        m_b.reset();
        fl::FormRegistry::destroyAll();
    }

    // A posts a county's code; B, whose list still shows the old one, types another into the same
    // cell and posts: refused with the program's sentence, his value still in the row. After the
    // refresh the row shows his value over A's row and posts.
    void sameCellRefusedThenPostedAfterTheRefresh() {
        TestDatabase::instance().exec("update judet set reges_cod_judet = 'RO-AB', cod_postal_judet = '51' where judet = 'Alba'");
        bothOnAlba();
        fltest::typeInActiveCell(m_a, QStringLiteral("reges_cod_judet"), QStringLiteral("RO-A1"));
        fltest::typeInActiveCell(m_a, QStringLiteral("cod_postal_judet"), QStringLiteral("52"));
        press(m_a, fl::GridNavigator::Post);
        QVERIFY(m_messages.isEmpty());
        QCOMPARE(alba(QStringLiteral("reges_cod_judet")), QStringLiteral("RO-A1"));

        QCOMPARE(cell(m_b.get(), QStringLiteral("reges_cod_judet")), QStringLiteral("RO-AB"));
        fltest::typeInActiveCell(m_b.get(), QStringLiteral("reges_cod_judet"), QStringLiteral("RO-B1"));
        press(m_b.get(), fl::GridNavigator::Post);
        QCOMPARE(m_messages, QStringList{kRefused});
        QCOMPARE(alba(QStringLiteral("reges_cod_judet")), QStringLiteral("RO-A1"));
        QVERIFY(m_b->dataset().isEditing());
        QCOMPARE(cell(m_b.get(), QStringLiteral("reges_cod_judet")), QStringLiteral("RO-B1"));
        fltest::renderWindow(m_b.get());

        // "Reincarcati datele": the refresh reads A's row and keeps what B typed
        m_messages.clear();
        press(m_b.get(), fl::GridNavigator::Refresh);
        QVERIFY(m_messages.isEmpty());
        QVERIFY(m_b->dataset().isEditing());
        QCOMPARE(cell(m_b.get(), QStringLiteral("reges_cod_judet")), QStringLiteral("RO-B1"));
        QCOMPARE(cell(m_b.get(), QStringLiteral("cod_postal_judet")), QStringLiteral("52"));
        press(m_b.get(), fl::GridNavigator::Post);
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join('\n')));
        QVERIFY(!m_b->dataset().isEditing());
        QCOMPARE(alba(QStringLiteral("reges_cod_judet")), QStringLiteral("RO-B1"));
        QCOMPARE(alba(QStringLiteral("cod_postal_judet")), QStringLiteral("52"));
    }

    // Each posts a different column of the row: both values stay.
    void otherColumnsOfTheRowMerge() {
        TestDatabase::instance().exec("update judet set cod_judet = 'AB', cod_numeric_judet = '01' where judet = 'Alba'");
        bothOnAlba();
        fltest::typeInActiveCell(m_a, QStringLiteral("cod_judet"), QStringLiteral("AL"));
        press(m_a, fl::GridNavigator::Post);
        fltest::typeInActiveCell(m_b.get(), QStringLiteral("cod_numeric_judet"), QStringLiteral("99"));
        press(m_b.get(), fl::GridNavigator::Post);
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join('\n')));
        QCOMPARE(alba(QStringLiteral("cod_judet")), QStringLiteral("AL"));
        QCOMPARE(alba(QStringLiteral("cod_numeric_judet")), QStringLiteral("99"));
    }

    // An article last saved by ANA: ION saves a change of its short name, then QUV, whose form read
    // the article before, saves a change of its detail. QUV's stamp is no change over ION's.
    void stampedArticleSavedAfterAnotherOperatorsChange() {
        TestDatabase::instance().exec(QStringLiteral("update articol set emitent = 'ANA', den_scurta = 'unt', detaliu_articol = null "
                                                     "where articol = '%1'").arg(kArticle));
        auto* form = fl::FormRegistry::instance<fl::articles::TfrmArticolForma>(QStringLiteral("frmArticolForma"));
        form->data().openArticle(kArticle, false);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));

        fl::articles::ArticleFormData ion(m_other, m_other, QStringLiteral("ION"));
        ion.openArticle(kArticle, false);
        ion.dsArticol.setValue(QStringLiteral("den_scurta"), QStringLiteral("unt ION"));
        ion.dsArticol.post();
        QCOMPARE(stored(QStringLiteral("select emitent from articol where articol = '%1'").arg(kArticle)), QStringLiteral("ION"));

        fl::DbEdit* detail = form->editor(QStringLiteral("detaliu_articol"));
        QApplication::setActiveWindow(form);
        detail->setFocus();
        detail->selectAll();
        QTest::keyClicks(detail, QStringLiteral("detaliu QUV"));
        form->navigator()->button(fl::DbNavigator::Post)->click();
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join('\n')));
        QCOMPARE(form->dsArticol().state(), fl::Dataset::State::Browse);
        QCOMPARE(stored(QStringLiteral("select concat_ws('|', den_scurta, detaliu_articol, emitent) from articol where articol = '%1'")
                            .arg(kArticle)),
                 QStringLiteral("unt ION|detaliu QUV|QUV"));
        form->hide();
    }
};

QTEST_MAIN(TstTwoOperators)
#include "tst_two_operators.moc"
