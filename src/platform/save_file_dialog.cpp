#include "platform/save_file_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFuture>
#include <QPromise>
#include <QSaveFile>
#include <QStandardPaths>

#include <QCoro/QCoroFuture>

#include <memory>

namespace {

SaveFileDialog* g_current = nullptr;

// The dialog's result; Rejected when it goes without one, as it does with the window under it.
QFuture<int> answerOf(QDialog* dialog) {
    auto promise = std::make_shared<QPromise<int>>();
    promise->start();
    const auto settle = [promise](int result) {
        if (promise->future().isFinished()) return;
        promise->addResult(result);
        promise->finish();
    };
    QObject::connect(dialog, &QDialog::finished, dialog, settle);
    QObject::connect(dialog, &QObject::destroyed, [settle] { settle(QDialog::Rejected); });
    return promise->future();
}

}  // namespace

QString documentsFolder() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // A dialog given a folder that is not there opens in the process's working folder instead.
    if (!folder.isEmpty() && QDir().mkpath(folder)) return folder;
    return QDir::homePath();
}

SaveFileDialog& SaveFileDialog::current() {
    static SystemSaveFileDialog system;
    return g_current ? *g_current : system;
}

void SaveFileDialog::setCurrent(SaveFileDialog* dialog) {
    g_current = dialog;
}

QCoro::Task<std::optional<QString>> SystemSaveFileDialog::askPath(QWidget* parent, QString title,
                                                                  QString suggestedName, QString filter) {
    // Not WA_DeleteOnClose: the answer is read once the dialog has finished, so it must still be there.
    QPointer<QFileDialog> dialog =
        new QFileDialog(parent, title, QDir(documentsFolder()).filePath(suggestedName), filter);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setDefaultSuffix(QFileInfo(suggestedName).suffix());
    dialog->setWindowModality(Qt::WindowModal);
    const QFuture<int> answer = answerOf(dialog);
    dialog->open();
    const int result = co_await answer;
    if (!dialog) co_return std::nullopt;
    const QStringList chosen = dialog->selectedFiles();
    dialog->deleteLater();
    if (result != QDialog::Accepted || chosen.isEmpty()) co_return std::nullopt;
    co_return chosen.constFirst();
}

std::optional<QString> saveFileAtomically(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return std::nullopt;
    return QStringLiteral("Impossible d'écrire ") + QDir::toNativeSeparators(path) + QStringLiteral(" : ") +
           file.errorString();
}
