#include "session/Session.h"
#include "session/TdmQuv.h"
#include "platform/data/db/Dataset.h"
#include "platform/data/db/DbError.h"
#include "tests/support/TestDatabase.h"

#include <QSignalSpy>
#include <QTest>

using fl::Dataset;
using fltest::TestDatabase;

class TstDataset : public QObject {
    Q_OBJECT
    fl::Connection* m_conn = nullptr;

    std::unique_ptr<Dataset> judete() {
        auto ds = std::make_unique<Dataset>(m_conn, QStringLiteral("dsT"));
        ds->setSql({QStringLiteral("select *"), QStringLiteral("from t_judet"), QStringLiteral("order by judet")});
        ds->setUpdateTable(QStringLiteral("t_judet"), {QStringLiteral("judet")});
        ds->open();
        return ds;
    }

private slots:
    void initTestCase() {
        m_conn = new fl::Connection(QStringLiteral("pgConn"), this);
        m_conn->setParams(TestDatabase::instance().params());
    }

    void init() {
        TestDatabase::instance().exec(
            "drop table if exists t_judet;"
            "create table t_judet (judet varchar(50) primary key, cod varchar(2),"
            " suma numeric(24,4), activ boolean not null default true, creat date default date '2026-01-02',"
            " nr_doc integer not null default 0);"
            "insert into t_judet (judet, cod, suma, nr_doc) values ('Alba','AB',12.3456, 7), ('Cluj','CJ',null, 3);");
    }

    void insertShowsServerDefaults() {
        auto ds = judete();
        ds->append();
        QCOMPARE(ds->state(), Dataset::State::Insert);
        ds->setValue(QStringLiteral("judet"), QStringLiteral("Iasi"));
        ds->setValue(QStringLiteral("suma"), fl::Decimal::parse("1234567890123456.7891")->toVariant());
        ds->post();
        QCOMPARE(ds->state(), Dataset::State::Browse);
        QCOMPARE(ds->value(QStringLiteral("activ")).toBool(), true);
        QCOMPARE(ds->value(QStringLiteral("creat")).toDate(), QDate(2026, 1, 2));
        // 20 significant digits survive the round trip: no double on the way
        QCOMPARE(ds->decimal(QStringLiteral("suma"))->toString(), QStringLiteral("1234567890123456.7891"));
        QCOMPARE(TestDatabase::instance().scalar("select suma::text from t_judet where judet='Iasi'").toString(),
                 QStringLiteral("1234567890123456.7891"));
    }

    void updateWritesOnlyChangedColumnsByOriginalKey() {
        auto ds = judete();
        QVERIFY(ds->locate(QStringLiteral("judet"), QStringLiteral("Alba")));
        // the server moves a counter meanwhile; a stale write-back would undo it
        TestDatabase::instance().exec("update t_judet set nr_doc = 8 where judet = 'Alba'");
        ds->edit();
        ds->setValue(QStringLiteral("judet"), QStringLiteral("Alba Iulia"));
        QVERIFY(ds->isModified());
        QCOMPARE(ds->originalValue(QStringLiteral("judet")).toString(), QStringLiteral("Alba"));
        ds->post();
        auto& t = TestDatabase::instance();
        QCOMPARE(t.scalar("select count(*) from t_judet where judet = 'Alba'").toInt(), 0);
        QCOMPARE(t.scalar("select nr_doc from t_judet where judet = 'Alba Iulia'").toInt(), 8);
        QCOMPARE(ds->value(QStringLiteral("nr_doc")).toInt(), 8);  // returned row shown at once
    }

    void vanishedRowIsAnErrorNotASilentSuccess() {
        auto ds = judete();
        QVERIFY(ds->locate(QStringLiteral("judet"), QStringLiteral("Cluj")));
        TestDatabase::instance().exec("delete from t_judet where judet = 'Cluj'");
        ds->edit();
        ds->setValue(QStringLiteral("cod"), QStringLiteral("XX"));
        QVERIFY_THROWS_EXCEPTION(fl::DbError, ds->post());
        QCOMPARE(ds->state(), Dataset::State::Edit);  // the operator's edit is kept
        QCOMPARE(ds->text(QStringLiteral("cod")), QStringLiteral("XX"));
        ds->cancel();
        QVERIFY_THROWS_EXCEPTION(fl::DbError, ds->remove());
    }

    void serverErrorCarriesServerText() {
        auto ds = judete();
        ds->append();
        ds->setValue(QStringLiteral("judet"), QStringLiteral("Alba"));  // duplicate key
        try {
            ds->post();
            QFAIL("duplicate key accepted");
        } catch (const fl::DbError& e) {
            QVERIFY2(e.message().contains(QStringLiteral("t_judet_pkey")), qPrintable(e.message()));
        }
        QCOMPARE(ds->state(), Dataset::State::Insert);
        ds->setValue(QStringLiteral("cod"), QStringLiteral("ABC"));  // too long for varchar(2)
        ds->setValue(QStringLiteral("judet"), QStringLiteral("Bihor"));
        QVERIFY_THROWS_EXCEPTION(fl::DbError, ds->post());

        Dataset bad(m_conn, QStringLiteral("bad"));
        bad.setSql({QStringLiteral("select * from no_such_table")});
        try {
            bad.open();
            QFAIL("missing table opened");
        } catch (const fl::DbError& e) {
            QVERIFY2(e.message().contains(QStringLiteral("no_such_table")), qPrintable(e.message()));
        }
    }

