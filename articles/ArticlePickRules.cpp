/*
 * Implements the article pick-list rules: colour-code parsing and painting, the next excise id,
 * the cod_cci test, the record label, and copying columns from the open article into a new row.
 * Only nextAccizaId reaches the database, through runSql on the connection it is given.
 */
#include "ArticlePickRules.h"

#include "platform/data/db/Dataset.h"

#include <QRegularExpression>
#include <QSqlQuery>

namespace fl::articles {

std::optional<quint32> CuloareDinHex(const QString& code) {
    static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]{6}$"));
    const QString t = code.trimmed();
    if (!hex.match(t).hasMatch()) return std::nullopt;
    // Example: "FF8000" gives r 255, g 128 and b 0, so the stored value is 255 + 128*256 = 33023.
    const quint32 r = QStringView(t).mid(0, 2).toUInt(nullptr, 16);
    const quint32 g = QStringView(t).mid(2, 2).toUInt(nullptr, 16);
    const quint32 b = QStringView(t).mid(4, 2).toUInt(nullptr, 16);
    return r + g * 256u + b * 65536u;
}

// Reverses CuloareDinHex: 33023 gives QColor(255, 128, 0), with red from the low byte and blue
// from bits 16 to 23.
QColor colorFromSuiteValue(quint32 v) { return QColor(int(v & 0xff), int((v >> 8) & 0xff), int((v >> 16) & 0xff)); }

std::optional<QColor> previewColor(const QString& code) {
    if (code.trimmed().isEmpty()) return std::nullopt;
    const auto v = CuloareDinHex(code);
    if (!v) return std::nullopt;
    return colorFromSuiteValue(*v);
}

qint64 nextAccizaId(fl::Connection& connection) {
    // coalesce turns the max of an empty table, which is null, into 0, so the first id is 1.
    QSqlQuery q = fl::runSql(connection, QStringLiteral("select coalesce(max(acciza_id), 0) + 1 as acciza_id from acciza"), {});
    q.next();
    return q.value(0).toLongLong();
}

bool euCaenCodCciAccepted(const QVariant& value, const QString& companyCodCci) {
    return !value.isNull() && value.toString() == companyCodCci;
}

QString recordLabel(int recordNumber, int recordCount) {
    return QStringLiteral("Inreg.") + QString::number(recordNumber) + QLatin1Char(' ') + QStringLiteral(" din ") +
           QString::number(recordCount);
}

const QStringList& componentCarriedColumns() {
    static const QStringList l{
        QStringLiteral("um"),          QStringLiteral("proc_tva"),       QStringLiteral("grupa_articol"),
        QStringLiteral("da_nu_stocabil"), QStringLiteral("cod_art"),     QStringLiteral("rotunjire_lei"),
        QStringLiteral("proc_subventie"), QStringLiteral("conts_cump"),  QStringLiteral("conta_cump"),
        QStringLiteral("conts_chelt"), QStringLiteral("conta_chelt"),    QStringLiteral("conts_venit"),
        QStringLiteral("conta_venit"), QStringLiteral("data_aparitie")};
    return l;
}

void carryOpenArticle(fl::Dataset& newRow, const fl::Dataset* open) {
    // Nothing is copied unless an open article has a current row. A column missing from either
    // dataset is skipped, so the list may name columns that a given dataset lacks.
    if (!open || !open->isOpen() || open->currentRow() < 0) return;
    for (const QString& c : componentCarriedColumns())
        if (open->hasField(c) && newRow.hasField(c)) newRow.setValue(c, open->value(c));
}

} // namespace fl::articles
