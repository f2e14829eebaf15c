#pragma once

#include <QString>

// Where files handed to other applications are written.
class TempDirectory {
public:
    virtual ~TempDirectory() = default;

    [[nodiscard]] virtual QString path() const = 0;

    // The directory in use: the system's unless a test installed another one.
    [[nodiscard]] static const TempDirectory& current();
    static void setCurrent(const TempDirectory* directory);
};

class SystemTempDirectory final : public TempDirectory {
public:
    [[nodiscard]] QString path() const override;
};
