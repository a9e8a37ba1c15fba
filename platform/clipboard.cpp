#include "clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "errors.h"

namespace platform {

void CopyToClipboard(const QImage& bitmap) {
    QClipboard* clipboard = qGuiApp ? QGuiApplication::clipboard() : nullptr;
    if (!clipboard) throw Exception("Cannot open clipboard");
    clipboard->setImage(bitmap);
    // Qt reports no failure; a clipboard that another program kept shows
    // up as one that does not hold our image.
    const QMimeData* data = clipboard->mimeData();
    if (!data || !data->hasImage()) throw Exception("Cannot open clipboard");
}

}  // namespace platform
