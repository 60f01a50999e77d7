#pragma once
// The review dialogs of the two company lookups: each value found beside a check box, the
// operator ticks what is copied into the partner. Value boxes are disabled: he chooses, he does
// not type.
#include "platform/ui/forms/Form.h"

#include <QHash>
#include <QString>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace fl {
class ClearableDateEdit;
}

namespace fl::partners {

class CompanyReviewDialog : public fl::Form {
    Q_OBJECT
public:
    // Public field: the calling form's name, set before the dialog is shown.
    QString frm;

    QCheckBox* check(const QString& name) const { return m_checks.value(name); }
    QLineEdit* edit(const QString& name) const { return m_edits.value(name); }
    fl::ClearableDateEdit* dateEdit() const { return m_date; }
    QCheckBox* vatStatus() const { return m_vat; }
    QPushButton* okButton() const { return m_ok; }

    bool ticked(const QString& checkName) const;
    QString text(const QString& editName) const;

protected:
    // withLocality: the open-data dialog has the locality pair, the Ministry's has not.
    CompanyReviewDialog(const QString& name, bool withLocality, QWidget* parent = nullptr);
    // Every box empty, the date null, the VAT status unticked.
    void clearValues();

private:
    QHash<QString, QCheckBox*> m_checks;
    QHash<QString, QLineEdit*> m_edits;
    fl::ClearableDateEdit* m_date = nullptr;
    QCheckBox* m_vat = nullptr;
    QPushButton* m_ok = nullptr;
};

} // namespace fl::partners
