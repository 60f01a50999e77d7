/*
 * Edits one partner through controls that all bind to the list form's dsPart, so the row edited is
 * the list's current row. buildUi lays out labelled DbEdits from small tables, and routes the
 * "..." pickers to pickFor and the detail buttons to openDetail. The OpenApi and M. Finante
 * buttons follow one path: takeCode validates the CUI, a lookup fills a review dialog, and only
 * when the operator confirms it does applyOpenApi or applyMfin put dsPart into edit and write the
 * ticked values. formClose quietly drops an untouched new row and refuses to close over any other
 * unposted one.
 */
#include "TfrmPartDet.h"

#include "CompanyData.h"
#include "PartnerCodeCheck.h"
#include "PartnerLookups.h"
#include "PartnerSatellites.h"
#include "TfrmCuiMinisterulFinantelorPublice.h"
#include "TfrmCuiOpenApi.h"
#include "TfrmPart.h"
#include "TfrmPartenerForma.h"
#include "session/TdmQuv.h"
#include "common/TfrmProcedures.h"
#include "common/WebLinks.h"
#include "common/nomenclature/NomenclatureForm.h"
#include "platform/ui/forms/ClearableDateEdit.h"
#include "platform/ui/forms/DbControls.h"
#include "platform/ui/forms/FormRegistry.h"
#include "platform/ui/forms/MessageBox.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace fl::partners {

namespace {

// A box: caption, field, whether a "..." picker sits beside it.
struct Box {
    const char* caption;
    const char* field;
    bool pick = false;
};

// A detail button: its caption, the registered form it opens, and whether that form opens modally
// for a saved partner; satellite forms always open non-modally whatever this flag says.
struct DetailSpec {
    const char* caption;
    const char* form;
    bool modal;
};
const DetailSpec kDetails[] = {
    {"ConturiBancare", "frmPartener_Banca", true},
    {"LimitaDeCreditare", "frmPartener_LimitaCreditare", false},
    {"ConturiContabile", "frmPartenerConta", true},
    {"Bonitate", "frmClienti_Nesolvabili", true},
    {"BancaMeaLaPartener", "frmPartener_Eu_Banca", true},
};

} // namespace

// Holds the list form by reference; every read and write of this editor goes to its dsPart.
TfrmPartDet::TfrmPartDet(TfrmPart& list, QWidget* parent) : fl::Form(parent), m_list(list) {
    setObjectName(QStringLiteral("frmPartDet"));
    setWindowTitle(QStringLiteral("frmPartDet"));
    buildUi();
}

// True while the list's dsPart holds an appended, unposted row.
bool TfrmPartDet::isNewRow() const { return m_list.dsPart.state() == fl::Dataset::State::Insert; }

