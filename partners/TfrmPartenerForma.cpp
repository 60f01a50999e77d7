#include "TfrmPartenerForma.h"

#include "AnafRequest.h"
#include "PartnerLookups.h"
#include "PartnerDetailMembers.h"
#include "PartnerSatellites.h"
#include "session/Session.h"
#include "session/Settings.h"
#include "session/TdmQuv.h"
#include "common/nomenclature/NomenclatureForm.h"
#include "platform/data/db/DbError.h"
#include "platform/data/files/DesktopShell.h"
#include "platform/ui/forms/DbControls.h"
#include "platform/ui/forms/FormCodes.h"
#include "platform/ui/forms/FormRegistry.h"
#include "platform/ui/forms/MessageBox.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace fl::partners {

namespace {

// Hourglass for the length of an action, restored on every path.
struct BusyCursor {
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

struct LinkSpec {
    const char* key;
    const char* settingKey;
    const char* url;
};
// Public pages the links open; each address is a setting with this default.
const LinkSpec kLinks[] = {
    {"mfinante", "links/mfinante", "http://www.mfinante.gov.ro/agenticod.html"},
    {"onrc", "links/onrc", "https://portal.onrc.ro/ONRCPortalWeb/ONRCPortal.portal"},
    {"tvaIncasare", "links/tvaIncasare", "https://www.anaf.ro/IncasareTva/index.jsp"},
    {"inactivi", "links/inactivi", "https://www.anaf.ro/inactivi"},
    {"splitTva", "links/splitTva", "https://www.anaf.ro/RegPlataDefalcataTVA/"},
    {"ibanTva", "links/ibanTva", "https://www.anaf.ro/ContIBANTVA/"},
};

// Detail windows: caption, registry name, what they are opened for and whether modally. A window
// of the partner gets {"partener": name} on every opening, so it never keeps an earlier one; the
// satellites edit this form's own row and take nothing.
struct DetailSpec {
    const char* caption;
    const char* form;
    bool forPartner;
    bool modal;
    const char* opener = nullptr;   // {"frm": this form's name}, for a window that reads the row itself
};
const DetailSpec kDetails[] = {
    {"Puncte de Lucru", "frmPartener_Punct_Lucru_Partener", true, true},
    {"Limita de Creditare", "frmPartener_LimitaCreditare", false, true},
    {"Bonitate", "frmClienti_Nesolvabili", true, true},
    {"Delegati", "frmPartener_delegat_Partener", true, true},
    {"Banca mea la Partener", "frmPartener_Eu_Banca", true, true},
    {"Conturi Bancare", "frmPartener_Banca", true, true},
    {"Persoane de Contact", "frmPartenerContact", true, true},
    {"Conturi Contabile", "frmPartenerConta", true, true},
    {"Adrese FTP", "frmPartenerFtpUser", true, true},
    {"Alte Informatii", "frmpartener_AlteInformatii", false, false},
    {"Partener Raportare", "frmPartenerRaportare", false, false},
    {"Cifra de Afaceri", "frmPartenerCifraAfaceri", true, false, "frmPartenerForma"},
    {"Entitati Publice", "frmEntitatiPublice", false, true},
};

} // namespace

TfrmPartenerForma::TfrmPartenerForma(QWidget* parent)
    : fl::Form(parent), m_data(&dmQuv->pgConn, {&dmQuv->o_anaf_json_orm, &dmQuv->dsTempAnafCui}, this), m_check(&dmQuv->pgConn) {
    setObjectName(QStringLiteral("frmPartenerForma"));
    setWindowTitle(QStringLiteral("Partener"));
    m_picks = partnerLookups();
    buildUi();

    // the colour check follows the row: every opening and every move
    fl::Dataset& ds = m_data.dsPartener;
    for (auto sig : {&fl::Dataset::opened, &fl::Dataset::rowsReset})
        connect(&ds, sig, this, [this] { fl::runAction(this, [this] { verificaCui(); }); });
    connect(&ds, &fl::Dataset::currentRowChanged, this, [this] { fl::runAction(this, [this] { verificaCui(); }); });
    // a cancelled edit shows the stored code again, in its colour
    connect(&ds, &fl::Dataset::stateChanged, this, [this](fl::Dataset::State st) {
        if (st == fl::Dataset::State::Browse) fl::runAction(this, [this] { verificaCui(); });
    });
    connect(m_editors.value(QStringLiteral("cod_cci")), &fl::DbEdit::fieldExit, this,
            [this] { fl::runAction(this, [this] { verificaCui(); }); });
}

QPushButton* TfrmPartenerForma::button(const QString& caption) const { return m_buttons.value(caption); }

fl::DbEdit* TfrmPartenerForma::addEdit(QGridLayout* grid, int row, int col, const QString& caption,
                                        const QString& field, const QString& pickKey, int span) {
    auto* label = new QLabel(caption);
    grid->setColumnStretch(col + 1, 1);
    auto* edit = new fl::DbEdit(&m_data.dsPartener, field);
    // a code, a postal code or a group shows whole however narrow its column gets
    edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("0").repeated(9)) + 12);
    label->setBuddy(edit);
    grid->addWidget(label, row, col);
    if (pickKey.isEmpty()) {
        grid->addWidget(edit, row, col + 1, 1, span);
    } else {
        auto* box = new QWidget;
        auto* h = new QHBoxLayout(box);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(1);
        h->addWidget(edit);
        auto* dots = new QToolButton;
        dots->setText(QStringLiteral("..."));
        dots->setObjectName(QStringLiteral("btnPick_") + pickKey);
        connect(dots, &QToolButton::clicked, this, [this, pickKey] { pickFor(pickKey); });
        h->addWidget(dots);
        grid->addWidget(box, row, col + 1, 1, span);
    }
    m_editors.insert(field, edit);
    return edit;
}

