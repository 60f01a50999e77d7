#pragma once
// The animal record of an article: one row of articol_detalii_animale on single editors with a
// navigator, following the article open in the article form.
#include "platform/data/db/Dataset.h"
#include "platform/ui/forms/Form.h"

#include <QHash>

class QLabel;
class QPushButton;

namespace fl {
class DbComboBox;
class DbEdit;
class DbNavigator;
}

namespace fl::nom {
class MasterFollower;
}

namespace fl::articles {

class TfrmArticolDetaliiAnimale : public fl::Form {
    Q_OBJECT
public:
    explicit TfrmArticolDetaliiAnimale(QWidget* parent = nullptr);

    fl::Dataset dsArticol_detalii_animale;
    fl::Dataset dsSex;  // the sexes of the drop-down list

    QLabel* articleLabel() const { return m_label; }
    fl::DbEdit* editor(const QString& field) const { return m_editors.value(field); }
    fl::DbComboBox* sexList() const { return m_sex; }
    // The "..." button of a button edit, by its column.
    QPushButton* lookupButton(const QString& field) const { return m_buttons.value(field); }
    fl::DbNavigator* navigator() const { return m_navigator; }

    // The article the record is opened for: the link decides.
    QStringList contextKeys() const override { return {QStringLiteral("articol")}; }
    // The pick of a button edit on the record, as its button does.
    void pickFor(const QString& field);

protected:
    void formShow() override;
    bool formClose() override;
    QString pendingEditsMessage() const override;

private:
    void updateLabel();

    fl::nom::MasterFollower* m_follower;
    QLabel* m_label = nullptr;
    fl::DbComboBox* m_sex = nullptr;
    fl::DbNavigator* m_navigator = nullptr;
    QHash<QString, fl::DbEdit*> m_editors;
    QHash<QString, QPushButton*> m_buttons;
};

} // namespace fl::articles
