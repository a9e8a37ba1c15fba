#pragma once

#include <QGuiApplication>

// The Qt application of a program without a window: it draws charts on the
// offscreen platform, whatever the environment names, so that it needs no
// display. Qt's warnings about the run-time directory concern a desktop
// session, which such a program does not have, and are dropped; with quiet,
// every message below a critical one is. Qt sees only the program's name.
class OffscreenGui {
public:
    OffscreenGui(char* program, bool quiet);
    ~OffscreenGui();
    OffscreenGui(const OffscreenGui&) = delete;
    OffscreenGui& operator=(const OffscreenGui&) = delete;

private:
    int Argc = 1;
    char* Argv[2];
    QtMessageHandler Previous;
    QGuiApplication App;
};
