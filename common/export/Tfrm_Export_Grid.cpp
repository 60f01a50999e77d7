#include "Tfrm_Export_Grid.h"

#include "TAnimationThread.h"
#include "platform/data/db/DbError.h"
#include "platform/ui/forms/MessageBox.h"
#include "platform/ui/forms/QtTexts.h"
#include "platform/ui/forms/WorkerThread.h"
#include "platform/ui/grid/DataGrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QEventLoop>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QThread>
#include <QVBoxLayout>

namespace fl {

namespace {
std::function<QString(QWidget*, const QString&, const QString&)>& chooser() {
    static std::function<QString(QWidget*, const QString&, const QString&)> c;
    return c;
}

const char* formatCaption(fl::ExportFormat f) {
    switch (f) {
    case fl::ExportFormat::Xlsx: return " Eroare la export in Excel ";
    case fl::ExportFormat::Html: return " Eroare la export in Html ";
    case fl::ExportFormat::Txt: return " Eroare la export in Txt ";
    case fl::ExportFormat::Xml: return " Eroare la export in Xml ";
    case fl::ExportFormat::Csv: return " Eroare la export in Csv ";
    }
    return "";
}
} // namespace

void Tfrm_Export_Grid::setFileChooser(std::function<QString(QWidget*, const QString&, const QString&)> c) {
    chooser() = std::move(c);
}

Tfrm_Export_Grid& Tfrm_Export_Grid::instance() {
    if (!frm_Export_Grid) {
        frm_Export_Grid = new Tfrm_Export_Grid;
        frm_Export_Grid->ensureCreated();
    }
    return *frm_Export_Grid;
}

Tfrm_Export_Grid::Tfrm_Export_Grid(QWidget* parent) : fl::Form(parent) {
    setObjectName(QStringLiteral("frm_Export_Grid"));
    setWindowTitle(QStringLiteral("frm_Export_Grid"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setTranslationMode(TranslationMode::OnCreate);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(6, 6, 6, 6);
    auto* box = new QGroupBox(QStringLiteral(" Export "), this);
    box->setObjectName(QStringLiteral("cxGroupBox1"));
    auto* bl = new QVBoxLayout(box);
    cxRadioGroup3 = new QGroupBox(QStringLiteral(" Tip Fisier "), box);
    cxRadioGroup3->setObjectName(QStringLiteral("cxRadioGroup3"));
    cxRadioGroup3->setProperty("flNoTranslation", true);  // a radio group keeps its texts
    auto* rg = new QGridLayout(cxRadioGroup3);
    const char* items[5] = {"Excel", "Html", "Text", "Xml", "Csv"};
    for (int i = 0; i < 5; ++i) {
        m_formats[i] = new QRadioButton(QString::fromLatin1(items[i]), cxRadioGroup3);
        rg->addWidget(m_formats[i], i % 3, i / 3);
    }
    m_formats[0]->setChecked(true);
    bl->addWidget(cxRadioGroup3);
    cxCheckBox1 = new QCheckBox(QStringLiteral("Expandat"), box);
    cxCheckBox1->setObjectName(QStringLiteral("cxCheckBox1"));
    cxCheckBox1->setChecked(true);
    bl->addWidget(cxCheckBox1);
    cxButton1 = new QPushButton(QStringLiteral("E&xporta"), box);
    cxButton1->setObjectName(QStringLiteral("cxButton1"));
    bl->addWidget(cxButton1);
    lay->addWidget(box);
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setFixedSize(134, 17);
    Panel1->setAutoFillBackground(true);
    lay->addWidget(Panel1, 0, Qt::AlignHCenter);
    connect(cxButton1, &QPushButton::clicked, this, [this] { fl::runAction(this, [this] { cxButton1Click(); }); });
    setFixedSize(sizeHint().expandedTo(QSize(197, 174)));
    if (QScreen* s = QGuiApplication::primaryScreen()) move(s->availableGeometry().center() - rect().center());
}

fl::ExportFormat Tfrm_Export_Grid::format() const {
    for (int i = 0; i < 5; ++i)
        if (m_formats[i]->isChecked()) return fl::ExportFormat(i);
    return fl::ExportFormat::Xlsx;
}

bool Tfrm_Export_Grid::formClose() {
    // the window waits for its export; closing it then would leave a half-written file
    return !m_busy;
}

void Tfrm_Export_Grid::cxButton1Click() {
    if (m_busy) return;
    const bool expand = cxCheckBox1->isChecked();
    // the panel's client area inside its bevel
    auto* bar = new TAnimationThread(Panel1, Panel1->contentsRect(),
                                     Panel1->palette().color(QPalette::Window), QColor(0, 0, 255), 25);
    cxButton1->setEnabled(false);
    m_busy = true;
    struct End {
        Tfrm_Export_Grid* f;
        TAnimationThread* bar;
        ~End() {
            f->cxButton1->setEnabled(true);
            f->m_busy = false;
            bar->terminate();
        }
    } end{this, bar};

    const fl::ExportFormat fmt = format();
    const QString ext = fl::exportExtension(fmt);
    sFileName.clear();
    const QString filter = QStringLiteral("*.") + ext;
    const QString defaultName = QDir::tempPath() + QStringLiteral("/ExportGrid");
    const QString chosen = chooser() ? chooser()(this, defaultName, filter)
                                     : fl::FileDialog::getSaveFileName(this, QString(), defaultName, filter);
    if (chosen.isEmpty()) return;  // cancelled: the dialog stays, nothing said
    sFileName = chosen;
    const QString target = fl::exportTargetPath(chosen, fmt);
    // the operator reads what kind of failure it was, in words, and then its message
    QString kind, error;
    try {
        if (!ExpGrid) throw fl::ExportError(QStringLiteral("Nu este aleasa nicio grila."));
        ExpGrid->commitEditor();
        fl::GridExportSnapshot snap = fl::GridExportSnapshot::take(*ExpGrid->model(), expand);
        snap.title = ExpGrid->window()->windowTitle();
        // the work runs in a thread of its own; this thread keeps painting the bar
        std::atomic<bool> cancel{false};
        fl::runWhilePainting([&] {
            try {
                fl::exportGrid(snap, fmt, target, &cancel);
            } catch (const fl::ExportError& e) {
                kind = QStringLiteral("(fisier)");
                error = e.message();
            } catch (const std::bad_alloc&) {
                kind = QStringLiteral("(memorie)");
                error = QStringLiteral("Memoria nu ajunge pentru aceasta grila.");
            } catch (const std::exception& e) {
                kind = QStringLiteral("(eroare neasteptata)");
                error = QStringLiteral("Exportul s-a oprit neasteptat. Detaliu tehnic: ") + QString::fromLocal8Bit(e.what());
            }
        });
    } catch (const fl::ExportError& e) {
        kind = QStringLiteral("(grila)");
        error = e.message();
    }
    if (!error.isEmpty()) {
        fl::showError(this, QString::fromLatin1(formatCaption(fmt)) + kind + QStringLiteral(" cu mesajul:  ") + error);
        throw fl::Abort{};
    }
    sFileName = target;
    m_busy = false;  // the export is over: the window may close
    done(fl::ModalResult::Ok);
    fl::showMessage(this, QStringLiteral(" Export reusit in ") + sFileName);
}

} // namespace fl
