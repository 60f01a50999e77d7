// Every stored date-time shows, under Europe/Bucharest: a timestamp without time zone
// is a wall-clock value, shown, edited, filtered and compared as stored, a time the workstation's
// clock skips (the spring-forward hour) or repeats (the autumn one) included. Each case drives the
// grid or a form editor as the operator does and reads the table back from the server.
#include "platform/data/db/Dataset.h"
#include "platform/ui/forms/DbControls.h"
#include "platform/ui/forms/MessageBox.h"
#include "platform/ui/grid/DataGrid.h"
#include "session/TdmQuv.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <ctime>

using fltest::TestDatabase;

namespace {

// One row a case works on, its moment stored as the server prints it.
struct Moments {
    fl::Dataset ds;
    fl::DataGrid grid;

    explicit Moments(const QString& stored) : ds(&fl::dmQuv->pgConn, QStringLiteral("dsMoment")) {
        TestDatabase::instance().exec(QStringLiteral("delete from t_moment; insert into t_moment values (1, 'unu', '%1'), (2, 'doi', null)")
                                          .arg(stored));
        ds.setSql({QStringLiteral("select * from t_moment order by id")});
        ds.setUpdateTable(QStringLiteral("t_moment"), {QStringLiteral("id")});
        grid.setDataset(&ds);
        for (const char* f : {"id", "nume", "moment"}) grid.addColumn(QString::fromLatin1(f));
        ds.open();
        grid.resize(600, 240);
        grid.show();
        QApplication::setActiveWindow(&grid);
        if (!QTest::qWaitForWindowActive(&grid)) qWarning("the grid did not become active");
    }
    QModelIndex cell(int row, const char* field) const {
        return grid.model()->index(row, grid.model()->sectionOf(grid.column(QString::fromLatin1(field))));
    }
    QString shown(int row) const { return cell(row, "moment").data().toString(); }
    // Types into a cell as the operator does: the first key opens its editor, Enter puts it in.
    void type(int row, const char* field, const QString& text) {
        grid.view()->setFocus();
        grid.view()->setCurrentIndex(cell(row, field));
        for (const QChar c : text) QTest::keyClick(QApplication::focusWidget(), c.toLatin1(), Qt::NoModifier, 10);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTest::mouseClick(grid.navigator()->button(fl::GridNavigator::Post), Qt::LeftButton);
    }
    static QString stored(int id) {
        return TestDatabase::instance().scalar(QStringLiteral("select to_char(moment, 'YYYY-MM-DD HH24:MI:SS') from t_moment where id = %1").arg(id)).toString();
    }
};

} // namespace

class TestGridWallClock : public QObject {
    Q_OBJECT
    QStringList errors;

private slots:
    void initTestCase() {
        QCOMPARE(QDateTime(QDate(2024, 7, 1), QTime(12, 0)).offsetFromUtc(), 3 * 3600);  // Bucharest's summer
        fltest::startSession();
        TestDatabase::instance().exec("create table t_moment (id int primary key, nume varchar(20), moment timestamp(0))");
        fl::setMessageSink([this](const QString& kind, const QString& text) { errors << kind + ": " + text; });
    }
    void init() { errors.clear(); }

    void storedMomentShowsAsStored_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("the hour the clock skips") << "2024-03-31 03:30:00" << "31.03.2024 03:30:00";
        QTest::newRow("the first second it skips") << "2024-03-31 03:00:00" << "31.03.2024 03:00:00";
        QTest::newRow("the last second it skips") << "2024-03-31 03:59:59" << "31.03.2024 03:59:59";
        QTest::newRow("a skipped hour of another year") << "2025-03-30 03:15:00" << "30.03.2025 03:15:00";
        QTest::newRow("a skipped hour years back") << "2019-03-31 03:05:07" << "31.03.2019 03:05:07";
    }
    // The cell, its editor, the filter row and a form editor show the time as stored.
    void storedMomentShowsAsStored() {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        Moments m(stored);
        QCOMPARE(m.shown(0), shown);
        QCOMPARE(m.cell(0, "moment").data(Qt::EditRole).toString(), shown);
        QCOMPARE(m.shown(1), QString());
        // the filter row finds it by what it shows
        m.grid.setFilterRowVisible(true);
        m.grid.filterRow()->setText(QStringLiteral("moment"), shown.left(13));
        QCOMPARE(m.grid.model()->visibleDatasetRows(), QVector<int>{0});
        m.grid.filterRow()->setText(QStringLiteral("moment"), QString());
        // an equal item holds it, and only it
        {
            fl::GridFilter::Guard g(m.grid.filter());
            m.grid.filter().add({0, QStringLiteral("moment"), fl::FilterOp::Equal, shown, shown, true});
            m.grid.filter().setActive(true);
        }
        QCOMPARE(m.grid.model()->visibleDatasetRows(), QVector<int>{0});
        m.grid.filter().clear();
        // the header filter lists it as shown
        QCOMPARE(m.grid.headerFilterValues(QStringLiteral("moment")), QStringList{shown});
        QWidget form;
        auto* edit = new fl::DbEdit(&m.ds, QStringLiteral("moment"), &form);
        QCOMPARE(edit->text(), shown);
        // a save of another column compares the moment as stored: no false conflict, no change
        m.type(0, "nume", QStringLiteral("trei"));
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
        QCOMPARE(Moments::stored(1), stored);
        QCOMPARE(TestDatabase::instance().scalar("select nume from t_moment where id = 1").toString(), QStringLiteral("trei"));
    }

    void typedMomentIsStoredAsTyped_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("the hour the clock skips") << "31.03.2024 03:30:00" << "2024-03-31 03:30:00" << "31.03.2024 03:30:00";
        QTest::newRow("its first second") << "31.03.2024 03:00:00" << "2024-03-31 03:00:00" << "31.03.2024 03:00:00";
        QTest::newRow("without seconds") << "31.03.2024 03:45" << "2024-03-31 03:45:00" << "31.03.2024 03:45:00";
        QTest::newRow("another year") << "30.03.2025 03:59:59" << "2025-03-30 03:59:59" << "30.03.2025 03:59:59";
    }
    // Typed into the grid's cell and into a form's editor, the time is stored as typed, and a
    // second save over it (another column) finds the row unchanged.
    void typedMomentIsStoredAsTyped() {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        {
            Moments m(QStringLiteral("2024-06-01 10:00:00"));
            m.type(0, "moment", typed);
            QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
            QCOMPARE(Moments::stored(1), stored);
            QCOMPARE(m.shown(0), shown);
            m.type(0, "nume", QStringLiteral("patru"));
            QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
            QCOMPARE(Moments::stored(1), stored);
        }
        {
            Moments m(QStringLiteral("2024-06-01 10:00:00"));
            QWidget form;
            auto* edit = new fl::DbEdit(&m.ds, QStringLiteral("moment"), &form);
            auto* other = new QLineEdit(&form);
            other->move(0, 40);
            form.show();
            QApplication::setActiveWindow(&form);
            QVERIFY(QTest::qWaitForWindowActive(&form));
            edit->setFocus();
            edit->selectAll();
            QTest::keyClicks(edit, typed);
            other->setFocus();
            QCOMPARE(edit->text(), shown);
            m.ds.post();
            QCOMPARE(Moments::stored(1), stored);
        }
    }
};

int main(int argc, char** argv) {
    // the workstation's zone of the cases, whatever the machine's
    qputenv("TZ", "Europe/Bucharest");
    tzset();
    QApplication app(argc, argv);
    TestGridWallClock t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_grid_wall_clock.moc"
