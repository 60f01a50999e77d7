// The country list, the SIRUTA register and the locality reference list, driven through their
// widgets on the offscreen platform.
#include "common/nomenclature/NomenclatureForm.h"
#include "common/WebLinks.h"
#include "platform/ui/forms/FormRegistry.h"
#include "platform/ui/forms/MessageBox.h"
#include "tests/support/NomenclatureTestHelpers.h"
#include "tests/support/TestDatabase.h"
#include "app/FormRegistrations.h"
#include "session/TdmQuv.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using fl::nom::NomenclatureForm;
using fltest::TestDatabase;
using fltest::nomenclatureForm;
using fltest::okOnNextModal;
using fltest::renderWindow;
using fltest::shownValues;

namespace {

QString cell(NomenclatureForm* f, const QString& keyField, const QString& key, const QString& field) {
    const fl::Dataset& ds = f->dataset();
    for (int r = 0; r < ds.rowCount(); ++r)
        if (ds.valueAt(r, ds.fieldIndex(keyField)).toString() == key) return ds.valueAt(r, ds.fieldIndex(field)).toString();
    return QStringLiteral("<no row>");
}

} // namespace

class TestGeographyForms : public QObject {
    Q_OBJECT

    TestDatabase& db = TestDatabase::instance();
    QStringList messages;
    QList<QUrl> opened;
    QTemporaryDir settingsDir;

private slots:
    void initTestCase() {
        qputenv("FUNDARELISTA_SETTINGS", settingsDir.filePath("fundarelista.ini").toLocal8Bit());
        fltest::startSession();
        fl::registerAllForms();
        fl::setMessageSink([this](const QString& kind, const QString& text) { messages << kind + ": " + text; });
        fl::setWebPageOpener([this](const QUrl& u) { opened << u; });
    }
    void init() {
        messages.clear();
        opened.clear();
    }
    void cleanupTestCase() { fl::FormRegistry::destroyAll(); }

    // The country list refuses to close over an unposted edit with the shared check's text.
    void countryListGuard() {
        NomenclatureForm* f = nomenclatureForm("frmTara");
        fl::FormRegistry::show("frmTara");
        QVERIFY(!shownValues(f, "tara").contains("YUG"));
        QVERIFY(f->filterEdit()->hasFocus() || !QApplication::focusWidget());
        renderWindow(f);
        QVERIFY(f->dataset().locate("tara", "MDA"));
        f->dataset().edit();
        f->dataset().setValue("den_tara", "Republica Moldova ");
        f->close();
        QCOMPARE(messages, QStringList{"MESSAGE: Tastati Commit sau RollBack.."});
        QVERIFY(f->isVisible());
        f->dataset().post();
        f->close();
        QVERIFY(!f->isVisible());
    }

