#pragma once

// Drawing text needs a QGuiApplication. When the process has no Qt
// application, this starts one on Qt's offscreen platform and keeps it to
// the end of the process; one that exists already is used as it is. Throws
// std::runtime_error when the process runs a Qt application without GUI.
void EnsureGuiApplication();
