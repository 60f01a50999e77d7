/*
 * Builds the operator's Romanian messages for a workbook that cannot be read, one saved with a
 * password, and one holding a formula saved without its result. Each goes through the
 * "fl::Workbook" translation context and shows the path with the platform's separators.
 */
#include "WorkbookError.h"

#include <QCoreApplication>
#include <QDir>

namespace fl {

QString WorkbookError::unreadableMessage(const QString& path) {
    return QCoreApplication::translate("fl::Workbook",
                                       "Fisierul \"%1\" nu este un fisier Excel (.xlsx sau .xls) care poate fi citit.")
        .arg(QDir::toNativeSeparators(path));
}

QString WorkbookError::encryptedMessage(const QString& path) {
    return unreadableMessage(path) + QLatin1Char(' ') +
           QCoreApplication::translate("fl::Workbook", "Salvati-l fara parola si importati-l din nou.");
}

QString WorkbookError::formulaWithoutResultMessage(const QString& path, const QString& sheet, int column, int row) {
    QString letters;
    // Column from 0 becomes Excel letters in base 26 with no zero digit: column 27 gives n = 28,
    // so 'B' ((28 - 1) % 26 = 1), then n = 1 gives 'A', making "AB".
    for (int n = column + 1; n > 0; n = (n - 1) / 26) letters.prepend(QLatin1Char(char('A' + (n - 1) % 26)));
    return QCoreApplication::translate("fl::Workbook",
                                       "Fisierul \"%1\" are in foaia \"%2\", celula %3, o formula salvata fara rezultat "
                                       "(programul care l-a scris nu calculeaza formulele). Deschideti-l in programul de calcul "
                                       "tabelar (Excel, LibreOffice) si salvati-l, apoi importati-l din nou.")
        .arg(QDir::toNativeSeparators(path), sheet, letters + QString::number(row));
}

} // namespace fl
