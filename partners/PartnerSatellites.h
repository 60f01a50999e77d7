#pragma once
#include "platform/ui/forms/Form.h"

#include <QStringList>

namespace fl {
class Dataset;
}

// Small windows that edit more columns of the partner open in frmPartenerForma: their editors are
// bound to its dsPartener, so typing puts that row into edit and it is posted from the edit form.
class TPartnerSatellite : public fl::Form {
    Q_OBJECT
public:
    struct Field {
        QString caption, field, pick;   // pick: the edit form's picker key, empty for none
    };
    TPartnerSatellite(const QString& name, const QString& title, const QList<Field>& fields, QWidget* parent = nullptr);
};

void registerPartnerSatellites();
