#pragma once
#include "PartnerFormData.h"
#include "PartnerCodeCheck.h"
#include "common/nomenclature/NomenclatureDescriptor.h"
#include "platform/ui/forms/Form.h"

#include <QHash>
#include <QString>
#include <functional>

class QGridLayout;
class QGroupBox;
class QLabel;
class QPushButton;
class QToolButton;

namespace fl {
class DbEdit;
class DbNavigator;
}

namespace fl::partners {

// The partner edit form: one row of `partener`, where partners are added. The partner list opens
// it on a partner (or on none, to add one); the partner picker leaves its choice in dsPartener,
// which is this window's pickedRow().
class TfrmPartenerForma : public fl::Form {
    Q_OBJECT
public:
    explicit TfrmPartenerForma(QWidget* parent = nullptr);

    PartnerFormData& data() { return m_data; }
    fl::Dataset& dsPartener() { return m_data.dsPartener; }
    PartnerCodeCheck& codeCheck() { return m_check; }

    fl::DbEdit* editor(const QString& field) const { return m_editors.value(field); }
    QPushButton* button(const QString& caption) const;
    fl::DbNavigator* navigator() const { return m_navigator; }

    // The fiscal-code colour check of the current row; true when the code shows black.
    bool verificaCui();
    bool cuiShownRed() const;

    // Actions of the window's buttons and links, callable from code and tests.
    void anafClick();
    void quvClick();
    void pickFor(const QString& field);
    void openDetail(const QString& caption);
    void mailClick();
    void openLink(const QString& key);

    // The visitor account of the trade registry's portal, named in the links' hint.
    static QString visitorHint();
    // "mailto:" + address, or empty when the address would add headers or recipients.
    static QString mailtoUrl(const QString& address);

    fl::PickedRow pickedRow() override { return fl::PickedRow(&m_data.dsPartener); }

protected:
    void formCreate() override;
    void formShow() override;
    bool formClose() override;

private:
    void buildUi();
    fl::DbEdit* addEdit(QGridLayout* grid, int row, int col, const QString& caption, const QString& field,
                        const QString& pickKey = {}, int span = 1);
    QGroupBox* kindsBox();
    void addLink(QGridLayout* grid, int row, int col, const QString& caption, const QString& key);
    QString currentPartner() const;

    PartnerFormData m_data;
    PartnerCodeCheck m_check;
    QHash<QString, fl::DbEdit*> m_editors;
    QHash<QString, fl::nom::Lookup> m_picks;   // by the field whose "..." runs it
    QHash<QString, QPushButton*> m_buttons;
    fl::DbNavigator* m_navigator = nullptr;
    bool m_cuiRed = false;
};

} // namespace fl::partners
