/*
 * Holds postal-code rows in a Qt table model and sorts them in Romanian order. Columns map by
 * position to the members in kFields, which must stay in the same order as fieldNames(). value(),
 * data() and headerData() all index through that pairing. setRows sorts before the model reset, so
 * attached views only ever see the final order.
 */
#include "PostalCodeTable.h"

#include <QCollator>
#include <algorithm>
#include <stdexcept>

namespace fl::couriers {

namespace {

// Pointers to members, in fieldNames() order: for example, index 2 is localitate in both lists.
QString PostalCodeRow::*const kFields[] = {&PostalCodeRow::cod_postal, &PostalCodeRow::judet, &PostalCodeRow::localitate,
                                           &PostalCodeRow::sector, &PostalCodeRow::adresa};

const QCollator& romanian() {
    // Built once, on the first call. The lambda sets case-insensitive comparison on a collator
    // bound to the Romanian locale.
    static const QCollator c = [] {
        QCollator x(QLocale(QLocale::Romanian, QLocale::Romania));
        x.setCaseSensitivity(Qt::CaseInsensitive);
        return x;
    }();
    return c;
}

// The older cedilla letters are the same letters as the comma ones.
QString commaLetters(QString s) {
    // Maps each cedilla form to its comma-below form before keying, so two spellings of the same
    // locality sort together.
    static const std::pair<char16_t, char16_t> pairs[] = {
        {u'\u015F', u'\u0219'}, {u'\u015E', u'\u0218'}, {u'\u0163', u'\u021B'}, {u'\u0162', u'\u021A'}};
    for (const auto& [cedilla, comma] : pairs) s.replace(QChar(cedilla), QChar(comma));
    return s;
}

} // namespace

PostalCodeTable::PostalCodeTable(QObject* parent) : QAbstractTableModel(parent) {}

const QStringList& PostalCodeTable::fieldNames() {
    static const QStringList names = {QStringLiteral("cod_postal"), QStringLiteral("judet"), QStringLiteral("localitate"),
                                      QStringLiteral("sector"), QStringLiteral("adresa")};
    return names;
}

QString PostalCodeTable::value(int row, const QString& field) const {
    // The name's position in fieldNames() selects the member through kFields; an unknown name
    // throws before any row is read.
    const qsizetype f = fieldNames().indexOf(field);
    if (f < 0) throw std::out_of_range(field.toStdString());
    return m_rows.at(row).*kFields[f];
}

void PostalCodeTable::clear() {
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

void PostalCodeTable::setRows(QVector<PostalCodeRow> rows) {
    sortRows(rows);
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

void PostalCodeTable::sortRows(QVector<PostalCodeRow>& rows) {
    struct Keyed {
        QCollatorSortKey localitate, adresa;
        qsizetype row;
    };
    const QCollator& c = romanian();
    std::vector<Keyed> keys;
    keys.reserve(rows.size());
    // Sort keys are computed once per row rather than once per comparison, and each key carries
    // the row's original index.
    for (qsizetype i = 0; i < rows.size(); ++i)
        keys.push_back({c.sortKey(commaLetters(rows[i].localitate)), c.sortKey(commaLetters(rows[i].adresa)), i});
    // The stable sort keeps rows with equal locality and address in the answer's order. For
    // example, two entries for the same street stay in the order the service sent them.
    std::stable_sort(keys.begin(), keys.end(), [](const Keyed& a, const Keyed& b) {
        const int l = a.localitate.compare(b.localitate);
        return l != 0 ? l < 0 : a.adresa.compare(b.adresa) < 0;
    });
    QVector<PostalCodeRow> sorted;
    sorted.reserve(rows.size());
    // Moves each row out of the input in sorted order; the input is then replaced by the sorted
    // copy.
    for (const Keyed& k : keys) sorted.push_back(std::move(rows[k.row]));
    rows = std::move(sorted);
}

int PostalCodeTable::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

int PostalCodeTable::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(fieldNames().size()); }

QVariant PostalCodeTable::data(const QModelIndex& index, int role) const {
    // An index out of range, or a role other than display or edit, yields an empty variant.
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= fieldNames().size()) return {};
    if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
    return m_rows.at(index.row()).*kFields[index.column()];
}

QVariant PostalCodeTable::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= fieldNames().size()) return {};
    return fieldNames().at(section);
}

} // namespace fl::couriers
