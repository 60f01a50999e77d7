#pragma once
// The runtime side of a MasterLink: keeps a list's parameter on the stored key of another
// window's current row and gives new rows that key. The nomenclature template runs one for a
// member with .master; a record form over such a list runs its own.
#include "NomenclatureDescriptor.h"

#include <QObject>
#include <QPointer>

namespace fl::nom {

class MasterFollower : public QObject {
public:
    // `detail` is the list; `owner` shows the errors of a re-read that runs on the master's signal.
    MasterFollower(const MasterLink& link, fl::Dataset& detail, QWidget* owner);

    // The master's dataset: the other window is created on first use. nullptr when it is not
    // registered or offers no dataset of that name.
    fl::Dataset* master();
    // The key of the master's current row as stored: the value read while the row is edited,
    // null for a new row or no row.
    QVariant storedKey();
    // The list's parameter := storedKey() (before the list opens or is read again).
    void setParam();
    // The list's new row: the key into the link's column; refused (fl::InputError with the
    // link's message) while the list has no master row.
    void newRow(fl::Dataset& ds);

private:
    void follow(bool reread);

    const MasterLink& m_link;
    fl::Dataset& m_detail;
    QWidget* m_owner;
    QPointer<fl::Dataset> m_master;
    bool m_connected = false;
};

} // namespace fl::nom