void TfrmPartenerForma::addLink(QGridLayout* grid, int row, int col, const QString& caption, const QString& key) {
    auto* link = new QLabel(QStringLiteral("<a href=\"%1\">%2</a>").arg(key, caption.toHtmlEscaped()));
    link->setObjectName(QStringLiteral("lnk_") + key);
    link->setTextFormat(Qt::RichText);
    link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    if (key == QLatin1String("mfinante") || key == QLatin1String("onrc") || key == QLatin1String("inactivi"))
        link->setToolTip(visitorHint());
    if (key == QLatin1String("quv")) link->setToolTip(QStringLiteral("Verificare plata TVA la incasare in QUV"));
    connect(link, &QLabel::linkActivated, this, [this](const QString& k) {
        if (k == QLatin1String("quv")) quvClick();
        else openLink(k);
    });
    grid->addWidget(link, row, col);
}

QGroupBox* TfrmPartenerForma::kindsBox() {
    auto* box = new QGroupBox(QStringLiteral(" *Tip partener "));
    auto* g = new QGridLayout(box);
    const QList<QPair<const char*, const char*>> kinds = {
        {"Furnizor", "da_nu_furnizor"}, {"Client", "da_nu_client"}, {"Destinatar", "da_nu_destinatar"},
        {"PersJuridica", "da_nu_persoana_juridica"}, {"Producator", "da_nu_producator"},
        {"Debitor/Creditor", "da_nu_deb_cred"}, {"BeneficiarTaxe", "da_nu_benef_taxe"},
        {"Asigurator", "da_nu_asigurator"}, {"IntermediarFinanciar", "da_nu_intermed_fin"},
        {"PlatitorTva", "da_nu_platitor_tva"}, {"Da/NuHolding", "da_nu_holding"},
        {"IndexareInflatie", "da_nu_indexare_inflatie"}, {"AfiliatFiscal", "da_nu_afiliat_fiscal"},
        {"Bugetar", "da_nu_bugetar"}};
    for (int i = 0; i < kinds.size(); ++i)
        g->addWidget(new fl::DbCheckBox(&m_data.dsPartener, QString::fromLatin1(kinds[i].second),
                                        QString::fromLatin1(kinds[i].first)),
                     i / 2, i % 2);
    return box;
}

