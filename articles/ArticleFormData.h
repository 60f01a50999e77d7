#pragma once
// The data side of the article edit form: the open article `dsArticol` and the rules around it
// (new-row defaults, the stamp before every post, "Copiere", "Genereaza ", the catalogue import,
// the price steps, the picture and the satellite queries), kept apart from the widgets.
#include "articles/pricing/ArticlePricing.h"
#include "platform/data/db/Dataset.h"

#include <QDateTime>
#include <QImage>
#include <QObject>
#include <functional>

namespace fl::articles {

class ArticleFormData : public QObject {
    Q_OBJECT
public:
    // Datasets on the data module's connections (`conQuv` and `pgConn`); the operator's code goes
    // into the rows it stamps.
    ArticleFormData(fl::Connection* conQuv, fl::Connection* pgConn, const QString& operatorCode,
                     QObject* parent = nullptr);

    // The open article: "select * from articol where articol = :pArticol order by articol".
    fl::Dataset dsArticol;
    fl::Dataset dsArticolCop;                   // the article as stored, source of a copy
    fl::Dataset dsarticol_detalii_animale_cop;  // the source's animal details, pending for the copy
    fl::Dataset dsarticol_detalii_animale;      // where the copy's animal row is appended
    fl::Dataset dsGen;                          // select * from o_gen_generare_cod_bare_firma()

    // What the caller does before showing the form: the article (none for a new one) and whether
    // the operator may write it.
    void openArticle(const QVariant& articol, bool readOnly);

    // The clock of the stamps; tests pin it.
    std::function<QDateTime()> now;

    // "Copiere": a new row with every column of the current article but its identifiers; the row
    // stays in insert. Returns the message for the operator.
    QString copiere();
    bool hasPendingCopy() const { return dsarticol_detalii_animale_cop.isOpen(); }

    // "Genereaza ": a message when the article already has a bar code; otherwise the next company
    // code goes into `cod_bare` (not posted) and the result is empty.
    QString genereaza();

    // "Preluare din catalog": creates the article of a catalogue row on the server. Throws
    // DbError with the server's text; a false answer is a failure too.
    void importDinCatalog(const QString& codArt, const QVariant& partener);

    // Price steps on the edited row: nothing unless the row is in edit or insert.
    void leavePriceEditor(PriceExit editor);
    // "&Calcul": starts an edit when needed.
    void calcul();

    // Satellite queries tied to the article by a bound parameter.
    static QStringList grLaPartenerSql();     // :articol
    static QStringList pretLaFurnizorSql();   // :articol

signals:
    // After the first post following a copy, with the name of the new article.
    void copyPosted(const QString& articol);

private:
    const QString m_operator;
    void newRecord(fl::Dataset& ds);
    void beforePost(fl::Dataset& ds);
    void afterPost();
    ArticlePrices readPrices() const;
    void writePrices(const ArticlePrices& row);
    template <class Step>
    void runPriceStep(Step step);
};

// The picture of an article: the file `codImagine` + ".JPG" (any case of the name) in `folder`,
// decoded as JPEG. A code that is a path throws fl::InputError; a missing or unreadable file
// fl::FileError.
QImage loadArticlePicture(const QString& folder, const QString& codImagine);
// The pictures folder: the setting "articles/picture_folder", else QUV_JPG in the current folder.

} // namespace fl::articles
