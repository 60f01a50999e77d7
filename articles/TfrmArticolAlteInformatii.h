#pragma once
// The book and author-rights columns of the article row, on editors bound to the article form's
// own dataset: what is typed here is posted with the article.
#include "platform/ui/forms/Form.h"

#include <QHash>

class QPushButton;

namespace fl {
class DbCheckBox;
class DbEdit;
}

namespace fl::articles {

class TfrmArticolAlteInformatii : public fl::Form {
    Q_OBJECT
public:
    explicit TfrmArticolAlteInformatii(QWidget* parent = nullptr);

    fl::DbEdit* editor(const QString& column) const { return m_editors.value(column); }
    fl::DbCheckBox* carteElectronica() const { return m_carteElectronica; }
    QPushButton* button(const QString& caption) const { return m_buttons.value(caption); }
    // Opened for the article: the article form's row is the one edited.
    QStringList contextKeys() const override { return {QStringLiteral("articol")}; }

private:
    QHash<QString, fl::DbEdit*> m_editors;
    QHash<QString, QPushButton*> m_buttons;
    fl::DbCheckBox* m_carteElectronica = nullptr;
};

} // namespace fl::articles
