/*
 * Exercises the shared view components one at a time, mostly inside a small window whose navigator
 * holds one blank screen. Dialogs, bottom sheets and the date picker are opened through coroutine
 * helpers that write the answer into a shared slot. A test can therefore click or press keys and
 * then wait for that slot to fill. The other tests drive widgets with synthetic mouse, key and
 * wheel events and check the resulting signals, geometry, texts and colours. These include how a
 * snack bar outlives a screen replacement and how a bottom sheet changes shape with the window's
 * width.
 */
#include "test_registry.h"
#include "views/components/bottom_sheet.h"
#include "views/components/choice_chip.h"
#include "views/components/choice_dialog.h"
#include "views/components/date_picker.h"
#include "views/components/enter_key.h"
#include "views/components/menu_item.h"
#include "views/components/primary_button.h"
#include "views/components/pull_to_refresh.h"
#include "views/components/snack_bar.h"
#include "views/components/toggle_switch.h"
#include "views/components/wheel_guard.h"
#include "views/constants.h"
#include "views/navigator.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <functional>
#include <optional>

// Registered so that QTest::addColumn and QFETCH can carry an optional answer, where an empty
// optional stands for a dismissed dialog.
Q_DECLARE_METATYPE(std::optional<QString>)

// Makes a button in (or over) the window it is given.
using ButtonMaker = std::function<QAbstractButton*(QWidget*)>;
// Registered so that data rows can hold the factory that builds each kind of button under test.
Q_DECLARE_METATYPE(ButtonMaker)

namespace tst_components {

namespace {

// Members are initialised in declaration order, so window exists before the Navigator is
// constructed with its address.
struct Window {
    QWidget window;
    Navigator* navigator = new Navigator(&window);

    // replaceAll gives the navigator one blank screen, so top() is non-null and depth() starts at
    // 1. Activating the window lets key events and focus reach its widgets.
    explicit Window(int width = 600, int height = 500) {
        window.resize(width, height);
        navigator->replaceAll(new QWidget);
        window.show();
        QApplication::setActiveWindow(&window);
    }

    [[nodiscard]] QWidget* snackBar() const { return window.findChild<QWidget*>(QStringLiteral("snackBar")); }
    [[nodiscard]] QLabel* snackBarText() const {
        return window.findChild<QLabel*>(QStringLiteral("snackBarText"));
    }
};

// Takes the result slot by shared_ptr so the coroutine frame keeps it alive. The outer optional
// stays empty until the dialog finishes, and the inner one is empty when the dialog was dismissed
// without a choice.
QCoro::Task<> answerInto(QWidget* context, QList<DialogButton> buttons,
                         std::shared_ptr<std::optional<std::optional<QString>>> out) {
    *out = co_await showChoiceDialog(context, QStringLiteral("Supprimer"), QStringLiteral("Êtes-vous sûr ?"),
                                     std::move(buttons));
}

// Same pattern as answerInto: out fills only when the sheet closes, and an Esc dismissal leaves it
// holding an invalid QVariant.
QCoro::Task<> sheetInto(QWidget* context, QWidget* content, std::shared_ptr<std::optional<QVariant>> out) {
    *out = co_await showModalBottomSheet(context, content);
}

// The outer optional marks that the picker finished; the inner one holds the chosen range, bounded
// to January 2025 by the two dates passed here.
QCoro::Task<> rangeInto(QWidget* context, std::shared_ptr<std::optional<std::optional<DateRange>>> out) {
    *out = co_await showDateRangePickerDialog(context, QDate(2025, 1, 1), QDate(2025, 1, 31));
}

}  // namespace

class TestComponents : public QObject {
    Q_OBJECT

private slots:
    // Replacing the screen under the snack bar must not hide it. It stays visible with the same
    // text, which shows it is kept above the navigator's screens.
    void snackBarSurvivesReplaceAllAndWrapsLongTexts() {
        Window w;
        QWidget* screen = w.navigator->top();
        showSnackBar(screen, simpleSnackBarMethod(QStringLiteral("Commande enregistrée"), constants::kGreen,
                                                  constants::kBlack));
        QVERIFY(w.snackBar()->isVisible());
        const int oneLine = w.snackBar()->height();
        QCOMPARE(w.snackBarText()->palette().color(QPalette::WindowText), constants::kGreen);

        w.navigator->replaceAll(new QWidget);
        QApplication::processEvents();
        QVERIFY(w.snackBar()->isVisible());
        QCOMPARE(w.snackBarText()->text(), QStringLiteral("Commande enregistrée"));

        // Sixty copies of "mot " make a 240-character text that must wrap onto several lines.
        showSnackBar(w.navigator->top(),
                     simpleSnackBarMethod(
                         QString(60, QLatin1Char('x')).replace(QLatin1Char('x'), QStringLiteral("mot ")),
                         constants::kRed, constants::kBlack));
        // The bar keeps 20 px from each side. With the 600 px window it is 560 px wide, at x 20.
        QCOMPARE(w.snackBar()->x(), 20);
        QCOMPARE(w.snackBar()->width(), w.window.width() - 40);
        QVERIFY(w.snackBar()->height() > oneLine);
        // bottom() is y + height - 1, so this leaves a 10 px gap. With the 500 px window the bar's
        // bottom() is 489.
        QCOMPARE(w.window.height() - w.snackBar()->geometry().bottom() - 1, 10);
        QTRY_VERIFY_WITH_TIMEOUT(!w.snackBar()->isVisible(), kSnackBarDisplayMs + 2000);
    }

