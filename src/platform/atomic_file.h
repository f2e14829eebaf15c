#pragma once

#include <QByteArray>
#include <QString>

// Writes `bytes` to `path` through a file beside it that then replaces the target in one step: a
// failed write leaves no truncated file behind, and a link planted under that name is replaced, not
// followed. False when nothing was written.
[[nodiscard]] bool writeFileAtomically(const QString& path, const QByteArray& bytes);
