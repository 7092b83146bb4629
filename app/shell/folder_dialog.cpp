#include "folder_dialog.h"

#include <QFileDialog>
#include <QSettings>

namespace vazere {

void keep_toolkit_settings_off_disk() {
    // No file can be read or made below a device file, also not by root: every setting reads as
    // unset, and every write fails before it touches the disk.
    const QString nowhere = QStringLiteral("/dev/null");
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat}) {
        QSettings::setPath(format, QSettings::UserScope, nowhere);
    }
}

QString choose_folder_in_dialog(const QString& start) {
    keep_toolkit_settings_off_disk();
    // The toolkit's own dialog rather than the desktop's: a desktop's dialog keeps its recent
    // folders and view settings in the user's configuration, out of the program's hands.
    return QFileDialog::getExistingDirectory(nullptr, QString(), start,
                                             QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
}

} // namespace vazere
