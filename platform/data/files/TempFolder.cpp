/*
 * Qt's temporary path, in native separators, with a trailing separator.
 */
#include "TempFolder.h"

#include <QDir>

namespace fl {

QString tempDirectory() { return QDir::toNativeSeparators(QDir::tempPath() + QLatin1Char('/')); }

} // namespace fl
