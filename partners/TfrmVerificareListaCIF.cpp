#include "TfrmVerificareListaCIF.h"

#include "TfrmCuiOpenApi.h"
#include "session/TdmQuv.h"
#include "common/export/GridExportPair.h"
#include "platform/ui/forms/MessageBox.h"
#include "platform/ui/forms/NetCallDialog.h"
#include "platform/ui/grid/DataGrid.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace fl::partners {

namespace {
const char* const kColumns[] = {"partener_original", "cod_cci_original", "da_nu_platitor_tva_original", "cod_cci",
                                "partener", "da_nu_platitor_tva", "cand", "diferit_pl_tva", "data_creare", "tip_creare"};
}

TfrmVerificareListaCIF::TfrmVerificareListaCIF(QWidget* parent)
    : fl::Form(parent), m_list(std::make_unique<CifCheckList>(&dmQuv->pgConn, dmQuv->session().operatorCode, this)) {
    setObjectName(QStringLiteral("frmVerificareListaCIF"));
    setWindowTitle(QStringLiteral("Verificare platitor de TVA pentru partenerii din tabela"));
    auto* root = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    const QList<QPair<QString, std::function<void()>>> actions = {
        {QStringLiteral("preluare din Parteneri"), [this] { preluare(); }},
        {QStringLiteral("verificare openAPI"), [this] { verificare(); }},
        {QStringLiteral("actualizare parteneri"), [this] { actualizare(); }},
    };
    for (const auto& [caption, run] : actions) {
        auto* b = new QPushButton(caption, this);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, run = run] { fl::runAction(this, run); });
        m_buttons << b;
        top->addWidget(b);
    }
    top->addWidget(new QLabel(QStringLiteral("Numar verificari automate:"), this));
    m_size = new QLineEdit(QStringLiteral("100"), this);
    m_size->setObjectName(QStringLiteral("cxTextEdit1"));
    m_size->setMaximumWidth(90);
    top->addWidget(m_size);
    top->addStretch();
    root->addLayout(top);

    m_grid = new fl::DataGrid(this);
    m_grid->setObjectName(QStringLiteral("cxGrid1"));
    m_grid->setDataset(&m_list->dsverif_partener);
    for (const char* c : kColumns) m_grid->addColumn(QString::fromLatin1(c))->readOnly = true;
    m_grid->setFilterRowVisible(true);
    m_grid->setPickOnly(true);
    m_grid->setAppendingAllowed(false);
    m_grid->setDeletingAllowed(false);
    m_grid->column(QStringLiteral("partener_original"))->width = 240;
    m_grid->column(QStringLiteral("partener"))->width = 240;
    root->addWidget(m_grid, 1);

    auto* bottom = new QHBoxLayout;
    m_export = new fl::GridExportPair(m_grid, this);
    m_export->cxButton4->setText(QStringLiteral("ExportGrid"));
    m_export->cxButton5->setText(QStringLiteral("Deschide"));
    m_export->Label3->setText(QStringLiteral("Ultimul Fisier Exportat:"));
    bottom->addWidget(m_export);
    bottom->addStretch();
    root->addLayout(bottom);
    resize(1150, 640);
}

QPushButton* TfrmVerificareListaCIF::button(const QString& caption) const {
    for (QPushButton* b : m_buttons)
        if (b->text() == caption) return b;
    return nullptr;
}

void TfrmVerificareListaCIF::formShow() {
    if (!m_list->dsverif_partener.isOpen()) m_list->open();
}

bool TfrmVerificareListaCIF::formClose() {
    // a batch in progress stops at its current row (what it checked is already written) and the
    // window closes after it
    if (!m_running) return true;
    m_closeAfterBatch = true;
    if (m_wait) m_wait->askStop();
    return false;
}

void TfrmVerificareListaCIF::setRunning(bool on) {
    m_running = on;
    for (QPushButton* b : m_buttons) b->setEnabled(!on);
}

void TfrmVerificareListaCIF::preluare() {
    m_list->preluare();
}

void TfrmVerificareListaCIF::verificare() {
    const std::optional<int> n = CifCheckList::batchSize(m_size->text());
    if (!n) {
        fl::showMessage(this, CifCheckList::batchSizeText());
        return;
    }
    CifCheckList::BatchResult r;
    {
        setRunning(true);
        const fl::Dataset& ds = m_list->dsverif_partener;
        const int left = ds.isOpen() ? ds.rowCount() - qMax(0, ds.currentRow()) : 0;
        const int total = left > 0 ? qMin(*n, left) : *n;
        fl::WorkWait wait(this, QStringLiteral("Verificare openAPI..."), QStringLiteral("Se opreste dupa randul curent..."));
        struct Done {
            TfrmVerificareListaCIF* f;
            ~Done() {
                f->m_wait = nullptr;
                f->setRunning(false);
            }
        } done{this};
        m_wait = &wait;
        CifCheckList::Progress progress;
        progress.row = [&](int checked, const QString& code) {
            wait.setText(QStringLiteral("Verificare openAPI: randul %1 din %2, CUI %3...").arg(checked + 1).arg(total).arg(code));
        };
        progress.stopAsked = [&] { return wait.stopAsked(); };
        r = m_list->verificare(*n, TfrmCuiOpenApi::settings(), progress);
    }
    fl::showMessage(this, r.message);
    if (m_closeAfterBatch) {
        m_closeAfterBatch = false;
        close();
    }
}

void TfrmVerificareListaCIF::actualizare() {
    const int n = m_list->actualizare();
    fl::showMessage(this, QStringLiteral("Actualizati: %1 parteneri.").arg(n));
}

} // namespace fl::partners
