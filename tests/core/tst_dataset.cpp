#include "app/core/TdmQuv.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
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
        // too long for varchar(2): refused here, and the row stays to be mended
        QVERIFY_THROWS_EXCEPTION(fl::DbError, ds->setValue(QStringLiteral("cod"), QStringLiteral("ABC")));
        ds->setValue(QStringLiteral("judet"), QStringLiteral("Bihor"));
        ds->post();
        QCOMPARE(ds->state(), Dataset::State::Browse);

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

    void defaultsOfANewRowAreNoChange() {
        auto ds = judete();
        ds->onNewRecord = [](Dataset& d) {
            d.setValue(QStringLiteral("cod"), QStringLiteral("NN"));
            d.setValue(QStringLiteral("activ"), false);
        };
        ds->append();
        QCOMPARE(ds->text(QStringLiteral("cod")), QStringLiteral("NN"));
        QVERIFY(!ds->isModified());
        QVERIFY(!ds->hasPendingRow());
        ds->setValue(QStringLiteral("judet"), QStringLiteral("Iasi"));
        QVERIFY(ds->isModified());
        QVERIFY(ds->hasPendingRow());
        // the defaults go in with the typed row
        ds->post();
        QCOMPARE(TestDatabase::instance().scalar("select cod || activ::text from t_judet where judet = 'Iasi'").toString(),
                 QStringLiteral("NNfalse"));
        // an edit is pending as soon as it starts, changed or not
        ds->edit();
        QVERIFY(!ds->isModified());
        QVERIFY(ds->hasPendingRow());
    }

    // However a dataset lets go of its row (closed, read again, given other SQL, asked for a new
    // row), a changed row is posted, a failing one stays with the server's message, an untouched
    // one goes.
    void pendingRowIsPostedOrDroppedNeverLost_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("row");
        for (const char* how : {"close", "requery", "setSql", "append"})
            for (const char* row : {"untouched new", "typed new", "refused new", "typed edit", "unchanged edit"})
                QTest::addRow("%s, %s", how, row) << QString::fromLatin1(how) << QString::fromLatin1(row);
    }

    void pendingRowIsPostedOrDroppedNeverLost() {
        QFETCH(QString, how);
        QFETCH(QString, row);
        auto& t = TestDatabase::instance();
        auto ds = judete();
        ds->onNewRecord = [](Dataset& d) { d.setValue(QStringLiteral("cod"), QStringLiteral("NN")); };
        if (row.endsWith(QLatin1String("new"))) {
            ds->append();
            if (row == QLatin1String("typed new")) ds->setValue(QStringLiteral("judet"), QStringLiteral("Iasi"));
            if (row == QLatin1String("refused new")) ds->setValue(QStringLiteral("judet"), QStringLiteral("Alba"));
        } else {
            QVERIFY(ds->locate(QStringLiteral("judet"), QStringLiteral("Cluj")));
            ds->edit();
            if (row == QLatin1String("typed edit")) ds->setValue(QStringLiteral("cod"), QStringLiteral("XY"));
        }
        const Dataset::State before = ds->state();
        const QStringList sql = ds->sqlLines();
        const auto letGo = [&] {
            if (how == QLatin1String("close")) ds->close();
            else if (how == QLatin1String("requery")) ds->requery();
            else if (how == QLatin1String("setSql")) ds->setSql({QStringLiteral("select * from t_judet order by cod")});
            else ds->append();
        };
        if (row == QLatin1String("refused new")) {
            try {
                letGo();
                QFAIL("a refused row was let go");
            } catch (const fl::DbError& e) {
                QVERIFY2(e.message().contains(QStringLiteral("t_judet_pkey")), qPrintable(e.message()));
            }
            // the window stays where it was: open, the row in insert with what was typed
            QVERIFY(ds->isOpen());
            QCOMPARE(ds->state(), before);
            QCOMPARE(ds->text(QStringLiteral("judet")), QStringLiteral("Alba"));
            QCOMPARE(ds->sqlLines(), sql);
            QCOMPARE(t.scalar("select count(*) from t_judet").toInt(), 2);
            return;
        }
        letGo();
        QCOMPARE(t.scalar("select count(*) from t_judet where judet = 'Iasi'").toInt(), row == QLatin1String("typed new") ? 1 : 0);
        QCOMPARE(t.scalar("select count(*) from t_judet").toInt(), row == QLatin1String("typed new") ? 3 : 2);
        QCOMPARE(t.scalar("select cod from t_judet where judet = 'Cluj'").toString(),
                 row == QLatin1String("typed edit") ? QStringLiteral("XY") : QStringLiteral("CJ"));
        if (how == QLatin1String("requery")) {
            QCOMPARE(ds->state(), Dataset::State::Browse);
            QCOMPARE(ds->rowCount(), t.scalar("select count(*) from t_judet").toInt());
        } else if (how == QLatin1String("append")) {
            QCOMPARE(ds->state(), Dataset::State::Insert);
            QCOMPARE(ds->rowCount(), t.scalar("select count(*) from t_judet").toInt() + 1);
        } else {
            QVERIFY(!ds->isOpen());
        }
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
        fl::Session learning;
        learning.learnTranslations = true;
        dm.setSession(learning);
        dm.dsEu.open();
        QCOMPARE(dm.session().learnTranslations, false);
        dm.dsEu.close();
        dm.conQuv.close();
        dm.setSession(learning);
        dm.dsEu.open();
        QCOMPARE(dm.session().learnTranslations, false);
    }
};

QTEST_GUILESS_MAIN(TstDataset)
#include "tst_dataset.moc"
