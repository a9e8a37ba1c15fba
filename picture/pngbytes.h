#pragma once

#include <QByteArray>
#include <QImage>
#include <optional>

// A picture as the bytes of a PNG file, or nothing when Qt cannot encode it.
std::optional<QByteArray> PngBytes(const QImage& picture);
