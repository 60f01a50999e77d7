#pragma once
// Qt's own texts in Romanian, and the file dialogs the program opens.
#include <QFileDialog>
#include <QString>

class QWidget;

namespace fl {

// Installs the program's Romanian translation of Qt's own texts (standard buttons, file, colour
// and print dialogs, edit menus) on the application. Once is enough; later calls do nothing.
void installQtRomanian();

// Qt's own file dialog (never the desktop's, whose texts are not ours) with Romanian labels.
// Saving refuses a file in a folder that does not exist, in the dialog, so the operator can
// choose again instead of learning it from a failed write.
class FileDialog : public QFileDialog {
    Q_OBJECT
public:
    FileDialog(QWidget* parent, const QString& caption, const QString& directory, const QString& filter,
               QFileDialog::AcceptMode mode);

    // The file chosen, or empty when the operator cancelled.
    static QString getSaveFileName(QWidget* parent, const QString& caption = {}, const QString& directory = {},
                                   const QString& filter = {});
    static QString getOpenFileName(QWidget* parent, const QString& caption = {}, const QString& directory = {},
                                   const QString& filter = {});

    // Why `path` cannot be saved to, in the operator's words; empty when it can.
    static QString saveRefusal(const QString& path);

public slots:
    void accept() override;
};

} // namespace fl
