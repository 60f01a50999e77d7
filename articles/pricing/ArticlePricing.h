#pragma once
#include "platform/data/db/Decimal.h"

#include <QDate>
#include <QString>
#include <optional>

namespace fl::articles {

// The sale-price derivation of the article form, kept apart from the widgets: it reads and writes
// a plain copy of the price columns, and the form copies back what it assigned.

using fl::Decimal;
using OptDecimal = std::optional<Decimal>;

// The price columns of `articol` the derivation reads or writes; null is std::nullopt.
struct ArticlePrices {
    enum Field : unsigned {
        PretIntrareLei = 1u << 0,
        PretIntrareMon = 1u << 1,
        PretFaraAdaosLei = 1u << 2,
        PretFaraAdaosMon = 1u << 3,
        PretVanzLei = 1u << 4,
        PretVanzMon = 1u << 5,
        RotunjireLei = 1u << 6,
        RotunjireMon = 1u << 7,
        DataPret = 1u << 8,
    };

    OptDecimal pret_intrare_lei;
    OptDecimal pret_intrare_mon;
    OptDecimal pret_fara_adaos_lei;
    OptDecimal pret_fara_adaos_mon;
    OptDecimal pret_vanz_lei;
    OptDecimal pret_vanz_mon;
    OptDecimal proc_adaos;
    OptDecimal curs_de_schimb;
    std::optional<int> rotunjire_lei;
    std::optional<int> rotunjire_mon;
    std::optional<QDate> data_pret;

    // Fields assigned by the steps run so far, so that a caller writes back only those (and
    // still writes them when a later step failed).
    unsigned assigned = 0;
    bool wasAssigned(Field f) const { return (assigned & f) != 0; }
};

// Column name of each field, as in `articol`.
QString priceColumn(ArticlePrices::Field f);

// The editors whose exit recomputes prices.
enum class PriceExit {
    ProcAdaos,         // "%Adaos"
    GrArticolPret,     // "Gr_articol_pret"
    RotunjireLei,      // "Rotunjire_lei"
    RotunjireMon,      // "Rotunjire_valuta"
    PretFaraAdaosMon,  // "Pret_fara_adaos_valuta"
    PretVanzLei,       // "Pret_vanz_lei"
    PretVanzMon,       // "Pret_vanz_valuta"
    Curs,              // "Curs"
    PretIntrareLei,    // "Pret_intrare_lei"
    PretIntrareMon,    // "Pret_intrare_valuta"
};

class ArticlePricing {
public:
    // Money rounding: ties to the even digit, on the decimal value; decimals in -20..20,
    // otherwise fl::InputError.
    static Decimal round(const Decimal& x, int decimals);

    // The steps that leaving an editor runs, in order. A rounding out of range throws
    // fl::InputError from the step that uses it; earlier steps keep what they wrote.
    static void leave(PriceExit editor, ArticlePrices& row, const QDate& today);

    // "&Calcul": recomputes from the purchase prices (fills null roundings with 2).
    static void calcul(ArticlePrices& row, const QDate& today);

    // The single steps, exposed for the tests of the step table.
    static void netToSaleLei(ArticlePrices& row, const QDate& today);       // A
    static void netToSaleMon(ArticlePrices& row);                           // B
    static void foreignSaleToLei(ArticlePrices& row, const QDate& today);   // C
    static void saleToNetLei(ArticlePrices& row);                           // D
    static void saleToNetMon(ArticlePrices& row);                           // E

private:
    static void setSaleLei(ArticlePrices& row, const Decimal& v, const QDate& today);
};

} // namespace fl::articles
