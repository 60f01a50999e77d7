// Every nomenclature member of the program against the schema: its table and key, the fields its
// columns, filter box and lookups name, and the pick lists it opens.
#include "app/FormRegistrations.h"
#include "session/TdmQuv.h"
#include "common/nomenclature/NomenclatureDescriptor.h"
#include "platform/data/db/Dataset.h"
#include "platform/data/db/DbError.h"
#include "platform/ui/forms/FormRegistry.h"
#include "tests/support/TestDatabase.h"

#include <QSqlQuery>
#include <QTest>

using fl::nom::Descriptor;

namespace {
// The key's own columns: a key index may carry others beside them (INCLUDE).
QStringList primaryKey(const QString& table) {
    QSqlQuery q(fltest::TestDatabase::instance().db());
    q.prepare("select a.attname::text from pg_index i join pg_attribute a on a.attrelid = i.indrelid "
              "and a.attnum = any(i.indkey) and array_position(i.indkey::int2[], a.attnum) < i.indnkeyatts "
              "where i.indrelid = ?::regclass and i.indisprimary "
              "order by array_position(i.indkey, a.attnum)");
    q.addBindValue(table);
    QStringList out;
    if (q.exec())
        while (q.next()) out << q.value(0).toString();
    return out;
}

QStringList tableColumns(const QString& table) {
    QSqlQuery q(fltest::TestDatabase::instance().db());
    q.prepare("select attname::text from pg_attribute where attrelid = ?::regclass and attnum > 0 and not attisdropped");
    q.addBindValue(table);
    QStringList out;
    if (q.exec())
        while (q.next()) out << q.value(0).toString();
    return out;
}

const Descriptor* memberByInstance(const QString& name) {
    for (const Descriptor* d : fl::nom::members())
        if (d->instanceName() == name) return d;
    return nullptr;
}

// Pick lists that members already name but whose windows come with later work; a name leaves
// this list when its window is registered.
const QStringList kBuiltLater{};

// The destination correction's work table, the connection's own, as the orders window makes it.
const char* const kCorrectionTable =
    "create temp table temp_cordest (scv integer primary key, gr_com_int varchar(20), tara_destinatie text, "
    "oras_destinatie text, gr_com_int_corectat varchar(20), tara_destinatie_corectat text, oras_destinatie_corectat text)";

fl::Connection& connectionOf(const Descriptor& d) {
    switch (d.connection) {
    case fl::nom::Conn::PgConQuvGen: return fl::dmQuv->pgConQuvGen;
    case fl::nom::Conn::PgConnGrid: return fl::dmQuv->pgConnGrid;
    case fl::nom::Conn::ConQuv: return fl::dmQuv->conQuv;
    case fl::nom::Conn::PgConn: break;
    }
    return fl::dmQuv->pgConn;
}
} // namespace

