/*
 * Takes the user holder's pending refresh failure, if there is one, and shows it as an error under
 * a French prefix.
 */
#include "views/components/user_refresh_failure.h"

#include "providers/user_provider.h"
#include "views/components/snack_bar.h"
#include "views/constants.h"

void showUserRefreshFailure(const QWidget* context) {
    if (const std::optional<QString> failure = userProvider().takeRefreshFailure()) {
        showError(context, QStringLiteral("Le compte n'a pas pu être actualisé : ") + *failure);
    }
}
