/*
 * Loads a sheet of the CANA medicines list into cana_medicamente, shows the table read-only,
 * reprices the articles from it, and deletes it. The operator chooses a file, which fills the
 * sheet combo, then activates a sheet to import it. The import is refused while the table holds
 * rows. m_efectuatImport allows repricing: it is set on show and after deletion from whether the
 * table has rows, cleared when a file is chosen, and set after a successful import. Choosing a
 * file, importing, repricing and deleting all need the price-policy right.
 */
#include "TfrmActualizareCana.h"

#include "ExcelImports.h"
#include "ExcelImports.h"
#include "common/imports/ExcelSheetForm.h"
#include "common/WebLinks.h"
#include "platform/data/files/Workbook.h"
#include "platform/ui/forms/MessageBox.h"
#include "platform/ui/forms/SmallWidgets.h"
#include "platform/ui/grid/DataGrid.h"
#include "session/TdmQuv.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace fl::articles {

namespace {
// The page comes from the links/canamed setting, with a built-in default.
QUrl canaPage() { return fl::settingPage(QStringLiteral("links/canamed"), QStringLiteral("https://www.ms.ro/")); }
}  // namespace

TfrmActualizareCana::TfrmActualizareCana(QWidget* parent)
    : fl::Form(parent), dsCana(&dmQuv->pgConn, QStringLiteral("dsCana"), this) {
    setObjectName(QStringLiteral("frmActualizareCana"));
    setWindowTitle(QStringLiteral("Actualizare CANA"));
    setTranslationMode(TranslationMode::None);
    dsCana.setSql({QStringLiteral("select * from cana_medicamente order by cod_cnpm")});
    dsCana.setReadOnly(true);

    auto* lay = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* choose = new QPushButton(QStringLiteral("Alege fisier EXCEL"), this);
    choose->setObjectName(QStringLiteral("btnAlegeFisier"));
    choose->setAutoDefault(false);
    top->addWidget(choose);
    auto* label = new QLabel(QStringLiteral("Selectati Sheet-ul excel dorit pentru import"), this);
    label->setObjectName(QStringLiteral("lblSheet"));
    top->addWidget(label);
    m_sheets = new QComboBox(this);
    m_sheets->setObjectName(QStringLiteral("cbSheet"));
    m_sheets->setMinimumWidth(180);
    top->addWidget(m_sheets);
    top->addStretch(1);
    m_link = new QLineEdit(this);
    m_link->setObjectName(QStringLiteral("edLink"));
    m_link->setReadOnly(true);
    m_link->setToolTip(QStringLiteral("Ministerul Sanatatii - CANA"));
    m_link->setText(canaPage().toString());
    m_link->setCursor(Qt::PointingHandCursor);
    m_link->setMinimumWidth(260);
    // The edit is read-only, so this filter is what lets a click on it open the page.
    m_link->installEventFilter(this);
    top->addWidget(m_link);
    lay->addLayout(top);

    m_grid = new fl::DataGrid(this);
    m_grid->setObjectName(QStringLiteral("cxGrid1"));
    m_grid->setDataset(&dsCana);
    const char* columns[] = {"cod_cnpm", "cod_cim", "den_produs", "forma", "concentr", "firma",
                             "tara",     "dci",     "ambalaj",    "grupa", "pret_rid", "pret_am"};
    for (const char* c : columns) m_grid->addColumn(QString::fromLatin1(c));
    m_grid->setGroupByBoxVisible(false);
    lay->addWidget(m_grid, 1);

    auto* bottom = new QHBoxLayout;
    auto* reprice = new QPushButton(QStringLiteral("Actualizare preturi in Articole"), this);
    reprice->setObjectName(QStringLiteral("btnActualizarePreturi"));
    auto* del = new QPushButton(QStringLiteral("Stergere"), this);
    del->setObjectName(QStringLiteral("btnStergere"));
    for (QPushButton* b : {reprice, del}) {
        b->setAutoDefault(false);
        bottom->addWidget(b);
    }
    bottom->addStretch(1);
    lay->addLayout(bottom);
    resize(1100, 600);

    connect(choose, &QPushButton::clicked, this, [this] { fl::runAction(this, [this] { chooseExcel(); }); });
    // activated fires only on the user's choice, so the index set in chooseFile does not start an
    // import. Picking the sheet already shown does start one.
    connect(m_sheets, &QComboBox::activated, this, [this](int i) {
        fl::runAction(this, [this, i] { importSheet(m_sheets->itemText(i)); });
    });
    connect(reprice, &QPushButton::clicked, this, [this] { fl::runAction(this, [this] { this->reprice(); }); });
    connect(del, &QPushButton::clicked, this, [this] { fl::runAction(this, [this] { deleteList(); }); });
}

