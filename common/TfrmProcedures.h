#pragma once
// The shared procedures: a window that is never shown, holding what several windows share. Its one
// instance is created by the first caller (TfrmProcedures::instance()) and kept.
#include "platform/db/Dataset.h"
#include "platform/forms/Form.h"

#include <QStringList>

class QComboBox;
class TdmQuv;

class TfrmProcedures : public fl::Form {
    Q_OBJECT
public:
    explicit TfrmProcedures(TdmQuv& dm, QWidget* parent = nullptr);
    // The instance, created on first use on dmQuv.
    static TfrmProcedures& instance();

    // The unsaved-changes guard: a dataset in edit or insert shows "Tastati Commit sau RollBack.."
    // and aborts the caller (fl::Abort), so the window that is closing stays open.
    void VerificareDs(const fl::Dataset& dsD);

    // The user's temporary folder, ending with the folder separator.
    QString fncGetTempDirectory() const;

    // Fills the combo with the report-service names of the active printed-form reports of a form
    // type: exactly pTipizat, or (not strict) the types that begin with it and are longer.
    void umpleComboBoxTipizate(QComboBox* pComboBox, const QString& pTipizat, bool pDaNuTipizatStrict,
                               bool pDaNuValuta);

    // Loads a text file, one row per line after the header line, into the work table
    // pNumeTabelaTmp(rand text) of the main database. False when the dialog is cancelled or the file
    // holds no data line (after the message). A table name that is not a plain lower-case name, or
    // that names one of the database's real tables, is refused with an error.
    bool fncPreluareFisierTabDelimited(QString pNumeFisier, bool pDaNuDialog, const QString& pNumeTabelaTmp);

    // The lines of a text file: a byte-order mark decides the encoding; without one, valid UTF-8
    // is read as such, anything else in the fallback code page (a setting, Windows-1250).
    static QStringList readTextLines(const QString& fileName);
    static QStringList splitLines(const QByteArray& bytes);

    fl::Dataset dsRaportTipizate;
    fl::Dataset dsRaportTipizateLike;

private:
    void checkWorkTableName(const QString& name);
    TdmQuv& m_dm;
};

inline TfrmProcedures* frmProcedures = nullptr;