void TfrmPartDet::buildUi() {
    fl::Dataset* ds = &m_list.dsouPart();
    auto* root = new QVBoxLayout(this);
    // Lays out boxes from (row, col): box i goes to row row + i / perRow and label column col + (i
    // % perRow) * 2, with its editor one column to the right. Example: perRow 2 and i 3 give row +
    // 1, label at col + 2, editor at col + 3. Each editor is also kept in m_editors under its
    // field.
    const auto boxes = [this, ds](QGridLayout* g, int row, int col, std::initializer_list<Box> list, int perRow = 1) {
        int i = 0;
        for (const Box& b : list) {
            const int r = row + i / perRow, c = col + (i % perRow) * 2;
            auto* label = new QLabel(QString::fromLatin1(b.caption));
            auto* edit = new fl::DbEdit(ds, QString::fromLatin1(b.field));
            label->setBuddy(edit);
            g->addWidget(label, r, c);
            // A picker wraps the editor and a "..." button in one fixed-height widget, so both
            // share the editor's grid cell.
            if (b.pick) {
                auto* w = new QWidget;
                w->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
                auto* h = new QHBoxLayout(w);
                h->setContentsMargins(0, 0, 0, 0);
                h->setSpacing(1);
                h->addWidget(edit);
                auto* dots = new QToolButton;
                dots->setText(QStringLiteral("..."));
                dots->setObjectName(QStringLiteral("btnPick_") + QString::fromLatin1(b.field));
                connect(dots, &QToolButton::clicked, this, [this, f = QString::fromLatin1(b.field)] { pickFor(f); });
                h->addWidget(dots);
                g->addWidget(w, r, c + 1);
            } else {
                g->addWidget(edit, r, c + 1);
            }
            // takeCode reads the typed CUI through this map.
            m_editors.insert(QString::fromLatin1(b.field), edit);
            ++i;
        }
    };

    auto* top = new QGridLayout;
    // Partener and DataAdaugarii share row 0 in columns 0 to 3; the Discontinued box takes column
    // 4.
    boxes(top, 0, 0, {{"Partener", "partener"}, {"DataAdaugarii", "data_ins"}}, 2);
    top->addWidget(new fl::DbCheckBox(ds, QStringLiteral("discontinued"), QStringLiteral("Discontinued")), 0, 4);
    top->setColumnStretch(1, 3);
    root->addLayout(top);

    auto* columns = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    auto* middle = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    columns->addLayout(left, 3);
    columns->addLayout(middle, 4);
    columns->addLayout(right, 3);
    root->addLayout(columns);

    auto* fisc = new QGroupBox(QStringLiteral(" Fiscalitate "));
    auto* fg = new QGridLayout(fisc);
    boxes(fg, 0, 0,
          {{"CUI", "cod_cci"}, {"RegistrulComertului Judet", "reg_comert_jud"}, {"Numar", "reg_comert_nr"},
           {"Data", "reg_comert_data"}, {"NumarAutorizatieAlcool", "nr_autorizatie_alcool"}});
    auto* openApi = new QPushButton(QStringLiteral("OpenApi"));
    openApi->setToolTip(QStringLiteral("Verifica CUI la ONRC  si preia date"));
    auto* mfin = new QPushButton(QStringLiteral("M. Finante"));
    connect(openApi, &QPushButton::clicked, this, &TfrmPartDet::openApiClick);
    connect(mfin, &QPushButton::clicked, this, &TfrmPartDet::mfinClick);
    m_buttons.insert(QStringLiteral("OpenApi"), openApi);
    m_buttons.insert(QStringLiteral("M. Finante"), mfin);
    // Both lookup buttons sit on row 5, under the five fiscal boxes in rows 0 to 4.
    fg->addWidget(openApi, 5, 0);
    fg->addWidget(mfin, 5, 1);
    left->addWidget(fisc);

    auto* kinds = new QGroupBox(QStringLiteral(" Tip Partener "));
    auto* kg = new QGridLayout(kinds);
    const QList<QPair<const char*, const char*>> kindList = {
        {"Furnizor", "da_nu_furnizor"}, {"Client", "da_nu_client"}, {"PersJuridica", "da_nu_persoana_juridica"},
        {"PlatitorTva", "da_nu_platitor_tva"}, {"Debitor/Creditor", "da_nu_deb_cred"}, {"Da/NuHolding", "da_nu_holding"},
        {"Producator", "da_nu_producator"}, {"Destinatar", "da_nu_destinatar"}, {"BeneficiarTaxe", "da_nu_benef_taxe"},
        {"Asigurator", "da_nu_asigurator"}, {"IntermediarFinanciar", "da_nu_intermed_fin"},
        {"IndexareInflatie", "da_nu_indexare_inflatie"}};
    // Two check boxes per row, so the twelve partner types fill six rows.
    for (int i = 0; i < kindList.size(); ++i)
        kg->addWidget(new fl::DbCheckBox(ds, QString::fromLatin1(kindList[i].second), QString::fromLatin1(kindList[i].first)),
                      i / 2, i % 2);
    left->addWidget(kinds);

    auto* web = new QGroupBox(QStringLiteral(" Verificare CUI web "));
    auto* wg = new QHBoxLayout(web);
    // the same pages and hint as the partner edit form's links
    const auto link = [wg](const QString& caption, const QString& key, const QString& url) {
        auto* l = new fl::WebLinkLabel(caption, [key, url] { return fl::settingPage(key, url); });
        l->setObjectName(QStringLiteral("lnk_") + caption);
        l->setToolTip(TfrmPartenerForma::visitorHint());
        wg->addWidget(l);
    };
    link(QStringLiteral("ONRC"), QStringLiteral("links/onrc"), QStringLiteral("https://portal.onrc.ro/ONRCPortalWeb/ONRCPortal.portal"));
    link(QStringLiteral("MFinante"), QStringLiteral("links/mfinante"), QStringLiteral("http://www.mfinante.gov.ro/agenticod.html"));
    left->addWidget(web);
    left->addStretch();

    auto* adr = new QGroupBox(QStringLiteral(" Adresa "));
    auto* ag = new QGridLayout(adr);
    boxes(ag, 0, 0,
          {{"Tara", "tara", true}, {"Localitate", "localit", true}, {"CodPostal", "cod_postal_adresa"}, {"Telefon", "telefon"},
           {"AdresaFactura", "adresa"}, {"AdresaCoresp", "adresa_corespondenta"}, {"AdresaE-mail", "email_adr"},
           {"AdresaDeWeb", "web_adr"}, {"Strada", "strada"}});
    auto* mail = new QToolButton;
    mail->setObjectName(QStringLiteral("btnMail"));
    mail->setText(QStringLiteral("\u2709"));
    // Builds a mailto address from the row's e-mail and opens it only when mailtoUrl returns a
    // non-empty one.
    connect(mail, &QToolButton::clicked, this, [this] {
        fl::runAction(this, [this] {
            const QString url = TfrmPartenerForma::mailtoUrl(m_list.dsPart.text(QStringLiteral("email_adr")));
            if (!url.isEmpty()) fl::openWebPage(QUrl(url));
        });
    });
    // Row 6, column 2 sits beside AdresaE-mail, the seventh address box.
    ag->addWidget(mail, 6, 2);
    // The six short boxes start at row 9, after the nine above, two per row over columns 0 to 3.
    boxes(ag, 9, 0, {{"Nr", "nr_strada"}, {"Bl", "bloc"}, {"Sc", "scara"}, {"Et", "etaj"}, {"Apt", "apt"}, {"Sect", "sector"}}, 2);
    ag->setRowStretch(ag->rowCount(), 1);
    middle->addWidget(adr);

    auto* impl = new QGroupBox(QStringLiteral(" Informatii implicite - Preferate (Clienti) "));
    auto* ig = new QGridLayout(impl);
    boxes(ig, 0, 0,
          {{"AgentVanzari", "comisionar_default", true}, {"TipDealer", "tip_dealer", true},
           {"PoliticaPret", "politica_pret", true}, {"NrZileScadenta", "nr_zile_scadenta_default"},
           {"ComisionVolum", "comis_volum_vinz_client", true}, {"%PenalizareIntarziere", "proc_penaliz_intirziere_default"}});
    ig->setRowStretch(ig->rowCount(), 1);
    right->addWidget(impl);
    auto* other = new QGroupBox(QStringLiteral(" Alte Informatii "));
    auto* og = new QGridLayout(other);
    boxes(og, 0, 0,
          {{"GruparePartener", "gr_partener", true}, {"CodulMeuLaPartener", "cod_eu_la_partener"},
           {"CodPartener", "cod_partener"}, {"CodNonCash", "cod_incasare_non_cash"}, {"TipBenefTaxe", "tip_benef_taxe", true},
           {"GrArtContareClient", "gr_art_contare_client_default", true},
           {"GrArtContareFurnizor", "gr_art_contare_furnizor_default", true}});
    og->setRowStretch(og->rowCount(), 1);
    right->addWidget(other);

    auto* obs = new QGridLayout;
    boxes(obs, 0, 0, {{"Observatii", "partener_obs"}});
    root->addLayout(obs);

    auto* details = new QHBoxLayout;
    for (const DetailSpec& d : kDetails) {
        const QString caption = QString::fromLatin1(d.caption);
        auto* b = new QPushButton(caption);
        b->setObjectName(QStringLiteral("btn_") + QString::fromLatin1(d.form));
        connect(b, &QPushButton::clicked, this, [this, caption] { openDetail(caption); });
        m_buttons.insert(caption, b);
        details->addWidget(b);
    }
    details->addStretch();
    // Only Post, Cancel and Refresh stay visible on the navigator.
    m_navigator = new fl::DbNavigator(ds);
    for (int b = 0; b < fl::DbNavigator::ButtonCount; ++b)
        if (b != fl::DbNavigator::Post && b != fl::DbNavigator::Cancel && b != fl::DbNavigator::Refresh)
            m_navigator->button(fl::DbNavigator::Button(b))->setVisible(false);
    details->addWidget(m_navigator);
    root->addLayout(details);
    // autoDefault is turned off on every push button so Enter in a box does not press one.
    for (QPushButton* b : findChildren<QPushButton*>()) b->setAutoDefault(false);
    resize(1150, 700);
}

