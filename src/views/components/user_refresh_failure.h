#pragma once

class QWidget;

// Tells in a red bar over `context`'s window that the signed-in user could not be refreshed, so
// that what shows of them is the last known. The holder hands each failure out once: whichever
// screen asks first shows it, the others find nothing.
void showUserRefreshFailure(const QWidget* context);
