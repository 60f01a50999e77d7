#pragma once
// A pick list standing in for a window of another part of the program: it lists what its SQL
// returns and answers "Ok" on its first row as soon as it shows. It takes the partner list's role
// word and keeps the last one it was given.
#include "session/TdmQuv.h"
#include "platform/data/db/Dataset.h"
#include "platform/ui/forms/Form.h"
#include "platform/ui/forms/FormRegistry.h"

#include <QTimer>

namespace fltest {

class FakePicker : public fl::Form {
public:
    FakePicker(const QString& name, const QStringList& sql) : ds(&fl::dmQuv->pgConn, QStringLiteral("dsFake"), this) {
        setObjectName(name);
        ds.setSql(sql);
    }
    fl::Dataset* listDataset() override { return &ds; }
    QStringList contextKeys() const override { return {QStringLiteral("sourceForm")}; }
    void formContext(const fl::OpenContext& c) override { sourceForm = c.value(QStringLiteral("sourceForm")).toString(); }
    void formShow() override {
        if (ds.isOpen()) ds.requery();
        else ds.open();
        QTimer::singleShot(0, this, [this] { pickOk(); });
    }
    fl::Dataset ds;
    QString sourceForm;
};

// The partner list, standing in with one partner.
inline void registerFakePartners(const QString& partner) {
    fl::FormRegistry::registerForm(QStringLiteral("frmPartener"), [partner] {
        return new FakePicker(QStringLiteral("frmPartener"),
                              {QStringLiteral("select * from partener where partener = '%1'").arg(partner)});
    });
}

} // namespace fltest
