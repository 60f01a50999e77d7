#pragma once
// A window with the dialog that stands over it, as one picture to look at: saved as `name`.png in
// $FL_RENDER_DIR when that is set (the offscreen platform draws each window on its own).
#include <QDir>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

namespace fltest {

inline void renderWithDialog(QWidget* window, QWidget* dialog, const QString& name) {
    const QString dir = qEnvironmentVariable("FL_RENDER_DIR");
    if (dir.isEmpty()) return;
    QDir().mkpath(dir);
    QPixmap shot = window->grab();
    QPainter p(&shot);
    p.drawPixmap(dialog->geometry().topLeft() - window->geometry().topLeft(), dialog->grab());
    p.end();
    shot.save(QDir(dir).filePath(name + QStringLiteral(".png")));
}

} // namespace fltest
