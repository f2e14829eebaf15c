#pragma once

// Loads Qt's own French texts (file dialogs, print preview, text fields' context menu) for the
// whole run. Returns false when the catalog is not installed: Qt then speaks English.
bool installQtTranslations();