void TfrmPartenerForma::buildUi() {
    auto* root = new QVBoxLayout(this);
    root->setSpacing(4);

    // identity
    auto* top = new QGridLayout;
    addEdit(top, 0, 0, QStringLiteral("*Partener"), QStringLiteral("partener"));
    fl::DbEdit* dataIns = addEdit(top, 0, 2, QStringLiteral("*Data Adaugarii"), QStringLiteral("data_ins"));
    // read-only whatever the dataset allows: the date a partner was added is set, not typed
    const auto keepReadOnly = [dataIns] { dataIns->setReadOnly(true); };
    for (auto sig : {&fl::Dataset::opened, &fl::Dataset::rowsReset, &fl::Dataset::closed})
        connect(&m_data.dsPartener, sig, dataIns, keepReadOnly);
    connect(&m_data.dsPartener, &fl::Dataset::stateChanged, dataIns, keepReadOnly);
    connect(&m_data.dsPartener, &fl::Dataset::currentRowChanged, dataIns, keepReadOnly);
    connect(&m_data.dsPartener, &fl::Dataset::rowChanged, dataIns, keepReadOnly);
    keepReadOnly();
    top->addWidget(new fl::DbCheckBox(&m_data.dsPartener, QStringLiteral("discontinued"), QStringLiteral("*Discontinued")),
                   0, 4);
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

    // fiscal data
    auto* fisc = new QGroupBox(QStringLiteral(" Fiscalitate "));
    auto* fg = new QGridLayout(fisc);
    addEdit(fg, 0, 0, QStringLiteral("CUI"), QStringLiteral("cod_cci"));
    addEdit(fg, 0, 2, QStringLiteral("RegComNrOrd"), QStringLiteral("reg_comert_nr_ord"));
    addEdit(fg, 1, 0, QStringLiteral("Autoriz"), QStringLiteral("nr_autorizatie_alcool"));
    addEdit(fg, 1, 2, QStringLiteral("RegComJud"), QStringLiteral("reg_comert_jud"));
    addEdit(fg, 2, 0, QStringLiteral("Nr"), QStringLiteral("reg_comert_nr"));
    addEdit(fg, 2, 2, QStringLiteral("Data"), QStringLiteral("reg_comert_data"))->setPlaceholderText(QStringLiteral("zz.ll.aaaa"));
    auto* btnEntitati = new QPushButton(QStringLiteral("Entitati Publice"));
    auto* btnAnaf = new QPushButton(QStringLiteral("ANAF"));
    btnAnaf->setObjectName(QStringLiteral("btnAnaf"));
    connect(btnAnaf, &QPushButton::clicked, this, &TfrmPartenerForma::anafClick);
    connect(btnEntitati, &QPushButton::clicked, this, [this] { openDetail(QStringLiteral("Entitati Publice")); });
    m_buttons.insert(QStringLiteral("ANAF"), btnAnaf);
    m_buttons.insert(QStringLiteral("Entitati Publice"), btnEntitati);
    fg->addWidget(btnEntitati, 3, 1);
    fg->addWidget(btnAnaf, 3, 3);
    left->addWidget(fisc);
    left->addWidget(kindsBox());

    // the address in use, and the old one
    auto* adr = new QGroupBox(QStringLiteral(" Adresa noua"));
    auto* ag = new QGridLayout(adr);
    addEdit(ag, 0, 0, QStringLiteral("Tara"), QStringLiteral("tara"), QStringLiteral("tara"));
    addEdit(ag, 0, 2, QStringLiteral("Sect."), QStringLiteral("sector"));
    addEdit(ag, 1, 0, QStringLiteral("Localit"), QStringLiteral("localit"), QStringLiteral("localit"), 3);
    addEdit(ag, 2, 0, QStringLiteral("AdresaFactura"), QStringLiteral("adresa"), {}, 3);
    addEdit(ag, 3, 0, QStringLiteral("AdresaCorespondenta"), QStringLiteral("adresa_corespondenta"), {}, 3);
    addEdit(ag, 4, 0, QStringLiteral("Strada "), QStringLiteral("strada"), {}, 3);
    addEdit(ag, 5, 0, QStringLiteral("Nr."), QStringLiteral("nr_strada"));
    addEdit(ag, 5, 2, QStringLiteral("Bloc"), QStringLiteral("bloc"));
    addEdit(ag, 6, 0, QStringLiteral("Sc."), QStringLiteral("scara"));
    addEdit(ag, 6, 2, QStringLiteral("Et."), QStringLiteral("etaj"));
    addEdit(ag, 7, 0, QStringLiteral("Apt."), QStringLiteral("apt"));
    addEdit(ag, 7, 2, QStringLiteral("CodPostal"), QStringLiteral("cod_postal_adresa"));
    addEdit(ag, 8, 0, QStringLiteral("Tel."), QStringLiteral("telefon"), {}, 3);
    addEdit(ag, 9, 0, QStringLiteral("Adresa e-mail"), QStringLiteral("email_adr"), {}, 2);
    auto* mail = new QToolButton;
    mail->setObjectName(QStringLiteral("btnMail"));
    mail->setText(QStringLiteral("\u2709"));
    mail->setToolTip(QStringLiteral("Trimite e-mail"));
    connect(mail, &QToolButton::clicked, this, &TfrmPartenerForma::mailClick);
    ag->addWidget(mail, 9, 3);
    addEdit(ag, 10, 0, QStringLiteral("Adresa de web"), QStringLiteral("web_adr"), {}, 3);
    addEdit(ag, 11, 0, QStringLiteral("Adresa FTP"), QStringLiteral("ftp_adr"), {}, 3);
    auto* old = new QGroupBox(QStringLiteral(" Adresa veche (nu se mai foloseste) "));
    auto* og = new QGridLayout(old);
    addEdit(og, 0, 0, QStringLiteral("Localitate"), QStringLiteral("adr_localitate"), QStringLiteral("adr_localitate"), 3);
    addEdit(og, 1, 0, QStringLiteral("Judet"), QStringLiteral("adr_judet"), {}, 3);
    addEdit(og, 2, 0, QStringLiteral("CodIsoJudet"), QStringLiteral("adr_cod_iso_judet"));
    addEdit(og, 2, 2, QStringLiteral("CodIsoTara"), QStringLiteral("adr_cod_iso_tara"), QStringLiteral("adr_cod_iso_tara"));
    addEdit(og, 3, 0, QStringLiteral("Strada"), QStringLiteral("adr_strada"), {}, 3);
    addEdit(og, 4, 0, QStringLiteral("Nr.(strada)"), QStringLiteral("adr_nr_strada"));
    addEdit(og, 5, 0, QStringLiteral("DetaliiAdresa"), QStringLiteral("adr_adresa"), {}, 3);
    ag->addWidget(old, 12, 0, 1, 4);
    ag->setRowStretch(13, 1);
    middle->addWidget(adr);

    // document defaults and other data
    auto* impl = new QGroupBox(QStringLiteral(" Informatii Implicite - Preferate (Clienti) "));
    auto* iv = new QVBoxLayout(impl);
    auto* del = new QGroupBox(QStringLiteral("  Delegat  "));
    auto* dg = new QGridLayout(del);
    addEdit(dg, 0, 0, QStringLiteral("Nume"), QStringLiteral("delegat_nume_default"), {}, 3);
    addEdit(dg, 1, 0, QStringLiteral("CI_Serie"), QStringLiteral("delegat_ci_serie_default"));
    addEdit(dg, 1, 2, QStringLiteral("CI_Nr"), QStringLiteral("delegat_ci_nr_default"));
    addEdit(dg, 2, 0, QStringLiteral("CI_Eliberat"), QStringLiteral("delegat_ci_elib_default"), {}, 3);
    addEdit(dg, 3, 0, QStringLiteral("MijlocTransp"), QStringLiteral("transport_mijloc_default"));
    addEdit(dg, 3, 2, QStringLiteral("NrMijlocTr"), QStringLiteral("transport_nr_default"));
    iv->addWidget(del);
    auto* alt = new QGroupBox(QStringLiteral("Altele"));
    auto* lg = new QGridLayout(alt);
    addEdit(lg, 0, 0, QStringLiteral("AgentVanzari"), QStringLiteral("comisionar_default"), QStringLiteral("comisionar_default"));
    addEdit(lg, 1, 0, QStringLiteral("TipDealer"), QStringLiteral("tip_dealer"), QStringLiteral("tip_dealer"));
    addEdit(lg, 2, 0, QStringLiteral("PoliticaPret"), QStringLiteral("politica_pret"), QStringLiteral("politica_pret"));
    addEdit(lg, 3, 0, QStringLiteral("NrZileScadenta"), QStringLiteral("nr_zile_scadenta_default"));
    addEdit(lg, 4, 0, QStringLiteral("ComisVolum"), QStringLiteral("comis_volum_vinz_client"),
            QStringLiteral("comis_volum_vinz_client"));
    addEdit(lg, 5, 0, QStringLiteral("%Penaliz. Intarz."), QStringLiteral("proc_penaliz_intirziere_default"));
    addEdit(lg, 6, 0, QStringLiteral("MonedaDefault"), QStringLiteral("moneda_default"), QStringLiteral("moneda_default"));
    iv->addWidget(alt);
    right->addWidget(impl);
    auto* other = new QGroupBox(QStringLiteral(" Alte Informatii "));
    auto* tg = new QGridLayout(other);
    addEdit(tg, 0, 0, QStringLiteral("GruparePartener"), QStringLiteral("gr_partener"), QStringLiteral("gr_partener"));
    addEdit(tg, 1, 0, QStringLiteral("CodulMeuLaPartener"), QStringLiteral("cod_eu_la_partener"));
    addEdit(tg, 2, 0, QStringLiteral("CodPartener"), QStringLiteral("cod_partener"));
    addEdit(tg, 3, 0, QStringLiteral("TipTransferMarfa"), QStringLiteral("tip_transfer_marfa"), QStringLiteral("tip_transfer_marfa"));
    addEdit(tg, 4, 0, QStringLiteral("ModLivrareMarfaDefault"), QStringLiteral("mod_livrare_marfa_default"),
            QStringLiteral("mod_livrare_marfa_default"));
    addEdit(tg, 5, 0, QStringLiteral("Cod Gln"), QStringLiteral("gln"));
    right->addWidget(other);

    // links
    auto* links = new QGridLayout;
    auto* web = new QGroupBox(QStringLiteral(" verificare CUI web "));
    auto* wg = new QGridLayout(web);
    addLink(wg, 0, 0, QStringLiteral("MFinante"), QStringLiteral("mfinante"));
    addLink(wg, 0, 1, QStringLiteral("ONRC"), QStringLiteral("onrc"));
    auto* tvaInc = new QGroupBox(QStringLiteral(" Verificare plata TVA la incasare "));
    auto* vg = new QGridLayout(tvaInc);
    addLink(vg, 0, 0, QStringLiteral("QUV"), QStringLiteral("quv"));
    addLink(vg, 0, 1, QStringLiteral("ANAF"), QStringLiteral("tvaIncasare"));
    auto* inact = new QGroupBox(QStringLiteral(" Agenti inactivati "));
    auto* ig = new QGridLayout(inact);
    addLink(ig, 0, 0, QStringLiteral("ANAF"), QStringLiteral("inactivi"));
    auto* split = new QGroupBox(QStringLiteral("ANAF split TVA"));
    auto* sg = new QGridLayout(split);
    addLink(sg, 0, 0, QStringLiteral("Aplica"), QStringLiteral("splitTva"));
    addLink(sg, 0, 1, QStringLiteral("Iban"), QStringLiteral("ibanTva"));
    links->addWidget(web, 0, 0);
    links->addWidget(tvaInc, 0, 1);
    links->addWidget(inact, 0, 2);
    links->addWidget(split, 0, 3);
    left->addLayout(links);

    // below the groups
    auto* bottom = new QGridLayout;
    addEdit(bottom, 0, 0, QStringLiteral("%NrZileExpirareMaxim"), QStringLiteral("procent_nr_zile_expirare_maxim"));
    addEdit(bottom, 1, 0, QStringLiteral("  Obs."), QStringLiteral("partener_obs"));
    left->addLayout(bottom);
    left->addStretch();

    // detail buttons
    auto* details = new QGridLayout;
    int i = 0;
    for (const DetailSpec& d : kDetails) {
        const QString caption = QString::fromLatin1(d.caption);
        if (caption == QLatin1String("Entitati Publice")) continue;
        auto* b = new QPushButton(caption);
        b->setObjectName(QStringLiteral("btn_") + QString::fromLatin1(d.form));
        connect(b, &QPushButton::clicked, this, [this, caption] { openDetail(caption); });
        m_buttons.insert(caption, b);
        details->addWidget(b, i / 6, i % 6);
        ++i;
    }
    root->addLayout(details);

    m_navigator = new fl::DbNavigator(&m_data.dsPartener);
    m_navigator->setDeleteQuestion(QStringLiteral("Stergeti partenerul?"));
    root->addWidget(m_navigator);
    // Enter in a text box belongs to that box (search, leave the field), never to a button
    for (QPushButton* b : findChildren<QPushButton*>()) b->setAutoDefault(false);
    resize(1180, 760);
}

