#pragma once

#include <QImage>

namespace platform {

// Replaces the system clipboard's contents with a copy of the bitmap.
// Throws Exception("Cannot open clipboard") when the clipboard cannot take it.
void CopyToClipboard(const QImage& bitmap);

}  // namespace platform
