#pragma once
// What the courier procedures share around a waybill: its deletion in the database bound to the
// courier's, its label file, and a courier's answer as the operator may read it.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

namespace fl {
class Connection;
}

namespace fl::couriers {

// Deletes a waybill of `firm` at the courier and in the database together: in one transaction on
// the connection the document lines carrying it lose it and its `awb` row goes (no row touched is
// normal), then `courierDeletes` asks the courier. Accepted: committed, true. Refused: rolled
// back, false. An error of the courier's call rolls back and goes on; a commit failing after
// the courier deleted says that the waybill is gone there but not here.
bool deleteWaybill(Connection& connection, const QString& firm, const QString& awb,
                   const std::function<bool()>& courierDeletes);

// `fileName` in the program's private folder (the setting report/pdf_folder or the user's own),
// the folder made when missing.
QString privatePath(const QString& fileName);
// The label file `fileName` in the program's private folder (the setting report/pdf_folder or the
// user's own), the folder made when missing. The file itself is removed, so that no earlier label
// stays under that name whatever happens next.
QString freshLabelPath(const QString& fileName);
// Writes a label received: only a PDF (it begins with "%PDF-"); anything else throws NetError
// with `refusal`.
void saveLabel(const QString& path, const QByteArray& pdf, const QString& refusal);

// A courier's answer for a message: an HTML page by its title, any other answer as text cut to
// 500 characters; the secrets given replaced by "*****".
QString shownAnswer(const QByteArray& body, const QStringList& secrets = {});

} // namespace fl::couriers
