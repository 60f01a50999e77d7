#include "TfrmPartener.h"

#include "TfrmPartenerForma.h"
#include "session/TdmQuv.h"
#include "common/export/GridExportPair.h"
#include "platform/data/OperatorError.h"
#include "platform/ui/forms/FormRegistry.h"
#include "platform/ui/forms/MessageBox.h"
#include "platform/ui/grid/DataGrid.h"
#include "platform/ui/forms/SmallWidgets.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace fl::partners {

namespace {

QToolButton* magnifier(QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setText(QStringLiteral("\u2315"));
    b->setToolTip(QStringLiteral("cauta"));
    return b;
}

// The grid's columns: field, caption (empty: the field name), shown.
struct Col {
    const char* field;
    const char* caption;
    bool visible;
};
const Col kColumns[] = {
    {"partener", "Partener", true}, {"cod_cci", "Cod CCI", true}, {"adr_localitate", nullptr, true},
    {"adr_judet", "Judet", true}, {"adr_cod_iso_judet", "CodISOjud", true}, {"gr_partener", "GrupaPartener", true},
    {"cod_eu_la_partener", "CodEuLaPartener", true}, {"email_adr", "Email", true}, {"telefon", "Telefon", true},
    {"partener_id_ext", "PartenerIDext", true}, {"da_nu_furnizor", "Furnizor", true}, {"da_nu_client", "Client", true},
    {"da_nu_persoana_juridica", "PersJuridica", true}, {"da_nu_deb_cred", "DebCred", true}, {"tara", "Tara", true},
    {"adr_cod_iso_tara", "CodISO_tara", true}, {"data_ins", "DataIns", true},
    {"da_nu_asigurator", nullptr, false}, {"da_nu_intermed_fin", nullptr, false}, {"da_nu_bugetar", nullptr, false},
    {"da_nu_destinatar", nullptr, false}, {"da_nu_benef_taxe", nullptr, false}, {"da_nu_indexare_inflatie", nullptr, false},
};

} // namespace

TfrmPartener::TfrmPartener(QWidget* parent)
    : fl::Form(parent), dsPartener(&dmQuv->pgConn, QStringLiteral("dsPartener"), this) {
    setObjectName(QStringLiteral("frmPartener"));
    setWindowTitle(QStringLiteral("Parteneri"));
    dsPartener.setSql(partnerListDefaultSql());
    dsPartener.setUpdateTable(QStringLiteral("partener"), {QStringLiteral("partener")});
    dsPartener.setReadOnly(!dmQuv->session().rights.addPartner);
    buildUi();
    buildMenu();
}

QPushButton* TfrmPartener::button(const QString& caption) const { return m_buttons.value(caption); }

