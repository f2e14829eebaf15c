/*
 * Checks that installQtTranslations loads Qt's own French catalog, so widgets whose text comes
 * from Qt show French. The catalog is installed once in initTestCase, and every test is skipped
 * where the French file is absent. The two tests read the texts of a line edit's standard context
 * menu and of the non-native save dialog.
 */
#include "test_registry.h"

#include "platform/qt_translations.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QtTest/QtTest>

#include <memory>

// Its own process: once installed, the catalog stays for the run.
class TestQtTranslations : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        if (!QFileInfo::exists(QDir(QLibraryInfo::path(QLibraryInfo::TranslationsPath))
                                   .filePath(QStringLiteral("qtbase_fr.qm"))))
            QSKIP("Qt's French catalog is not installed here");
        // Installed for the rest of the process, so both tests below see it.
        QVERIFY(installQtTranslations());
    }

    void textFieldMenuIsFrench() {
        QLineEdit field(QStringLiteral("texte"));
        const std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
        QStringList texts;
        for (const QAction* action : menu->actions())
            if (!action->isSeparator())
                texts << action->text().section(QLatin1Char('\t'), 0, 0);  // no shortcut
        QVERIFY(!texts.isEmpty());
        // The first action of the standard menu is undo, whose French text is expected here.
        QCOMPARE(texts.first(), QStringLiteral("&Annuler"));
        for (const char* english : {"&Undo", "&Redo", "Cu&t", "&Copy", "&Paste", "Delete", "Select All"})
            QVERIFY2(!texts.contains(QLatin1String(english)), qPrintable(texts.join(QStringLiteral(" | "))));
    }

    void saveDialogIsFrench() {
        QFileDialog dialog;
        // Only the Qt-drawn dialog has child widgets that can be found by object name.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        const auto* label = dialog.findChild<QLabel*>(QStringLiteral("fileNameLabel"));
        QVERIFY(label);
        QVERIFY2(label->text().remove(QLatin1Char('&')).contains(QStringLiteral("Nom de fichier")),
                 qPrintable(label->text()));
    }
};

MESTIVA_TEST_MAIN(TestQtTranslations)
#include "tst_qt_translations.moc"