class TestDescriptors : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        fltest::startSession();
        fl::registerAllForms();
        QVERIFY(!fl::nom::members().isEmpty());
        // on the program's connection and on the one that reads the schema here
        fl::runSql(fl::dmQuv->pgConn, QString::fromLatin1(kCorrectionTable), {});
        QSqlQuery q(fltest::TestDatabase::instance().db());
        QVERIFY(q.exec(QString::fromLatin1(kCorrectionTable)));
    }

    void everyMemberMatchesTheSchema() {
        QSet<QString> names;
        for (const Descriptor* d : fl::nom::members()) {
            const QString who = d->form;
            QVERIFY2(d->form.startsWith("Tfrm") || d->form.startsWith("Tfrm_"), qPrintable(who));
            QVERIFY2(!names.contains(d->instanceName()), qPrintable(who + ": registered twice"));
            names.insert(d->instanceName());
            QVERIFY2(fl::FormRegistry::isRegistered(d->instanceName()), qPrintable(who));
            // the table and its key
            QVERIFY2(!d->table.isEmpty(), qPrintable(who));
            if (!d->readOnly) {
                const QStringList pk = primaryKey(d->table);
                QVERIFY2(!pk.isEmpty(), qPrintable(who + ": table " + d->table + " has no primary key"));
                QCOMPARE(QStringList(d->key), pk);
            }
            // the fields the query returns
            fl::Dataset ds(&connectionOf(*d), d->datasetObjectName());
            ds.setSql(d->sqlLines());
            try {
                ds.open();
            } catch (const fl::DbError& e) {
                QFAIL(qPrintable(who + ": " + e.message()));
            }
            auto has = [&](const QString& f) { return ds.hasField(f); };
            for (const fl::nom::Column& c : d->columns) QVERIFY2(has(c.field), qPrintable(who + ": column " + c.field));
            // a column read beside the written table (a joined one) cannot be typed into
            if (!d->readOnly) {
                const QStringList written = tableColumns(d->table);
                for (const fl::nom::Column& c : d->columns)
                    QVERIFY2(c.readOnly || written.contains(c.field),
                             qPrintable(who + ": column " + c.field + " is not in " + d->table + " but can be typed into"));
            }
            for (const QString& f : d->filterBox.fields) QVERIFY2(has(f), qPrintable(who + ": filter box " + f));
            if (d->creation == fl::nom::Creation::H) QVERIFY2(has("discontinued"), qPrintable(who + ": H without discontinued"));
            if (d->newRow & fl::nom::NewRow::D) QVERIFY2(has("discontinued"), qPrintable(who + ": D"));
            if (d->newRow & fl::nom::NewRow::W) QVERIFY2(has("eu_punct_lucru"), qPrintable(who + ": W"));
            if (d->newRow & fl::nom::NewRow::E) QVERIFY2(has("emitent"), qPrintable(who + ": E"));
            if (d->detail.enabled()) {
                QCOMPARE(QStringList(d->detail.key), primaryKey(d->detail.table));
                fl::Dataset dds(&connectionOf(*d), d->detail.datasetObjectName());
                dds.setSql(d->detail.sqlLines());
                try {
                    dds.open();
                } catch (const fl::DbError& e) {
                    QFAIL(qPrintable(who + ": detail: " + e.message()));
                }
                QVERIFY2(dds.hasField(d->detail.link) && has(d->detail.masterColumn()), qPrintable(who + ": detail link"));
                for (const fl::nom::Column& c : d->detail.columns)
                    QVERIFY2(dds.hasField(c.field), qPrintable(who + ": detail column " + c.field));
                if (d->detail.newRow & fl::nom::NewRow::E) QVERIFY2(dds.hasField("emitent"), qPrintable(who + ": detail E"));
            }
            // a list of another window's row: its parameter, and the column its new rows take
            if (d->master.enabled()) {
                QVERIFY2(fl::FormRegistry::isRegistered(d->master.form), qPrintable(who + ": master " + d->master.form));
                QVERIFY2(ds.paramNames().contains(d->master.paramName(), Qt::CaseInsensitive), qPrintable(who + ": master parameter"));
                if (!d->readOnly) QVERIFY2(has(d->master.paramName()), qPrintable(who + ": master column"));
            }
            for (const fl::nom::Lookup& l : d->lookups) {
                QVERIFY2(has(l.field), qPrintable(who + ": lookup " + l.field));
                QVERIFY2(fl::FormRegistry::isRegistered(l.picker) || kBuiltLater.contains(l.picker),
                         qPrintable(who + ": picker " + l.picker + " is not registered"));
                const Descriptor* p = memberByInstance(l.picker);
                if (!p) continue;
                fl::Dataset pds(&connectionOf(*p), p->datasetObjectName());
                pds.setSql(p->sqlLines());
                pds.open();
                QVector<QPair<QString, QString>> copy = l.copy;
                if (copy.isEmpty()) copy.push_back({l.field, l.field});
                for (const auto& [to, from] : copy) {
                    QVERIFY2(has(to), qPrintable(who + ": copies into " + to));
                    // a picker that hands a result field instead of its row (the VATEX code)
                    QVERIFY2(pds.hasField(from) || p->hooks.pickedRow, qPrintable(who + ": copies " + from + " from " + l.picker));
                }
                if (!l.stampField.isEmpty()) QVERIFY2(has(l.stampField), qPrintable(who + ": stamp " + l.stampField));
            }
        }
    }
};

QTEST_MAIN(TestDescriptors)
#include "tst_descriptors.moc"
