#include "TfrmGridStyle.h"

#include "session/TdmQuv.h"
#include "platform/data/db/DbError.h"
#include "platform/data/files/PrivateFiles.h"
#include "platform/ui/forms/MessageBox.h"
#include "platform/ui/grid/DataGrid.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace fl {

namespace {
struct HourGlass {
    HourGlass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~HourGlass() { QApplication::restoreOverrideCursor(); }
};

QByteArray readFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw fl::FileError(QStringLiteral("Fisierul %1 nu poate fi citit: %2").arg(path, f.errorString()));
    return f.readAll();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size() || !f.flush())
        throw fl::FileError(QStringLiteral("Fisierul %1 nu poate fi scris: %2").arg(path, f.errorString()));
}

bool isNull(const QVariant& v) { return !v.isValid() || v.isNull(); }
} // namespace

QString TfrmGridStyle::defaultIniFile() {
    QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (docs.isEmpty()) docs = QDir::homePath();
    QDir().mkpath(docs);
    return docs + QStringLiteral("/temp.ini");
}

TfrmGridStyle& TfrmGridStyle::instance() {
    if (!frmGridStyle) {
        frmGridStyle = new TfrmGridStyle;
        frmGridStyle->ensureCreated();
    }
    return *frmGridStyle;
}

