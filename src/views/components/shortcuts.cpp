/*
 * Holds the one table of shortcuts, built once on first use by all(), and derives everything else
 * from it: get finds an entry by id, keysText and tip turn its keys into French text, add
 * registers a QShortcut and matches tests a key event. add and matches both widen Return keys to
 * the keypad Enter, so either key works through a QShortcut or a key handler.
 */
#include "views/components/shortcuts.h"

#include <QKeyEvent>
#include <QShortcut>
#include <QWidget>

namespace shortcuts {

namespace {

// Entries of one group must stay next to each other, because the sheet starts a new heading
// whenever the group changes. Ctrl+F and Ctrl+S are each listed under two groups.
QList<Shortcut> makeTable() {
    const QString everywhere = QStringLiteral("Partout");
    const QString main = QStringLiteral("Écran principal");
    const QString orders = QStringLiteral("Commandes");
    const QString details = QStringLiteral("Détails d'une commande");
    const QString taking = QStringLiteral("Commande bus ou individuelle");
    const QString menus = QStringLiteral("Menus");
    const QString purchase = QStringLiteral("Ajouter un achat");
    using K = QKeySequence;
    return {
        {Id::Help, {K(Qt::Key_F1)}, QStringLiteral("Raccourcis clavier"), everywhere},
        {Id::Back, {K(Qt::ALT | Qt::Key_Left), K(Qt::Key_Escape)}, QStringLiteral("Retour"), everywhere},
        {Id::Reload, {K(Qt::Key_F5)}, QStringLiteral("Actualiser l'écran affiché"), everywhere},
        {Id::TabHome, {K(Qt::CTRL | Qt::Key_1)}, QStringLiteral("Onglet Accueil"), main},
        {Id::TabOrders, {K(Qt::CTRL | Qt::Key_2)}, QStringLiteral("Onglet Commandes"), main},
        {Id::TabStats, {K(Qt::CTRL | Qt::Key_3)}, QStringLiteral("Onglet Stats"), main},
        {Id::TabMenus, {K(Qt::CTRL | Qt::Key_4)}, QStringLiteral("Onglet Menus"), main},
        {Id::TabAccount, {K(Qt::CTRL | Qt::Key_5)}, QStringLiteral("Onglet Compte"), main},
        {Id::NewBusOrder, {K(Qt::CTRL | Qt::Key_B)}, QStringLiteral("Nouvelle commande bus"), main},
        {Id::NewPersonalOrder,
         {K(Qt::CTRL | Qt::Key_I)},
         QStringLiteral("Nouvelle commande individuelle"),
         main},
        {Id::NewPurchase, {K(Qt::CTRL | Qt::SHIFT | Qt::Key_A)}, QStringLiteral("Ajouter un achat"), main},
        {Id::FindOrder, {K(Qt::CTRL | Qt::Key_F)}, QStringLiteral("Rechercher une commande"), orders},
        {Id::DeliverOrder,
         {K(Qt::ALT | Qt::Key_L)},
         QStringLiteral("Livrer la commande sélectionnée"),
         orders},
        {Id::DeliverOrderWithReturn,
         {K(Qt::ALT | Qt::Key_R)},
         QStringLiteral("Livrer la commande sélectionnée avec retour"),
         orders},
        {Id::CancelOrder,
         {K(Qt::ALT | Qt::Key_A)},
         QStringLiteral("Annuler la commande sélectionnée"),
         orders},
        {Id::PrintReceipt, {K(Qt::CTRL | Qt::Key_P)}, QStringLiteral("Imprimer le reçu"), details},
        {Id::SaveOrder,
         {K(Qt::CTRL | Qt::Key_S), K(Qt::CTRL | Qt::Key_Return)},
         QStringLiteral("Enregistrer la commande"),
         taking},
        {Id::FindMenu, {K(Qt::CTRL | Qt::Key_F)}, QStringLiteral("Rechercher un menu"), menus},
        {Id::SavePurchase,
         {K(Qt::CTRL | Qt::Key_S), K(Qt::CTRL | Qt::Key_Return)},
         QStringLiteral("Enregistrer l'achat"),
         purchase},
    };
}

// French names for the keys Qt would name in English without its translations.
QString keyText(const QKeySequence& keys) {
    // PortableText gives Qt's English names whatever the locale, so the replacements always find
    // them: Ctrl+Shift+A becomes Ctrl+Maj+A, Esc becomes Échap.
    QString text = keys.toString(QKeySequence::PortableText);
    text.replace(QStringLiteral("Shift+"), QStringLiteral("Maj+"));
    text.replace(QStringLiteral("Left"), QStringLiteral("←"));
    text.replace(QStringLiteral("Esc"), QStringLiteral("Échap"));
    text.replace(QStringLiteral("Return"), QStringLiteral("Entrée"));
    return text;
}

// The Enter key of the keypad does what the main one does.
QList<QKeySequence> withKeypadEnter(const QList<QKeySequence>& keys) {
    QList<QKeySequence> all = keys;
    for (const QKeySequence& key : keys) {
        // Only a one-key sequence whose key is Return gets a twin with the same modifiers, so
        // Ctrl+Return adds Ctrl+Enter; other sequences are kept as they are.
        if (key.count() == 1 && key[0].key() == Qt::Key_Return) {
            all.append(QKeySequence(QKeyCombination(key[0].keyboardModifiers(), Qt::Key_Enter)));
        }
    }
    return all;
}

}  // namespace

const QList<Shortcut>& all() {
    // Built on the first call and kept for the program's life, so get can return references into
    // it.
    static const QList<Shortcut> table = makeTable();
    return table;
}

// Linear search. Each Id must have a row in the table, since reaching the end of the loop is
// treated as impossible.
const Shortcut& get(Id id) {
    for (const Shortcut& shortcut : all()) {
        if (shortcut.id == id) return shortcut;
    }
    Q_UNREACHABLE();
}

QString keysText(Id id) {
    QStringList texts;
    // Several sequences are joined with " ou ", so Back reads "Alt+← ou Échap"; the keypad Enter
    // twins are never listed, as they are added only by add and matches.
    for (const QKeySequence& keys : get(id).keys) texts.append(keyText(keys));
    return texts.join(QStringLiteral(" ou "));
}

QString tip(const QString& text, Id id) {
    return QStringLiteral("%1 (%2)").arg(text, keysText(id));
}

QShortcut* add(Id id, QWidget* scope, Qt::ShortcutContext context) {
    auto* shortcut = new QShortcut(scope);
    // The keypad twin is added here, so the keypad Enter also fires any Return shortcut.
    shortcut->setKeys(withKeypadEnter(get(id).keys));
    shortcut->setContext(context);
    return shortcut;
}

bool matches(Id id, const QKeyEvent* event) {
    // A key of the keypad carries its own modifier, which no table entry names.
    const QKeySequence pressed(
        QKeyCombination(event->modifiers() & ~Qt::KeypadModifier, Qt::Key(event->key())));
    // Whole sequences are compared, so the modifiers must match exactly: Ctrl+Shift+S does not
    // match Ctrl+S.
    return withKeypadEnter(get(id).keys).contains(pressed);
}

}  // namespace shortcuts
