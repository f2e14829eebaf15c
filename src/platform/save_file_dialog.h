#pragma once

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <optional>

class QWidget;

// Asks the user where to save a file. The system one is a window-modal QFileDialog.
class SaveFileDialog {
public:
    virtual ~SaveFileDialog() = default;

    // Completes with the chosen path, or nullopt when the user cancels. `suggestedName` is offered
    // in the user's documents folder; `filter` as QFileDialog takes it ("CSV (*.csv)").
    [[nodiscard]] virtual QCoro::Task<std::optional<QString>> askPath(QWidget* parent, QString title,
                                                                      QString suggestedName,
                                                                      QString filter) = 0;

    // The dialog in use: the system one unless a test installed another.
    [[nodiscard]] static SaveFileDialog& current();
    // Installs `dialog` (not owned); nullptr goes back to the system dialog.
    static void setCurrent(SaveFileDialog* dialog);
};

class SystemSaveFileDialog final : public SaveFileDialog {
public:
    [[nodiscard]] QCoro::Task<std::optional<QString>> askPath(QWidget* parent, QString title,
                                                              QString suggestedName, QString filter) override;
};

// The user's documents folder, made when it is missing; the home folder when it cannot be.
[[nodiscard]] QString documentsFolder();

// Writes `bytes` to `path` all at once through QSaveFile: either the whole file is there or the
// previous one is left as it was. Returns the reason in French when it could not.
[[nodiscard]] std::optional<QString> saveFileAtomically(const QString& path, const QByteArray& bytes);