// The credit-limit button follows the right on every show.
void TfrmPartDet::formShow() {
    m_buttons.value(QStringLiteral("LimitaDeCreditare"))->setVisible(dmQuv->session().rights.creditLimit);
}

bool TfrmPartDet::formClose() {
    fl::Dataset& ds = m_list.dsPart;
    // a new row holding only its defaults is no edit: it goes without a word
    if (ds.state() == fl::Dataset::State::Insert && !ds.isModified()) ds.cancel();
    // Any other unposted row, new or edited, keeps the form open with the standard message.
    if (ds.hasPendingRow()) {
        fl::showMessage(this, fl::Form::unpostedRowMessage());
        return false;
    }
    return true;
}

// Every picker here writes into dsPart; a field with no partnerLookups entry is ignored.
void TfrmPartDet::pickFor(const QString& field) {
    fl::runAction(this, [this, field] {
        const auto lookups = partnerLookups();
        if (const auto it = lookups.constFind(field); it != lookups.constEnd()) fl::nom::pick(*it, m_list.dsPart, this);
    });
}

// Finds the spec by caption; an unknown caption or a form the registry does not return does
// nothing.
void TfrmPartDet::openDetail(const QString& caption) {
    fl::runAction(this, [this, caption] {
        const DetailSpec* detail = nullptr;
        for (const DetailSpec& d : kDetails)
            if (caption == QLatin1String(d.caption)) detail = &d;
        if (!detail) return;
        fl::Dataset& ds = m_list.dsPart;
        fl::Form* f = fl::FormRegistry::instance(QString::fromLatin1(detail->form));
        if (!f) return;
        if (auto* satellite = qobject_cast<TPartnerSatellite*>(f)) {
            // the satellite edits this editor's row: into edit, then its boxes on dsouPart
            if (!ds.isEditing()) ds.edit();
            satellite->bindTo(&ds, [this](const QString& key) { pickFor(key); });
            f->openFor({}, Show::NonModal);
            return;
        }
        // Other forms are keyed by the stored partner, so a new or absent row has no key to give
        // them.
        if (ds.state() == fl::Dataset::State::Insert || ds.isEmpty()) {
            fl::showMessage(this, QStringLiteral("Salvati intai partenerul nou (Post), apoi adaugati-i detaliile."));
            return;
        }
        // originalValue passes the stored name even while the name is being edited here.
        f->openFor({{QStringLiteral("partener"), ds.originalValue(QStringLiteral("partener"))}},
                   detail->modal ? Show::Modal : Show::NonModal);
    });
}

