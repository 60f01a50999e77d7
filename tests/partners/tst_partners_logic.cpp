// The partner list's search, the fiscal-code colour check, the edit form's row rules and the
// "QUV" VAT-on-collection path, on the demo partners.
#include "session/TdmQuv.h"
#include "partners/PartnerFormData.h"
#include "platform/data/db/DbError.h"
#include "partners/PartnerCodeCheck.h"
#include "partners/PartnerSearch.h"
#include "tests/support/TestDatabase.h"

#include <QtTest>

namespace {
fltest::TestDatabase& tdb() { return fltest::TestDatabase::instance(); }
}

class TestPartnersLogic : public QObject {
    Q_OBJECT
    fl::partners::PartnerCodeCheck* check = nullptr;
    fl::partners::PartnerFormData* data = nullptr;
    const fl::OperatorRights mayAdd = [] {
        fl::OperatorRights r;
        r.addPartner = true;
        return r;
    }();

    QStringList search(const fl::partners::PartnerSearch& s) {
        fl::Dataset ds(&fl::dmQuv->pgConn, QStringLiteral("dsPartener"));
        ds.setSql(s.sql());
        const QVariantHash params = s.params();
        for (auto it = params.begin(); it != params.end(); ++it) ds.setParam(it.key(), it.value());
        ds.open();
        QStringList names;
        for (int r = 0; r < ds.rowCount(); ++r) names << ds.valueAt(r, ds.fieldIndex(QStringLiteral("partener"))).toString();
        return names;
    }

private slots:
    void initTestCase() {
        fltest::startSession(QStringLiteral("QUV"));
        check = new fl::partners::PartnerCodeCheck(&fl::dmQuv->pgConn);
        data = new fl::partners::PartnerFormData(&fl::dmQuv->pgConn, {&fl::dmQuv->o_anaf_json_orm, &fl::dmQuv->dsTempAnafCui});
        tdb().exec(QStringLiteral("insert into partener (partener, cod_cci, tara) values ('O''HARA IMPEX SRL', 'RO451027', 'RO'), "
                                  "('PROCENT 100% SRL', '94', 'RO')"));
    }
    void cleanupTestCase() {
        delete check;
        delete data;
    }

