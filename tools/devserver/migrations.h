#pragma once

#include <QStringList>

#include <vector>

// Schema steps in order; step i brings PRAGMA user_version from i to i + 1. Append new steps, never
// edit a released one.
[[nodiscard]] const std::vector<QStringList>& schemaMigrations();
