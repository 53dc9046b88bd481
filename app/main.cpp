// Veltrax 3D: the desktop application's entry point.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow frame;
    frame.setWindowTitle("Veltrax 3D");
    frame.resize(1024, 768);
    frame.showMaximized();
    return app.exec();
}