    // "click:<label>" clicks the button; "<key>" presses the key on the focused button, after "Tab" moves
    // the focus.
    void choiceDialogAnswers_data() {
        // Holds either "click:" followed by a button label, or space-separated key names looked up
        // in the table inside choiceDialogAnswers.
        QTest::addColumn<QString>("press");
        QTest::addColumn<std::optional<QString>>("answer");
        QTest::newRow("oui") << QStringLiteral("click:Oui") << std::optional<QString>(QStringLiteral("oui"));
        QTest::newRow("non") << QStringLiteral("click:Non") << std::optional<QString>(QStringLiteral("non"));
        QTest::newRow("Esc") << QStringLiteral("Esc") << std::optional<QString>();
        // With no Tab, Enter goes to the first button, "Non", so it answers "non".
        QTest::newRow("Enter on the first")
            << QStringLiteral("Enter") << std::optional<QString>(QStringLiteral("non"));
        QTest::newRow("Tab, Enter") << QStringLiteral("Tab Enter")
                                    << std::optional<QString>(QStringLiteral("oui"));
        QTest::newRow("Tab, keypad Enter")
            << QStringLiteral("Tab KeypadEnter") << std::optional<QString>(QStringLiteral("oui"));
        QTest::newRow("Tab, Space") << QStringLiteral("Tab Space")
                                    << std::optional<QString>(QStringLiteral("oui"));
    }

    void choiceDialogAnswers() {
        QFETCH(QString, press);
        QFETCH(std::optional<QString>, answer);
        Window w;
        auto out = std::make_shared<std::optional<std::optional<QString>>>();
        // Buttons are listed Non then Oui, which sets the tab order the key rows rely on: Tab
        // moves from Non to Oui.
        answerInto(w.navigator->top(),
                   {{QStringLiteral("Non"), constants::kDarkGrey, QStringLiteral("non")},
                    {QStringLiteral("Oui"), constants::kRed, QStringLiteral("oui")}},
                   out);
        auto* dialog = w.window.findChild<ChoiceDialog*>();
        QVERIFY(dialog);
        QVERIFY(dialog->isVisible());
        QVERIFY(!out->has_value());
        // mid(6) drops the six characters of "click:" to get the label to match.
        if (press.startsWith(QStringLiteral("click:"))) {
            for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>()) {
                if (button->text() == press.mid(6)) QTest::mouseClick(button, Qt::LeftButton);
            }
        } else {
            const QHash<QString, Qt::Key> keys{{QStringLiteral("Esc"), Qt::Key_Escape},
                                               {QStringLiteral("Enter"), Qt::Key_Return},
                                               {QStringLiteral("KeypadEnter"), Qt::Key_Enter},
                                               {QStringLiteral("Space"), Qt::Key_Space},
                                               {QStringLiteral("Tab"), Qt::Key_Tab}};
            // The dialog is made active so key clicks reach it. Each key goes to the focused
            // widget, or to the dialog while nothing has focus yet.
            QApplication::setActiveWindow(dialog);
            for (const QString& key : press.split(u' ')) {
                QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : dialog;
                QTest::keyClick(target, keys.value(key));
            }
        }
        QTRY_VERIFY(out->has_value());
        QCOMPARE(**out, answer);
        // The screen under it is untouched.
        QCOMPARE(w.navigator->depth(), 1);
    }

