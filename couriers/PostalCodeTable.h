#pragma once
// The postal codes of the last lookup (dxMemDataCodPostal), held in memory and shown through a
// table model (dsouMemDataCodPostal) in a caller's grid: the fields cod_postal, judet,
// localitate, sector and adresa, all text, kept whole.
#include <QAbstractTableModel>
#include <QString>
#include <QStringList>
#include <QVector>

namespace fl::couriers {

struct PostalCodeRow {
    QString cod_postal, judet, localitate, sector, adresa;
};

class PostalCodeTable : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit PostalCodeTable(QObject* parent = nullptr);

    // The fields in order; they are also the column captions.
    static const QStringList& fieldNames();

    const QVector<PostalCodeRow>& rows() const { return m_rows; }
    // A field's value in a row; an unknown field name throws std::out_of_range.
    QString value(int row, const QString& field) const;
    void clear();
    // Replaces the rows with these, sorted (sortRows).
    void setRows(QVector<PostalCodeRow> rows);
    // Stable sort on localitate, then adresa, with Romanian letters compared regardless of case
    // (and of the cedilla or comma below s and t).
    static void sortRows(QVector<PostalCodeRow>& rows);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QVector<PostalCodeRow> m_rows;
};

} // namespace fl::couriers