bool TfrmActualizareCana::eventFilter(QObject* watched, QEvent* e) {
    // Only a left-button release opens the page. The event is still passed to the base filter, so
    // the edit handles it as usual.
    if (watched == m_link && e->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton)
        fl::openWebPage(canaPage());
    return fl::Form::eventFilter(watched, e);
}

void TfrmActualizareCana::reopen() {
    if (dsCana.isOpen()) dsCana.requery();
    else dsCana.open();
}

void TfrmActualizareCana::formShow() {
    m_link->setText(canaPage().toString());
    reopen();
    // If a list loaded earlier is still in the table, it can be repriced without importing again.
    m_efectuatImport = dsCana.rowCount() > 0;
}

bool TfrmActualizareCana::formClose() {
    dsCana.close();
    return true;
}

bool TfrmActualizareCana::mayChangePrices() {
    if (dmQuv->session().rights.pricePolicy) return true;
    fl::showMessage(this, QStringLiteral("Nu aveti drepturi pe politica de pret!"));
    return false;
}

void TfrmActualizareCana::chooseExcel() {
    // The flag is cleared first, so even a refused choice blocks repricing until the next import.
    m_efectuatImport = false;
    if (!mayChangePrices()) return;
    if (canaHasRows(dmQuv->pgConn)) {
        fl::showMessage(this, QStringLiteral("Stergeti datele din tabela, pentru a efectua importul"));
        return;
    }
    const QString path = chooseExcelFile(this, QStringLiteral("Fisiere Excel (*.xlsx *.xls);;Toate fisierele (*)"));
    if (path.isEmpty()) return;
    chooseFile(path);
}

void TfrmActualizareCana::chooseFile(const QString& path) {
    m_efectuatImport = false;
    m_sheets->clear();
    // The old file is forgotten before the workbook is opened, so if opening fails, no stale path
    // or sheet list remains. m_file is set only after the open succeeds.
    m_file.clear();
    const fl::Workbook wb(path);
    m_file = path;
    m_sheets->addItems(wb.sheetNames());
    m_sheets->setCurrentIndex(m_sheets->count() ? 0 : -1);
}

void TfrmActualizareCana::importSheet(const QString& sheet) {
    if (m_file.isEmpty() || sheet.isEmpty() || !mayChangePrices()) return;
    // This brings the combo in line with the sheet being imported. A name that is not found clears
    // the selection.
    m_sheets->setCurrentIndex(m_sheets->findText(sheet));
    qint64 rows = 0;
    try {
        fl::BusyCursor busy;
        rows = importCana(dmQuv->pgConn, m_file, sheet);
    } catch (const fl::OperatorError& e) {
        // On failure, the flag stays cleared as chooseFile left it, so repricing remains blocked.
        fl::showMessage(this, QStringLiteral("Nu se pot citi datele din sheet-ul EXCEL selectat !"));
        fl::showMessage(this, QStringLiteral("Nu se poate deschide sheet-ul EXCEL selectat !"));
        fl::showError(this, e.message());
        return;
    }
    Q_UNUSED(rows);
    // The grid is refreshed so that it shows the rows just loaded.
    reopen();
    fl::showMessage(this, QStringLiteral("S-a efectuat importul"));
    m_efectuatImport = true;
}

void TfrmActualizareCana::reprice() {
    if (!mayChangePrices()) return;
    if (!m_efectuatImport) {
        fl::showMessage(this, QStringLiteral("Efectuati importul pentru a actualiza preturile."));
        return;
    }
    {
        fl::BusyCursor busy;
        repriceFromCana(dmQuv->pgConn);
    }
    fl::showMessage(this, QStringLiteral("S-au actualizat preturile articolelor."));
}

void TfrmActualizareCana::deleteList() {
    if (!mayChangePrices()) return;
    deleteCana(dmQuv->pgConn);
    reopen();
    // Right after a successful delete the table is empty, so this clears the flag.
    m_efectuatImport = dsCana.rowCount() > 0;
}

}  // namespace fl::articles
