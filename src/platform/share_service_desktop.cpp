/*
 * Offers files to the user by putting them on the clipboard and showing a dialog whose buttons act
 * on the first file: show it in its folder, or save a copy elsewhere. The clipboard payload
 * carries the files both as URLs and in the GNOME copied-files form. Revealing a file uses each
 * platform's own file manager call and falls back to opening the containing folder when that call
 * cannot run or fails. The current service is whatever a test installed through the plain pointer,
 * else a static desktop service.
 */
#include "platform/share_service_desktop.h"

#include "platform/atomic_file.h"
#include "platform/save_file_dialog.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

ShareService* installedService = nullptr;

// Opens the folder holding `path` in the default file manager.
void openFolder(const QString& path) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
}

// Saves a copy of `path` where the user chooses; false when a chosen place could not be written.
bool saveCopy(QWidget* parent, const QString& path) {
    const QString suggested = QDir(documentsFolder()).filePath(QFileInfo(path).fileName());
    const QString target = QFileDialog::getSaveFileName(parent, QStringLiteral("Enregistrer le reçu"),
                                                        suggested, QStringLiteral("Document PDF (*.pdf)"));
    // An empty name means the user cancelled, which is not a failure, so no problem is shown.
    if (target.isEmpty()) return true;
    QFile source(path);
    // Reads the whole source into memory and hands it to writeFileAtomically; a source that cannot
    // be opened also gives false.
    return source.open(QIODevice::ReadOnly) && writeFileAtomically(target, source.readAll());
}

}  // namespace

ShareService& ShareService::current() {
    static DesktopShareService desktop;
    return installedService ? *installedService : desktop;
}

void ShareService::setCurrent(ShareService* service) {
    installedService = service;
}

QMimeData* DesktopShareService::filesMimeData(const QStringList& paths) {
    auto* data = new QMimeData;
    QList<QUrl> urls;
    // Absolute paths, so the URLs stay valid wherever they are pasted.
    for (const QString& path : paths) urls << QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    // text/uri-list, and CF_HDROP on Windows.
    data->setUrls(urls);
    // GNOME and KDE file managers paste only what this marks as copied files.
    QByteArray gnome = "copy";
    for (const QUrl& url : urls) gnome += '\n' + url.toEncoded();
    data->setData(QStringLiteral("x-special/gnome-copied-files"), gnome);
    // Returned for the caller to hand on; shareFiles gives it to the clipboard, which takes
    // ownership.
    return data;
}

void DesktopShareService::reveal(const QString& path) {
    const QString absolute = QFileInfo(path).absoluteFilePath();
#if defined(Q_OS_WIN)
    // Explorer opens the folder with the file selected.
    if (!QProcess::startDetached(QStringLiteral("explorer.exe"),
                                 {QStringLiteral("/select,") + QDir::toNativeSeparators(absolute)}))
        openFolder(absolute);
#elif defined(Q_OS_MACOS)
    // -R asks the Finder to reveal the file rather than open it.
    if (!QProcess::startDetached(QStringLiteral("open"), {QStringLiteral("-R"), absolute}))
        openFolder(absolute);
#else
    // The freedesktop file manager interface selects the file; without it, the folder opens.
    auto* process = new QProcess;
    // With --print-reply, dbus-send exits non-zero when no file manager answers, and that case
    // opens the folder instead; the process is freed here once it ends.
    QObject::connect(process, &QProcess::finished, process,
                     [process, absolute](int code, QProcess::ExitStatus status) {
                         if (status != QProcess::NormalExit || code != 0) openFolder(absolute);
                         process->deleteLater();
                     });
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [process, absolute](QProcess::ProcessError error) {
                         // A process that never started emits no finished signal, so this is the
                         // only place it is freed; other errors are left to the finished handler.
                         if (error != QProcess::FailedToStart) return;
                         openFolder(absolute);
                         process->deleteLater();
                     });
    // Asynchronous: reveal returns before the file manager answers.
    process->start(
        QStringLiteral("dbus-send"),
        {QStringLiteral("--session"), QStringLiteral("--print-reply"),
         QStringLiteral("--dest=org.freedesktop.FileManager1"),
         QStringLiteral("/org/freedesktop/FileManager1"),
         QStringLiteral("org.freedesktop.FileManager1.ShowItems"),
         QStringLiteral("array:string:") + QString::fromUtf8(QUrl::fromLocalFile(absolute).toEncoded()),
         QStringLiteral("string:")});
#endif
}

void DesktopShareService::shareFiles(QWidget* window, const QStringList& paths) {
    // Nothing to share: the clipboard is left as it was and no dialog appears.
    if (paths.isEmpty()) return;
    // Set before the dialog opens, so the user can paste as soon as the message appears.
    QApplication::clipboard()->setMimeData(filesMimeData(paths));

    auto* dialog = new QDialog(window);
    dialog->setObjectName(QStringLiteral("shareDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(QStringLiteral("Partager le reçu"));
    auto* layout = new QVBoxLayout(dialog);
    QStringList names;
    for (const QString& path : paths) names << QFileInfo(path).fileName();
    // Lists every file name, e.g. "a.pdf, b.pdf", though the buttons act on the first file only.
    auto* text = new QLabel(QStringLiteral("%1 est prêt et copié dans le presse-papiers : collez-le dans un "
                                           "e-mail ou une messagerie.")
                                .arg(names.join(QStringLiteral(", "))));
    text->setWordWrap(true);
    text->setMinimumWidth(360);
    layout->addWidget(text);
    // Stays hidden until a save fails.
    auto* problem = new QLabel;
    problem->setObjectName(QStringLiteral("shareProblem"));
    problem->setStyleSheet(QStringLiteral("color: #F44336;"));
    problem->hide();
    layout->addWidget(problem);

    auto* buttons = new QDialogButtonBox;
    QPushButton* show =
        buttons->addButton(QStringLiteral("Afficher dans le dossier"), QDialogButtonBox::ActionRole);
    QPushButton* save = buttons->addButton(QStringLiteral("Enregistrer sous…"), QDialogButtonBox::ActionRole);
    buttons->addButton(QStringLiteral("Fermer"), QDialogButtonBox::RejectRole);
    show->setDefault(true);
    // Copied into the lambdas by value, so they do not depend on `paths` after this returns.
    const QString first = paths.first();
    // The connections use the dialog as context, so they end when the dialog is deleted.
    QObject::connect(show, &QPushButton::clicked, dialog, [first] { reveal(first); });
    QObject::connect(save, &QPushButton::clicked, dialog, [dialog, problem, first] {
        const bool saved = saveCopy(dialog, first);
        // A later successful save clears and hides an earlier message.
        problem->setText(saved ? QString()
                               : QStringLiteral("Impossible d'enregistrer le fichier à cet endroit."));
        problem->setVisible(!saved);
    });
    // Fermer has the reject role; rejecting closes the dialog, and WA_DeleteOnClose then deletes
    // it with its children.
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(buttons);
    // open() shows the dialog window-modal over `window` and returns at once.
    dialog->open();
}
