#include "ShellOpen.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace fl {

namespace {
std::function<bool(const QString&)>& opener() {
    static std::function<bool(const QString&)> o;
    return o;
}
} // namespace

void setDesktopOpener(std::function<bool(const QString& path)> o) { opener() = std::move(o); }

int shellOpenFile(const QString& path) {
    const QFileInfo fi(path);
    if (!fi.dir().exists()) return 3;
    if (!fi.exists()) return 2;
    if (!fi.isReadable()) return 5;
    const bool ok = opener() ? opener()(fi.absoluteFilePath())
                             : QDesktopServices::openUrl(QUrl::fromLocalFile(fi.absoluteFilePath()));
    return ok ? 42 : 31;
}

QString shellOpenMessage(int code) {
    switch (code) {
    case 0: return QStringLiteral("Insuficienta memorie sau resurse system!");
    case 2: return QStringLiteral("Fisier Inexistent!");
    case 3: return QStringLiteral("Director Inexistent!");
    case 5: return QStringLiteral("Nu aveti acces asupra fisierului!");
    case 8: return QStringLiteral("Insuficienta memorie!");
    case 26: return QStringLiteral("Sharing violation!");
    case 27: return QStringLiteral("Aplicatie asocitata in mod eronat!");
    case 31: return QStringLiteral("Nu exista nici o alplicatie asociata acestui tip de fisier!");
    default: return {};
    }
}

} // namespace fl
