#include "FakeAnaf.h"

#include <QFile>

QByteArray anafFixture(const QString& name) {
    QFile f(qEnvironmentVariable("FL_SOURCE_DIR") + QStringLiteral("/tests/support/fakes/anaf/") + name);
    if (!f.open(QIODevice::ReadOnly)) qFatal("missing fixture %s", qPrintable(name));
    return f.readAll().trimmed();
}

std::string anafFoundElement() {
    const QByteArray all = anafFixture(QStringLiteral("anaf_found.json"));
    const QByteArray open = "\"found\":[", close = "],\"notFound\"";
    const qsizetype from = all.indexOf(open) + open.size();
    return all.mid(from, all.lastIndexOf(close) - from).toStdString();
}