    // A wheel passing over an unfocused drop-down is left to the form around it, which scrolls; a focused
    // one changes its value.
    void enterPressesTheFocusedButtonOnce_data() {
        // Each row's factory builds the button; clicks is the count expected per Enter press, and
        // the test presses Enter twice.
        QTest::addColumn<ButtonMaker>("make");
        QTest::addColumn<int>("clicks");
        // Shift+Enter is left to the form (Ctrl+Enter saves one); a dialog's button takes any Enter.
        QTest::addColumn<int>("shiftClicks");
        // Wraps a bare constructor into a ButtonMaker that also adds the new button to the
        // window's layout. enterPressesTheFocusedButtonOnce creates that layout before calling it.
        const auto inWindow = [](auto create) {
            return ButtonMaker([create](QWidget* window) -> QAbstractButton* {
                QAbstractButton* button = create();
                window->layout()->addWidget(button);
                return button;
            });
        };
        QTest::newRow("push button") << inWindow([] { return new PrimaryButton(QStringLiteral("Ajouter")); })
                                     << 1 << 0;
        QTest::newRow("icon button") << inWindow([] { return new QToolButton; }) << 1 << 0;
        QTest::newRow("chip") << inWindow([] { return new ChoiceChip(QStringLiteral("Livrée")); }) << 1 << 0;
        // A toggle switch is expected to ignore Enter, so it reports no clicks.
        QTest::newRow("switch") << inWindow([] { return new ToggleSwitch(constants::kGreen); }) << 0 << 0;
        // Qt presses a dialog's buttons on Enter itself: still once.
        QTest::newRow("dialog button") << ButtonMaker([](QWidget* window) -> QAbstractButton* {
            auto* dialog = new QDialog(window);
            auto* button = new QPushButton(QStringLiteral("Oui"));
            (new QVBoxLayout(dialog))->addWidget(button);
            return button;
        }) << 1 << 1;
    }
    void enterPressesTheFocusedButtonOnce() {
        QFETCH(ButtonMaker, make);
        QFETCH(int, clicks);
        QFETCH(int, shiftClicks);
        // Installing twice must not make one Enter press produce two clicks; the counts below
        // would double if it did.
        enter_key::install();
        enter_key::install();
        QWidget window;
        new QVBoxLayout(&window);
        QAbstractButton* button = make(&window);
        button->setFocusPolicy(Qt::StrongFocus);
        window.show();
        // For the dialog row this shows and activates the dialog, which is a separate top-level
        // window.
        button->window()->show();
        QApplication::setActiveWindow(button->window());
        button->setFocus();
        QTRY_VERIFY(button->hasFocus());
        QSignalSpy clicked(button, &QAbstractButton::clicked);
        QTest::keyClick(button, Qt::Key_Return);
        QTest::keyClick(button, Qt::Key_Enter, Qt::KeypadModifier);
        // One Return and one keypad Enter: 2 clicks for a button that takes Enter, 0 for the
        // switch.
        QCOMPARE(clicked.count(), 2 * clicks);
        QTest::keyClick(button, Qt::Key_Return, Qt::ShiftModifier);
        QCOMPARE(clicked.count(), 2 * clicks + shiftClicks);
        // A disabled button must receive no click from Enter.
        button->setEnabled(false);
        QTest::keyClick(button, Qt::Key_Return);
        QCOMPARE(clicked.count(), 2 * clicks + shiftClicks);
    }

