#pragma once
// What the courier tests share: the settings file they point the program at, the boxes a
// procedure shows, the waybill rows as one text to compare before and after, and Qt's log kept
// to look for secrets in it.
#include "couriers/TfrmProc.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/fakes/TestAuthority.h"

#include <QSettings>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantMap>

namespace fltest {

class CourierTestSetting {
public:
    // A settings file of its own with `values`, a private folder in the temporary one, and the
    // test authority trusted.
    explicit CourierTestSetting(const QVariantMap& values) {
        m_ini = m_dir.filePath(QStringLiteral("fundarelista.ini"));
        QSettings s(m_ini, QSettings::IniFormat);
        s.setValue(QStringLiteral("report/pdf_folder"), pdfFolder());
        for (auto it = values.cbegin(); it != values.cend(); ++it) s.setValue(it.key(), it.value());
        s.sync();
        qputenv("FUNDARELISTA_SETTINGS", m_ini.toLocal8Bit());
        TestAuthority::instance().trust();
    }
    ~CourierTestSetting() { qunsetenv("FUNDARELISTA_SETTINGS"); }
    void set(const QString& key, const QVariant& value) {
        QSettings s(m_ini, QSettings::IniFormat);
        s.setValue(key, value);
    }
    QString pdfFolder() const { return m_dir.filePath(QStringLiteral("pdf")); }

private:
    QTemporaryDir m_dir;
    QString m_ini;
};

// The rows a waybill touches, one line each, in a fixed order.
inline QString waybillRows() {
    QSqlQuery q(TestDatabase::instance().db());
    q.exec(QStringLiteral("select 'awb ' || firma_curier || ' ' || awb || ' ' || coalesce(data_doc::text, '-') || ' ' || "
                          "coalesce(tip_doc, '-') || ' ' || coalesce(nr_doc, '-') || ' ' || coalesce(data_awb::text, '-') || ' ' || "
                          "coalesce(tip_flux_awb, '-') || ' ' || coalesce(tip_awb, '-') || ' ' || coalesce(loc_emitere_awb, '-') "
                          "from awb "
                          "union all "
                          "select 'doc_poz ' || doc_poz_id || ' ' || coalesce(awb, '-') || ' ' || coalesce(firma_curier, '-') "
                          "from doc_poz where awb is not null or firma_curier is not null or nr_doc like 'AWBT%' "
                          "order by 1"));
    QStringList rows;
    while (q.next()) rows << q.value(0).toString();
    return rows.join(QLatin1Char('\n'));
}

// The rows after a deletion of `firm`'s waybill `awb`: its awb row gone, its document lines
// without it, everything else as it was.
inline QString rowsAfterDeletion(const QString& before, const QString& firm, const QString& awb) {
    QStringList rows = before.split(QLatin1Char('\n'));
    rows.removeIf([&](const QString& l) { return l.startsWith(QStringLiteral("awb %1 %2 ").arg(firm, awb)); });
    const QString carried = QStringLiteral(" %1 %2").arg(awb, firm);
    for (QString& l : rows)
        if (l.startsWith(QLatin1String("doc_poz ")) && l.endsWith(carried)) l = l.left(l.size() - carried.size()) + QStringLiteral(" - -");
    rows.sort();
    return rows.join(QLatin1Char('\n'));
}

} // namespace fltest
