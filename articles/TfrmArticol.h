#pragma once
// The article browser: search by one of six criteria, browse (or, with the right, edit) the
// result, and open the article's edit forms, its bar-code print and the article tools.
#include "ArticleSearch.h"
#include "platform/data/db/Dataset.h"
#include "platform/ui/forms/Form.h"

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace fl {
class DataGrid;
}

namespace fl::articles {

class TfrmArticol : public fl::Form {
    Q_OBJECT
public:
    explicit TfrmArticol(QWidget* parent = nullptr);

    fl::Dataset dsArticol;

    fl::DataGrid* grid() const { return m_grid; }
    QComboBox* criterionCombo() const { return m_criteriu; }
    QComboBox* positionCombo() const { return m_cauta; }
    QLineEdit* searchText() const { return m_text; }
    QMenu* toolsMenu() const { return m_tools; }
    articles::ArticleState state() const;
    void setState(articles::ArticleState s);

    // The buttons, as their clicks run them.
    void search();                     // "Cauta" and Enter in the search text
    void actualizareDetaliata();       // the edit form on the current article
    void actualizarePersonalizata();   // the quick editor on the current article
    void ok();                         // loads the current article into the edit form; a pick closes
    void personalizareCautare();       // the saved layouts of "ArticolCautare"
    void printCodBare();               // the article's bar-code label through the report service

    // The current article's name, or the empty text when there is no current row.
    QString currentArticol() const;

    // A pick leaves the chosen article in the edit form: its row is the picked one.
    fl::PickedRow pickedRow() override;
    fl::Dataset* listDataset() override { return &dsArticol; }

protected:
    void formShow() override;

private:
    void buildUi();
    void buildToolsMenu();
    void focusFilterRow();
    void applyRights();
    void restoreSavedLayout();
    void pickGuaranteeArticle();
    // Shows a tool window, when it exists; a report on the current article gets its name under
    // `articleKey` (the report's parameter); `listSql` replaces the SQL of its list first.
    void openTool(const QString& form, bool modal, const QString& articleKey = {}, const QStringList& listSql = {});

    fl::DataGrid* m_grid = nullptr;
    QComboBox* m_criteriu = nullptr;
    QComboBox* m_cauta = nullptr;
    QLineEdit* m_text = nullptr;
    QButtonGroup* m_produse = nullptr;
    QMenu* m_tools = nullptr;
    QLabel* m_toolsLabel = nullptr;
};

} // namespace fl::articles