void TfrmPartenerForma::formCreate() {}

void TfrmPartenerForma::formShow() {
    m_buttons.value(QStringLiteral("Limita de Creditare"))->setVisible(dmQuv->session().rights.creditLimit);
    m_buttons.value(QStringLiteral("Delegati"))->setVisible(dmQuv->session().rights.creditLimit);
}

bool TfrmPartenerForma::formClose() {
    // the reporting-partner window closes with this one, even when the close is refused
    if (fl::Form* r = fl::FormRegistry::existing(QStringLiteral("frmPartenerRaportare")); r && r->isVisible()) r->close();
    if (const QString refusal = pendingEditsMessage(); !refusal.isEmpty()) {
        fl::showMessage(this, refusal);
        return false;
    }
    return true;
}

QString TfrmPartenerForma::currentPartner() const {
    const fl::Dataset& ds = m_data.dsPartener;
    if (!ds.isOpen() || (!ds.isEditing() && ds.isEmpty())) return {};
    return ds.text(QStringLiteral("partener"));
}

bool TfrmPartenerForma::verificaCui() {
    fl::Dataset& ds = m_data.dsPartener;
    bool black = true;
    if (ds.isOpen() && (ds.isEditing() || !ds.isEmpty()))
        black = m_check.isValid(ds.value(QStringLiteral("cod_cci")), ds.value(QStringLiteral("tara")),
                                ds.value(QStringLiteral("da_nu_persoana_juridica")));
    fl::DbEdit* ed = m_editors.value(QStringLiteral("cod_cci"));
    QPalette pal = ed->palette();
    pal.setColor(QPalette::Text, black ? Qt::black : Qt::red);
    ed->setPalette(pal);
    m_cuiRed = !black;
    return black;
}

