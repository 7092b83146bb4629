#include "folder_dialog.h"

#include "appearance.h"
#include "style.h"

#include <QFileDialog>
#include <QHeaderView>
#include <QSettings>
#include <QTreeView>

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
    QFileDialog dialog(nullptr, QString(), start);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    // The window's appearance, set on the dialog and each of its parts: a window without a parent
    // otherwise takes what a desktop's theme gives the toolkit's lists and buttons over the
    // program's, and a list's viewport keeps it even where the list itself is given another.
    const QPalette palette = application_palette(Appearance::instance().dark());
    dialog.setPalette(palette);
    for (QWidget* part : dialog.findChildren<QWidget*>()) {
        part->setPalette(palette);
    }
    // The list's columns hold their contents, the name taking what is left: at the dialog's first
    // size the last one would be cut.
    if (auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* header = list->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int column = 1; column < header->count(); ++column) {
            header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
        }
    }
    if (dialog.exec() != QDialog::Accepted) {
        return {};
    }
    return dialog.selectedFiles().value(0);
}

} // namespace vazere
