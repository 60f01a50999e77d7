/*
 * Lists articles from barcodeLabelListSql in a grid where only da_nu_listare can be edited, and
 * the ticks stay in the loaded rows. Each of the two buttons passes its report name to run, which
 * calls listeaza and shows any shell message as a warning. listeaza first commits the open cell
 * editor and posts the pending edit, so a tick just clicked counts, then prints the ticked rows
 * into the report printer's PDF folder through m_shell. formShow cancels and re-reads the rows so
 * each opening starts clear, and formClose cancels and closes the dataset.
 */
#include "TfrmListareArticol_etichete_cod_bare.h"

#include "BarcodeLabelList.h"
#include "session/TdmQuv.h"
#include "platform/ui/forms/MessageBox.h"
#include "platform/ui/forms/SmallWidgets.h"
#include "platform/ui/grid/DataGrid.h"
#include "services/ReportPrinter.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace fl::articles {

TfrmListareArticol_etichete_cod_bare::TfrmListareArticol_etichete_cod_bare(QWidget* parent)
    : fl::Form(parent), dsArtCodBare(&dmQuv->pgConn, QStringLiteral("dsArtCodBare"), this) {
    setObjectName(QStringLiteral("frmListareArticol_etichete_cod_bare"));
    setWindowTitle(QStringLiteral("Listare etichete si coduri bare"));
    dsArtCodBare.setSql(barcodeLabelListSql());
    // the tick lives in the loaded rows; nothing is written to the database
    dsArtCodBare.setLocalEdits(true);

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(4, 4, 4, 4);
    m_grid = new fl::DataGrid(this);
    m_grid->setObjectName(QStringLiteral("cxGrid1"));
    m_grid->model()->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    m_grid->setDataset(&dsArtCodBare);
    for (const char* f : {"articol", "cod_bare", "nr_perechi", "da_nu_listare", "pret", "pret_cu_tva", "proc_tva", "um"}) {
        const QString field = QString::fromLatin1(f);
        fl::GridColumn* c = m_grid->addColumn(field);
        c->setObjectName(QStringLiteral("cxGrid1DBTableView1") + field);
        // Every column except da_nu_listare is read-only, so the tick is the only edit a user can
        // make.
        c->readOnly = field != QLatin1String("da_nu_listare");
    }
    m_grid->column(QStringLiteral("articol"))->width = 320;
    m_grid->column(QStringLiteral("cod_bare"))->width = 120;
    // With appending off and the Insert and Delete buttons hidden, the rows stay exactly those the
    // query returned; immediate post writes each tick into its row at once.
    m_grid->setAppendingAllowed(false);
    m_grid->setImmediatePost(true);
    for (auto b : {fl::GridNavigator::Insert, fl::GridNavigator::Delete})
        m_grid->navigator()->setButtonVisible(b, false);
    lay->addWidget(m_grid, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    // Pairs of caption and report name; the buttons are named cxButton1 and cxButton2 in this
    // order.
    const std::pair<const char*, const char*> buttons[] = {{"Listeaza Eticheta", "Eticheta"}, {"Listeaza CB", "EKaluni"}};
    int n = 1;
    for (const auto& [caption, report] : buttons) {
        auto* b = new QPushButton(QString::fromLatin1(caption), this);
        b->setObjectName(QStringLiteral("cxButton%1").arg(n++));
        b->setAutoDefault(false);
        const QString name = QString::fromLatin1(report);
        connect(b, &QPushButton::clicked, this, [this, name] { fl::runAction(this, [this, name] { run(name); }); });
        bottom->addWidget(b);
    }
    lay->addLayout(bottom);
    resize(900, 560);
}

// Matches on the visible caption and returns the first such button, or nullptr when no button has
// it.
QPushButton* TfrmListareArticol_etichete_cod_bare::button(const QString& caption) const {
    for (QPushButton* b : findChildren<QPushButton*>())
        if (b->text() == caption) return b;
    return nullptr;
}

void TfrmListareArticol_etichete_cod_bare::formShow() {
    // every opening starts with nothing ticked
    if (dsArtCodBare.isOpen()) {
        // The cancel comes before the requery so that an edit still in progress is dropped rather
        // than carried over.
        dsArtCodBare.cancel();
        dsArtCodBare.requery();
    } else {
        dsArtCodBare.open();
    }
}

// Drops any unposted tick, closes the dataset and returns true in every case.
bool TfrmListareArticol_etichete_cod_bare::formClose() {
    dsArtCodBare.cancel();
    dsArtCodBare.close();
    return true;
}

LocalLabelPrint TfrmListareArticol_etichete_cod_bare::listeaza(const QString& report) {
    m_grid->commitEditor();
    dsArtCodBare.postPending();
    fl::BusyCursor busy;
    return printLabelRows(report, labelRowsOfTicked(dsArtCodBare), ReportPrinter::shared().pdfFolder(), m_shell);
}

void TfrmListareArticol_etichete_cod_bare::run(const QString& report) {
    const LocalLabelPrint print = listeaza(report);
    if (!print.shellMessage.isEmpty()) fl::showWarning(this, print.shellMessage);
}

} // namespace fl::articles
