#pragma once
// "ImportCurseAvioane" of the internal orders: a sheet of flights loaded into the session's work
// table, then turned into internal orders by the server.
#include "common/imports/ExcelSheetForm.h"

class QLabel;

namespace fl::nom {

class TfrmImportCurseAvioaneExcel : public fl::ExcelSheetForm {
    Q_OBJECT
public:
    explicit TfrmImportCurseAvioaneExcel(QWidget* parent = nullptr);
    QLabel* helpLink() const { return m_help; }

protected:
    void load(const QString& path, const fl::RowShown& shown) override;
    void apply() override;
    QString noFileMessage() const override { return QStringLiteral("Nu s-a ales niciun fisier..."); }
    QString importedMessage() const override { return QStringLiteral("Fisierul a fost importat!"); }
    QString fileFilter() const override;
    bool mayApply(QString&) const override { return true; }

private:
    QLabel* m_help;
};

} // namespace fl::nom
