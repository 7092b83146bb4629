#pragma once

#include "cleaning_run.h"
#include "residue_types.h"
#include "results_model.h"
#include "scan_control.h"
#include "vazere_scanner.h"

#include <QMainWindow>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QButtonGroup;
class QComboBox;
class QFrame;
class QGridLayout;
class QKeyEvent;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace vazere {

class FocusRing;
class JobNotifier;
class ResultsView;
struct ResidueRow;
class ToggleSwitch;

// One card of the tips carousel.
struct InfoState {
    QString title;
    QString text;
};

// Labels of the single bubble that names the state of an empty list; clicking one does nothing.
// They identify the state in English; placeholder_text() gives the words shown.
inline const QString SCANNING_LABEL =
    QStringLiteral(QT_TRANSLATE_NOOP("vazere::VazereCleanerApp", "Scanning..."));
inline const QString NO_RESULTS_LABEL =
    QStringLiteral(QT_TRANSLATE_NOOP("vazere::VazereCleanerApp", "No results"));
inline const QString EVERYTHING_CLEAN_LABEL =
    QStringLiteral(QT_TRANSLATE_NOOP("vazere::VazereCleanerApp", "Everything clean! ✨"));

// One of the labels above in the user's language.
QString placeholder_text(const QString& label);

// The data folder `name` beside the executable when it exists (a build tree), else the data
// directory's at its install place relative to the executable (an installed tree, wherever its
// prefix), else the data directory's under the prefix the program was built for.
QString find_data_dir(const QString& name);

// The data folder "assets", where the logo is.
inline QString find_assets_dir() {
    return find_data_dir(QStringLiteral("assets"));
}

// The logo in `file` made into an image shown at 42 × 42 (sharp on screens of every pixel ratio),
// or nothing when the file is missing or is no readable image.
std::optional<QPixmap> load_logo(const QString& file);

// The program's one window. Every widget that changes after start-up and every piece of state that
// lives between events is a public member, so that tests and the scan control can reach them.
class VazereCleanerApp : public QMainWindow {
    Q_OBJECT

public:
    // `assets_dir` is where the logo "icon_ui.png" is looked for.
    explicit VazereCleanerApp(const QString& assets_dir = find_assets_dir());

    void _update_mode_ui();
    void log(const QString& text);
    void toggle_logs();
    void navigate_slider(int direction);
    void set_location(const QString& loc_type);
    void _highlight_loc_btn();
    void select_custom_folder();
    void create_filter_bubbles(const std::vector<QString>& categories);
    void update_bubble_selection(const QString& selected);
    void apply_filter(const QString& selection);

    // Scan lifecycle (app/scan).
    void stop_scan();
    void start_scan(const std::string& path);
    void _animate_scan();
    // Shows the result of the running scan; a result of any other scan is dropped unseen.
    void _finish_scan(ScanResult result);

    // Results list (app/results).
    // Shows a scan's rows, replacing every row before, in one model reset.
    void _render_rows(std::vector<ResidueRow> rows);
    void set_all_visible(bool state);
    // The two clean buttons. The removals run on a worker, one after another; until they end the
    // window takes no action that could change the rows or start a scan.
    void clean_selected();
    void clean_all();
    // STOP during a cleaning: the cleaning ends after the removal in progress.
    void stop_cleaning();
    void _post_clean();

    // Keyboard (app/shell/keyboard.cpp): puts the controls in the order Tab visits them, the
    // sidebar's top to bottom and then the main area's, filter bubbles included.
    void update_tab_order();

    // --- State --------------------------------------------------------------------------------
    // Shared with scan workers, which may outlive the window.
    std::shared_ptr<const VazereScanner> scanner;
    // The scans: the running one's stop signal `interrupt_event`, its `scanning_active` and its
    // number; hooks and thread count for tests.
    ScanControl scan_control;
    // The cleaning in progress, if any; its hooks are a test seam.
    CleaningControl cleaning_control;
    std::vector<std::pair<QString, QPushButton*>> filter_buttons;
    // The selected filter, read-only here: update_bubble_selection changes it together with the
    // bubbles' marks.
    const QString& active_filter = active_filter_;
    std::string current_scan_path; // bytes, as the file system names it
    QString current_loc_type;
    std::optional<QPixmap> logo_image;
    std::vector<InfoState> info_states;
    int current_info_index = 0;
    QString scan_mode_var; // "ai" or "npm"
    bool show_logs_var = false;
    std::vector<QString> scan_icons;
    int scan_icon_idx = 0;

