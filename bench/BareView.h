#pragma once
// The bare reference of rows shown: a statement's rows read one at a time through libpq into a
// plain table model, kept as the bytes the server sent with a 32-bit end per value, and painted by
// a bare QTableView.
#include "BenchSupport.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QTableView>
#include <cstdint>
#include <string>
#include <vector>

namespace bench {

class PlainRowsModel : public QAbstractTableModel {
public:
    int rowCount(const QModelIndex& = {}) const override { return m_cols ? int(m_ends.size() / std::size_t(m_cols)) : 0; }
    int columnCount(const QModelIndex& = {}) const override { return m_cols; }
    QVariant data(const QModelIndex& i, int role) const override {
        if (role != Qt::DisplayRole) return {};
        const std::size_t k = std::size_t(i.row()) * std::size_t(m_cols) + std::size_t(i.column());
        const std::uint32_t from = k ? m_ends[k - 1] : 0;
        return QString::fromUtf8(m_bytes.data() + from, qsizetype(m_ends[k] - from));
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        if (role != Qt::DisplayRole || o != Qt::Horizontal) return {};
        return m_names.value(section);
    }

    // The statement's rows, read one at a time (libpq's single-row mode) in place of the last ones.
    void read(PGconn* c, const QByteArray& sql, const QList<QByteArray>& params) {
        beginResetModel();
        m_bytes.clear();
        m_ends.clear();
        std::vector<const char*> values;
        for (const QByteArray& v : params) values.push_back(v.isNull() ? nullptr : v.constData());
        if (!PQsendQueryParams(c, sql.constData(), int(values.size()), nullptr, values.data(), nullptr, nullptr, 0) ||
            !PQsetSingleRowMode(c))
            throw fl::DbError(QString::fromUtf8(PQerrorMessage(c)));
        QString failure;
        bool described = false;
        while (PGresult* r = PQgetResult(c)) {
            const ExecStatusType st = PQresultStatus(r);
            if (st == PGRES_SINGLE_TUPLE || st == PGRES_TUPLES_OK) {
                if (!described) {
                    described = true;
                    m_cols = PQnfields(r);
                    m_names.clear();
                    for (int j = 0; j < m_cols; ++j) m_names << QString::fromUtf8(PQfname(r, j));
                }
                for (int i = 0; i < PQntuples(r); ++i)
                    for (int j = 0; j < m_cols; ++j) {
                        m_bytes.append(PQgetvalue(r, i, j), std::size_t(PQgetlength(r, i, j)));
                        if (m_bytes.size() > UINT32_MAX) throw fl::DbError(QStringLiteral("more than 4 GB of values"));
                        m_ends.push_back(std::uint32_t(m_bytes.size()));
                    }
            } else if (st != PGRES_COMMAND_OK) {
                failure = QString::fromUtf8(PQresultErrorMessage(r));
            }
            PQclear(r);
        }
        endResetModel();
        if (!failure.isEmpty()) throw fl::DbError(failure);
    }

private:
    std::string m_bytes;
    std::vector<std::uint32_t> m_ends;
    int m_cols = 0;
    QStringList m_names;
};

// A bare window of the program's window's size showing the rows of one statement.
class BareView {
public:
    explicit BareView(const QSize& size) {
        m_view.setModel(&m_model);
        m_view.resize(size);
        m_view.show();
        QApplication::processEvents();
    }
    // From the statement to its rows painted; `whole` paints the whole window again (a grab), else
    // what changed, as on a screen. Returns the milliseconds; `rows` the rows shown.
    double show(PGconn* c, const QByteArray& sql, const QList<QByteArray>& params, bool whole, int* rows = nullptr) {
        QElapsedTimer t;
        t.start();
        m_model.read(c, sql, params);
        QApplication::processEvents();
        if (whole) m_view.grab();
        const double ms = msSince(t);
        if (rows) *rows = m_model.rowCount();
        return ms;
    }

    // The median of `runs` shows of a statement without parameters, the window painted whole.
    double medianShow(PGconn* c, const QByteArray& sql, int runs, int* rows = nullptr) {
        std::vector<double> times;
        for (int run = 0; run < runs; ++run) times.push_back(show(c, sql, {}, true, rows));
        return median(times);
    }

private:
    PlainRowsModel m_model;
    QTableView m_view;
};

} // namespace bench
