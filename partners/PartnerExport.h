#pragma once
// The partner data export apart from its window: every active partner with its bank accounts,
// read through a server-side cursor in blocks straight into the xlsx writer, so the rows never
// sit in memory. It runs on a connection of its own, in the thread that calls it.
#include "platform/data/db/Connection.h"

#include <QString>
#include <QStringList>
#include <atomic>
#include <exception>
#include <functional>

namespace fl::partners {

// dsExport, line by line.
const QStringList& partnerExportSql();
// The temporary folder + "ExportClientiBanca".
QString proposedPartnerExportName();

struct PartnerExportOptions {
    int blockRows = 10000;
    // After every block, in the exporting thread, with the rows written so far (tests, progress).
    std::function<void(qint64 rows)> afterBlock = {};
};

// Writes the file (readable by the user alone) and returns its name: the chosen one with its
// extension replaced by ".xlsx". A failure or a cancel leaves no file and an existing one as it
// was; a cancel throws ExportError too, the caller knows why. Throws ExportError or DbError.
QString exportPartners(const ConnectionParams& params, const QString& chosenName, const std::atomic<bool>& cancel,
                       const PartnerExportOptions& options = {});

// " Eroare la export in xlsx " + the error's class + " cu mesajul:  " + its text.
QString exportFailureMessage(const std::exception& e);

} // namespace fl::partners
