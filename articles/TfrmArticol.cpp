#include "TfrmArticol.h"

#include "ArticleBrowserColumns.h"
#include "ArticleReports.h"
#include "session/TdmQuv.h"
#include "common/TfrmAlegeTipizat.h"
#include "common/export/Tfrm_Export_Grid.h"
#include "common/layouts/TfrmGridStyle.h"
#include "common/nomenclature/NomenclatureForm.h"
#include "platform/data/db/DbError.h"
#include "platform/ui/forms/FormRegistry.h"
#include "platform/ui/forms/MessageBox.h"
#include "platform/ui/grid/DataGrid.h"
#include "platform/ui/forms/SmallWidgets.h"
#include "services/ReportPrinter.h"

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
#include <QVBoxLayout>

namespace fl::articles {

namespace {

const QString kLayoutName = QStringLiteral("ArticolCautare");

const QString kArticleForm = QStringLiteral("frmArticolForma");

} // namespace

TfrmArticol::TfrmArticol(QWidget* parent) : fl::Form(parent), dsArticol(&dmQuv->pgConn, QStringLiteral("dsArticol"), this) {
    setObjectName(QStringLiteral("frmArticol"));
    setWindowTitle(QStringLiteral("Articole"));
    dsArticol.setUpdateTable(QStringLiteral("articol"), {QStringLiteral("articol")});
    dsArticol.setReadOnly(true);
    buildUi();
    buildToolsMenu();
}

void TfrmArticol::buildUi() {
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(4, 4, 4, 4);

    auto* top = new QHBoxLayout;
    auto* box = new QGroupBox(QStringLiteral(" Articol "), this);
    box->setObjectName(QStringLiteral("cxGroupBox1"));
    auto* bl = new QHBoxLayout(box);
    m_criteriu = new QComboBox(box);
    m_criteriu->setObjectName(QStringLiteral("cxComboBox_Criteriu"));
    m_criteriu->addItems(articles::searchCriteria());
    m_cauta = new QComboBox(box);
    m_cauta->setObjectName(QStringLiteral("cxComboBox_Cauta"));
    m_cauta->addItems(articles::searchPositions());
    m_text = new QLineEdit(box);
    m_text->setObjectName(QStringLiteral("cxTextEdit1"));
    m_text->setMinimumWidth(260);
    auto* cauta = new QPushButton(QStringLiteral("Cauta"), box);
    cauta->setObjectName(QStringLiteral("cxButton_Cauta"));
    // Enter anywhere in the window presses it, the search text's included: the one way a search
    // starts, so that it runs once
    cauta->setDefault(true);
    cauta->setDefault(true);
    bl->addWidget(m_criteriu);
    bl->addWidget(m_cauta);
    bl->addWidget(m_text, 1);
    bl->addWidget(cauta);
    top->addWidget(box, 1);

    auto* produse = new QGroupBox(QStringLiteral(" Produse "), this);
    produse->setObjectName(QStringLiteral("cxRadioGroup1"));
    auto* pl = new QHBoxLayout(produse);
    m_produse = new QButtonGroup(this);
    const char* states[] = {"active", "inactive", "toate"};
    for (int i = 0; i < 3; ++i) {
        auto* r = new QRadioButton(QLatin1String(states[i]), produse);
        m_produse->addButton(r, i);
        pl->addWidget(r);
    }
    m_produse->button(0)->setChecked(true);
    top->addWidget(produse);
    lay->addLayout(top);

    m_grid = new fl::DataGrid(this);
    m_grid->setObjectName(QStringLiteral("cxGrid1"));
    m_grid->model()->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    m_grid->setDataset(&dsArticol);
    for (const articles::BrowserColumn& c : articles::browserColumns()) {
        fl::GridColumn* col = m_grid->addColumn(c.field, c.caption);
        col->setObjectName(QStringLiteral("cxGrid1DBTableView1") + c.field);
        col->visible = c.visible;
        col->format = fl::DisplayFormat(c.displayFormat);
        col->readOnly = articles::isJoinedColumn(c.field) || c.field == QLatin1String("da_nu_contact_alimentar");
    }
    const std::pair<const char*, int> widths[] = {{"articol", 280}, {"cod_bare", 110}, {"cod_ean", 110}, {"cod_nc", 80},
                                                  {"cod_la_producator", 110}, {"articol_lang", 240}, {"producator", 180}};
    for (const auto& [field, width] : widths) m_grid->column(QLatin1String(field))->width = width;
    fl::GridColumn* sgr = m_grid->column(QStringLiteral("articol_gar_sgr"));
    sgr->editor = fl::GridColumn::Editor::ButtonEdit;
    connect(sgr, &fl::GridColumn::buttonClicked, this, [this] { m_grid->guarded([this] { pickGuaranteeArticle(); }); });
    m_grid->filter().setCaseInsensitive(true);
    m_grid->setFilterRowVisible(true);
    m_grid->setGroupByBoxVisible(false);
    m_grid->setAppendingAllowed(false);
    m_grid->view()->setSelectionMode(QAbstractItemView::ExtendedSelection);
    for (auto b : {fl::GridNavigator::Insert, fl::GridNavigator::Delete, fl::GridNavigator::Edit})
        m_grid->navigator()->setButtonVisible(b, false);
    lay->addWidget(m_grid, 1);

    auto* bottom = new QHBoxLayout;
    m_toolsLabel = new fl::ClickLabel(QStringLiteral(" Meniu Alte Functiuni"), this);
    m_toolsLabel->setObjectName(QStringLiteral("Label1"));
    m_toolsLabel->setCursor(Qt::PointingHandCursor);
    m_toolsLabel->setStyleSheet(QStringLiteral("QLabel { font-weight: bold; background: silver; padding: 3px; }"));
    static_cast<fl::ClickLabel*>(m_toolsLabel)->clicked = [this] {
        m_tools->popup(QPoint(frameGeometry().left() + 500, m_toolsLabel->mapToGlobal(QPoint(0, 0)).y()));
    };
    bottom->addWidget(m_toolsLabel);
    bottom->addStretch(1);
    struct Btn {
        const char* caption;
        const char* name;
        void (TfrmArticol::*run)();
    };
    const Btn buttons[] = {{"PersonalizareCautare", "cxButton3", &TfrmArticol::personalizareCautare},
                           {"PrintCodBare", "cxButton5", &TfrmArticol::printCodBare},
                           {"ActualizarePersonalizata", "cxButton4", &TfrmArticol::actualizarePersonalizata},
                           {"ActualizareDetaliata", "cxButton2", &TfrmArticol::actualizareDetaliata},
                           {"Ok", "cxButton1", &TfrmArticol::ok}};
    for (const Btn& b : buttons) {
        auto* w = new QPushButton(QLatin1String(b.caption), this);
        w->setObjectName(QLatin1String(b.name));
        w->setAutoDefault(false);
        const auto run = b.run;
        connect(w, &QPushButton::clicked, this, [this, run] { fl::runAction(this, [this, run] { (this->*run)(); }); });
        bottom->addWidget(w);
    }
    lay->addLayout(bottom);

    connect(cauta, &QPushButton::clicked, this, [this] {
        fl::runAction(this, [this] {
            search();
            focusFilterRow();
        });
    });
    resize(1100, 640);
}

void TfrmArticol::buildToolsMenu() {
    m_tools = new QMenu(this);
    m_tools->setObjectName(QStringLiteral("PopupMenu1"));
    auto add = [this](const QString& caption, const QString& form, std::function<void()> run) {
        QAction* a = m_tools->addAction(caption);
        a->setData(form);
        connect(a, &QAction::triggered, this, [this, run] { fl::runAction(this, run); });
    };
    add(QStringLiteral("Stoc Curent"), QStringLiteral("frmEd_Stoc_Curent"),
        [this] { openTool(QStringLiteral("frmEd_Stoc_Curent"), false, QStringLiteral("pArticol"), stocCurentSql()); });
    add(QStringLiteral("SituatieTitlu"), QStringLiteral("frmEd_SituatieTitlu_art"),
        [this] { openTool(QStringLiteral("frmEd_SituatieTitlu_art"), true, QStringLiteral("particol")); });
    add(QStringLiteral("FisaMagTitlu"), QStringLiteral("frmEd_FisaMag_art"),
        [this] { openTool(QStringLiteral("frmEd_FisaMag_art"), true, QStringLiteral("particol")); });
    add(QStringLiteral("ActualizarePreturiLaCurs"), QStringLiteral("frmarticol_act_pret"), [this] {
        if (!dmQuv->session().rights.pricePolicy) {
            fl::showMessage(this, QStringLiteral("Nu aveti drepturi pe politica de pret!"));
            return;
        }
        openTool(QStringLiteral("frmarticol_act_pret"), true);
    });
    add(QStringLiteral("VizualizareIntrari"), QStringLiteral("frmArticolIntrari"),
        [this] { openTool(QStringLiteral("frmArticolIntrari"), true); });
    add(QStringLiteral("VizualizareIstoricModificarePreturiVanzare"), QStringLiteral("frmArticol_Istoric_Pret"),
        [this] { openTool(QStringLiteral("frmArticol_Istoric_Pret"), true); });
    add(QStringLiteral("ExportGrid"), QString(), [this] {
        Tfrm_Export_Grid& e = Tfrm_Export_Grid::instance();
        e.ExpGrid = m_grid;
        e.showModal();
    });
    const std::pair<const char*, const char*> plain[] = {
        {"Articole cu grupa_articol care nu e frunza", "frmArticoleCuGrupa_articolNonFrunza"},
        {"Actualizare CANA (medicamente)", "frmActualizareCana"},
        {"Listare etichete si coduri bare pentru articole cu coduri bare", "frmListareArticol_etichete_cod_bare"},
        {"Articole Detalii Animale", "frmArticoleDetaliiAnimale"},
        {"Actualizare cod la producator", "frmImportExcelCodLaProducator"},
        {"Articole \u2013 Ultima aparitie in QUV", "frmExtragereArtUltimaApar"}};
    for (const auto& [caption, form] : plain) {
        const QString name = QLatin1String(form);
        const bool modal = name == QLatin1String("frmListareArticol_etichete_cod_bare");
        add(QString::fromUtf8(caption), name, [this, name, modal] { openTool(name, modal); });
    }
    m_tools->addAction(QStringLiteral("&Help"));
    // entries whose windows are not part of the program yet stay greyed
    connect(m_tools, &QMenu::aboutToShow, this, [this] {
        for (QAction* a : m_tools->actions()) {
            const QString form = a->data().toString();
            if (!form.isEmpty()) a->setEnabled(fl::FormRegistry::isRegistered(form));
        }
    });
}

void TfrmArticol::openTool(const QString& form, bool modal, const QString& articleKey, const QStringList& listSql) {
    fl::Form* f = fl::FormRegistry::instance(form);
    if (!f) return;
    if (!listSql.isEmpty()) f->replaceListSql(listSql);
    fl::OpenContext context;
    if (!articleKey.isEmpty()) context.insert(articleKey, currentArticol());
    f->openFor(context, modal ? Show::Modal : Show::NonModal);
}

ArticleState TfrmArticol::state() const { return ArticleState(m_produse->checkedId()); }
void TfrmArticol::setState(ArticleState s) { m_produse->button(int(s))->setChecked(true); }

QString TfrmArticol::currentArticol() const {
    if (!dsArticol.isOpen() || dsArticol.currentRow() < 0) return {};
    return dsArticol.text(QStringLiteral("articol"));
}

void TfrmArticol::search() {
    fl::BusyCursor busy;
    dsArticol.close();
    const auto q = articles::buildArticleSearch({m_criteriu->currentText(), m_cauta->currentText(), m_text->text(), state(), dmQuv->session().operatorLanguage});
    dsArticol.setSql(q.sql);
    for (auto it = q.params.begin(); it != q.params.end(); ++it) dsArticol.setParam(it.key(), it.value());
    dsArticol.setReadOnly(!dmQuv->session().rights.addArticle);
    dsArticol.open();
}

void TfrmArticol::focusFilterRow() {
    const auto& cols = m_grid->model()->columns();
    if (cols.size() < 2 || !m_grid->filterRow()) return;
    if (QLineEdit* e = m_grid->filterRow()->editorFor(cols[1]->field())) {
        m_grid->setFocus();
        e->setFocus();
    }
}

void TfrmArticol::applyRights() {
    dsArticol.setReadOnly(!dmQuv->session().rights.addArticle);
    for (fl::GridColumn* c : m_grid->model()->columns()) {
        if (articles::isPriceColumn(c->field()) && !dmQuv->session().rights.pricePolicy)
            m_grid->model()->setColumnVisible(c, false);
    }
}

void TfrmArticol::formShow() {
    setState(ArticleState::Active);
    m_text->setFocus();
    m_text->selectAll();
    fl::GridColumn* lang = m_grid->column(QStringLiteral("articol_lang"));
    if (dmQuv->session().articleTranslation) {
        m_criteriu->setCurrentText(QStringLiteral("articol_lang"));
    } else if (m_criteriu->currentText().isEmpty()) {
        m_criteriu->setCurrentText(QStringLiteral("articol"));
    }
    fl::runAction(this, [this] { restoreSavedLayout(); });
    if (lang) m_grid->model()->setColumnVisible(lang, dmQuv->session().articleTranslation);
    applyRights();
    focusFilterRow();
}

void TfrmArticol::restoreSavedLayout() {
    fl::BusyCursor busy;
    TfrmGridStyle::applyDefaultLayout(*m_grid, kLayoutName);
}

void TfrmArticol::personalizareCautare() {
    TfrmGridStyle& styles = TfrmGridStyle::instance();
    styles.v_grid_name = kLayoutName;
    styles.v_grid = m_grid;
    styles.showNonModal();
}

void TfrmArticol::pickGuaranteeArticle() {
    const fl::nom::Lookup l{.field = QStringLiteral("articol_gar_sgr"), .picker = QStringLiteral("frmGarantiiSGR"),
                            .copy = {{QStringLiteral("articol_gar_sgr"), QStringLiteral("articol")}}};
    fl::nom::pick(l, dsArticol, this);
}

void TfrmArticol::actualizareDetaliata() {
    fl::Form* form = fl::FormRegistry::instance(kArticleForm);
    if (!form) return;
    {
        fl::BusyCursor busy;
        form->takeContext({{QStringLiteral("articol"), currentArticol()}});
    }
    form->showModal();
}

void TfrmArticol::actualizarePersonalizata() {
    // the article the operator sees chosen: none while the filter hides every row
    if (currentArticol().isEmpty()) throw fl::InputError(noRowMessage());
    fl::Form* form = fl::FormRegistry::instance(QStringLiteral("frmArticolUpdate"));
    if (!form) return;
    form->openFor({{QStringLiteral("articol"), currentArticol()}}, Show::Modal);
    // what the quick editor changed shows here, a new name included
    if (dsArticol.isOpen()) dsArticol.requery();
}

void TfrmArticol::ok() {
    {
        fl::BusyCursor busy;
        if (fl::Form* form = fl::FormRegistry::instance(kArticleForm))
            form->takeContext({{QStringLiteral("articol"), currentArticol()}});
    }
    pickOk();
}

fl::PickedRow TfrmArticol::pickedRow() {
    fl::Form* form = fl::FormRegistry::instance(kArticleForm);
    return form ? form->pickedRow() : fl::PickedRow();
}

void TfrmArticol::printCodBare() {
    if (currentArticol().isEmpty()) throw fl::InputError(noRowMessage());
    fl::Dataset& t = TfrmAlegeTipizat::frmAlegeTipizat()->dsTipizat;
    TfrmAlegeTipizat::frmAlegeTipizat()->selectTemplates(QStringLiteral("CodBareArt"), false);
    if (t.rowCount() != 1)
        throw fl::DbError(QStringLiteral("In tabela raport_tipizate trebuie sa aveti un singur raport activ cu numele CodBareArt"));
    fl::BusyCursor busy;
    const QString report = t.text(QStringLiteral("r_java_service"));
    // the service's own errors come back as text and are not shown here
    ReportPrinter::shared().printRaportDoiParam(report, ReportPrinter::whereArticol(currentArticol()), report, report,
                                                QStringLiteral("Open"), 1);
}

} // namespace fl::articles