    void wheelChangesOnlyAFocusedDropDown() {
        QWidget form;
        auto* column = new QVBoxLayout(&form);
        auto* name = new QLineEdit;
        auto* box = new QComboBox;
        box->addItems({QStringLiteral("Abidjan"), QStringLiteral("Bouaké"), QStringLiteral("Yamoussoukro")});
        // Starting with no selection makes any change from the wheel visible as an index other
        // than -1.
        box->setCurrentIndex(-1);
        takeWheelOnlyWhenFocused(box);
        column->addWidget(name);
        column->addWidget(box);
        form.show();
        QApplication::setActiveWindow(&form);
        name->setFocus();
        QTRY_VERIFY(name->hasFocus());
        const auto wheelDown = [box] {
            const QPointF at(box->width() / 2.0, box->height() / 2.0);
            // An angle delta of -120 is one wheel notch downward.
            QWheelEvent wheel(at, box->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(box, &wheel);
            return wheel.isAccepted();
        };

        // An unfocused box leaves the index at -1 and does not take focus from the line edit.
        QVERIFY(!wheelDown());  // left unaccepted: Qt hands a real wheel on to the parents
        QCOMPARE(box->currentIndex(), -1);
        QVERIFY(name->hasFocus());

        box->setFocus();
        // Once focused at index 0, one notch down moves the selection to index 1.
        box->setCurrentIndex(0);
        QVERIFY(wheelDown());
        QCOMPARE(box->currentIndex(), 1);
    }

    void menuItemKeepsOneLineAndRunsOnAnyTap() {
        int runs = 0;
        const QString title = QStringLiteral("Un titre bien trop long pour tenir sur la ligne de ce menu");
        MenuItem item(QIcon(), title, [&runs] { ++runs; });
        // At 220 px the title cannot fit on one line. It is elided with a trailing ellipsis rather
        // than wrapped, so the height stays the same.
        item.resize(220, item.sizeHint().height());
        item.show();
        const int height = item.height();
        QVERIFY(item.shownTitle().endsWith(QChar(0x2026)));
        QVERIFY(item.shownTitle().size() < title.size());
        QCOMPARE(item.height(), height);

        // Taps near the left and right edges both run the action, so the whole row reacts, not
        // only its text.
        QTest::mouseClick(&item, Qt::LeftButton, {}, QPoint(5, height / 2));
        QTest::mouseClick(&item, Qt::LeftButton, {}, QPoint(item.width() - 5, height / 2));
        QCOMPARE(runs, 2);
        // With 2000 px of room the full title is shown without elision.
        item.resize(2000, height);
        QCOMPARE(item.shownTitle(), title);
    }

    void onlyTheLinkOfTheHintReacts() {
        int runs = 0;
        std::unique_ptr<QWidget> hint(constants::kLoginRegisterHint(
            QStringLiteral("Vous n'avez pas de compte? "), QStringLiteral("Créez-en"), [&runs] { ++runs; }));
        hint->resize(500, 40);
        hint->show();
        auto* prompt = hint->findChild<QLabel*>(QStringLiteral("loginRegisterHintPrompt"));
        auto* link = hint->findChild<QLabel*>(QStringLiteral("loginRegisterHintLink"));
        // Clicking the prompt or the empty area at (5, 20) must not run the callback; only the
        // link does.
        QTest::mouseClick(prompt, Qt::LeftButton);
        QTest::mouseClick(hint.get(), Qt::LeftButton, {}, QPoint(5, 20));
        QCOMPARE(runs, 0);
        QTest::mouseClick(link, Qt::LeftButton);
        QCOMPARE(runs, 1);
        QCOMPARE(link->palette().color(QPalette::WindowText), constants::kBrandOrange);
        // Side by side, the prompt's trailing blank separating them.
        QCOMPARE(prompt->geometry().right() + 1, link->geometry().left());
    }

    void screenWidthFollowsTheWindow() {
        Window w(700, 500);
        QLabel* inner = new QLabel(w.navigator->top());
        // The width is read from the enclosing window, not from the label, and follows the window
        // when it is resized to 900.
        QCOMPARE(constants::screenWidth(inner), 700.0);
        w.window.resize(900, 500);
        QCOMPARE(constants::screenWidth(inner), 900.0);
    }

    void pullToRefresh_data() {
        QTest::addColumn<bool>("scrolledDown");
        QTest::addColumn<int>("drag");
        QTest::addColumn<bool>("refreshes");
        // A drag of 2 × kThreshold + 20 from the top of the list is expected to trigger a refresh.
        // A drag of exactly kThreshold is not, and neither is any pull once the list is scrolled
        // down.
        QTest::newRow("pulled far enough at the top") << false << 2 * PullToRefresh::kThreshold + 20 << true;
        QTest::newRow("pulled too little") << false << PullToRefresh::kThreshold << false;
        QTest::newRow("not at the top") << true << 2 * PullToRefresh::kThreshold + 20 << false;
    }

    void pullToRefresh() {
        QFETCH(bool, scrolledDown);
        QFETCH(int, drag);
        QFETCH(bool, refreshes);
        Window w(400, 400);
        auto* list = new QListWidget;
        for (int i = 0; i < 100; ++i) {
            list->addItem(QStringLiteral("Ligne %1").arg(i));
        }
        auto* pull = new PullToRefresh(list, w.navigator->top());
        pull->resize(400, 400);
        pull->show();
        QSignalSpy requested(pull, &PullToRefresh::refreshRequested);
        if (scrolledDown) {
            list->verticalScrollBar()->setValue(10);
        }
        QWidget* viewport = list->viewport();
        QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(50, 10));
        // Move events go out every 20 px from y 10 to 10 + drag with the left button held, the way
        // a real drag would report them.
        for (int y = 10; y <= 10 + drag; y += 20) {
            QMouseEvent move(QEvent::MouseMove, QPointF(50, y), viewport->mapToGlobal(QPointF(50, y)),
                             Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(viewport, &move);
        }
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(50, 10 + drag));
        QCOMPARE(requested.size(), refreshes ? 1 : 0);
        QCOMPARE(pull->isRefreshing(), refreshes);

        // F5 asks again once the running refresh is over.
        pull->setRefreshing(false);
        QTest::keyClick(&w.window, Qt::Key_F5);
        QCOMPARE(requested.size(), refreshes ? 2 : 1);
    }

