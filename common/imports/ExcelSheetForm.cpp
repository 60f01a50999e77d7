#include "ExcelSheetForm.h"

#include "platform/data/OperatorError.h"
#include "platform/ui/forms/MessageBox.h"
#include "platform/ui/forms/SmallWidgets.h"

#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace fl {

void SheetModel::clear() {
    beginResetModel();
    m_rows.clear();
    m_shown = 0;
    m_columns = 0;
    endResetModel();
}

void SheetModel::append(const QStringList& cells) { m_rows.append(cells); }

void SheetModel::flush() {
    int columns = m_columns;
    for (int r = m_shown; r < m_rows.size(); ++r) columns = qMax(columns, int(m_rows[r].size()));
    if (columns > m_columns) {
        beginInsertColumns({}, m_columns, columns - 1);
        m_columns = columns;
        endInsertColumns();
    }
    if (m_rows.size() > m_shown) {
        beginInsertRows({}, m_shown, int(m_rows.size()) - 1);
        m_shown = int(m_rows.size());
        endInsertRows();
    }
}

int SheetModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_shown; }
int SheetModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_columns; }

QVariant SheetModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid()) return {};
    const QString v = m_rows[index.row()].value(index.column());
    return v.isNull() ? QVariant() : QVariant(v);
}

QVariant SheetModel::headerData(int section, Qt::Orientation o, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (o == Qt::Vertical) return section + 1;
    QString s;
    for (int n = section + 1; n > 0; n = (n - 1) / 26) s.prepend(QChar(u'A' + (n - 1) % 26));
    return s;
}

namespace {
ExcelFileChooser& chooserSlot() {
    static ExcelFileChooser c;
    return c;
}
}  // namespace

void setExcelFileChooser(ExcelFileChooser chooser) { chooserSlot() = std::move(chooser); }

QString chooseExcelFile(QWidget* parent, const QString& filter) {
    if (chooserSlot()) return chooserSlot()(parent, filter);
    return QFileDialog::getOpenFileName(parent, QString(), QDir::homePath(), filter);
}

ExcelSheetForm::ExcelSheetForm(const QString& applyCaption, const QString& applyName, QWidget* parent) : fl::Form(parent) {
    setTranslationMode(TranslationMode::None);
    auto* lay = new QVBoxLayout(this);
    m_top = new QHBoxLayout;
    auto* import = new QPushButton(QStringLiteral("Importa Fisier Excel"), this);
    import->setObjectName(QStringLiteral("btnImport"));
    auto* apply = new QPushButton(applyCaption, this);
    apply->setObjectName(applyName);
    for (QPushButton* b : {import, apply}) {
        b->setAutoDefault(false);
        m_top->addWidget(b);
    }
    m_top->addStretch(1);
    lay->addLayout(m_top);
    connect(import, &QPushButton::clicked, this, [this] { fl::runAction(this, [this] { importExcel(); }); });
    connect(apply, &QPushButton::clicked, this, [this] { fl::runAction(this, [this] { applyIfAllowed(); }); });
    m_model = new SheetModel(this);
    m_view = new QTableView(this);
    m_view->setObjectName(QStringLiteral("SpreadSheet"));
    m_view->setModel(m_model);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_view->verticalHeader()->setDefaultSectionSize(m_view->fontMetrics().height() + 6);
    lay->addWidget(m_view, 1);
    resize(900, 560);
}

void ExcelSheetForm::importExcel() {
    m_imported = false;
    const QString path = chooseExcelFile(this, fileFilter());
    if (path.isEmpty()) throw fl::InputError(noFileMessage());
    importFile(path);
}

void ExcelSheetForm::importFile(const QString& path) {
    m_imported = false;
    fl::BusyCursor busy;
    startSheet();
    try {
        load(path, [this](const QStringList& row) { showRow(row); });
    } catch (...) {
        startSheet();  // nothing was loaded: no rows on screen either
        throw;
    }
    endSheet();
    m_imported = true;
    fl::showMessage(this, importedMessage());
}

void ExcelSheetForm::applyIfAllowed() {
    QString refusal;
    if (!mayApply(refusal)) {
        fl::showMessage(this, refusal);
        return;
    }
    if (!m_imported) {
        fl::showMessage(this, QStringLiteral("Importati mai intai un fisier Excel."));
        return;
    }
    apply();
}

void ExcelSheetForm::startSheet() {
    m_model->clear();
    m_count = 0;
}

void ExcelSheetForm::showRow(const QStringList& cells) {
    m_model->append(cells);
    ++m_count;
    // painted between the read's slices, where the wait runs the program's events: an event run
    // here would find the import's COPY open on the connection
    if (m_count == 1 || (m_count - 1) % 1000 == 0) {
        m_model->flush();
        m_view->setCurrentIndex(m_model->index(m_model->rowCount() - 1, 0));
    }
}

void ExcelSheetForm::endSheet() {
    m_model->flush();
    m_view->resizeColumnsToContents();
    if (m_model->rowCount() > 0) m_view->setCurrentIndex(m_model->index(m_model->rowCount() - 1, 0));
}

}  // namespace fl
