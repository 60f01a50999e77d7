/*
 * Derives an article's sale and net prices from its purchase prices, markup, exchange rate and
 * roundings, working on a plain copy of the price columns. Each step skips when an input it needs
 * is null, writes a rounded result and sets that field's bit in `assigned`. leave runs a fixed
 * sequence of steps for the editor that was left, so later steps see what earlier ones wrote in
 * the same row. calcul recomputes from the purchase prices on its own, and every rounding goes
 * through round, which throws for a decimal count out of range.
 */
#include "ArticlePricing.h"

#include "platform/data/OperatorError.h"

namespace fl::articles {

namespace {
const Decimal kOne = Decimal::fromInt(1);
// Parsed from text so the multiplier is exactly the decimal 0.01, which percentOf and calcul both
// rely on.
const Decimal kHundredth = *Decimal::parse(QStringLiteral("0.01"));

// x × p / 100, exact: dividing by 100 only moves the decimal point.
Decimal percentOf(const Decimal& x, const Decimal& p) { return x * p * kHundredth; }

// Inside the steps a null rounding means 2 decimals; unlike calcul, this does not write 2 back
// into the row.
int decimalsOr2(const std::optional<int>& d) { return d.value_or(2); }
} // namespace

// A value that is not a single Field, such as two flags or'ed together, matches no case and yields
// an empty name.
QString priceColumn(ArticlePrices::Field f) {
    switch (f) {
    case ArticlePrices::PretIntrareLei: return QStringLiteral("pret_intrare_lei");
    case ArticlePrices::PretIntrareMon: return QStringLiteral("pret_intrare_mon");
    case ArticlePrices::PretFaraAdaosLei: return QStringLiteral("pret_fara_adaos_lei");
    case ArticlePrices::PretFaraAdaosMon: return QStringLiteral("pret_fara_adaos_mon");
    case ArticlePrices::PretVanzLei: return QStringLiteral("pret_vanz_lei");
    case ArticlePrices::PretVanzMon: return QStringLiteral("pret_vanz_mon");
    case ArticlePrices::RotunjireLei: return QStringLiteral("rotunjire_lei");
    case ArticlePrices::RotunjireMon: return QStringLiteral("rotunjire_mon");
    case ArticlePrices::DataPret: return QStringLiteral("data_pret");
    }
    return {};
}

// The range is checked before rounding, so a bad rounding column surfaces as an operator error.
// Ties go to the even digit: 2.345 at 2 decimals gives 2.34, and 2.355 gives 2.36.
Decimal ArticlePricing::round(const Decimal& x, int decimals) {
    if (decimals < -20 || decimals > 20)
        throw fl::InputError(QStringLiteral("Rotunjirea trebuie sa fie un numar de zecimale intre -20 si 20."));
    return x.roundHalfEven(decimals);
}

// Every write of the lei sale price also stamps today as the price date, and both fields are
// flagged.
void ArticlePricing::setSaleLei(ArticlePrices& row, const Decimal& v, const QDate& today) {
    row.pret_vanz_lei = v;
    row.data_pret = today;
    row.assigned |= ArticlePrices::PretVanzLei | ArticlePrices::DataPret;
}

// Example: a net price of 100 with markup 25 and rounding 2 gives 100 + 25 = 125.00.
void ArticlePricing::netToSaleLei(ArticlePrices& row, const QDate& today) {
    if (!row.pret_fara_adaos_lei || !row.proc_adaos) return;
    const Decimal& x = *row.pret_fara_adaos_lei;
    setSaleLei(row, round(x + percentOf(x, *row.proc_adaos), decimalsOr2(row.rotunjire_lei)), today);
}

void ArticlePricing::netToSaleMon(ArticlePrices& row) {
    if (!row.pret_fara_adaos_mon || !row.proc_adaos) return;
    const Decimal& x = *row.pret_fara_adaos_mon;
    row.pret_vanz_mon = round(x + percentOf(x, *row.proc_adaos), decimalsOr2(row.rotunjire_mon));
    row.assigned |= ArticlePrices::PretVanzMon;
}

void ArticlePricing::foreignSaleToLei(ArticlePrices& row, const QDate& today) {
    // the markup plays no part in the conversion, yet the step waits for it
    if (!row.pret_vanz_mon || !row.proc_adaos) return;
    // A null or zero rate counts as 1, so the lei price then equals the foreign one. Example:
    // 10.00 at rate 4.9765 with rounding 2 gives 49.765, which rounds to 49.76.
    const Decimal rate = row.curs_de_schimb && !row.curs_de_schimb->isZero() ? *row.curs_de_schimb : kOne;
    setSaleLei(row, round(*row.pret_vanz_mon * rate, decimalsOr2(row.rotunjire_lei)), today);
}

void ArticlePricing::saleToNetLei(ArticlePrices& row) {
    // takes the markup off the sale price: not the inverse of netToSaleLei
    if (!row.pret_vanz_lei || !row.proc_adaos) return;
    const Decimal& x = *row.pret_vanz_lei;
    // Example: a sale price of 125 with markup 25 gives 125 − 31.25 = 93.75, not the 100 that
    // produced it.
    row.pret_fara_adaos_lei = round(x - percentOf(x, *row.proc_adaos), decimalsOr2(row.rotunjire_lei));
    row.assigned |= ArticlePrices::PretFaraAdaosLei;
}

void ArticlePricing::saleToNetMon(ArticlePrices& row) {
    if (!row.pret_vanz_mon || !row.proc_adaos) return;
    const Decimal& x = *row.pret_vanz_mon;
    row.pret_fara_adaos_mon = round(x - percentOf(x, *row.proc_adaos), decimalsOr2(row.rotunjire_mon));
    row.assigned |= ArticlePrices::PretFaraAdaosMon;
}

// Order matters: for ProcAdaos, B refreshes the foreign sale price before C converts it. When both
// inputs are present, C's lei price then overwrites the one A wrote.
void ArticlePricing::leave(PriceExit editor, ArticlePrices& row, const QDate& today) {
    switch (editor) {
    case PriceExit::ProcAdaos:
    case PriceExit::GrArticolPret:
        netToSaleLei(row, today);
        netToSaleMon(row);
        foreignSaleToLei(row, today);
        break;
    case PriceExit::RotunjireLei:
        netToSaleLei(row, today);
        break;
    case PriceExit::PretFaraAdaosMon:
        netToSaleMon(row);
        break;
    case PriceExit::PretVanzLei:
        saleToNetLei(row);
        break;
    case PriceExit::PretVanzMon:
        saleToNetMon(row);
        foreignSaleToLei(row, today);
        break;
    case PriceExit::Curs:
        foreignSaleToLei(row, today);
        break;
    case PriceExit::RotunjireMon:
    case PriceExit::PretIntrareLei:
    case PriceExit::PretIntrareMon:
        break;
    }
}

// Without a foreign purchase price, the lei sale price comes from rate × foreign sale price and is
// then overwritten by purchase lei × (1 + markup/100) when that is available. With one, only the
// foreign sale and lei purchase prices are derived. Example: purchase 80 with markup 25 gives
// 100.00.
void ArticlePricing::calcul(ArticlePrices& row, const QDate& today) {
    if (!row.rotunjire_lei) {
        row.rotunjire_lei = 2;
        row.assigned |= ArticlePrices::RotunjireLei;
    }
    if (!row.rotunjire_mon) {
        row.rotunjire_mon = 2;
        row.assigned |= ArticlePrices::RotunjireMon;
    }
    const int dL = *row.rotunjire_lei, dM = *row.rotunjire_mon;
    // here the rate is used as stored: 0 converts to 0, null skips the conversion
    if (!row.pret_intrare_mon) {
        if (row.curs_de_schimb && row.pret_vanz_mon)
            setSaleLei(row, round(*row.pret_vanz_mon * *row.curs_de_schimb, dL), today);
        if (row.pret_intrare_lei && row.proc_adaos)
            setSaleLei(row, round(*row.pret_intrare_lei * (kOne + *row.proc_adaos * kHundredth), dL), today);
    } else {
        if (row.proc_adaos) {
            row.pret_vanz_mon = round(*row.pret_intrare_mon * (kOne + *row.proc_adaos * kHundredth), dM);
            row.assigned |= ArticlePrices::PretVanzMon;
        }
        if (row.curs_de_schimb) {
            row.pret_intrare_lei = round(*row.pret_intrare_mon * *row.curs_de_schimb, dL);
            row.assigned |= ArticlePrices::PretIntrareLei;
        }
    }
    // The date is stamped even when no price was derived.
    row.data_pret = today;
    row.assigned |= ArticlePrices::DataPret;
}

} // namespace fl::articles
