/*
 * Streams every active partner, joined with its bank accounts, from a server-side cursor into an
 * xlsx sheet, one block at a time. exportPartners opens a connection of its own and takes the
 * sheet's columns from the first block's field names and types. It then copies each row's raw
 * values and lengths into the writer, checking the cancel flag before and after each block. The
 * writer is committed only after the last block; exportFailureMessage turns any exception into the
 * text shown to the user.
 */
#include "PartnerExport.h"

#include "platform/data/db/DbError.h"
#include "platform/data/db/ServerCursor.h"
#include "platform/data/files/TempFolder.h"
#include "platform/data/files/XlsxWriter.h"

#include <QAtomicInt>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>
#include <vector>

namespace fl::partners {

const QStringList& partnerExportSql() {
    // Built once and returned by reference. The left outer join gives one row per bank account,
    // and a partner with no account still gets one row with null bank columns.
    static const QStringList lines = {
        QStringLiteral("select partener.*,"),
        QStringLiteral("partener_banca.banca,"),
        QStringLiteral("partener_banca.cont_banca,"),
        QStringLiteral("partener_banca.moneda "),
        QStringLiteral("from partener "),
        QStringLiteral("left outer join partener_banca on partener.partener = partener_banca.partener"),
        QStringLiteral("where partener .discontinued= false"),
        QStringLiteral("--and partener.partener = :client"),
        QStringLiteral("order by partener.partener,"),
        QStringLiteral("partener_banca.banca,"),
        QStringLiteral("partener_banca.moneda ,"),
        // two accounts of one bank and currency come out in the same order every time
        QStringLiteral("partener_banca.cont_banca"),
    };
    return lines;
}

QString proposedPartnerExportName() { return tempDirectory() + QStringLiteral("ExportClientiBanca"); }

QString exportPartners(const ConnectionParams& params, const QString& chosenName, const std::atomic<bool>& cancel,
                       const PartnerExportOptions& options) {
    // Process-wide counter, so two exports running at once get different connection names.
    static QAtomicInt serial;
    const QString target = exportTargetPath(chosenName, ExportFormat::Xlsx);
    // its own session: the program's connection belongs to the GUI thread
    Connection connection(QStringLiteral("partnerExport%1").arg(serial.fetchAndAddRelaxed(1)));
    connection.setParams(params);
    ServerCursor cursor(connection, partnerExportSql().join(QLatin1Char('\n')), options.blockRows);
    // Fetched before the column loop because field names and types come from the cursor; more
    // stays true while a fetched block waits to be written.
    bool more = cursor.fetch();
    QVector<XlsxSheetWriter::Column> columns;
    for (int i = 0; i < cursor.fieldCount(); ++i)
        columns.push_back({cursor.fieldName(i), XlsxSheetWriter::kindOfType(cursor.fieldType(i))});
    XlsxSheetWriter::Options o;
    o.privateFile = true;  // personal codes and IBANs, in a folder every user shares
    XlsxSheetWriter writer(target, columns, o);
    const int n = int(columns.size());
    // Sized once to the column count and reused for every row.
    std::vector<const char*> values(std::size_t(n), nullptr);
    std::vector<int> lengths(std::size_t(n), 0);
    while (more) {
        // Checked before each block is written and again after it, so a cancel stops within one
        // block; throwing leaves commit uncalled.
        if (cancel.load()) throw ExportError(QStringLiteral("Exportul a fost intrerupt."));
        for (int r = 0; r < cursor.rowCount(); ++r) {
            for (int c = 0; c < n; ++c) {
                values[std::size_t(c)] = cursor.value(r, c);
                lengths[std::size_t(c)] = cursor.length(r, c);
            }
            writer.writeServerRow(values.data(), lengths.data());
        }
        // Counts the rows written so far across all blocks, not just this one.
        if (options.afterBlock) options.afterBlock(writer.rowsWritten());
        if (cancel.load()) throw ExportError(QStringLiteral("Exportul a fost intrerupt."));
        more = cursor.fetch();
    }
    writer.commit();
    return target;
}

QString exportFailureMessage(const std::exception& e) {
    int status = 0;
    // Demangles the dynamic type's name through the Itanium ABI call and frees the buffer with
    // std::free; if demangling fails, the raw typeid name is used.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &status), std::free);
    const QString cls = status == 0 && name ? QString::fromLatin1(name.get()) : QString::fromLatin1(typeid(e).name());
    const auto* op = dynamic_cast<const OperatorError*>(&e);
    // An OperatorError gives its own message; any other exception gives its what() text, read in
    // the local 8-bit encoding.
    const QString text = op ? op->message() : QString::fromLocal8Bit(e.what());
    return QStringLiteral(" Eroare la export in xlsx ") + cls + QStringLiteral(" cu mesajul:  ") + text;
}

} // namespace fl::partners
