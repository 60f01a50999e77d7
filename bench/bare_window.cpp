// The floor for the start-up benchmark: a Qt program that opens one window and ends once it is shown.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    struct QuitWhenShown : QObject {
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() == QEvent::Expose && o->isWindowType()) QCoreApplication::exit(0);
            return false;
        }
    } quit;
    app.installEventFilter(&quit);
    QMainWindow w;
    w.resize(420, 640);
    w.show();
    return app.exec();
}