    // A text longer than its column, typed into a cell and posted, is refused in the program's
    // words naming the column and the length the table holds, not the server's English; the
    // typed text stays in the row to be mended. The grid's editor takes what the window read
    // (20 characters); the administrator has since shortened the column.
    void tooLongTextIsRefusedNamingTheColumn() {
        NomenclatureForm* f = nomenclatureForm("frmJudet");
        fl::FormRegistry::show("frmJudet");
        db.exec("alter table judet alter column reges_cod_judet type varchar(10)");
        QVERIFY(fltest::goTo(f, "judet", "Alba"));
        fltest::typeInActiveCell(f, "reges_cod_judet", "RO-AB-0123456");
        QCOMPARE(f->dataset().text("reges_cod_judet"), QStringLiteral("RO-AB-0123456"));
        f->grid()->postRow();
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.first().endsWith(": Campul reges_cod_judet primeste cel mult 10 caractere; textul dat are 13."),
                 qPrintable(messages.first()));
        QVERIFY(f->dataset().isEditing());
        QCOMPARE(f->dataset().text("reges_cod_judet"), QStringLiteral("RO-AB-0123456"));
        QCOMPARE(db.scalar("select reges_cod_judet from judet where judet = 'Alba'").toString(), QStringLiteral("RO-AB"));
        renderWindow(f);
        f->grid()->cancelRow();
        db.exec("alter table judet alter column reges_cod_judet type varchar(20)");
        f->close();
    }

    void countryListLinks() {
        NomenclatureForm* f = nomenclatureForm("frmTara");
        fl::FormRegistry::show("frmTara");
        auto* help = f->findChild<QLabel*>("lblHelp");
        auto* iso = f->findChild<QLabel*>("lblCodificareIso");
        QCOMPARE(help->text(), QStringLiteral(" help "));
        QCOMPARE(iso->text(), QStringLiteral(" Codificare ISO a tarilor "));
        QTest::mouseClick(help, Qt::LeftButton);
        QTest::mouseClick(iso, Qt::LeftButton);
        QCOMPARE(opened, (QList<QUrl>{QUrl("https://www.fundarelista.ro/help_quv/frmTara.htm"),
                                      QUrl("https://en.wikipedia.org/wiki/ISO_3166-1")}));
        // both sites are settings; a base without its final "/" keeps its last folder
        QSettings s(qEnvironmentVariable("FUNDARELISTA_SETTINGS"), QSettings::IniFormat);
        s.setValue("links/help_site", "http://intranet.local/quv");
        s.setValue("links/encyclopedia", "https://ro.wikipedia.org/");
        s.sync();
        opened.clear();
        QTest::mouseClick(help, Qt::LeftButton);
        QTest::mouseClick(iso, Qt::LeftButton);
        QCOMPARE(opened, (QList<QUrl>{QUrl("http://intranet.local/quv/help_quv/frmTara.htm"),
                                      QUrl("https://ro.wikipedia.org/wiki/ISO_3166-1")}));
        f->close();
    }

    void sirutaIsPickOnlyAndFiltersByNameOrCode() {
        NomenclatureForm* f = nomenclatureForm("frmSIRUTA");
        fl::FormRegistry::show("frmSIRUTA");
        fl::GridNavigator* nav = f->grid()->navigator();
        for (auto b : {fl::GridNavigator::Insert, fl::GridNavigator::Delete, fl::GridNavigator::Edit,
                       fl::GridNavigator::Post, fl::GridNavigator::SaveBookmark, fl::GridNavigator::GotoBookmark})
            QVERIFY2(!nav->button(b)->isVisible(), qPrintable(QString::number(b)));
        QTest::keyClicks(f->filterEdit(), "flo");
        QCOMPARE(shownValues(f, "denumire_localitate"), QStringList{"FLORESTI"});
        f->filterCombo()->setCurrentText("cod_siruta");
        QVERIFY(f->filterEdit()->text().isEmpty());
        QTest::keyClicks(f->filterEdit(), "549");
        QCOMPARE(shownValues(f, "cod_siruta"), QStringList{"54975"});
        renderWindow(f);
        f->close();
    }

    // The company form's SIRUTA field takes the code as a number.
    void sirutaCodeIsCopiedAsANumber() {
        fl::Dataset eu(&fl::dmQuv->pgConn, "dsEu");
        eu.setSql({"select * from eu"});
        eu.setUpdateTable("eu", {"eu_id"});
        eu.open();
        NomenclatureForm* s = nomenclatureForm("frmSIRUTA");
        s->filterEdit()->clear();  // the window keeps the filter of its last use
        QVERIFY(s->dataset().locate("cod_siruta", 130534));
        okOnNextModal("frmSIRUTA");
        QVERIFY(fl::nom::pick({.field = "cod_siruta", .picker = "frmSIRUTA", .asNumber = true}, eu, nullptr));
        QCOMPARE(eu.state(), fl::Dataset::State::Edit);
        const QVariant v = eu.value("cod_siruta");
        QVERIFY2(v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int, v.typeName());
        QCOMPARE(v.toLongLong(), 130534);
        eu.post();
        QCOMPARE(db.scalar("select cod_siruta from eu").toInt(), 130534);
    }

    // Each row gets the code of an active county of the same name in any case; a county that is
    // retired or missing gives no code.
    void referenceListCountyCodes() {
        NomenclatureForm* f = nomenclatureForm("frmlocalitate_judet_tara");
        fl::FormRegistry::show("frmlocalitate_judet_tara");
        QCOMPARE(f->windowTitle(), QStringLiteral("frmlocalitate_judet_tara"));
        QCOMPARE(cell(f, "localitate", "Cluj-Napoca", "cod_judet"), QStringLiteral("CJ"));
        QCOMPARE(cell(f, "localitate", "Blejoi", "cod_judet"), QStringLiteral("PH"));
        QCOMPARE(cell(f, "localitate", "Chisinau", "cod_judet"), QString());
        QCOMPARE(cell(f, "localitate", "Baneasa", "cod_judet"), QString());
        QCOMPARE(cell(f, "localitate", "Baneasa", "judet"), QStringLiteral("Ilfov Agricol"));
        QVERIFY_THROWS_EXCEPTION(std::exception, f->dataset().edit());
        QVERIFY(f->grid()->view()->wordWrap());  // rows grow to show long texts
        renderWindow(f);
        f->close();
    }
};

QTEST_MAIN(TestGeographyForms)
#include "tst_geography_forms.moc"