TfrmGridStyle::TfrmGridStyle(QWidget* parent)
    : fl::Form(parent), ds_style(&dmQuv->pgConn, QStringLiteral("ds_style"), this),
      dsStyleUser(&dmQuv->pgConn, QStringLiteral("dsStyleUser"), this) {
    setObjectName(QStringLiteral("frmGridStyle"));
    setWindowTitle(QStringLiteral("frmGridStyle"));
    // the key goes with the row so that a layout is written back by it
    ds_style.setSql({"select grid_style_id,", "grid_name,", "style_name,", "data_creare,", "emitent,",
                     "grid_style_string,", "discontinued,", "grid_style_bytea,", "grid_Style_lo",
                     "from grid_style ", "where grid_name = :pGrid ", "order by style_name", ";"});
    ds_style.setUpdateTable(QStringLiteral("grid_style"), {QStringLiteral("grid_style_id")});
    ds_style.setWriteCondition(QStringLiteral("emitent"), [] { return QVariant(dmQuv->session().operatorCode); });
    ds_style.onNewRecord = [this](fl::Dataset& ds) {
        ds.setValue(QStringLiteral("grid_name"), v_grid_name);
        ds.setValue(QStringLiteral("data_creare"), QDate::currentDate());
        ds.setValue(QStringLiteral("emitent"), dmQuv->session().operatorCode);
    };
    ds_style.beforePost = [](fl::Dataset& ds) {
        if (ds.text(QStringLiteral("emitent")) != dmQuv->session().operatorCode)
            throw fl::InputError(QStringLiteral("Nu puteti modifica o inregistare creata de alt emitent!"));
    };
    ds_style.beforeDelete = [](fl::Dataset& ds) {
        if (ds.text(QStringLiteral("emitent")) != dmQuv->session().operatorCode)
            throw fl::InputError(QStringLiteral("Nu puteti sterge o inregistare creata de alt emitent!"));
    };
    dsStyleUser.setSql({"select * from grid_style", " where grid_name = :pGrid  and emitent = :pUser",
                        "     and data_creare in (select max(data_creare) ",
                        "                         from grid_style where grid_name= :pGrid1 and emitent= :pUser1)",
                        "limit 1"});
    dsStyleUser.setUpdateTable(QStringLiteral("grid_style"), {QStringLiteral("grid_style_id")});
    dsStyleUser.setWriteCondition(QStringLiteral("emitent"), [] { return QVariant(dmQuv->session().operatorCode); });

    auto* lay = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Grid"), this));
    cxLabel1 = new QLabel(this);
    cxLabel1->setObjectName(QStringLiteral("cxLabel1"));
    cxLabel1->setTextFormat(Qt::PlainText);
    cxLabel1->setProperty("flNoTranslation", true);
    QFont bold = cxLabel1->font();
    bold.setBold(true);
    cxLabel1->setFont(bold);
    top->addWidget(cxLabel1, 1);
    lay->addLayout(top);
    auto* mid = new QHBoxLayout;
    m_grid = new fl::DataGrid(this);
    m_grid->setObjectName(QStringLiteral("cxGrid1"));
    m_grid->setDataset(&ds_style);
    m_grid->addColumn(QStringLiteral("style_name"), QStringLiteral("style_name"));
    m_grid->addColumn(QStringLiteral("data_creare"), QStringLiteral("data_creare"))->readOnly = true;
    m_grid->addColumn(QStringLiteral("emitent"), QStringLiteral("emitent"))->readOnly = true;
    m_grid->addColumn(QStringLiteral("discontinued"), QStringLiteral("inactiv"));
    m_grid->navigator()->setButtonVisible(fl::GridNavigator::Post, false);
    m_grid->setGroupByBoxVisible(false);
    mid->addWidget(m_grid, 1);
    auto* side = new QVBoxLayout;
    cxRadioGroup1 = new QGroupBox(QStringLiteral(" Filtru "), this);
    cxRadioGroup1->setObjectName(QStringLiteral("cxRadioGroup1"));
    cxRadioGroup1->setProperty("flNoTranslation", true);
    auto* rl = new QVBoxLayout(cxRadioGroup1);
    const char* items[3] = {"active", "inactive", "toate"};
    for (int i = 0; i < 3; ++i) {
        m_filter[i] = new QRadioButton(QString::fromLatin1(items[i]), cxRadioGroup1);
        rl->addWidget(m_filter[i]);
        connect(m_filter[i], &QRadioButton::clicked, this, [this, i] { cxRadioGroup1Click(i); });
    }
    m_filter[2]->setChecked(true);
    side->addWidget(cxRadioGroup1);
    btnSaveStyle = new QPushButton(QStringLiteral("Salveaza"), this);
    btnSaveStyle->setObjectName(QStringLiteral("btnSaveStyle"));
    btnRestaurareStyle = new QPushButton(QStringLiteral("Restaureaza"), this);
    btnRestaurareStyle->setObjectName(QStringLiteral("btnRestaurareStyle"));
    side->addWidget(btnSaveStyle);
    side->addWidget(btnRestaurareStyle);
    side->addStretch(1);
    mid->addLayout(side);
    lay->addLayout(mid, 1);
    connect(btnSaveStyle, &QPushButton::clicked, this, [this] { fl::runAction(this, [this] { btnSaveStyleClick(); }); });
    connect(btnRestaurareStyle, &QPushButton::clicked, this,
            [this] { fl::runAction(this, [this] { btnRestaurareStyleClick(); }); });
    resize(540, 193);
    if (QScreen* s = QGuiApplication::primaryScreen()) move(s->availableGeometry().center() - rect().center());
}

void TfrmGridStyle::formShow() {
    v_grid_storage_options = fl::StoreFilter | fl::StoreSummary;
    v_grid_ini_file = defaultIniFile();
    ds_style.close();
    ds_style.setParam(QStringLiteral("pGrid"), v_grid_name);
    ds_style.open();
    cxLabel1->setText(v_grid_name);
}

bool TfrmGridStyle::formClose() {
    m_grid->commitEditor();
    ds_style.close();
    return true;
}

void TfrmGridStyle::cxRadioGroup1Click(int item) {
    fl::GridFilter& f = m_grid->filter();
    fl::GridFilter::Guard g(f);
    f.clear();
    if (item == 2) {
        f.setActive(false);
        return;
    }
    const bool inactive = item == 1;
    f.add({0, QStringLiteral("discontinued"), fl::FilterOp::Equal, inactive,
           inactive ? QStringLiteral("True") : QStringLiteral("False"), true});
    f.setActive(true);
}