bool TfrmPartenerForma::cuiShownRed() const { return m_cuiRed; }

void TfrmPartenerForma::anafClick() {
    // the wait shows itself (fl::NetCallDialog) and can be cancelled; a cancelled request writes nothing
    fl::runAction(this, [this] {
        const PartnerFormData::Outcome out = m_data.preluareAnaf(
            m_editors.value(QStringLiteral("cod_cci"))->text(), dmQuv->session().rights.addPartner,
            dmQuv->session().anafBaseUrl, Settings::value(QStringLiteral("anaf/timeoutSeconds"), 30).toInt());
        if (!out.message.isEmpty()) fl::showMessage(this, out.message);
    });
}

void TfrmPartenerForma::quvClick() {
    fl::runAction(this, [this] {
        std::optional<BusyCursor> busy;
        busy.emplace();
        const PartnerFormData::Outcome out = m_data.aplicaTvaLaIncasare(m_check, dmQuv->session().rights.addPartner);
        if (out.kind == PartnerFormData::Outcome::Red) verificaCui();
        busy.reset();
        if (!out.message.isEmpty()) fl::showMessage(this, out.message);
        if (out.kind == PartnerFormData::Outcome::Applied) openDetail(QStringLiteral("Cifra de Afaceri"));
    });
}

void TfrmPartenerForma::pickFor(const QString& field) {
    fl::runAction(this, [this, field] {
        const auto it = m_picks.constFind(field);
        if (it != m_picks.constEnd()) fl::nom::pick(*it, m_data.dsPartener, this);
    });
}

