#pragma once
// The article edit form: one article on one screen of editors, with its lookups, price
// calculation, copy, company bar code, catalogue import, picture, colour swatch and satellites.
#include "articles/ArticleFormData.h"
#include "platform/ui/forms/Form.h"

#include <QHash>

class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QWidget;

namespace fl {
class DbEdit;
class DbNavigator;
}

namespace fl::articles {

class TfrmArticolForma : public fl::Form {
    Q_OBJECT
public:
    explicit TfrmArticolForma(QWidget* parent = nullptr);
    ~TfrmArticolForma() override;

    articles::ArticleFormData& data() { return *m_data; }
    // The open article, for the windows that follow it.
    fl::Dataset& dsArticol() { return m_data->dsArticol; }

    // Widgets by what the operator sees, for the windows and tests that drive the form.
    QPushButton* button(const QString& caption) const { return m_buttons.value(caption); }
    QPushButton* lookupButton(const QString& besideLabel) const { return m_lookupButtons.value(besideLabel); }
    fl::DbEdit* editor(const QString& column) const { return m_editors.value(column); }
    QFrame* colourSwatch() const { return m_swatch; }
    QWidget* picturePanel() const { return m_pnlImage; }
    QLabel* pictureLabel() const { return m_dspImage; }
    QGroupBox* pricesGroup() const { return m_grpPreturi; }
    fl::DbNavigator* navigator() const { return m_navigator; }

    // The swatch colour of a colour code: the code's colour, else the window's own.
    void repaintSwatch();

    // Opened or loaded for an article: {"articol": name}; the empty text opens it on no row,
    // ready for a new article. A pick of the article browser leaves its choice here.
    QStringList contextKeys() const override { return {QStringLiteral("articol")}; }
    fl::PickedRow pickedRow() override { return fl::PickedRow(&m_data->dsArticol); }
    // "dsArticol": the open article, which the detail windows follow or edit.
    fl::Dataset* sharedDataset(const QString& name) override;
    // "Afiseaza": shows the picture panel and loads the article's picture.
    void afiseaza();

protected:
    void formContext(const fl::OpenContext& context) override;
    void formCreate() override;
    void formShow() override;
    bool formClose() override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void buildUi();
    void runLookup(int index);
    void openSatellite(int index);
    void preluareDinCatalog();
    void query();
    void applyPricePolicy();
    QPushButton* addButton(QWidget* parent, const QString& caption, std::function<void()> action);

    articles::ArticleFormData* m_data;
    QHash<QString, fl::DbEdit*> m_editors;
    QHash<QString, QPushButton*> m_buttons;
    QHash<QString, QPushButton*> m_lookupButtons;
    QList<QWidget*> m_pricePolicyWidgets;
    QGroupBox* m_grpPreturi = nullptr;
    QFrame* m_swatch = nullptr;
    QWidget* m_pnlImage = nullptr;
    QLabel* m_dspImage = nullptr;
    fl::DbNavigator* m_navigator = nullptr;
};

} // namespace fl::articles