// Sets m_attribute and m_bareCode for the apply step. Example: an empty or blank cod_cci stops
// with "Completati CUI-ul!"; a code romanianCodeDigits rejects stops with foreignCodeText;
// otherwise the digits become the bare code and splitCode's first value the attribute. On a
// refusal neither member is touched.
bool TfrmPartDet::takeCode() {
    fl::Dataset& ds = m_list.dsPart;
    if (ds.isNull(QStringLiteral("cod_cci")) || ds.text(QStringLiteral("cod_cci")).trimmed().isEmpty()) {
        fl::showMessage(this, QStringLiteral("Completati CUI-ul!"));
        return false;
    }
    // Both the digit check and splitCode use the code as it reads in the CUI box.
    const QString typed = m_editors.value(QStringLiteral("cod_cci"))->text();
    const std::optional<QString> digits = romanianCodeDigits(dmQuv->pgConn, typed);
    if (!digits) {
        fl::showMessage(this, foreignCodeText());
        return false;
    }
    m_attribute = m_list.splitCode(typed).first;
    m_bareCode = *digits;
    return true;
}

// Clears the previous answer, fills m_openApi from CuiOpenAPI on the bare code, strips diacritics
// from four text answers through the database, then shows the review dialog; dsPart changes only
// when the dialog ends with Ok.
void TfrmPartDet::openApiClick() {
    fl::runAction(this, [this] {
        if (!takeCode()) return;
        auto* dlg = fl::FormRegistry::instance<TfrmCuiOpenApi>(QStringLiteral("frmCuiOpenApi"));
        OpenApiAnswer& a = m_openApi;
        a = {};
        QString err;
        dlg->CuiOpenAPI(m_bareCode, err, a.cui, a.adresa, a.localitate, a.nume, a.telefon, a.nrInmatriculare, a.j, a.nr, a.data,
                        a.nrAutorizatie, a.judet, a.platitoareTva, a.codPostal, a.tvaCitit);
        if (!err.isEmpty()) {
            fl::showMessage(this, err);
            return;
        }
        // plain.value yields an empty string for a missing position, so a shorter result blanks
        // the later fields.
        const QStringList plain = withoutDiacritics(dmQuv->pgConn, {a.adresa, a.localitate, a.nume, a.judet});
        a.adresa = plain.value(0);
        a.localitate = plain.value(1);
        a.nume = plain.value(2);
        a.judet = plain.value(3);
        dlg->frm = QStringLiteral("frmPartDet");
        if (dlg->showModal() != fl::ModalResult::Ok) return;
        applyOpenApi();
    });
}