    // Stands in for the folder dialog: the chosen folder, or an empty text when cancelled.
    std::function<QString()> choose_directory;
    // Runs `action` once on the event thread after `milliseconds`; tests replace it to step time.
    std::function<void(int milliseconds, std::function<void()> action)> run_later;
    // Tells the desktop when a long scan or cleaning ends while the window is not the active one.
    JobNotifier* job_notifier = nullptr;

    // --- Widgets ------------------------------------------------------------------------------
    QFrame* sidebar = nullptr;
    QLabel* logo_label = nullptr; // only when the logo loaded
    QLabel* brand_title = nullptr;
    QLabel* brand_version = nullptr;
    QPushButton* home_btn = nullptr;
    QPushButton* system_btn = nullptr;
    QPushButton* custom_folder_btn = nullptr;
    QRadioButton* ai_radio = nullptr;
    QRadioButton* npm_radio = nullptr;
    QPushButton* run_scan_button = nullptr;
    QPushButton* stop_scan_button = nullptr;
    QPushButton* clean_selected_button = nullptr;
    QPushButton* clean_all_button = nullptr;
    QComboBox* app_menu = nullptr;
    ToggleSwitch* logs_switch = nullptr;

    QWidget* main_area = nullptr;
    QFrame* info_bubble = nullptr;
    QLabel* info_title = nullptr;
    QLabel* info_text = nullptr;
    QPushButton* info_previous = nullptr;
    QPushButton* info_next = nullptr;
    std::vector<QLabel*> dots_labels;
    QWidget* bubbles_container = nullptr;
    QPushButton* check_none_button = nullptr;
    QPushButton* check_all_button = nullptr;
    QWidget* progress_container = nullptr;
    QLabel* progress_label = nullptr;
    QProgressBar* progress_bar = nullptr;
    QFrame* scan_header_frame = nullptr;
    QLabel* scan_header_title = nullptr;
    QLabel* scan_header_desc = nullptr;
    QLabel* scan_header_count = nullptr;
    QFrame* results_frame = nullptr;       // holds results_view
    ResultsModel* results_model = nullptr; // owns the rows, `residue_rows`
    ResultsView* results_view = nullptr;
    QLabel* path_display = nullptr;
    QLabel* status_label = nullptr;
    QPlainTextEdit* log_textbox = nullptr;
    FocusRing* focus_ring = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void build_sidebar(QGridLayout* window_grid);
    void build_branding(QGridLayout* sidebar_grid);
    void build_scope(QGridLayout* sidebar_grid);
    void build_mode(QGridLayout* sidebar_grid);
    void build_action_block(QGridLayout* sidebar_grid);
    void build_appearance_control(QGridLayout* sidebar_grid);
    void build_logs_switch(QGridLayout* sidebar_grid);
    void build_main_area(QGridLayout* window_grid);
    void build_tips(QGridLayout* main_grid);
    void build_filter_bar(QGridLayout* main_grid);
    void build_progress(QGridLayout* main_grid);
    void build_section_header(QGridLayout* main_grid);
    void build_results(QGridLayout* main_grid);
    void build_footer(QGridLayout* main_grid);
    void build_log(QGridLayout* main_grid);
    void build_results_list();
    void connect_scan_controls();
    void connect_results_controls();
    void connect_keyboard();
    void set_info_border_width(int width);
    void show_target();
    void apply_appearance(bool dark);

    void _start_cleaning(CleaningPlan plan, bool clean_all);
    void _cleaning_started(std::size_t index);
    void _cleaning_ended(std::size_t index, RemovalResult result);
    void _finish_cleaning(std::size_t done);
    // Switches the window into and out of the cleaning state (see clean_selected).
    void _show_cleaning(bool cleaning);

    // The cleaning of the last click: which button, what it plans, what came of it so far.
    struct Cleaning {
        bool clean_all = false;
        CleaningPlan plan;
        CleaningOutcome outcome;
        QString stop_name, stop_description; // STOP's accessible texts outside a cleaning
    };
    Cleaning cleaning_;

    // True while the folder dialog is open.
    bool choosing_folder_ = false;
    QString active_filter_ = ALL_FILTER;
    // Where the focus went when STOP, pressed from the keyboard, gave it up; null otherwise.
    QPointer<QWidget> focus_after_stop_;
};

} // namespace vazere
