#include "CifCheckList.h"

#include "PartnerCodeCheck.h"
#include "platform/data/db/Connection.h"

#include <QDateTime>
#include <QUrl>
#include <QSqlQuery>
#include <QRegularExpression>

namespace fl::partners {

CifCheckList::CifCheckList(fl::Connection* connection, const QString& emitent, QObject* owner)
    : dsverif_partener(connection, QStringLiteral("dsverif_partener"), owner), m_connection(connection), m_emitent(emitent) {
    dsverif_partener.setSql(selectSql());
    dsverif_partener.setParam(QStringLiteral("emitent"), emitent);
    dsverif_partener.setUpdateTable(QStringLiteral("verif_partener"),
                                    {QStringLiteral("emitent"), QStringLiteral("partener_original")});
    // the operator reads the list; only a batch writes its rows
    dsverif_partener.setReadOnly(true);
}

QStringList CifCheckList::selectSql() {
    return {QStringLiteral("select *,"), QStringLiteral("da_nu_platitor_tva_original <> da_nu_platitor_tva as diferit_pl_tva"),
            QStringLiteral("from verif_partener"), QStringLiteral("where emitent = :emitent"),
            QStringLiteral("order  by partener_original"), QStringLiteral(";")};
}

void CifCheckList::open() {
    dsverif_partener.close();
    dsverif_partener.open();
    m_pastEnd = false;
}

void CifCheckList::preluare() {
    dsverif_partener.close();
    fl::runSql(*m_connection, QStringLiteral("select o_verif_partener_preluare(:emitent)"),
               {{QStringLiteral("emitent"), m_emitent}});
    open();
}

std::optional<int> CifCheckList::batchSize(const QString& text) {
    static const QRegularExpression whole(QStringLiteral("^\\s*[0-9]{1,6}\\s*$"));
    if (!whole.match(text).hasMatch()) return std::nullopt;
    const int n = text.trimmed().toInt();
    if (n < 1 || n > 100000) return std::nullopt;
    return n;
}

CifCheckList::BatchResult CifCheckList::verificare(int n, const CompanyData::Settings& s, const Progress& progress) {
    BatchResult r;
    fl::Dataset& ds = dsverif_partener;
    if (!ds.isOpen()) open();
    struct Writable {
        fl::Dataset& ds;
        Writable(fl::Dataset& d) : ds(d) { ds.setReadOnly(false); }
        ~Writable() {
            if (ds.isEditing()) ds.cancel();
            ds.setReadOnly(true);
        }
    } writable(ds);
    int row = m_pastEnd && ds.currentRow() == ds.rowCount() - 1 ? ds.rowCount() : qMax(0, ds.currentRow());
    while (row < ds.rowCount() && r.done < n) {
        ds.setCurrentRow(row);
        // the list holds each code as the digits it is asked as; a foreign or malformed code has
        // none and is not sent
        const bool romanian = !ds.isNull(QStringLiteral("cod_cci"));
        const QString code = ds.text(romanian ? QStringLiteral("cod_cci") : QStringLiteral("cod_cci_original"));
        const auto stop = [&] {
            if (!progress.stopAsked || !progress.stopAsked()) return false;
            m_pastEnd = false;
            r.message = stoppedText(r.done);
            return true;
        };
        if (stop()) return r;
        if (progress.row) progress.row(r.done, code);
        if (!romanian) {
            ds.edit();
            ds.setValue(QStringLiteral("partener"), foreignCodeText());
            ds.post();
            ++r.done;
            ++row;
            continue;
        }
        const bool sent = CompanyData::codeIsSendable(code);
        if (sent) m_pacer.waitTurn(s.intervalMs, s.baseUrl.isEmpty() ? QString() : QUrl(s.baseUrl).host());
        // the pause is the longest part of a row: a stop asked during it sends nothing more
        if (stop()) return r;
        const CompanyData::Answer a = CompanyData::fetch(s, code);
        if (sent) m_pacer.answered();
        if (a.kind == CompanyData::Answer::Failed) {
            m_pastEnd = false;
            r.stopped = true;
            r.message = QStringLiteral("Serviciul de date firme nu raspunde (%1). Verificate: %2.").arg(a.reason).arg(r.done);
            return r;
        }
        ds.edit();
        if (a.kind == CompanyData::Answer::NotFound) {
            ds.setValue(QStringLiteral("partener"), CompanyData::notFoundText(code));
        } else {
            const CompanyData::Document& d = a.document;
            // the status comes from this answer alone: unknown unless the document tells it
            QVariant status(QMetaType(QMetaType::Bool));
            if (d.cif)
                if (const std::optional<bool> vat = d.vat()) status = *vat;
            ds.setValue(QStringLiteral("partener"), d.cif ? d.name.value_or(QString()) : QString());
            ds.setValue(QStringLiteral("da_nu_platitor_tva"), status);
            ds.setValue(QStringLiteral("cand"), QDateTime::currentDateTime());
            const QVariant original = ds.value(QStringLiteral("da_nu_platitor_tva_original"));
            ds.setValue(QStringLiteral("diferit_pl_tva"), status.isNull() || original.isNull()
                                                              ? QVariant(QMetaType(QMetaType::Bool))
                                                              : QVariant(original.toBool() != status.toBool()));
        }
        ds.post();
        ++r.done;
        ++row;
    }
    m_pastEnd = row >= ds.rowCount();
    if (row < ds.rowCount()) ds.setCurrentRow(row);
    r.message = QStringLiteral("OK, nr.Actualizari=%1").arg(r.done);
    return r;
}

int CifCheckList::actualizare() {
    // Only a row checked by its digits has a status: the partner takes the digits, with "RO" as
    // the status says. A partner whose code changed since it was taken is not the one checked.
    fl::Transaction tx(*m_connection);
    QSqlQuery q = fl::runSql(
        *m_connection,
        QStringLiteral("update partener\n"
                       "set da_nu_platitor_tva = v.da_nu_platitor_tva,\n"
                       "    atribut_fiscal = case when v.da_nu_platitor_tva then 'RO' else '' end,\n"
                       "    cod_cci = case when v.da_nu_platitor_tva then 'RO' else '' end || v.cod_cci\n"
                       "from verif_partener v\n"
                       "where v.emitent = :emitent\n"
                       "  and partener.partener = v.partener_original\n"
                       // implied by the comparison, but it lets the planner see how few rows
                       // were checked and hash those instead of walking the partner key
                       "  and v.da_nu_platitor_tva is not null\n"
                       "  and v.da_nu_platitor_tva_original <> v.da_nu_platitor_tva\n"
                       "  and romanian_fiscal_digits(partener.cod_cci) = v.cod_cci"),
        {{QStringLiteral("emitent"), m_emitent}});
    const int n = q.numRowsAffected();
    tx.commit();
    return n;
}

} // namespace fl::partners