    void bottomSheetGivesItsResultOrNothing_data() {
        QTest::addColumn<bool>("dismiss");
        QTest::newRow("closed with a result") << false;
        QTest::newRow("dismissed with Esc") << true;
    }

    void bottomSheetGivesItsResultOrNothing() {
        QFETCH(bool, dismiss);
        Window w;
        auto* content = new QPushButton(QStringLiteral("Valider"));
        // Clicking the content closes the sheet with 42 as its result.
        QObject::connect(content, &QPushButton::clicked, content,
                         [content] { closeBottomSheet(content, 42); });
        auto out = std::make_shared<std::optional<QVariant>>();
        sheetInto(w.navigator->top(), content, out);
        QVERIFY(content->isVisible());
        // The sheet is placed inside the test window instead of opening a separate top-level
        // window.
        QCOMPARE(content->window(), &w.window);
        if (dismiss) {
            QTest::keyClick(content, Qt::Key_Escape);
        } else {
            QTest::mouseClick(content, Qt::LeftButton);
        }
        QTRY_VERIFY(out->has_value());
        QCOMPARE(**out, dismiss ? QVariant() : QVariant(42));
        // Esc closed the sheet, not the screen under it.
        QCOMPARE(w.navigator->depth(), 1);
    }

    // On a wide window the sheet is a centred dialog of a readable width whatever its content asks;
    // narrower, it rises from the bottom across the window. It follows the window across the threshold.
    void bottomSheetBecomesADialogOnAWideWindow_data() {
        QTest::addColumn<int>("contentWidth");
        QTest::addColumn<int>("dialogWidth");
        // Dialog widths clamp the content's width to between 480 and 560: 200 becomes 480, 520
        // stays 520, and 900 becomes 560.
        QTest::newRow("small content") << 200 << 480;
        QTest::newRow("readable content") << 520 << 520;
        QTest::newRow("wide content") << 900 << 560;
    }