namespace {
void setText(fl::Dataset& ds, const char* field, const QString& v) { ds.setValue(QString::fromLatin1(field), v); }
// an empty date box clears the column
QVariant dateValue(const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDate)); }

// The ticked values both review dialogs offer. The open-data dialog writes the registration date
// only beside a county code; the Ministry's always (an empty box clears it).
void copyTicked(const CompanyReviewDialog& dlg, fl::Dataset& ds, bool dateNeedsCounty) {
    // Writes a box's text to the field only when its tick is set; an unticked field keeps its
    // value.
    const auto copy = [&](const char* check, const char* box, const char* field) {
        if (dlg.ticked(QString::fromLatin1(check))) setText(ds, field, dlg.text(QString::fromLatin1(box)));
    };
    copy("cxCheckBox2Adresa", "cxTextEdit2Adresa", "adresa");
    // never an empty name: it is the partner's key
    if (dlg.ticked(QStringLiteral("cxCheckBox4Nume")) && !dlg.text(QStringLiteral("cxTextEdit4Nume")).trimmed().isEmpty())
        setText(ds, "partener", dlg.text(QStringLiteral("cxTextEdit4Nume")));
    copy("cxCheckBox5Telefon", "cxTextEdit5Telefon", "telefon");
    if (dlg.ticked(QStringLiteral("cxCheckBox6NrInmatriculare"))) {
        setText(ds, "reg_comert_jud", dlg.text(QStringLiteral("cxTextEdit6_1J")));
        setText(ds, "reg_comert_nr", dlg.text(QStringLiteral("cxTextEdit6_2Nr")));
        // Example: on the open-data path an empty J box leaves reg_comert_data as it was, while
        // the Ministry's path always writes the date, or null when the box is empty.
        if (!dateNeedsCounty || !dlg.text(QStringLiteral("cxTextEdit6_1J")).isEmpty())
            ds.setValue(QStringLiteral("reg_comert_data"), dateValue(dlg.dateEdit()->dateOrNull()));
    }
    copy("cxCheckBox8Judet", "cxTextEdit8Judet", "judet_ro");
    copy("cxCheckBox10CodPostal", "cxTextEdit10CodPostal", "cod_postal_adresa");
}
} // namespace

