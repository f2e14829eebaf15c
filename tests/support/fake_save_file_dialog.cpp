/*
 * Returns the preset answer for every question and records each suggested name, ignoring parent,
 * title and filter.
 */
#include "support/fake_save_file_dialog.h"

FakeSaveFileDialog::FakeSaveFileDialog(std::optional<QString> answer)
    : answer(std::move(answer)), m_previous(&SaveFileDialog::current()) {
    SaveFileDialog::setCurrent(this);
}

FakeSaveFileDialog::~FakeSaveFileDialog() {
    // Restores the previous dialog, passing nullptr when it was a SystemSaveFileDialog.
    SaveFileDialog::setCurrent(dynamic_cast<SystemSaveFileDialog*>(m_previous) ? nullptr : m_previous);
}

QCoro::Task<std::optional<QString>> FakeSaveFileDialog::askPath(QWidget*, QString, QString suggestedName,
                                                                QString) {
    suggestedNames.append(suggestedName);
    co_return answer;
}
