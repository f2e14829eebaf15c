#pragma once

#include <QString>

// Where files handed to other applications are written. They carry customers' names and phones, so
// the folder is the user's own, not the shared temporary folder.
class TempDirectory {
public:
    virtual ~TempDirectory() = default;

    [[nodiscard]] virtual QString path() const = 0;

    // The directory in use: the system's unless a test installed another one.
    [[nodiscard]] static const TempDirectory& current();
    static void setCurrent(const TempDirectory* directory);
};

// "receipts" in the application's local data folder (%LOCALAPPDATA% on Windows).
class SystemTempDirectory final : public TempDirectory {
public:
    [[nodiscard]] QString path() const override;
};

// How long a handed-over file is kept: long enough to paste it into a mail the next days.
inline constexpr int kHandedFileDays = 7;