void TfrmPartenerForma::openDetail(const QString& caption) {
    fl::runAction(this, [this, caption] {
        const DetailSpec* detail = nullptr;
        for (const DetailSpec& d : kDetails)
            if (caption == QLatin1String(d.caption)) detail = &d;
        if (!detail) return;
        const bool needsPartner = caption != QLatin1String("Entitati Publice");
        fl::Dataset& own = m_data.dsPartener;
        // a new row holding only its defaults is no partner: the stored one is meant
        if (own.state() == fl::Dataset::State::Insert && !own.isModified()) own.cancel();
        if (needsPartner && own.state() == fl::Dataset::State::Insert) {
            fl::showMessage(this, QStringLiteral("Salvati intai partenerul nou (Commit), apoi adaugati-i detaliile."));
            return;
        }
        const QString partner = currentPartner();
        if (needsPartner && partner.isEmpty()) {
            fl::showMessage(this, QStringLiteral("Alegeti intai un partener."));
            return;
        }
        fl::Form* f = fl::FormRegistry::instance(QString::fromLatin1(detail->form));
        if (!f) {
            fl::showMessage(this, fl::FormRegistry::notAvailableMessage(QString::fromLatin1(detail->form)));
            return;
        }
        // a satellite may have been bound to the alternative editor's row: it edits this one
        if (auto* satellite = qobject_cast<TPartnerSatellite*>(f))
            satellite->bindTo(&m_data.dsPartener, [this](const QString& key) { pickFor(key); });
        fl::OpenContext context;
        if (detail->forPartner) context.insert(QStringLiteral("partener"), partner);
        if (detail->opener) context.insert(QStringLiteral("frm"), QString::fromLatin1(detail->opener));
        f->openFor(context, detail->modal ? Show::Modal : Show::NonModal);
    });
}

