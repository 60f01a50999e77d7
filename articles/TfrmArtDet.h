#pragma once
// The quick list's dialog: a new article's name and unit, or the current one's, on the list's
// own rows.
#include "platform/ui/forms/Form.h"

namespace fl {
class Dataset;
class DbEdit;
class DbNavigator;
}

namespace fl::articles {

class TfrmArtDet : public fl::Form {
    Q_OBJECT
public:
    explicit TfrmArtDet(QWidget* parent = nullptr);

    fl::DbEdit* articolEdit() const { return m_articol; }
    fl::DbEdit* umEdit() const { return m_um; }
    fl::DbNavigator* navigator() const { return m_navigator; }

protected:
    bool formClose() override;
    QString pendingEditsMessage() const override;

private:
    fl::Dataset* m_ds = nullptr;
    fl::DbEdit* m_articol = nullptr;
    fl::DbEdit* m_um = nullptr;
    fl::DbNavigator* m_navigator = nullptr;
};

} // namespace fl::articles
