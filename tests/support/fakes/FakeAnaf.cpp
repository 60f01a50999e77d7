#include "FakeAnaf.h"

#include <QFile>

QByteArray anafFixture(const QString& name) {
    QFile f(qEnvironmentVariable("FL_SOURCE_DIR") + QStringLiteral("/tests/support/fakes/anaf/") + name);
    if (!f.open(QIODevice::ReadOnly)) qFatal("missing fixture %s", qPrintable(name));
    return f.readAll().trimmed();
}
