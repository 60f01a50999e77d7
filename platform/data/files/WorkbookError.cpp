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

} // namespace fl
