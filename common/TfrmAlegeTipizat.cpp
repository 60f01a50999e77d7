#include "TfrmAlegeTipizat.h"

#include "session/TdmQuv.h"
#include "platform/ui/forms/FormRegistry.h"
#include "platform/ui/forms/MessageBox.h"

#include <QAbstractTableModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const QString kName = QStringLiteral("frmAlegeTipizat");

struct Column {
    const char* field;
    const char* caption;
    bool editable;
};
// The visible columns; the other fields of the query stay hidden.
const Column kColumns[] = {
    {"den_raport", "DenumireRaport", true}, {"raport", "Raport", false},     {"tipizat", "Tipizat", false},
    {"da_nu_valuta", "Valuta", false},      {"da_nu_email", "Email", false}, {"discontinued", "Inactiv", true},
};
constexpr int kColumnCount = int(std::size(kColumns));

bool isBooleanColumn(int c) { return QByteArray(kColumns[c].field).startsWith("da_nu_") || QByteArray(kColumns[c].field) == "discontinued"; }

// The template rows as the grid shows them. Edits of the two editable columns are posted at
// once, as a grid posts its row when the operator leaves it.
class TipizatModel : public QAbstractTableModel {
public:
    TipizatModel(fl::Dataset& ds, QWidget* owner) : m_ds(ds), m_owner(owner) {
        QObject::connect(&ds, &fl::Dataset::rowsReset, this, [this] { beginResetModel(); endResetModel(); });
        QObject::connect(&ds, &fl::Dataset::rowChanged, this, [this](int row) {
            emit dataChanged(index(row, 0), index(row, kColumnCount - 1));
        });
    }
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() || !m_ds.isOpen() ? 0 : m_ds.rowCount(); }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : kColumnCount; }
    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        if (o == Qt::Horizontal && role == Qt::DisplayRole && section < kColumnCount) return QString::fromLatin1(kColumns[section].caption);
        return {};
    }
    Qt::ItemFlags flags(const QModelIndex& i) const override {
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (kColumns[i.column()].editable) f |= isBooleanColumn(i.column()) ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
        return f;
    }
    QVariant data(const QModelIndex& i, int role) const override {
        const int pos = m_ds.fieldIndex(QString::fromLatin1(kColumns[i.column()].field));
        if (pos < 0) return {};
        const QVariant v = m_ds.valueAt(i.row(), pos);
        if (isBooleanColumn(i.column())) {
            if (role == Qt::CheckStateRole) return v.toBool() ? Qt::Checked : Qt::Unchecked;
            return {};
        }
        if (role == Qt::DisplayRole || role == Qt::EditRole) return v;
        return {};
    }
    bool setData(const QModelIndex& i, const QVariant& value, int role) override {
        const QString field = QString::fromLatin1(kColumns[i.column()].field);
        const QVariant v = role == Qt::CheckStateRole ? QVariant(value.toInt() == Qt::Checked) : value;
        return fl::runAction(m_owner, [&] {
            m_ds.setCurrentRow(i.row());
            m_ds.edit();
            try {
                m_ds.setValue(field, v);
                m_ds.post();
            } catch (...) {
                m_ds.cancel();
                throw;
            }
        });
    }

private:
    fl::Dataset& m_ds;
    QWidget* m_owner;
};

} // namespace

TfrmAlegeTipizat::TfrmAlegeTipizat(QWidget* parent)
    : fl::Form(parent), dsTipizat(&dmQuv->pgConn, QStringLiteral("dsTipizat")) {
    setObjectName(kName);
    setWindowTitle(QStringLiteral("frmAlegeTipizat"));
    resize(620, 316);

    dsTipizat.setSql({QStringLiteral("select * "), QStringLiteral("from raport_tipizate "),
                      QStringLiteral("where tipizat = :pTipizat "), QStringLiteral("  and da_nu_valuta = :pMoneda"),
                      QStringLiteral("  and not discontinued "), QStringLiteral("order by den_raport"), QStringLiteral(";")});
    dsTipizat.setUpdateTable(QStringLiteral("raport_tipizate"), {QStringLiteral("raport_tipizate_id")});

    m_grid = new QTableView(this);
    m_grid->setModel(new TipizatModel(dsTipizat, this));
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->setDefaultSectionSize(20);
    m_grid->horizontalHeader()->setStretchLastSection(false);
    m_grid->setColumnWidth(0, 220);
    m_grid->setColumnWidth(1, 110);
    m_grid->setColumnWidth(2, 90);
    for (int c = 3; c < kColumnCount; ++c) m_grid->setColumnWidth(c, 55);
    m_info = new QLabel(this);
    m_ok = new QPushButton(QStringLiteral("Ok"), this);
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &fl::Form::pickOk);

    // the grid's current row is the dataset's current row, both ways
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& i) {
        if (i.isValid() && i.row() != dsTipizat.currentRow() && !dsTipizat.isEditing()) dsTipizat.setCurrentRow(i.row());
        updateInfo();
    });
    auto follow = [this] {
        if (dsTipizat.currentRow() >= 0) m_grid->setCurrentIndex(m_grid->model()->index(dsTipizat.currentRow(), 0));
        updateInfo();
    };
    connect(&dsTipizat, &fl::Dataset::currentRowChanged, this, follow);
    connect(&dsTipizat, &fl::Dataset::rowsReset, this, follow);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_info, 1);
    buttons->addWidget(m_ok);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    updateInfo();
}

TfrmAlegeTipizat* TfrmAlegeTipizat::frmAlegeTipizat() {
    if (!fl::FormRegistry::isRegistered(kName)) fl::FormRegistry::registerForm(kName, [] { return new TfrmAlegeTipizat; });
    return fl::FormRegistry::instance<TfrmAlegeTipizat>(kName);
}

void TfrmAlegeTipizat::selectTemplates(const QString& tipizat, bool moneda) {
    dsTipizat.setParam(QStringLiteral("pTipizat"), tipizat);
    dsTipizat.setParam(QStringLiteral("pMoneda"), moneda);
    dsTipizat.requery();
}

void TfrmAlegeTipizat::updateInfo() {
    m_info->setText(dsTipizat.isOpen() && dsTipizat.rowCount() > 0
                        ? QStringLiteral("Inregistrarea %1 din %2").arg(dsTipizat.currentRow() + 1).arg(dsTipizat.rowCount())
                        : QStringLiteral("Nicio inregistrare"));
}
