#include "CurrencyMembers.h"
#include "CentralBankRates.h"
#include "common/nomenclature/NomenclatureForm.h"
#include "platform/ui/forms/FormRegistry.h"
#include "platform/ui/forms/MessageBox.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace fl::nom {

namespace {

// A date edit that can be emptied (Delete or Backspace over the whole text): empty is its
// minimum date, shown as a blank.
class ClearableDateEdit : public QDateEdit {
public:
    explicit ClearableDateEdit(QWidget* parent) : QDateEdit(parent) {
        setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        setCalendarPopup(true);
        setMinimumDate(QDate(1900, 1, 1));
        setSpecialValueText(QStringLiteral(" "));
    }
    QDate dateOrNull() const { return date() == minimumDate() ? QDate() : date(); }
    void clear() override { setDate(minimumDate()); }

protected:
    void keyPressEvent(QKeyEvent* e) override {
        if ((e->key() == Qt::Key_Delete || e->key() == Qt::Key_Backspace) &&
            lineEdit()->selectedText() == lineEdit()->text()) {
            clear();
            return;
        }
        QDateEdit::keyPressEvent(e);
    }
};

ClearableDateEdit* dataCurs(NomenclatureForm& f) {
    return static_cast<ClearableDateEdit*>(f.findChild<QDateEdit*>(QStringLiteral("cxDataCurs")));
}

// "Curs": the rates of the current currency in their own window.
void showRates(NomenclatureForm& f) {
    auto* curs = qobject_cast<NomenclatureForm*>(fl::FormRegistry::instance(QStringLiteral("frmCurs")));
    if (!curs) return;
    const fl::Dataset& ds = f.dataset();
    curs->dataset().setParam(QStringLiteral("moneda"),
                             ds.isOpen() && ds.currentRow() >= 0 ? ds.value(QStringLiteral("moneda")) : QVariant());
    curs->showNonModal();
}

// "PreluareCursBNR": the central bank's rates of the chosen day.
void fetchRates(NomenclatureForm& f) {
    ClearableDateEdit* edit = dataCurs(f);
    std::optional<QString> done;
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        struct Restore {
            ~Restore() { QApplication::restoreOverrideCursor(); }
        } restore;
        done = fetchCentralBankRates(*f.dataset().connection(), edit->dateOrNull(), edit->text());
    }
    if (done) fl::showMessage(&f, *done);
}

// "Curs" and the rate fetch group under the grid; "Ok" keeps its place and is named cxButton3.
void addRateControls(NomenclatureForm& f) {
    if (QPushButton* ok = f.okButton()) ok->setObjectName(QStringLiteral("cxButton3"));
    auto* lay = qobject_cast<QBoxLayout*>(f.layout());
    if (!lay) return;
    auto* row = new QHBoxLayout;
    auto* curs = new QPushButton(QStringLiteral("Curs"), &f);
    curs->setObjectName(QStringLiteral("cxButton2"));
    curs->setAutoDefault(false);
    auto* label = new QLabel(QStringLiteral("Data Curs"), &f);
    label->setObjectName(QStringLiteral("Label1"));
    auto* date = new ClearableDateEdit(&f);
    date->setObjectName(QStringLiteral("cxDataCurs"));
    auto* fetch = new QPushButton(QStringLiteral("PreluareCursBNR"), &f);
    fetch->setObjectName(QStringLiteral("cxButton4"));
    fetch->setAutoDefault(false);
    row->addWidget(curs);
    row->addStretch(1);
    row->addWidget(label);
    row->addWidget(date);
    row->addWidget(fetch);
    lay->insertLayout(lay->count() - 1, row);
    QObject::connect(curs, &QPushButton::clicked, &f, [&f] { fl::runAction(&f, [&f] { showRates(f); }); });
    QObject::connect(fetch, &QPushButton::clicked, &f, [&f] { fl::runAction(&f, [&f] { fetchRates(f); }); });
}

} // namespace

const Descriptor& TfrmMoneda() {
    static const Descriptor d{
        .form = QStringLiteral("TfrmMoneda"),
        .caption = QStringLiteral("Moneda"),
        .table = QStringLiteral("moneda"),
        .key = {QStringLiteral("moneda")},
        .columns = {{.field = QStringLiteral("moneda"), .caption = QStringLiteral("Moneda")},
                    {.field = QStringLiteral("den_moneda"), .caption = QStringLiteral("Denumire Moneda"), .width = 200},
                    {.field = QStringLiteral("lim_sup_reg_inc_pl"), .caption = QStringLiteral("Limita Reglare")},
                    {.field = QStringLiteral("discontinued"), .caption = QStringLiteral("Inactiv")}},
        .creation = Creation::H,
        .showing = Showing::R,
        .closing = Closing::A,
        .activation = Activation::T,
        .ci = true,
        .size = {640, 460},
        .hooks = {.create = addRateControls,
                  .show = [](NomenclatureForm& f) { dataCurs(f)->setDate(QDate::currentDate()); }},
    };
    return d;
}

} // namespace fl::nom
