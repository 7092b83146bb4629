#pragma once

#include <QString>

namespace vazere {

// Lets the user choose a folder in the toolkit's own directory dialog, without a title or parent
// window, opened at `start`; returns the chosen path, or an empty text when the user cancelled.
// Nothing of the dialog is kept between runs (see keep_toolkit_settings_off_disk()).
QString choose_folder_in_dialog(const QString& start);

// The toolkit keeps the file dialog's history, last folder, sidebar shortcuts and view in the
// user's configuration directory whenever a dialog closes, and reads them back in the next run.
// The program keeps nothing between runs and writes nothing but the removals asked for: from this
// call on, the toolkit's user settings live at a place where no file can be made, so they are
// neither read nor written. Idempotent.
void keep_toolkit_settings_off_disk();

} // namespace vazere