    void cancelAndDelete() {
        auto ds = judete();
        QSignalSpy removed(ds.get(), &Dataset::rowRemoved);
        ds->append();
        QCOMPARE(ds->rowCount(), 3);
        ds->cancel();
        QCOMPARE(ds->rowCount(), 2);
        QCOMPARE(removed.count(), 1);
        QVERIFY(ds->locate(QStringLiteral("judet"), QStringLiteral("Alba")));
        ds->remove();
        QCOMPARE(ds->rowCount(), 1);
        QCOMPARE(TestDatabase::instance().scalar("select count(*) from t_judet").toInt(), 1);
    }

    void requeryKeepsCurrentRowByKey() {
        auto ds = judete();
        QVERIFY(ds->locate(QStringLiteral("judet"), QStringLiteral("Cluj")));
        TestDatabase::instance().exec("insert into t_judet (judet) values ('Arad'), ('Bacau')");
        ds->requery();
        QCOMPARE(ds->rowCount(), 4);
        QCOMPARE(ds->text(QStringLiteral("judet")), QStringLiteral("Cluj"));
    }

    void newRowHookAndBeforePostAbort() {
        auto ds = judete();
        ds->onNewRecord = [](Dataset& d) { d.setValue(QStringLiteral("cod"), QStringLiteral("NN")); };
        ds->beforePost = [](Dataset& d) {
            if (d.isNull(QStringLiteral("judet"))) throw fl::Abort{};
        };
        ds->append();
        QCOMPARE(ds->text(QStringLiteral("cod")), QStringLiteral("NN"));
        bool aborted = false;
        try {
            ds->post();
        } catch (const fl::Abort&) {
            aborted = true;
        }
        QVERIFY(aborted);
        QCOMPARE(ds->state(), Dataset::State::Insert);
    }

    void readOnlyAndMovingWhileEditing() {
        Dataset ro(m_conn, QStringLiteral("ro"));
        ro.setSql({QStringLiteral("select * from t_judet order by judet")});
        ro.open();
        QVERIFY_THROWS_EXCEPTION(fl::DbError, ro.edit());
        auto ds = judete();
        ds->edit();
        ds->setValue(QStringLiteral("cod"), QStringLiteral("ZZ"));
        QVERIFY_THROWS_EXCEPTION(fl::DbError, ds->setCurrentRow(1));  // no silent drop of the edit
        QCOMPARE(ds->text(QStringLiteral("cod")), QStringLiteral("ZZ"));
    }

    void repeatedNamesReadByPosition() {
        Dataset ds(m_conn, QStringLiteral("dup"));
        ds.setSql({QStringLiteral("select 1 as id_traducere, 2 as id_traducere, :p::text as p")});
        ds.setParam(QStringLiteral("p"), QStringLiteral("x'; drop table t_judet; --"));
        ds.open();
        QCOMPARE(ds.value(0).toInt(), 1);
        QCOMPARE(ds.value(1).toInt(), 2);
        QCOMPARE(ds.text(QStringLiteral("p")), QStringLiteral("x'; drop table t_judet; --"));
        QCOMPARE(TestDatabase::instance().scalar("select count(*) from t_judet").toInt(), 2);
    }

    void operatorQueryKeepsItsWhereAfterTheCommentLine() {
        TdmQuv dm;
        dm.conQuv.setParams(TestDatabase::instance().params());
        dm.dsEmitent.setParam(QStringLiteral("emitent"), QStringLiteral("QUV"));
        dm.dsEmitent.open();
        QCOMPARE(dm.dsEmitent.rowCount(), 1);
        QVERIFY(dm.dsEmitent.sqlText().contains(QStringLiteral("!!!!\nwhere emitent")));
        dm.dsEmitent.close();
        dm.dsEmitent.setParam(QStringLiteral("emitent"), QStringLiteral("NOBODY"));
        dm.dsEmitent.open();
        QCOMPARE(dm.dsEmitent.rowCount(), 0);
    }

    void reconnectClearsLearningFlag() {
        TdmQuv dm;
        dm.conQuv.setParams(TestDatabase::instance().params());
        vInvatareTraducere = true;
        dm.dsEu.open();
        QCOMPARE(vInvatareTraducere, false);
        dm.dsEu.close();
        dm.conQuv.close();
        vInvatareTraducere = true;
        dm.dsEu.open();
        QCOMPARE(vInvatareTraducere, false);
    }
};

QTEST_GUILESS_MAIN(TstDataset)
#include "tst_dataset.moc"
