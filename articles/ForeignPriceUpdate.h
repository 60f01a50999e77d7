#pragma once
// The bulk repricing of foreign-currency articles: a list of the currencies with their largest
// rate, a new rate typed per currency, and the server function that applies them.
//
// The list is a temporary table of the program's session (`temp_art`), so operators do not
// share it: each has his own, and closing drops his alone. The function finds it by that name.
#include <QStringList>

namespace fl {
class Connection;
class Dataset;
}

namespace fl::articles {

class ForeignPriceUpdate {
public:
    explicit ForeignPriceUpdate(fl::Connection& connection) : m_connection(connection) {}

    // Makes the session's list afresh, one row per currency other than "Lei".
    void createWorkTable();
    // Drops the session's list (never a shared table of that name).
    void dropWorkTable();
    // The grid's query on the list.
    static QStringList listSql() { return {QStringLiteral("select * from temp_art")}; }
    // Before a typed rate is posted: refuses a rate of 0 or less.
    static void checkRate(const fl::Dataset& ds);
    // "Actualizeaza": reprices every article of each currency that has a new rate.
    void apply();

private:
    fl::Connection& m_connection;
};

} // namespace fl::articles
