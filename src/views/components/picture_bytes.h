#pragma once

#include <QByteArray>
#include <QImage>

// Limits on a picture downloaded for a logo or a menu: past them it is refused and the built-in
// picture stays, so that a wrong or hostile file cannot take the memory or hold up the screen.
namespace picture_bytes {

inline constexpr qint64 kLargestFile = qint64{8} << 20;
// 4096 × 4096: far more than a logo needs, and 64 MB once decoded.
inline constexpr qint64 kMostPixels = qint64{4096} * 4096;

// The picture in `bytes`, or a null image when they are not one, or one past the limits. Where the
// header tells the size, it is checked before anything is decoded. Safe on a worker thread.
[[nodiscard]] QImage decode(const QByteArray& bytes);

}  // namespace picture_bytes