QString TfrmPartenerForma::visitorHint() {
    const QString user = Settings::text(QStringLiteral("onrc/visitorUser"), QStringLiteral("dorvi"));
    const QString password = Settings::text(QStringLiteral("onrc/visitorPassword"), QStringLiteral("dorvi"));
    return QStringLiteral("Cont vizitator portal ONRC: utilizator %1, parola %2").arg(user, password);
}

QString TfrmPartenerForma::mailtoUrl(const QString& address) {
    const QString a = address.trimmed();
    static const QRegularExpression bad(QStringLiteral("[?&\\s,;<>\"]"));
    if (a.contains(bad)) return {};
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(a);
    return url.toString(QUrl::FullyEncoded);
}

void TfrmPartenerForma::mailClick() {
    fl::runAction(this, [this] {
        const QString address = currentPartner().isEmpty() ? QString() : m_data.dsPartener.text(QStringLiteral("email_adr"));
        const QString url = mailtoUrl(address);
        if (url.isEmpty()) {
            fl::showMessage(this, QStringLiteral("Adresa de e-mail \"%1\" nu poate fi folosita: contine caractere nepermise.")
                                      .arg(address));
            return;
        }
        fl::shellExecute(QStringLiteral("open"), url);
    });
}

void TfrmPartenerForma::openLink(const QString& key) {
    fl::runAction(this, [this, key] {
        for (const LinkSpec& l : kLinks)
            if (key == QLatin1String(l.key)) {
                const QString url = Settings::text(QString::fromLatin1(l.settingKey), QString::fromLatin1(l.url));
                if (fl::shellExecute(QStringLiteral("open"), url) <= 32)
                    fl::showMessage(this, QStringLiteral("Pagina %1 nu a putut fi deschisa.").arg(url));
            }
    });
}

} // namespace fl::partners
