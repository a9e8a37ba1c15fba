#include <QGuiApplication>
#include <iostream>

#include "exportrun.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt sees only the program's name: every argument is ours.
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);
    return RunExport({argv + 1, argv + argc}, std::cout, std::cerr);
}