    void bottomSheetBecomesADialogOnAWideWindow() {
        QFETCH(int, contentWidth);
        QFETCH(int, dialogWidth);
        Window w(1280, 800);
        auto* content = new QWidget;
        auto* layout = new QVBoxLayout(content);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addSpacerItem(new QSpacerItem(contentWidth, 240, QSizePolicy::Preferred, QSizePolicy::Fixed));
        sheetInto(w.navigator->top(), content, std::make_shared<std::optional<QVariant>>());
        auto* panel = w.window.findChild<QWidget*>(QStringLiteral("bottomSheetPanel"));
        QTRY_VERIFY(panel && panel->isVisible());
        QCOMPARE(panel->width(), dialogWidth);
        QCOMPARE(panel->geometry().center(), w.window.rect().center());

        // At 800 px wide the panel spans the whole window from x 0, and its bottom() of 599 sits
        // on the window's last row.
        w.window.resize(800, 600);
        QTRY_COMPARE(panel->width(), 800);
        QCOMPARE(panel->x(), 0);
        QCOMPARE(panel->geometry().bottom(), 599);

        // Widening back to 1280 restores the centred dialog at the same clamped width.
        w.window.resize(1280, 800);
        QTRY_COMPARE(panel->width(), dialogWidth);
        QCOMPARE(panel->geometry().center(), w.window.rect().center());
    }

    void dateRangeIsOrderedAndBounded() {
        Window w;
        auto out = std::make_shared<std::optional<std::optional<DateRange>>>();
        rangeInto(w.navigator->top(), out);
        auto* dialog = w.window.findChild<DatePickerDialog*>();
        QVERIFY(dialog);
        QCOMPARE(dialog->calendar()->minimumDate(), QDate(2025, 1, 1));
        QCOMPARE(dialog->calendar()->maximumDate(), QDate(2025, 1, 31));
        // Emitting clicked stands in for taps on the calendar. After the first date alone, no
        // range is available yet.
        emit dialog->calendar()->clicked(QDate(2025, 1, 20));
        QVERIFY(!dialog->range());
        emit dialog->calendar()->clicked(QDate(2025, 1, 5));
        dialog->accept();
        QTRY_VERIFY(out->has_value());
        // The clicks came in as the 20th then the 5th, and the range is stored in date order, 5 to
        // 20.
        QCOMPARE(**out, std::optional<DateRange>(DateRange{QDate(2025, 1, 5), QDate(2025, 1, 20)}));
    }

    void chipsWrapInTheirFlow() {
        QWidget area;
        auto* flow = new FlowLayout(&area);
        QList<ChoiceChip*> chips;
        for (const char* name : {"Menu du jour", "Poulet yassa", "Thieboudienne", "Mafé"}) {
            chips.append(new ChoiceChip(QString::fromUtf8(name)));
            flow->addWidget(chips.last());
        }
        // At 1000 px all four chips fit on one row, so the first and last share the same y.
        area.resize(1000, flow->heightForWidth(1000));
        area.show();
        QApplication::processEvents();
        QCOMPARE(chips.last()->y(), chips.first()->y());
        const int oneLine = flow->heightForWidth(1000);
        // At 200 px the flow needs more height than one row, which shows the chips wrap onto
        // further rows.
        QVERIFY(flow->heightForWidth(200) > oneLine);
        // A click checks the chip, so chips act as checkable buttons.
        QTest::mouseClick(chips[1], Qt::LeftButton);
        QVERIFY(chips[1]->isChecked());
    }
};

MESTIVA_TEST_MAIN(TestComponents)
}  // namespace tst_components
#include "tst_components.moc"
