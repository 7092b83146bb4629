#include "vazere_cleaner_app.h"

#include "accessibility.h"
#include "appearance.h"
#include "folder_dialog.h"
#include "grid_cell.h"
#include "home_directory.h"
#include "job_notifier.h"
#include "style.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QImageReader>
#include <QTimer>

namespace vazere {

QString find_data_dir(const QString& name) {
    const QString program_dir = QCoreApplication::applicationDirPath();
    const QString beside_program = program_dir + QLatin1Char('/') + name;
    if (QFileInfo(beside_program).isDir()) {
        return beside_program;
    }
    // An installed tree moved or packaged under another prefix than the one it was built for
    // keeps its data directory at the same place relative to the program.
    const QString in_tree =
        QDir::cleanPath(program_dir + QStringLiteral("/" VAZERE_DATA_DIR_FROM_PROGRAM "/") + name);
    if (QFileInfo(in_tree).isDir()) {
        return in_tree;
    }
    return QStringLiteral(VAZERE_DATA_DIR "/") + name;
}

std::optional<QPixmap> load_logo(const QString& file) {
    if (!QFileInfo(file).isFile()) {
        return std::nullopt;
    }
    // The reader refuses images too large to decode safely, so a hostile file costs little.
    QImageReader reader(file);
    const QImage image = reader.read();
    if (image.isNull()) {
        return std::nullopt;
    }
    // Drawn at the largest pixel ratio of the screens, so the logo stays sharp on a 2× screen.
    const qreal ratio = std::max<qreal>(1.0, qGuiApp->devicePixelRatio());
    const int side = qRound(42 * ratio);
    QPixmap logo =
        QPixmap::fromImage(image.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    if (logo.isNull()) {
        return std::nullopt;
    }
    logo.setDevicePixelRatio(ratio);
    return logo;
}

VazereCleanerApp::VazereCleanerApp(const QString& assets_dir)
    : scanner(std::make_shared<const VazereScanner>()), scan_control(scanner),
      current_scan_path(home_directory().value_or("/")), current_loc_type(QStringLiteral("Home")),
      logo_image(load_logo(assets_dir + QStringLiteral("/icon_ui.png"))),
      info_states{
          {tr("Delete Consequences"),
           tr("You will free up space, but might lose local chat histories and plugin configurations.")},
          {tr("Usage Tips"), tr("Scan weekly to keep your system optimized. Use 'Custom "
                                "Folder' for specific project cleanups.")},
          {tr("Pro Optimization"), tr("For a full cleanup, close your IDE (Cursor, VSCode) "
                                      "before cleaning temporary files.")},
      } {
    install_accessible_interfaces(); // before the first widget
    setObjectName(QStringLiteral("VazereCleanerApp"));
    setWindowTitle(tr("Vazere Cleaner - AI Residue Removal"));
    resize(1100, 720);

    keep_toolkit_settings_off_disk();
    choose_directory = [] { return choose_folder_in_dialog(); };
    run_later = [this](int milliseconds, std::function<void()> action) {
        QTimer::singleShot(milliseconds, this, std::move(action));
    };
    job_notifier = new JobNotifier(this);

    // First use sets the program's style and font, which every widget below takes on.
    Appearance& appearance = Appearance::instance();

    auto* central = new QWidget(this);
    setCentralWidget(central);
    auto* window_grid = tight_layout<QGridLayout>(central);
    window_grid->setColumnStretch(1, 1);
    window_grid->setRowStretch(0, 1);
    build_sidebar(window_grid);
    build_main_area(window_grid);

    create_filter_bubbles({ALL_FILTER});
    _update_mode_ui();
    connect_scan_controls();
    connect_results_controls();
    connect_keyboard();

    apply_appearance(appearance.dark());
    connect(&appearance, &Appearance::changed, this, &VazereCleanerApp::apply_appearance);
}

void VazereCleanerApp::apply_appearance(bool dark) {
    setStyleSheet(window_style_sheet(dark));
}

} // namespace vazere