void TfrmPartener::buildUi() {
    auto* lay = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;

    auto* grpCauta = new QGroupBox(QStringLiteral(" Cauta "), this);
    auto* cl = new QHBoxLayout(grpCauta);
    m_coloana = new QComboBox(grpCauta);
    m_coloana->setObjectName(QStringLiteral("cxComboBox_Partener"));
    m_coloana->addItems(PartnerSearch::columns());
    m_pozitie = new QComboBox(grpCauta);
    m_pozitie->setObjectName(QStringLiteral("cxComboBox_Cauta"));
    m_pozitie->addItems({QStringLiteral("Inceput"), QStringLiteral("Mijloc"), QStringLiteral("Sfarsit")});
    m_text = new QLineEdit(grpCauta);
    m_text->setObjectName(QStringLiteral("cxTextEdit_CautaPartener"));
    m_text->setMinimumWidth(260);
    QToolButton* lupa = magnifier(grpCauta);
    cl->addWidget(m_coloana);
    cl->addWidget(m_pozitie);
    cl->addWidget(m_text, 1);
    cl->addWidget(lupa);
    top->addWidget(grpCauta, 3);

    auto* stare = new QGroupBox(QStringLiteral(" Partener "), this);
    stare->setObjectName(QStringLiteral("cxRadioGroup1"));
    auto* sl = new QHBoxLayout(stare);
    m_stare = new QButtonGroup(this);
    const char* states[] = {"Activ", "Discontinued"};
    for (int i = 0; i < 2; ++i) {
        auto* r = new QRadioButton(QLatin1String(states[i]), stare);
        m_stare->addButton(r, i);
        sl->addWidget(r);
    }
    m_stare->button(0)->setChecked(true);
    // choosing a state does not search: the focus goes back to the text
    connect(m_stare, &QButtonGroup::idClicked, this, [this] { m_text->setFocus(); });
    top->addWidget(stare, 1);

    auto* filtru = new QGroupBox(QStringLiteral(" Filtru "), this);
    auto* fl_ = new QHBoxLayout(filtru);
    fl_->addWidget(new QLabel(QStringLiteral("Partener"), filtru));
    m_filtru = new QLineEdit(filtru);
    m_filtru->setObjectName(QStringLiteral("cxTextEdit_FiltruPartener"));
    QToolButton* lupaFiltru = magnifier(filtru);
    fl_->addWidget(m_filtru, 1);
    fl_->addWidget(lupaFiltru);
    top->addWidget(filtru, 2);
    lay->addLayout(top);

    m_grid = new fl::DataGrid(this);
    m_grid->setObjectName(QStringLiteral("cxGrid1"));
    m_grid->model()->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    m_grid->setDataset(&dsPartener);
    for (const Col& c : kColumns) {
        const QString field = QString::fromLatin1(c.field);
        fl::GridColumn* col = m_grid->addColumn(field, c.caption ? QString::fromLatin1(c.caption) : field);
        col->setObjectName(QStringLiteral("cxGrid1DBTableView1") + field);
        col->visible = c.visible;
    }
    m_grid->column(QStringLiteral("partener"))->width = 280;
    m_grid->column(QStringLiteral("adr_localitate"))->width = 130;
    m_grid->filter().setCaseInsensitive(true);
    m_grid->setFilterRowVisible(true);
    m_grid->setGroupByBoxVisible(false);
    m_grid->setAppendingAllowed(false);
    for (auto b : {fl::GridNavigator::Insert, fl::GridNavigator::Delete})
        m_grid->navigator()->setButtonVisible(b, false);
    lay->addWidget(m_grid, 1);

    auto* bottom = new QHBoxLayout;
    m_lblSourceForm = new QLabel(this);
    m_lblSourceForm->setObjectName(QStringLiteral("lblSourceForm"));
    m_lblSourceForm->setTextFormat(Qt::PlainText);
    m_lblSourceForm->setMinimumWidth(80);
    bottom->addWidget(m_lblSourceForm);
    auto* menuLabel = new fl::ClickLabel(QStringLiteral(" Meniu Alte Functiuni"), this);
    menuLabel->setObjectName(QStringLiteral("Label1"));
    menuLabel->setCursor(Qt::PointingHandCursor);
    menuLabel->setStyleSheet(QStringLiteral("QLabel { font-weight: bold; background: silver; padding: 3px; }"));
    menuLabel->clicked = [this, menuLabel] {
        m_menu->popup(QPoint(frameGeometry().left() + 500, menuLabel->mapToGlobal(QPoint(0, 0)).y()));
    };
    m_menuLabel = menuLabel;
    bottom->addWidget(menuLabel);
    m_export = new fl::GridExportPair(m_grid, this);
    bottom->addWidget(m_export);
    bottom->addStretch(1);
    struct Btn {
        const char* caption;
        const char* name;
        std::function<void()> run;
    };
    const Btn buttons[] = {
        {"Export Date", "cxButton6", [this] {
             if (!fl::FormRegistry::show(QStringLiteral("frmPartenerExportDate")))
                 fl::showMessage(this, fl::FormRegistry::notAvailableMessage(QStringLiteral("frmPartenerExportDate")));
         }},
        {"Detaliu/Adaugare", "cxButton3", [this] { detaliuAdaugare(); }},
        {"Query", "cxButton2", [this] { query(); }},
        {"Ok", "cxButton1", [this] { ok(); }},
    };
    for (const Btn& b : buttons) {
        auto* w = new QPushButton(QLatin1String(b.caption), this);
        w->setObjectName(QLatin1String(b.name));
        w->setAutoDefault(false);
        const auto run = b.run;
        connect(w, &QPushButton::clicked, this, [this, run] { fl::runAction(this, run); });
        m_buttons.insert(QLatin1String(b.caption), w);
        bottom->addWidget(w);
    }
    lay->addLayout(bottom);

    connect(m_text, &QLineEdit::returnPressed, this, [this] { fl::runAction(this, [this] { this->cauta(); }); });
    connect(lupa, &QToolButton::clicked, this, [this] { fl::runAction(this, [this] { this->cauta(); }); });
    connect(m_filtru, &QLineEdit::textChanged, this, [this] { fl::runAction(this, [this] { filtreaza(); }); });
    connect(m_filtru, &QLineEdit::returnPressed, this, [this] { fl::runAction(this, [this] { filtreaza(); }); });
    connect(lupaFiltru, &QToolButton::clicked, this, [this] { fl::runAction(this, [this] { filtreaza(); }); });
    // Enter in a text box belongs to that box (search, leave the field), never to a button
    for (QPushButton* b : findChildren<QPushButton*>()) b->setAutoDefault(false);
    resize(1150, 640);
}

