/*
 * Carries out the waybill steps that the courier procedures share: removing a waybill from the
 * database only when the courier agrees, placing label files in the program's private folder, and
 * turning a courier's answer into text for the operator. deleteWaybill changes the database before
 * it calls the courier and commits only after that call, so a refusal or error from the courier
 * undoes the change. privatePath and freshLabelPath build paths, and saveLabel writes a PDF to one
 * of them.
 */
#include "Waybills.h"

#include "platform/data/db/Dataset.h"
#include "platform/data/files/PrivateFiles.h"
#include "platform/data/net/Http.h"
#include "platform/data/net/SecretMask.h"
#include "session/Settings.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlQuery>

namespace fl::couriers {

bool deleteWaybill(Connection& connection, const QString& firm, const QString& awb, const std::function<bool()>& courierDeletes) {
    // The same two named parameters serve both the update and the delete of the single statement.
    const QVariantHash key{{QStringLiteral("pfirma"), firm}, {QStringLiteral("pawb"), awb}};
    Transaction t(connection);
    // one statement, one round trip: the lines and the row go together
    runSql(connection,
           QStringLiteral("with cleared as (\n"
                          "    update doc_poz set awb = null, firma_curier = null\n"
                          "    where firma_curier = :pfirma and awb = :pawb)\n"
                          "delete from awb\nwhere firma_curier = :pfirma and awb = :pawb"),
           key);
    // The courier is asked only after the rows have changed in the open transaction, so a failing
    // statement stops the call before the courier deletes anything.
    if (!courierDeletes()) return false;  // rolled back
    try {
        t.commit();
    } catch (const OperatorError& e) {
        throw OperatorError(QStringLiteral("AWB-ul %1 a fost sters la %2, dar nu a putut fi sters din baza de date: %3")
                                .arg(awb, firm, e.message()));
    }
    return true;
}

QString privatePath(const QString& fileName) {
    return QDir(privateFolder(Settings::text(QStringLiteral("report/pdf_folder"), QString()))).filePath(fileName);
}

QString freshLabelPath(const QString& fileName) {
    const QString path = privatePath(fileName);
    // A file that exists but cannot be removed throws a FileError with the native path, instead of
    // returning a path where the old label would stay.
    if (QFile::exists(path) && !QFile::remove(path))
        throw FileError(QStringLiteral("Eticheta anterioara %1 nu poate fi stearsa; inchideti programul care o are deschisa si "
                                       "incercati din nou.")
                            .arg(QDir::toNativeSeparators(path)));
    return path;
}

void saveLabel(const QString& path, const QByteArray& pdf, const QString& refusal) {
    // Only the "%PDF-" signature at the start is checked before the bytes are written.
    if (!pdf.startsWith("%PDF-")) throw NetError(refusal);
    writeWholeFile(path, pdf);
}

QString shownAnswer(const QByteArray& body, const QStringList& secrets) {
    // masked before it is cut, so that no piece of a secret is left at the cut
    QString text = maskSecrets(QString::fromUtf8(body), secrets);
    // A body counts as a page only when it starts, after any whitespace, with a doctype or an html
    // tag; HTML appearing later in the text stays as text.
    static const QRegularExpression html(QStringLiteral("^\\s*(<!doctype html|<html)"), QRegularExpression::CaseInsensitiveOption);
    if (html.match(text).hasMatch()) {
        static const QRegularExpression title(QStringLiteral("<title[^>]*>([^<]*)</title>"), QRegularExpression::CaseInsensitiveOption);
        const QString t = title.match(text).captured(1).simplified();
        // A page is shown by its title alone, for example pagina HTML "Not Found", or by the fixed
        // phrase when the title is missing or blank.
        text = t.isEmpty() ? QStringLiteral("o pagina HTML fara titlu") : QStringLiteral("pagina HTML \"%1\"").arg(t);
    }
    // The cut counts characters after masking: an 800-character answer is shown as its first 500
    // characters followed by "...", so 503 in all.
    return text.size() > 500 ? text.left(500) + QStringLiteral("...") : text;
}

} // namespace fl::couriers