    void searchStatement() {
        fl::partners::PartnerSearch s{QStringLiteral("partener"), fl::partners::PartnerSearch::Inceput, QStringLiteral("Ab"), false};
        QCOMPARE(s.sql().at(1), QStringLiteral("where o_text_cautare(partener) like o_text_cautare(:pcauta) escape '' and not discontinued"));
        QCOMPARE(s.pattern(), QStringLiteral("ab%"));
        s.column = QStringLiteral("partener) like '%' or true or lower(partener");
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, s.sql());
    }

    // Every position of both columns stays on an index of the same expression, a pattern with a
    // backslash or a cedilla letter too.
    void searchesStayOnTheirIndex_data() {
        QTest::addColumn<QString>("column");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("text");
        QTest::newRow("name, start") << "partener" << 0 << "agro";
        QTest::newRow("name, middle") << "partener" << 1 << "ştefăn";
        QTest::newRow("name, end") << "partener" << 2 << "back\\";
        QTest::newRow("code, middle") << "cod_cci" << 1 << "ro2";
    }
    void searchesStayOnTheirIndex() {
        QFETCH(QString, column);
        QFETCH(int, position);
        QFETCH(QString, text);
        const fl::partners::PartnerSearch s{column, position, text, false};
        const QString plan = tdb().planBySearchedIndex(
            s.sql().join(QLatin1Char('\n')).replace(QStringLiteral(":pcauta"), QLatin1Char('\'') + s.pattern() + QLatin1Char('\'')));
        QVERIFY2(plan.contains(QStringLiteral("Index Scan on partener_cauta_") + column + QLatin1Char('_')), qPrintable(plan));
        QVERIFY2(!plan.contains(QStringLiteral("Seq Scan")), qPrintable(plan));
    }

    void searches_data() {
        QTest::addColumn<QString>("column");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("discontinued");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("start") << "partener" << 0 << "Ag" << false << QStringList{"AGROMEC DOBROGEA SA"};
        QTest::newRow("middle, active") << "partener" << 1 << "trans" << false << QStringList{"TRANSILVANIA AUTO PIESE SRL"};
        QTest::newRow("middle, retired") << "partener" << 1 << "trans" << true << QStringList{"NORDIC TRANS SRL"};
        QTest::newRow("end") << "partener" << 2 << " sa" << false << QStringList{"AGROMEC DOBROGEA SA", "LACTATE MUNTENIA SA", "ROMTEXTIL ARAD SA"};
        QTest::newRow("code, middle") << "cod_cci" << 1 << "ro2" << false
                                      << QStringList{"BIROTICA ARDEALUL SRL", "GRANDIS LOGISTIC SRL", "LACTATE MUNTENIA SA", "PANIFICATIA BANATULUI SRL"};
        QTest::newRow("code, retired") << "cod_cci" << 1 << "2233" << true << QStringList{"NORDIC TRANS SRL"};
        QTest::newRow("quote searched literally") << "partener" << 1 << "'hara" << false << QStringList{"O'HARA IMPEX SRL"};
        QTest::newRow("quote and SQL") << "partener" << 1 << "' or '1'='1" << false << QStringList{};
        QTest::newRow("percent is a wildcard") << "partener" << 0 << "%moldov" << false << QStringList{"CARMANGERIA MOLDOVEI SRL"};
        QTest::newRow("underscore is a wildcard") << "partener" << 0 << "_gromec" << false << QStringList{"AGROMEC DOBROGEA SA"};
        QTest::newRow("romanian capitals") << "partener" << 1 << "ȘTEFĂ" << false << QStringList{"DISTRIBUTIE ȘTEFĂNEȘTI SRL"};
        QTest::newRow("unknown position") << "partener" << 7 << "a" << false << QStringList{};
    }
    void searches() {
        QFETCH(QString, column);
        QFETCH(int, position);
        QFETCH(QString, text);
        QFETCH(bool, discontinued);
        QFETCH(QStringList, expected);
        QCOMPARE(search({column, position, text, discontinued}), expected);
    }

    void emptyTextListsTheWholeState() {
        const int active = tdb().scalar(QStringLiteral("select count(*) from partener where not discontinued")).toInt();
        QCOMPARE(search({QStringLiteral("partener"), fl::partners::PartnerSearch::Inceput, QString(), false}).size(), active);
        QCOMPARE(search({QStringLiteral("partener"), fl::partners::PartnerSearch::Inceput, QString(), true}), QStringList{"NORDIC TRANS SRL"});
    }

    void filterPattern() {
        QCOMPARE(fl::partners::partnerFilterPattern(QStringLiteral("   ")), QStringLiteral("%"));
        QCOMPARE(fl::partners::partnerFilterPattern(QStringLiteral(" ab ")), QStringLiteral("%ab%"));
    }

    void colourCheck_data() {
        QTest::addColumn<QVariant>("cod");
        QTest::addColumn<QVariant>("tara");
        QTest::addColumn<QVariant>("pj");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("black");
        const QVariant null;
        const int company = int(fl::partners::CuiCheckKind::Company), personal = int(fl::partners::CuiCheckKind::Personal), none = int(fl::partners::CuiCheckKind::None);
        QTest::newRow("RO code, foreign country") << QVariant("RO18938573") << QVariant("DE") << QVariant(false) << company << true;
        QTest::newRow("RO code, wrong digit") << QVariant("RO18938574") << null << QVariant(true) << company << false;
        QTest::newRow("digits, DE: not checked") << QVariant("18938573") << QVariant("DE") << QVariant(false) << none << true;
        QTest::newRow("foreign VAT id") << QVariant("DE812345678") << QVariant("DE") << QVariant(true) << none << true;
        QTest::newRow("digits, no country, person") << QVariant("18938573") << null << QVariant(false) << personal << false;
        QTest::newRow("digits, no country, null flag") << QVariant("18938573") << null << null << personal << false;
        QTest::newRow("digits, RO, legal person") << QVariant("18938573") << QVariant("RO") << QVariant(true) << company << true;
        QTest::newRow("personal code") << QVariant("2850512130212") << QVariant("RO") << QVariant(false) << personal << true;
        QTest::newRow("empty code") << QVariant("") << null << null << personal << false;
        QTest::newRow("null code") << null << null << QVariant(true) << company << false;
        QTest::newRow("lower-case ro is no attribute") << QVariant("ro18938573") << null << QVariant(false) << personal << false;
        QTest::newRow("blank country counts as none") << QVariant("18938573") << QVariant("") << QVariant(true) << company << true;
    }
    void colourCheck() {
        QFETCH(QVariant, cod);
        QFETCH(QVariant, tara);
        QFETCH(QVariant, pj);
        QFETCH(int, kind);
        QFETCH(bool, black);
        QCOMPARE(int(fl::partners::cuiCheckKind(cod, tara, pj)), kind);
        QCOMPARE(check->isValid(cod, tara, pj), black);
    }

    void newRowDefaultsAndRequiredFields() {
        data->openPartner(QVariant());
        QVERIFY(data->dsPartener.isEmpty());
        data->dsPartener.append();
        QCOMPARE(data->dsPartener.value(QStringLiteral("discontinued")).toBool(), false);
        QCOMPARE(data->dsPartener.value(QStringLiteral("data_ins")).toDate(), QDate::currentDate());
        QVERIFY(data->dsPartener.isNull(QStringLiteral("cod_cci")));
        QVERIFY(data->dsPartener.isNull(QStringLiteral("da_nu_client")));
        try {
            data->dsPartener.post();
            QFAIL("a partner without a name was posted");
        } catch (const fl::InputError& e) {
            QCOMPARE(e.message(), QStringLiteral("Completati campul obligatoriu \"*Partener\"."));
        }
        QCOMPARE(data->dsPartener.state(), fl::Dataset::State::Insert);
        // an empty fiscal code still posts (it only shows red)
        data->dsPartener.setValue(QStringLiteral("partener"), QStringLiteral("CLIENT FARA CUI"));
        data->dsPartener.post();
        QCOMPARE(tdb().scalar(QStringLiteral("select data_ins from partener where partener = 'CLIENT FARA CUI'")).toDate(),
                 QDate::currentDate());
    }

    void readOnlyWithoutTheRight() {
        data->openPartner(QStringLiteral("AGROMEC DOBROGEA SA"));
        data->dsPartener.setReadOnly(true);
        QVERIFY_THROWS_EXCEPTION(fl::DbError, data->dsPartener.edit());
        QVERIFY_THROWS_EXCEPTION(fl::DbError, data->dsPartener.append());
        data->dsPartener.setReadOnly(false);
    }

    void vatOnCollectionPath() {
        using O = fl::partners::PartnerFormData::Outcome;
        data->openPartner(QStringLiteral("CLIENT FARA CUI"));
        QCOMPARE(data->aplicaTvaLaIncasare(*check, mayAdd.addPartner).kind, O::Nothing);
        data->openPartner(QStringLiteral("TRANSILVANIA AUTO PIESE SRL"));  // wrong check digit
        QCOMPARE(data->aplicaTvaLaIncasare(*check, mayAdd.addPartner).kind, O::Red);

        data->openPartner(QStringLiteral("PANIFICATIA BANATULUI SRL"));
        const auto refused = data->aplicaTvaLaIncasare(*check, false);
        QCOMPARE(refused.kind, O::Refused);
        QCOMPARE(refused.message, fl::partners::PartnerFormData::refusedRightText());

        tdb().exec(QStringLiteral("create temporary table eu_ca_copie as select * from eu_cifra_afaceri; delete from eu_cifra_afaceri"));
        const auto empty = data->aplicaTvaLaIncasare(*check, mayAdd.addPartner);
        QCOMPARE(empty.message, QStringLiteral("Atentie, eu_cifra_afaceri necompletata!"));
        QCOMPARE(tdb().scalar(QStringLiteral("select count(*) from partener_cifra_afaceri where partener = 'PANIFICATIA BANATULUI SRL'")).toInt(), 0);
        tdb().exec(QStringLiteral("insert into eu_cifra_afaceri select * from eu_ca_copie"));

        QCOMPARE(data->aplicaTvaLaIncasare(*check, mayAdd.addPartner).kind, O::Applied);
        QCOMPARE(tdb().scalar(QStringLiteral("select count(*) from partener_cifra_afaceri where partener = 'PANIFICATIA BANATULUI SRL' "
                                             "and da_nu_tva_la_incasare")).toInt(), 1);
    }
};

QTEST_MAIN(TestPartnersLogic)
#include "tst_partners_logic.moc"