void TfrmPartener::buildMenu() {
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("PopupMenu1"));
    const auto add = [this](const QString& caption, std::function<void()> run) {
        QAction* a = m_menu->addAction(caption);
        connect(a, &QAction::triggered, this, [this, run] { fl::runAction(this, run); });
    };
    add(QStringLiteral("RestDeIncasatCurent"), [this] { openReport(QStringLiteral("frmRestIncPlCrt"), true, true); });
    add(QStringLiteral("FisaClient"), [this] { openReport(QStringLiteral("frmFisaClientS"), true, true); });
    add(QStringLiteral("ProduseVandute"), [this] { openReport(QStringLiteral("frmProduseVandute"), true, true); });
    add(QStringLiteral("Corectare da_nu_persoana_juridica"),
        [this] { openReport(QStringLiteral("frmCorectareDaNuPersoanaJuridica"), false, false); });
    add(QStringLiteral("ComisioanePeZileIntarziere"), [this] { openReport(QStringLiteral("frmComisNrZileInt"), false, false); });
}

// A report of the focused partner gets it as {"partener": name}; reading it (and building a
// ledger first) is the report window's own business.
void TfrmPartener::openReport(const QString& form, bool forPartner, bool modal) {
    fl::Form* f = fl::FormRegistry::instance(form);
    if (!f) {
        fl::showMessage(this, fl::FormRegistry::notAvailableMessage(form));
        return;
    }
    fl::OpenContext context;
    if (forPartner) {
        // the partner the operator sees chosen: none while the filter hides every row
        if (focusedPartner().isEmpty()) throw fl::InputError(fl::Form::noRowMessage());
        context.insert(QStringLiteral("partener"), focusedPartner());
    }
    f->openFor(context, modal ? Show::Modal : Show::NonModal);
}

void TfrmPartener::formContext(const fl::OpenContext& context) {
    m_lblSourceForm->setText(context.value(QStringLiteral("sourceForm")).toString());
}

fl::PickedRow TfrmPartener::pickedRow() {
    auto* forma = fl::FormRegistry::instance<TfrmPartenerForma>(QStringLiteral("frmPartenerForma"));
    return fl::PickedRow(forma ? &forma->dsPartener() : nullptr);
}

void TfrmPartener::formShow() {
    m_text->setFocus();
    m_text->selectAll();
    dsPartener.setReadOnly(!dmQuv->session().rights.addPartner);
    fl::FormRegistry::instance(QStringLiteral("frmPartenerForma"));
}

void TfrmPartener::setDiscontinued(bool on) { m_stare->button(on ? 1 : 0)->setChecked(true); }

PartnerSearch TfrmPartener::currentSearch() const {
    return {m_coloana->currentText(), m_pozitie->currentIndex(), m_text->text(), m_stare->checkedId() == 1};
}

QString TfrmPartener::focusedPartner() const {
    if (!dsPartener.isOpen() || dsPartener.currentRow() < 0) return {};
    return dsPartener.text(QStringLiteral("partener"));
}

void TfrmPartener::cauta() {
    fl::BusyCursor busy;
    dsPartener.close();
    const PartnerSearch s = currentSearch();
    dsPartener.setSql(s.sql());
    const QVariantHash params = s.params();
    for (auto it = params.begin(); it != params.end(); ++it) dsPartener.setParam(it.key(), it.value());
    dsPartener.setReadOnly(!dmQuv->session().rights.addPartner);
    m_grid->filter().setActive(false);
    dsPartener.open();
    QApplication::processEvents();
}

void TfrmPartener::filtreaza() {
    fl::BusyCursor busy;
    const QString pattern = partnerFilterPattern(m_filtru->text());
    fl::GridFilter& f = m_grid->filter();
    fl::GridFilter::Guard g(f);
    f.clear();
    f.setCaseInsensitive(true);
    f.add({0, QStringLiteral("partener"), fl::FilterOp::Like, pattern, pattern, true});
    f.setActive(true);
}

void TfrmPartener::query() {
    fl::BusyCursor busy;
    if (dsPartener.isOpen()) dsPartener.requery();
    else dsPartener.open();
}

void TfrmPartener::detaliuAdaugare() {
    fl::BusyCursor busy;
    QApplication::processEvents();
    auto* forma = fl::FormRegistry::instance<TfrmPartenerForma>(QStringLiteral("frmPartenerForma"));
    if (!forma) return;
    forma->dsPartener().setReadOnly(!dmQuv->session().rights.addPartner);
    forma->data().openPartner(focusedPartner());
    forma->showModal();
}

void TfrmPartener::ok() {
    auto* forma = fl::FormRegistry::instance<TfrmPartenerForma>(QStringLiteral("frmPartenerForma"));
    if (!forma) return;
    const QString partner = focusedPartner();
    bool loaded = false;
    {
        fl::BusyCursor busy;
        QApplication::processEvents();
        // reopening runs the edit form's row check (the fiscal-code colour)
        loaded = fl::runAction(this, [&] {
            forma->data().openPartner(partner.isEmpty() ? QVariant() : QVariant(partner));
        });
    }
    // a pick gives no result when nothing was chosen or the partner could not be loaded
    if (loaded && !partner.isEmpty() && !forma->dsPartener().isEmpty()) pickOk();
    else if (loaded && partner.isEmpty() && isShownModally()) fl::showMessage(this, noRowMessage());
}

} // namespace fl::partners
