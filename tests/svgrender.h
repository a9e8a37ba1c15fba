#pragma once

#include <QImage>
#include <string>

// The document as librsvg's rsvg-convert draws it at the given size, in
// RGB32; a null image, with the reason in problem, when it cannot.
QImage RenderSvg(const std::string& svg, int width, int height, std::string& problem);
