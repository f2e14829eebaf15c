#pragma once

// Enter presses the button that has the keyboard focus, as Space does. Outside dialogs Qt gives
// Enter to no button at all, and a user who has tabbed to "Ajouter" expects Enter to add. Push
// buttons that Qt already presses on Enter (a dialog's) keep Qt's way; a switch keeps Enter for the
// form around it, Space flips it.
namespace enter_key {

// From now on, for every window of the application; idempotent.
void install();

}  // namespace enter_key
