// The pace of an outside service: kept by the session, its wait shown and cancelled as every
// other wait of the program.
#include "platform/data/WaitIndicator.h"
#include "platform/data/WaitState.h"
#include "services/RequestPacer.h"
#include "tests/support/RecordingIndicator.h"

#include <QElapsedTimer>
#include <QtTest>

using fltest::RecordingIndicator;

class TestRequestPacer : public QObject {
    Q_OBJECT
    fl::WaitState waits;  // the session's, as the program's data module keeps it

private slots:
    void cleanup() { fl::setNetCallIndicator(nullptr); }

    // A service's pace is the session's: another session (a state of the test's own here) starts
    // with no request behind it, and the first keeps its own when the other ends.
    void thePaceOfAServiceIsTheSessions() {
        const QString service = QStringLiteral("pace-test");
        fl::RequestPacer::of(service).waitTurn(1500);
        QElapsedTimer t;
        t.start();
        {
            fl::WaitState other;
            fl::RequestPacer::of(service).waitTurn(1500);
            QVERIFY2(t.elapsed() < 700, qPrintable(QString::number(t.elapsed())));
        }
        fl::RequestPacer::of(service).waitTurn(1500);
        QVERIFY2(t.elapsed() >= 1450, qPrintable(QString::number(t.elapsed())));
    }

    // A pause past a glance shows in the wait window, whose "Anuleaza" ends it before its time;
    // one under a longer work's window shows nothing and is waited out.
    void aLongPauseIsShownAndCanBeCancelled() {
        RecordingIndicator indicator;
        indicator.cancelAfterMs = 50;
        fl::setNetCallIndicator(&indicator);
        fl::RequestPacer pacer;
        pacer.waitTurn(20000, QStringLiteral("exemplu.ro"));
        QElapsedTimer t;
        t.start();
        QVERIFY_THROWS_EXCEPTION(fl::NetCancelled, pacer.waitTurn(20000, QStringLiteral("exemplu.ro")));
        QVERIFY2(t.elapsed() < 3000, qPrintable(QString::number(t.elapsed())));
        QCOMPARE(indicator.shown, QStringList{QStringLiteral("Se asteapta intervalul dintre doua cereri catre exemplu.ro...")});
        QCOMPARE(indicator.ended, 1);

        RecordingIndicator covered;
        covered.covering = true;
        covered.cancelAfterMs = 50;
        fl::setNetCallIndicator(&covered);
        fl::RequestPacer other;
        other.waitTurn(800);
        t.restart();
        other.waitTurn(800);
        QVERIFY2(t.elapsed() >= 790, qPrintable(QString::number(t.elapsed())));
        QVERIFY(covered.shown.isEmpty());
    }
};

QTEST_MAIN(TestRequestPacer)
#include "tst_request_pacer.moc"
