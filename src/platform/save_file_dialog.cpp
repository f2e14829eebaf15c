#include "platform/save_file_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <QCoro/QCoroSignal>

namespace {

SaveFileDialog* g_current = nullptr;

}  // namespace

SaveFileDialog& SaveFileDialog::current() {
    static SystemSaveFileDialog system;
    return g_current ? *g_current : system;
}

void SaveFileDialog::setCurrent(SaveFileDialog* dialog) {
    g_current = dialog;
}

QCoro::Task<std::optional<QString>> SystemSaveFileDialog::askPath(QWidget* parent, QString title,
                                                                  QString suggestedName, QString filter) {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QPointer<QFileDialog> dialog =
        new QFileDialog(parent, title, QDir(folder).filePath(suggestedName), filter);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setDefaultSuffix(QFileInfo(suggestedName).suffix());
    dialog->setWindowModality(Qt::WindowModal);
    dialog->open();
    const int result = co_await qCoro(dialog.data(), &QFileDialog::finished);
    if (!dialog || result != QDialog::Accepted || dialog->selectedFiles().isEmpty()) co_return std::nullopt;
    co_return dialog->selectedFiles().constFirst();
}

std::optional<QString> saveFileAtomically(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return std::nullopt;
    return QStringLiteral("Impossible d'écrire ") + QDir::toNativeSeparators(path) + QStringLiteral(" : ") +
           file.errorString();
}
