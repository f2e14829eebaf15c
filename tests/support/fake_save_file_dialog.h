#pragma once

#include "platform/save_file_dialog.h"

#include <QStringList>

// Answers every question with `answer` and remembers what it was asked. Installs itself as the
// current dialog for its lifetime.
class FakeSaveFileDialog final : public SaveFileDialog {
public:
    explicit FakeSaveFileDialog(std::optional<QString> answer = std::nullopt);
    ~FakeSaveFileDialog() override;
    FakeSaveFileDialog(const FakeSaveFileDialog&) = delete;
    FakeSaveFileDialog& operator=(const FakeSaveFileDialog&) = delete;

    [[nodiscard]] QCoro::Task<std::optional<QString>> askPath(QWidget* parent, QString title,
                                                              QString suggestedName, QString filter) override;

    std::optional<QString> answer;
    QStringList suggestedNames;  // one per question, in order

private:
    SaveFileDialog* m_previous;
};
