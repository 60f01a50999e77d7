#pragma once
// The alternative partner editor's form: the list's current row (TfrmPart's dsouPart) in edit
// boxes, a reduced twin of the partner edit form, with the two company lookups "OpenApi" (the
// public company data) and "M. Finante" (the Ministry of Finance page).
#include "platform/ui/forms/Form.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <array>

class QPushButton;

namespace fl {
class DbEdit;
class DbNavigator;
}

namespace fl::partners {

class TfrmPart;

class TfrmPartDet : public fl::Form {
    Q_OBJECT
public:
    explicit TfrmPartDet(TfrmPart& list, QWidget* parent = nullptr);

    // What the open company-data lookup answered.
    struct OpenApiAnswer {
        QString cui, adresa, localitate, nume, telefon, nrInmatriculare, j, nr;
        QDate data;
        QString nrAutorizatie, judet;
        bool platitoareTva = false;
        bool tvaCitit = false;   // the document told the VAT status
        QString codPostal;
    };
    // What the Ministry of Finance page answered: the ten texts and the eighteen dates.
    struct MfinAnswer {
        QString partener, adresa, judetul, nrRegCom, actAutorizatie, codPostal, telefon, fax, stareSocietate,
            observatii;
        std::array<QDate, 18> dates;
        QDate taxaPeValoareaAdaugata() const { return dates[5]; }
    };
    const OpenApiAnswer& openApiAnswer() const { return m_openApi; }
    const MfinAnswer& mfinAnswer() const { return m_mfin; }
    // The digits the last lookup asked about (romanianCodeDigits).
    QString bareCode() const { return m_bareCode; }
    // The row being edited is a new partner.
    bool isNewRow() const;

    fl::DbEdit* editor(const QString& field) const { return m_editors.value(field); }
    QPushButton* button(const QString& caption) const { return m_buttons.value(caption); }
    fl::DbNavigator* navigator() const { return m_navigator; }

    // The buttons' actions.
    void openApiClick();
    void mfinClick();
    void openDetail(const QString& caption);
    void pickFor(const QString& field);

protected:
    void formShow() override;
    bool formClose() override;

private:
    void buildUi();
    // The fiscal-code box's text split by the server; false (after the message) when it is empty.
    bool takeCode();
    void applyOpenApi();
    void applyMfin();

    TfrmPart& m_list;
    OpenApiAnswer m_openApi;
    MfinAnswer m_mfin;
    QString m_bareCode;
    QString m_attribute;
    QHash<QString, fl::DbEdit*> m_editors;
    QHash<QString, QPushButton*> m_buttons;
    fl::DbNavigator* m_navigator = nullptr;
};

} // namespace fl::partners
