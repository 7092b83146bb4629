// Scan scope: Home, Full System or a custom folder, highlighted in the sidebar and shown in the footer.

#include "accessibility.h"
#include "byte_text.h"
#include "home_directory.h"
#include "vazere_cleaner_app.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>

namespace vazere {

void VazereCleanerApp::set_location(const QString& loc_type) {
    current_loc_type = loc_type;
    if (loc_type == QLatin1String("Home")) {
        current_scan_path = home_directory().value_or("/");
    } else if (loc_type == QLatin1String("System")) {
        current_scan_path.assign(1, '/'); // not = "/": g++ 12 warns falsely about that at -O2
    }
    _highlight_loc_btn();
    show_target();
}

void VazereCleanerApp::_highlight_loc_btn() {
    const std::pair<const char*, QPushButton*> buttons[] = {
        {"Home", home_btn}, {"System", system_btn}, {"Custom", custom_folder_btn}};
    for (const auto& [name, button] : buttons) {
        set_chosen(button, current_loc_type == QLatin1String(name));
    }
}

void VazereCleanerApp::select_custom_folder() {
    if (choosing_folder_) {
        return; // a press queued while the dialog was open
    }
    choosing_folder_ = true;
    const QString chosen = choose_directory();
    choosing_folder_ = false;
    if (chosen.isEmpty()) {
        return;
    }
    // The dialog's text turned back into the bytes the file system uses.
    current_scan_path = QFile::encodeName(chosen).toStdString();
    current_loc_type = QStringLiteral("Custom");
    _highlight_loc_btn();
    show_target();
    log(tr("Custom path: %1").arg(display_text(current_scan_path)));
}

void VazereCleanerApp::show_target() {
    path_display->setText(tr("Target: %1").arg(display_text(current_scan_path)));
}

} // namespace vazere
