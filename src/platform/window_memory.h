#pragma once

#include <QString>

#include <memory>

class QSettings;
class QWidget;

// Where the window was, how large, and which tab was open when the application last closed. Kept in
// its own file: the session's preferences are cleared at each sign-out, the window's place is not.
class WindowMemory {
public:
    explicit WindowMemory(const QString& iniFile = defaultFile());
    ~WindowMemory();

    [[nodiscard]] static QString defaultFile();

    // Puts the window back where it was; Qt moves it onto a screen if that one is gone. False when
    // nothing was kept, so the caller keeps its own placement.
    bool restore(QWidget* window) const;
    // The tab open at the last close, 0 (home) when none was kept.
    [[nodiscard]] int tab() const;
    // `tab` below 0 keeps the tab kept before (the window closed signed out).
    void save(const QWidget* window, int tab);

private:
    std::unique_ptr<QSettings> m_settings;
};