// Marks the partner as legal person, client and supplier, rebuilds cod_cci as attribute plus
// digits, copies the shared ticked boxes, then the locality, alcohol-licence and VAT-payer boxes
// this dialog adds.
void TfrmPartDet::applyOpenApi() {
    auto* dlg = fl::FormRegistry::instance<TfrmCuiOpenApi>(QStringLiteral("frmCuiOpenApi"));
    fl::Dataset& ds = m_list.dsPart;
    if (!ds.isEditing()) ds.edit();
    for (const char* f : {"da_nu_persoana_juridica", "da_nu_client", "da_nu_furnizor"}) ds.setValue(QString::fromLatin1(f), true);
    // without a VAT status in the document the code keeps the attribute it had; the code is the
    // digits asked, whatever the answer calls itself
    const QString attribute = !m_openApi.tvaCitit ? m_attribute
                              : dlg->vatStatus()->isChecked() ? QStringLiteral("RO")
                                                              : QString();
    // Example: bare code 123 with a readable VAT status and the VAT box checked gives RO123,
    // unchecked gives 123; with no readable status the code gets the attribute takeCode kept.
    setText(ds, "cod_cci", attribute + m_bareCode);
    copyTicked(*dlg, ds, true);
    if (dlg->ticked(QStringLiteral("cxCheckBox3Localitate")))
        setText(ds, "localit", dlg->text(QStringLiteral("cxTextEdit3Localitate")));
    if (dlg->ticked(QStringLiteral("cxCheckBox7NrAutorizatie")))
        setText(ds, "nr_autorizatie_alcool", dlg->text(QStringLiteral("cxTextEdit7NrAutorizatie")));
    // The payer flag follows the VAT box only when its tick is set, while cod_cci above follows
    // the box whenever a status was read.
    if (dlg->ticked(QStringLiteral("cxCheckBox9PlatitoareTVA")))
        ds.setValue(QStringLiteral("da_nu_platitor_tva"), dlg->vatStatus()->isChecked());
}

// Same flow as openApiClick through TfrmProcedures::CuiMfin, whose eighteen dates land in
// m_mfin.dates; a non-empty error text stops it with a message before the dialog opens.
void TfrmPartDet::mfinClick() {
    fl::runAction(this, [this] {
        if (!takeCode()) return;
        MfinAnswer& m = m_mfin;
        m = {};
        auto& d = m.dates;
        bool esteOk = false;
        QString err;
        fl::TfrmProcedures::instance().CuiMfin(m_bareCode, m.partener, m.adresa, m.judetul, m.nrRegCom, m.actAutorizatie,
                                               m.codPostal, m.telefon, m.fax, m.stareSocietate, m.observatii, d[0], d[1],
                                               d[2], d[3], d[4], d[5], d[6], d[7], d[8], d[9], d[10], d[11], d[12], d[13],
                                               d[14], d[15], d[16], d[17], esteOk, err);
        if (!err.isEmpty()) {
            fl::showMessage(this, err);
            return;
        }
        auto* dlg = fl::FormRegistry::instance<TfrmCuiMinisterulFinantelorPublice>(
            QStringLiteral("frmCuiMinisterulFinantelorPublice"));
        dlg->frm = QStringLiteral("frmPartDet");
        if (dlg->showModal() != fl::ModalResult::Ok) return;
        applyMfin();
    });
}

// Sets the dialog's VAT tick on, writes cod_cci as RO plus digits for a payer or the bare digits
// otherwise, then the shared ticked boxes, the three partner types and the payer flag.
void TfrmPartDet::applyMfin() {
    auto* dlg = fl::FormRegistry::instance<TfrmCuiMinisterulFinantelorPublice>(QStringLiteral("frmCuiMinisterulFinantelorPublice"));
    fl::Dataset& ds = m_list.dsPart;
    if (!ds.isEditing()) ds.edit();
    // the VAT choice is always taken from this dialog
    dlg->check(QStringLiteral("cxCheckBox9PlatitoareTVA"))->setChecked(true);
    const bool payer = dlg->vatStatus()->isChecked();
    setText(ds, "cod_cci", (payer ? QStringLiteral("RO") : QString()) + m_bareCode);
    // "NrAutorizatie" is shown but not taken from the Ministry's page
    copyTicked(*dlg, ds, false);
    for (const char* f : {"da_nu_persoana_juridica", "da_nu_client", "da_nu_furnizor"}) ds.setValue(QString::fromLatin1(f), true);
    ds.setValue(QStringLiteral("da_nu_platitor_tva"), payer);
}

} // namespace fl::partners
