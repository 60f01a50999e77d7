#pragma once
#include <QStringList>
#include <QVariantHash>

namespace fl::partners {

// The partner list's search: the column comes from a fixed list and the text is a bound
// parameter, so nothing the operator types becomes SQL. "%" and "_" keep their LIKE meaning; a
// backslash is itself; the cedilla and comma forms of s and t find each other.
struct PartnerSearch {
    enum Position { Inceput = 0, Mijloc = 1, Sfarsit = 2 };

    QString column = QStringLiteral("partener");  // "partener" or "cod_cci"
    int position = Inceput;                        // any other value gives an empty pattern
    QString text;                                  // as typed, not trimmed
    bool discontinued = false;                     // false: "Activ", true: "Discontinued"

    static QStringList columns();                  // the columns a search may use
    QString pattern() const;                       // lower-cased LIKE pattern
    QStringList sql() const;                       // throws std::invalid_argument on another column
    QVariantHash params() const;                   // {"pcauta": pattern()}
};

// The list's statement before any search: every partner, active and inactive.
QStringList partnerListDefaultSql();

// The grid filter's LIKE pattern for the "Partener" column: trimmed text inside "%...%".
QString partnerFilterPattern(const QString& filterText);

} // namespace fl::partners
