// The floor for the start-up benchmark: a Qt program that logs in with libpq (the server's SCRAM
// exchange), reads the rows a session is made of, writes the login log, opens one window and ends
// once it is shown.
// The connection comes from libpq's own PGHOST, PGPORT, PGDATABASE, PGUSER and PGPASSWORD; the
// operator's code is the one argument.
#include "app/QuitWhenShown.h"

#include <QApplication>
#include <QMainWindow>
#include <cstdio>
#include <libpq-fe.h>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    PGconn* c = PQconnectdb("");
    if (PQstatus(c) != CONNECTION_OK) {
        std::fprintf(stderr, "%s", PQerrorMessage(c));
        return 1;
    }
    const QByteArray op = QCoreApplication::arguments().value(1).toUtf8();
    char* literal = PQescapeLiteral(c, op.constData(), size_t(op.size()));
    const QByteArray e(literal);
    PQfreemem(literal);
    // the settings, the operator's check, the operator with his work point, the company, his
    // language and the applications' closing dates: one round trip, as the program's own
    const QByteArray reads = "select * from config_quv;"
                             "select operator_parola from emitent where emitent = " + e + ";"
                             "select emitent.*, eu_punct_lucru.eu_punct_lucru_procesare, eu_punct_lucru.da_nu_pret_pe_punct_lucru"
                             " from emitent left join eu_punct_lucru on emitent.eu_punct_lucru = eu_punct_lucru.eu_punct_lucru"
                             " where emitent = " + e + ";"
                             "select * from eu; select * from eu;"
                             "select emitent.lang, lang.da_nu_traducere_articol from emitent join lang on emitent.lang = lang.lang"
                             " where emitent = " + e + ";"
                             "select * from aplicatie;";
    if (!PQsendQuery(c, reads.constData())) {
        std::fprintf(stderr, "%s", PQerrorMessage(c));
        return 1;
    }
    while (PGresult* r = PQgetResult(c)) {
        if (PQresultStatus(r) != PGRES_TUPLES_OK) {
            std::fprintf(stderr, "%s", PQresultErrorMessage(r));
            return 1;
        }
        PQclear(r);
    }
    // the login log, its row and its server function, before the window as the program's
    const QByteArray log = "insert into super_login_log_apl(utiliz, aplic, actiune) values (" + e + ", 'Fundarelista', 'in');"
                           "select * from o_super_login_log_apl(" + e + "::text, 'Fundarelista'::text, 'in'::text)";
    PGresult* r = PQexec(c, log.constData());
    if (PQresultStatus(r) != PGRES_TUPLES_OK) {
        std::fprintf(stderr, "%s", PQresultErrorMessage(r));
        return 1;
    }
    PQclear(r);
    fl::QuitWhenShown quit;  // as the program: the moment of the first expose, then the end
    app.installEventFilter(&quit);
    QMainWindow w;
    w.resize(420, 640);
    w.show();
    const int rc = app.exec();
    PQfinish(c);
    return rc;
}
