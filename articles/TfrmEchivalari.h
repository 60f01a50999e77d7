#pragma once
// Groups of equivalent articles (spare parts that replace each other).
#include "platform/data/db/Dataset.h"
#include "platform/ui/forms/Form.h"

#include <QUrl>

class QLabel;
class QPushButton;

namespace fl {
class DataGrid;
}

namespace fl::articles {

class TfrmEchivalari : public fl::Form {
    Q_OBJECT
public:
    explicit TfrmEchivalari(QWidget* parent = nullptr);

    fl::Dataset dsArticolCuEchivalente;     // "Articole cu echivalente"
    fl::Dataset dsGrupEchivalente;          // "Grup articole echivalente"
    fl::Dataset dsArticolFaraEchivalente;   // "Articole fara echivalente"

    fl::DataGrid* grid(const fl::Dataset& ds) const;
    QLabel* helpLabel() const { return m_help; }

    // The buttons' actions, as a click runs them (errors are thrown to the caller's handler).
    void search();               // "Cauta"
    void addToSelectedGroup();   // "Adauga articolul in grupul de echivalente selectat"
    void addToNewGroup();        // "Adauga articolul intr-un grup de echivalente nou"
    void removeFromGroup();      // "Elimina articolul selectat din grupul de echivalente"
    static QUrl helpPage();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void requireSearch() const;
    void showAdded(const QString& articol);

    QLabel* m_help = nullptr;
    QHash<const fl::Dataset*, fl::DataGrid*> m_grids;
};

} // namespace fl::articles
