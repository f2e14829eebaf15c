/*
 * Declares the account screen. It holds pointers to its four pages in one stack, the labels that
 * `showState` updates, the layout that `fillInformation` rebuilds, and one flag that keeps its
 * reconnect and sign-out coroutines from overlapping.
 */
#pragma once
#include <QWidget>

#include <QCoro/QCoroTask>

class QLabel;
class QStackedWidget;
class QVBoxLayout;
class QWidget;
class PullToRefresh;

// "Mon Compte": the signed-in user's and restaurant's details, their reload, and the password change,
// sign-out and deletion request.
class UserInfoScreen : public QWidget {
    Q_OBJECT
public:
    explicit UserInfoScreen(QWidget* parent = nullptr);

private:
    QWidget* buildErrorPage();
    QWidget* buildNoUserPage();
    QWidget* buildInfoPage();
    void showState();
    void fillInformation();
    QCoro::Task<> reconnect();
    QCoro::Task<> _confirmLogout();
    QCoro::Task<> _logoutUser();
    QCoro::Task<> deleteAccount();

    QStackedWidget* _pages = nullptr;
    QWidget* _loadingPage = nullptr;
    QWidget* _errorPage = nullptr;
    QWidget* _noUserPage = nullptr;
    QWidget* _infoPage = nullptr;
    QLabel* _errorText = nullptr;
    // Visible only when the error is the unauthorized one.
    QWidget* _reconnectRow = nullptr;
    PullToRefresh* _refresh = nullptr;
    QVBoxLayout* _informationLines = nullptr;
    QWidget* _information = nullptr;
    // Set while `reconnect` or `_confirmLogout` runs; each returns at once when it finds it set.
    bool _busy = false;
};