void TfrmGridStyle::btnSaveStyleClick() {
    if (!v_grid) throw fl::InputError(QStringLiteral("Nu este aleasa nicio grila."));
    v_grid_storage_options = fl::StoreFilter | fl::StoreSummary;
    HourGlass hg;
    m_grid->commitEditor();
    fl::GridLayout::capture(*v_grid->model(), v_grid_storage_options).writeIni(v_grid_ini_file);
    const QByteArray bytes = readFile(v_grid_ini_file);
    ds_style.edit();  // an empty list starts a new row
    ds_style.setValue(QStringLiteral("grid_style_string"), QStringLiteral(" "));
    ds_style.setValue(QStringLiteral("discontinued"), false);
    ds_style.setValue(QStringLiteral("grid_style_bytea"), bytes);
    ds_style.post();
}

void TfrmGridStyle::restoreGrid(fl::DataGrid& grid, const QByteArray& layoutFile, unsigned options) {
    if (v_grid_ini_file.isEmpty()) v_grid_ini_file = defaultIniFile();
    writeFile(v_grid_ini_file, layoutFile);
    // read whole first: a layout that cannot be read changes nothing
    const fl::GridLayout layout = fl::GridLayout::readIni(v_grid_ini_file);
    layout.applyTo(*grid.model(), options);
}

void TfrmGridStyle::btnRestaurareStyleClick() {
    if (!v_grid) throw fl::InputError(QStringLiteral("Nu este aleasa nicio grila."));
    if (!ds_style.isOpen() || ds_style.currentRow() < 0) {
        fl::showMessage(this, QStringLiteral("Style invalid!"));
        return;
    }
    try {
        const QVariant bytes = ds_style.value(QStringLiteral("grid_style_bytea"));
        const QVariant text = ds_style.value(QStringLiteral("grid_style_string"));
        if (!isNull(bytes)) {
            restoreGrid(*v_grid, bytes.toByteArray(), v_grid_storage_options);
        } else if (!isNull(text)) {
            {
                HourGlass hg;
                restoreGrid(*v_grid, text.toString().toUtf8(), v_grid_storage_options);
            }
            // the older storage becomes the current one; the owner check applies (the file stays
            // when it refuses)
            ds_style.edit();
            ds_style.setValue(QStringLiteral("grid_style_string"), QStringLiteral(" "));
            ds_style.setValue(QStringLiteral("discontinued"), false);
            ds_style.setValue(QStringLiteral("grid_style_bytea"), readFile(v_grid_ini_file));
            try {
                ds_style.post();
            } catch (...) {
                ds_style.cancel();
                throw;
            }
        } else {
            fl::showMessage(this, QStringLiteral("Style invalid!"));
        }
    } catch (const fl::LayoutError&) {
        QFile::remove(v_grid_ini_file);
        throw;
    }
    QFile::remove(v_grid_ini_file);
}

bool TfrmGridStyle::applyDefaultLayout(fl::DataGrid& grid, const QString& gridName, const QString& column) {
    v_grid_storage_options = fl::StoreFilter | fl::StoreSummary;
    v_grid_ini_file = defaultIniFile();
    TfrmGridStyle& f = instance();
    f.v_grid_name = gridName;
    f.v_grid = &grid;
    f.dsStyleUser.setParam(QStringLiteral("pGrid"), gridName);
    f.dsStyleUser.setParam(QStringLiteral("pGrid1"), gridName);
    f.dsStyleUser.setParam(QStringLiteral("pUser"), dmQuv->session().operatorCode);
    f.dsStyleUser.setParam(QStringLiteral("pUser1"), dmQuv->session().operatorCode);
    f.dsStyleUser.close();
    f.dsStyleUser.open();
    if (f.dsStyleUser.isEmpty()) return false;
    const QVariant v = f.dsStyleUser.value(column);
    if (isNull(v)) return false;
    try {
        restoreGrid(grid, v.typeId() == QMetaType::QByteArray ? v.toByteArray() : v.toString().toUtf8(),
                    v_grid_storage_options);
    } catch (const fl::LayoutError&) {
        QFile::remove(v_grid_ini_file);
        throw;
    }
    QFile::remove(v_grid_ini_file);
    return true;
}

} // namespace fl
