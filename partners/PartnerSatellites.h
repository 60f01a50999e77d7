#pragma once
#include "platform/ui/forms/Form.h"

#include <QString>
#include <QVector>
#include <functional>

namespace fl {
class Dataset;
}

namespace fl::partners {

// Small windows that edit more columns of the partner open in frmPartenerForma: their editors are
// bound to its dsPartener, so typing puts that row into edit and it is posted from the edit form.
// Each is described as data, like a nomenclature member.
struct PartnerSatellite {
    struct Field {
        QString caption;
        QString field;
        QString pick = {};   // the edit form's lookup, by the field it fills; empty: none
    };
    QString name;            // registry name
    QString caption;
    QVector<Field> fields;
};

class TPartnerSatellite : public fl::Form {
    Q_OBJECT
public:
    explicit TPartnerSatellite(const PartnerSatellite& s, QWidget* parent = nullptr);

    // Binds the editors to another editor's partner row; `pick` runs that editor's "..." lookups.
    // Each opener binds them to its own row before showing the window.
    void bindTo(fl::Dataset* row, std::function<void(const QString& key)> pick);
    fl::Dataset* boundTo() const { return m_row; }

private:
    const PartnerSatellite& m_spec;
    fl::Dataset* m_row = nullptr;
    QWidget* m_body = nullptr;
};

extern const PartnerSatellite frmPartener_LimitaCreditare;
extern const PartnerSatellite frmpartener_AlteInformatii;
extern const PartnerSatellite frmPartenerRaportare;

} // namespace fl::partners
