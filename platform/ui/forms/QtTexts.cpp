#include "QtTexts.h"

#include "MessageBox.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTranslator>

static void loadQtRomanianResource() { Q_INIT_RESOURCE(qt_ro); }

namespace fl {

void installQtRomanian() {
    static QTranslator* translator = nullptr;
    if (translator || !QCoreApplication::instance()) return;
    loadQtRomanianResource();
    auto* t = new QTranslator(QCoreApplication::instance());
    if (!t->load(QStringLiteral(":/fl/translations/qt_ro.qm"))) {
        qWarning("The Romanian texts of Qt's dialogs are missing from the build");
        delete t;
        return;
    }
    QCoreApplication::installTranslator(t);
    translator = t;
}

FileDialog::FileDialog(QWidget* parent, const QString& caption, const QString& directory, const QString& filter,
                       QFileDialog::AcceptMode mode)
    : QFileDialog(parent, caption, directory, filter) {
    setOption(QFileDialog::DontUseNativeDialog);
    setAcceptMode(mode);
    setFileMode(mode == AcceptSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (caption.isEmpty())
        setWindowTitle(mode == AcceptSave ? QStringLiteral("Salvare ca") : QStringLiteral("Deschide fisierul"));
    // the labels directly too: they read right even where the translation is not installed (tests)
    setLabelText(QFileDialog::LookIn, QStringLiteral("Cauta in:"));
    setLabelText(QFileDialog::FileName, QStringLiteral("&Nume fisier:"));
    setLabelText(QFileDialog::FileType, QStringLiteral("Fisiere de tipul:"));
    setLabelText(QFileDialog::Accept, mode == AcceptSave ? QStringLiteral("&Salveaza") : QStringLiteral("&Deschide"));
    setLabelText(QFileDialog::Reject, QStringLiteral("Anuleaza"));
}

QString FileDialog::saveRefusal(const QString& path) {
    if (path.trimmed().isEmpty()) return QStringLiteral("Scrieti numele fisierului.");
    const QFileInfo fi(path);
    if (fi.isDir()) return {};  // the dialog opens the folder
    const QFileInfo folder(fi.absolutePath());
    if (!folder.exists() || !folder.isDir())
        return QStringLiteral("Folderul \"%1\" nu exista. Alegeti un folder existent sau creati-l intai.").arg(folder.filePath());
    if (!folder.isWritable())
        return QStringLiteral("Nu aveti drept de scriere in folderul \"%1\". Alegeti alt folder.").arg(folder.filePath());
    return {};
}

void FileDialog::accept() {
    if (acceptMode() == AcceptSave) {
        const QStringList chosen = selectedFiles();
        if (const QString refusal = saveRefusal(chosen.value(0)); !refusal.isEmpty()) {
            showWarning(this, refusal);
            return;  // the dialog stays open on its folder
        }
    }
    QFileDialog::accept();
}

QString FileDialog::getSaveFileName(QWidget* parent, const QString& caption, const QString& directory,
                                    const QString& filter) {
    FileDialog d(parent, caption, directory, filter, AcceptSave);
    return d.exec() == QDialog::Accepted ? d.selectedFiles().value(0) : QString();
}

QString FileDialog::getOpenFileName(QWidget* parent, const QString& caption, const QString& directory,
                                    const QString& filter) {
    FileDialog d(parent, caption, directory, filter, AcceptOpen);
    return d.exec() == QDialog::Accepted ? d.selectedFiles().value(0) : QString();
}

} // namespace fl
