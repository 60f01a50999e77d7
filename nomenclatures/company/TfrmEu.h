#pragma once
#include "common/nomenclature/NomenclatureDescriptor.h"
#include "platform/data/db/Dataset.h"
#include "platform/ui/forms/Form.h"

#include <QHash>
#include <QPointer>
#include <QSet>

class QGroupBox;
class QPushButton;
class QWindow;

namespace fl {
class DbEdit;
class DbNavigator;
class DbLookupComboBox;
} // namespace fl

namespace fl::nom {

// The user company's one row, field by field, with the pickers of its coded fields, the
// buttons to its satellite windows and the labour-register codes in gbReges.
class TfrmEu : public fl::Form {
    Q_OBJECT
public:
    explicit TfrmEu(QWidget* parent = nullptr);

    fl::Dataset& dataset() { return m_ds; }
    fl::DbEdit* editor(const QString& field) const { return m_editors.value(field); }
    QPushButton* button(const QString& name) const;
    QGroupBox* regesBox() const { return m_gbReges; }
    fl::DbLookupComboBox* regesCombo(const QString& field) const { return m_regesCombos.value(field); }
    fl::Dataset* regesList(const QString& table) const { return m_regesLists.value(table); }
    fl::DbNavigator* navigator() const { return m_navigator; }

    // The pick of a field's button editor, as its ellipsis does.
    void runPick(const QString& field);
    void toggleReges();

    // The pickers of the coded fields, in the form's order.
    static const QVector<Lookup>& lookups();

protected:
    void formShow() override;
    void formActivate() override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildUi();
    void openSatellite(const QString& name, bool modal);
    bool cameBackFromOwnWindow() const;

    fl::Dataset m_ds;
    QHash<QString, fl::DbEdit*> m_editors;
    QHash<QString, fl::DbLookupComboBox*> m_regesCombos;
    QHash<QString, fl::Dataset*> m_regesLists;
    QGroupBox* m_gbReges = nullptr;
    fl::DbNavigator* m_navigator = nullptr;
    QPushButton* m_regesButton = nullptr;
    QPointer<QWindow> m_lastOther;      // the window that was active before this one
    QSet<QWindow*> m_ownWindows;        // pickers and dialogs this form opened itself
    bool m_codCciChanged = false;
};

} // namespace fl::nom
