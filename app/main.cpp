// Veltrax 3D: the desktop application's entry point.
#include "app/Application.h"
#include "framework/HeapGrowth.h"
#include "render/RenderRegistration.h"

#include <QApplication>

int main(int argc, char** argv) {
    GrowHeapInLargeSteps();
    RegisterRenderLayer();
    QApplication qtApp(argc, argv);
    QApplication::setApplicationName("Veltrax 3D");
    QApplication::setOrganizationName("Veltrax");
    VApplicationOptions options;
    // A file named on the command line is opened (the desktop entry passes one).
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() > 1) options.openPath = arguments.at(1).toStdString();
    VApplication app(options);
    if (!app.Start()) return 1;
    return qtApp.exec();
}
