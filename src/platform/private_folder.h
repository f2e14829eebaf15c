#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// A folder that only its owner can enter, for files that carry customers' names and phones.
namespace private_folder {

// Makes `path` (its parents as well) readable by its owner only, or tightens the one already there.
// False when it is a link, not a folder, or someone else's.
[[nodiscard]] bool ensure(const QString& path);

// Writes `bytes` as `name` in `folder`, readable by its owner only, through a fresh file renamed over
// the name: a link under that name is replaced, never followed. False when nothing was written.
[[nodiscard]] bool writeFile(const QString& folder, const QString& name, const QByteArray& bytes);

// Removes the files of `folder` last modified before `before`, and any link; returns how many went.
int removeOlderThan(const QString& folder, const QDateTime& before);

}  // namespace private_folder
