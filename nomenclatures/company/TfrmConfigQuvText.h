#pragma once
#include "platform/ui/forms/Form.h"

namespace fl {
class DbMemo;
class DbNavigator;
} // namespace fl

namespace fl::nom {

// The e-mail body texts of the configuration row, edited in the data module's shared dataset.
class TfrmConfigQuvText : public fl::Form {
    Q_OBJECT
public:
    explicit TfrmConfigQuvText(QWidget* parent = nullptr);
    fl::DbMemo* memo(const QString& field) const;
    fl::DbNavigator* navigator() const { return m_navigator; }

protected:
    void formShow() override;
    bool formClose() override;
    QString pendingEditsMessage() const override;

private:
    fl::DbNavigator* m_navigator = nullptr;
};

} // namespace fl::nom
