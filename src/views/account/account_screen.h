#pragma once
#include <QWidget>

#include <QCoro/QCoroTask>

class QLabel;
class QStackedWidget;
class NetworkImage;

// The "Compte" tab: who is signed in, the doors to the account's other screens, and sign-out.
class AccountScreen : public QWidget {
    Q_OBJECT
public:
    explicit AccountScreen(QWidget* parent = nullptr);

private:
    void showUser();
    void openOnTop(QWidget* screen);
    QCoro::Task<> _confirmLogout();
    QCoro::Task<> _logoutUser();

    QWidget* _header = nullptr;
    QStackedWidget* _picture = nullptr;
    NetworkImage* _restaurantLogo = nullptr;
    QLabel* _name = nullptr;
    // Set from the confirmation dialog to the end of the sign-out, so a second press starts nothing.
    bool _loggingOut = false;
};
