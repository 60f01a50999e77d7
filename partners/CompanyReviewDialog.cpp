/*
 * Builds the review grid from kRows: the CUI box in row 0, then one row per entry with its check
 * box and value boxes. The locality row is left out when withLocality is false. Check boxes and
 * line edits are kept in hashes keyed by object name, so ticked and text find them by the names in
 * kRows. The date box and the VAT status box are held apart, and OK ends the dialog with
 * ModalResult::Ok.
 */
#include "CompanyReviewDialog.h"

#include "platform/ui/forms/ClearableDateEdit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace fl::partners {

namespace {

struct Row {
    const char* check;
    const char* caption;
    bool ticked;
    QVector<const char*> edits;   // value boxes; "date" and "vat" are the date box and the VAT status box
};
// The order of entries is the grid's row order, and each entry's flag is its check box's initial
// state. The registration row carries four widgets: the whole number, its two parts and the date.
const Row kRows[] = {
    {"cxCheckBox4Nume", "Nume", true, {"cxTextEdit4Nume"}},
    {"cxCheckBox2Adresa", "Adresa", true, {"cxTextEdit2Adresa"}},
    {"cxCheckBox3Localitate", "Localitate", false, {"cxTextEdit3Localitate"}},
    {"cxCheckBox5Telefon", "Telefon", true, {"cxTextEdit5Telefon"}},
    {"cxCheckBox6NrInmatriculare", "NrInmatriculare", true,
     {"cxTextEdit6NrInmatriculare", "cxTextEdit6_1J", "cxTextEdit6_2Nr", "date"}},
    {"cxCheckBox7NrAutorizatie", "NrAutorizatie", false, {"cxTextEdit7NrAutorizatie"}},
    {"cxCheckBox8Judet", "Judet", false, {"cxTextEdit8Judet"}},
    {"cxCheckBox9PlatitoareTVA", "PlatitoareTVA", true, {"vat"}},
    {"cxCheckBox10CodPostal", "CodPostal", true, {"cxTextEdit10CodPostal"}},
};

// Value boxes start disabled so the operator only chooses what is copied, never types.
QLineEdit* valueBox(const QString& name) {
    auto* e = new QLineEdit;
    e->setObjectName(name);
    e->setEnabled(false);
    return e;
}

} // namespace

CompanyReviewDialog::CompanyReviewDialog(const QString& name, bool withLocality, QWidget* parent) : fl::Form(parent) {
    setObjectName(name);
    setWindowTitle(name);
    auto* root = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("CUI")), 0, 0);
    m_edits.insert(QStringLiteral("cxTextEdit1Cui"), valueBox(QStringLiteral("cxTextEdit1Cui")));
    grid->addWidget(m_edits.value(QStringLiteral("cxTextEdit1Cui")), 0, 1, 1, 4);
    int r = 1;
    for (const Row& row : kRows) {
        // The skipped row does not advance r, so the rows below move up without leaving a gap.
        if (!withLocality && QLatin1String(row.check) == QLatin1String("cxCheckBox3Localitate")) continue;
        auto* c = new QCheckBox(QString::fromLatin1(row.caption));
        c->setObjectName(QString::fromLatin1(row.check));
        c->setChecked(row.ticked);
        m_checks.insert(c->objectName(), c);
        grid->addWidget(c, r, 0);
        int col = 1;
        for (const char* e : row.edits) {
            const QString en = QString::fromLatin1(e);
            if (en == QLatin1String("date")) {
                // m_date and m_vat exist only through the "date" and "vat" entries of kRows;
                // clearValues relies on both being created.
                m_date = new fl::ClearableDateEdit;
                m_date->setObjectName(QStringLiteral("cxDateEdit6_3Data"));
                m_date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
                m_date->setEnabled(false);
                grid->addWidget(m_date, r, col++);
            } else if (en == QLatin1String("vat")) {
                m_vat = new QCheckBox(QStringLiteral("PlatitoareTVA"));
                m_vat->setObjectName(QStringLiteral("cxCheckBox9DaNuPlatitoareTVA"));
                m_vat->setEnabled(false);
                grid->addWidget(m_vat, r, col++);
            } else {
                QLineEdit* box = valueBox(en);
                m_edits.insert(en, box);
                // the whole number gets the room; its parts sit beside it
                grid->addWidget(box, r, col++, 1, row.edits.size() == 1 ? 4 : 1);
            }
        }
        ++r;
    }
    // Column 1, where each row's first value box sits, takes the widened share of the space.
    grid->setColumnStretch(1, 3);
    root->addLayout(grid);
    m_ok = new QPushButton(QStringLiteral("OK"));
    m_ok->setObjectName(QStringLiteral("cxButton1"));
    m_ok->setDefault(true);
    // OK is the default button, so Enter also closes the dialog with ModalResult::Ok.
    connect(m_ok, &QPushButton::clicked, this, [this] { done(fl::ModalResult::Ok); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    root->addLayout(buttons);
    resize(620, 360);
}

bool CompanyReviewDialog::ticked(const QString& checkName) const {
    const QCheckBox* c = m_checks.value(checkName);
    // A disabled check box counts as unticked even when checked, and an unknown name gives false.
    return c && c->isEnabled() && c->isChecked();
}

QString CompanyReviewDialog::text(const QString& editName) const {
    const QLineEdit* e = m_edits.value(editName);
    // An unknown name gives an empty string.
    return e ? e->text() : QString();
}

void CompanyReviewDialog::clearValues() {
    // std::as_const lets the loop run over the hash without detaching it.
    for (QLineEdit* e : std::as_const(m_edits)) e->clear();
    m_date->clear();
    m_vat->setChecked(false);
}

} // namespace fl::partners
