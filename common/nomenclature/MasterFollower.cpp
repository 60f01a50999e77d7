/*
 * Binds a detail list's parameter to the stored key of another window's current row. master()
 * finds that window through the form registry on first use. When the link follows, it also hooks
 * the master dataset's signals to follow() once. follow() re-reads the list only when the key has
 * changed or a fresh open asks for it. setParam() is the caller's step before the list opens.
 * newRow() copies the parameter into a new row, or refuses the row when there is no key.
 */
#include "MasterFollower.h"

#include "platform/data/OperatorError.h"
#include "platform/data/db/Dataset.h"
#include "platform/ui/forms/FormRegistry.h"
#include "platform/ui/forms/MessageBox.h"

namespace fl::nom {

namespace {
// Null matches only null. Other values compare as text, so a key read as an integer equals the
// same key held as a string.
bool sameKey(const QVariant& a, const QVariant& b) {
    if (a.isNull() || b.isNull()) return a.isNull() == b.isNull();
    return a.toString() == b.toString();
}
} // namespace

MasterFollower::MasterFollower(const MasterLink& link, fl::Dataset& detail, QWidget* owner)
    : QObject(owner), m_link(link), m_detail(detail), m_owner(owner) {}

fl::Dataset* MasterFollower::master() {
    // The pointer is kept once it has been found, and later calls return it without asking the
    // registry.
    if (m_master) return m_master;
    fl::Form* form = fl::FormRegistry::instance(m_link.form);
    if (!form) return nullptr;
    m_master = form->sharedDataset(m_link.dataset);
    // m_connected makes the signal hookup happen once per follower, however often master() runs.
    if (m_master && m_link.follows && !m_connected) {
        m_connected = true;
        fl::Dataset* m = m_master;
        // another row read (the same one too), moved to, posted under a new name, cancelled, closed
        connect(m, &fl::Dataset::opened, this, [this] { follow(true); });
        for (auto sig : {&fl::Dataset::closed, &fl::Dataset::rowsReset, &fl::Dataset::afterPost, &fl::Dataset::cancelled})
            connect(m, sig, this, [this] { follow(false); });
        connect(m, &fl::Dataset::currentRowChanged, this, [this] { follow(false); });
        connect(m, &fl::Dataset::stateChanged, this, [this] { follow(false); });
    }
    return m_master;
}

QVariant MasterFollower::storedKey() {
    fl::Dataset* m = master();
    // A row in Insert has no stored key yet, so the list gets a null key rather than rows of an
    // unsaved key.
    if (!m || !m->isOpen() || m->currentRow() < 0 || m->state() == fl::Dataset::State::Insert) return {};
    // The value as read, so an unsaved rename in the master leaves the list on the old key.
    return m->originalValue(m_link.field);
}

void MasterFollower::setParam() { m_detail.setParam(m_link.paramName(), storedKey()); }

void MasterFollower::follow(bool reread) {
    // Runs through runAction on the owner, so an error of a re-read started by a master signal is
    // shown there.
    fl::runAction(m_owner, [&] {
        const QString p = m_link.paramName();
        const QVariant key = storedKey();
        if (!m_detail.isOpen()) {
            m_detail.setParam(p, key);  // the next show opens it
            return;
        }
        // Example: the master moves to another row with the same key 7 as the parameter, and
        // nothing happens. An opened signal passes reread and reads again regardless.
        if (!reread && sameKey(m_detail.param(p), key)) return;
        m_detail.close();  // a changed row is posted first, an untouched one dropped
        m_detail.setParam(p, key);
        m_detail.open();
    });
}

void MasterFollower::newRow(fl::Dataset& ds) {
    const QString p = m_link.paramName();
    const QVariant key = ds.param(p);
    // A null or empty parameter means there is no stored master row. The refusal uses the link's
    // message, or the template's own text when the link has none.
    if (key.isNull() || key.toString().isEmpty())
        throw fl::InputError(m_link.noRowMessage.isEmpty() ? QStringLiteral("Salvati inregistrarea principala inainte de a adauga detalii.")
                                                           : m_link.noRowMessage);
    ds.setValue(p, key);
}

} // namespace fl::nom
