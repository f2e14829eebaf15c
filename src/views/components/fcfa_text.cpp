/*
 * Rounds cent amounts to whole francs, halves away from zero, and formats them with an FCFA
 * suffix.
 */
#include "views/components/fcfa_text.h"

namespace fcfa {

qint64 wholeFrancs(Money amount) {
    const qint64 cents = amount.cents;
    // 250050 cents gives 2500 plus 1 for the remainder 50, so 2501; -250050 recurses on the
    // positive value and gives -2501.
    return cents >= 0 ? cents / 100 + (cents % 100 >= 50 ? 1 : 0) : -wholeFrancs(Money{-cents});
}

QString text(Money amount) {
    return QString::number(wholeFrancs(amount)) + QStringLiteral(" FCFA");
}

}  // namespace fcfa
