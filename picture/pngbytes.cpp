/*
 * Encodes a picture as PNG into memory, through a buffer instead of a file.
 */
#include "pngbytes.h"

#include <QBuffer>

std::optional<QByteArray> PngBytes(const QImage& picture) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, "PNG")) return std::nullopt;
    return bytes;
}
