#pragma once
// The partner list's reports (open balance revalued in a reference currency, client ledger,
// products sold), the legal-person flag correction and the public entities list of the partner
// form. Every grid here is read-only.
#include "platform/data/db/Dataset.h"
#include "platform/ui/forms/Form.h"
#include "common/nomenclature/NomenclatureDescriptor.h"

#include <QHash>
#include <QUrl>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace fl {
class DataGrid;
class GridExportPair;
}

namespace fl::partners {

// A report on one partner, opened modally from the partner list with {"partener": name}: a grid
// with its footer, the export pair and "Print".
class PartnerReportForm : public fl::Form {
    Q_OBJECT
public:
    PartnerReportForm(const QString& name, const QString& datasetName, QWidget* parent);
    fl::Dataset ds;
    fl::DataGrid* grid() const { return m_grid; }
    fl::GridExportPair* exportPair() const { return m_export; }
    QPushButton* printButton() const { return m_print; }
    QString partner() const { return m_partner; }
    QStringList contextKeys() const override { return {QStringLiteral("partener")}; }
    fl::Dataset* listDataset() override { return &ds; }
    void print();

protected:
    void formContext(const fl::OpenContext& context) override;
    // Reads the report for the partner the opener gave.
    virtual void load() = 0;
    // Columns in order; hidden ones the operator may show.
    void addColumns(const QStringList& visible, const QStringList& hidden = {}, const QStringList& amounts = {},
                    const QHash<QString, QString>& captions = {});
    QWidget* top() const { return m_top; }

private:
    fl::DataGrid* m_grid = nullptr;
    fl::GridExportPair* m_export = nullptr;
    QPushButton* m_print = nullptr;
    QWidget* m_top = nullptr;
    QString m_partner;
};

class TfrmRestIncPlCrt : public PartnerReportForm {
    Q_OBJECT
public:
    explicit TfrmRestIncPlCrt(QWidget* parent = nullptr);
    QLineEdit* Edit2 = nullptr;   // "MonedaReferinta"
    QLineEdit* Edit3 = nullptr;   // "CursReferinta"
    void cauta();
    void pickCurrency();

protected:
    void load() override;
    void formShow() override;
};

class TfrmFisaClientS : public PartnerReportForm {
    Q_OBJECT
public:
    explicit TfrmFisaClientS(QWidget* parent = nullptr);

protected:
    void load() override;
};

class TfrmProduseVandute : public PartnerReportForm {
    Q_OBJECT
public:
    explicit TfrmProduseVandute(QWidget* parent = nullptr);

protected:
    void load() override;
};

class TfrmCorectareDaNuPersoanaJuridica : public fl::Form {
    Q_OBJECT
public:
    explicit TfrmCorectareDaNuPersoanaJuridica(QWidget* parent = nullptr);
    fl::Dataset dsCorectiePJ;
    QDateEdit* cxDateEdit1 = nullptr;
    QDateEdit* cxDateEdit2 = nullptr;
    fl::DataGrid* grid() const { return m_grid; }
    void cauta();
    void modifica();
    // The partners of the selected rows, in selection order.
    QStringList selectedPartners() const;

protected:
    void formShow() override;

private:
    fl::DataGrid* m_grid = nullptr;
};

class TfrmEntitatiPublice : public fl::Form {
    Q_OBJECT
public:
    explicit TfrmEntitatiPublice(QWidget* parent = nullptr);
    fl::Dataset dsAnafEntitatiPublice;
    QLabel* Label1 = nullptr;
    fl::DataGrid* grid() const { return m_grid; }
    QPushButton* updateButton() const { return m_update; }
    void actualizare();
    static QUrl listPage();

protected:
    void formShow() override;

private:
    fl::DataGrid* m_grid = nullptr;
    QPushButton* m_update = nullptr;
};

extern const fl::nom::Descriptor TfrmComisNrZileInt;

} // namespace fl::partners
