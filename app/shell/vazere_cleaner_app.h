#pragma once

#include "activity.h"
#include "data_files.h"
#include "sidebar.h"

#include <QMainWindow>
#include <QPixmap>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QGridLayout;
class QKeyEvent;

namespace vazere {

struct Measurement;
struct RowId;
class ActivityLog;
class Announcer;
class CleaningController;
class FilterBar;
class FocusRing;
class Footer;
class JobNotifier;
class ProgressBlock;
class ResultsArea;
class ScanController;
class SectionHeader;
class TipsCarousel;
class VazereScanner;
struct CleaningOutcome;
struct PlannedRemoval;
struct ScanResult;
using CleaningPlan = std::vector<PlannedRemoval>;

// The program's one window. It composes the panels and the two controllers, and alone decides
// what the window is busy with (set_activity). Its widgets carry object names, by which tests and
// the accessibility tree find them.
class VazereCleanerApp : public QMainWindow {
    Q_OBJECT

public:
    // `assets_dir` is where the logo "icon_ui.png" is looked for.
    explicit VazereCleanerApp(const QString& assets_dir = find_assets_dir());
    ~VazereCleanerApp() override;

    // Scans `path` (bytes, as the file system names it) in the chosen mode, replacing the rows;
    // a scan still running is superseded. Nothing while a cleaning runs: the rows are its own.
    void start_scan(const std::string& path);

    // Home or Full System; the footer shows its folder.
    void choose_scope(ScanScope scope);
    // A folder chosen as the Custom Folder dialog chooses one.
    void choose_folder(const std::string& path);

    // What START SCAN scans, as the file system names it, and the scope it comes from.
    const std::string& scan_target() const { return scan_target_; }
    ScanScope scope() const { return scope_; }
    // ai or npm.
    ScanMode scan_mode() const { return scan_mode_; }
    Activity activity() const { return activity_; }
    bool has_logo() const { return has_logo_; }

    // Test seams: what stands in for the folder dialog (the chosen folder, or an empty text when
    // cancelled), and for the event loop's one-shot timers.
    void set_folder_chooser(std::function<QString()> choose) { choose_folder_ = std::move(choose); }
    void set_run_later(RunLater run_later);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void build_main_area(QGridLayout* window_grid);
    void connect_panels();
    void connect_controllers();
    void connect_keyboard();
    // Puts the controls in the order Tab visits them: the sidebar's top to bottom and then the
    // main area's, filter bubbles included.
    void update_tab_order();

    // The one writer of START SCAN and STOP, the progress block, the clean buttons, the row
    // actions and the busy cursor.
    void set_activity(Activity activity);

    void choose_custom_folder();
    void choose_mode(ScanMode mode);
    void stop();
    void show_scan(const ScanResult& result);

    void start_cleaning(CleaningPlan plan, bool clean_all);
    void show_removal_started(std::size_t index);
    // A find whose removal succeeded leaves the list at once.
    void show_removal_ended(std::size_t index, bool success);
    void show_find_measured(RowId row, const Measurement& measurement);
    // The status line after a cleaning by Clean All (Visible) or Clean Selected.
    static QString cleaning_status(bool clean_all, int succeeded, int failed, std::uint64_t freed);
    void finish_cleaning(const CleaningOutcome& outcome, std::size_t planned);
    // After a cleaning: when no row is left, the list says so; a category emptied while shown gives
    // way to every category's rows.
    void show_what_is_left();
    void log(const QString& line);
    // The window as before its first scan, for the scope and mode chosen: no rows, and the empty list
    // says what START SCAN would do.
    void show_ready();
    // Under the clean buttons: what "Clean Selected" would remove.
    void show_selection();
    // The selection line's text; empty while there are no rows.
    QString selection_text() const;
    // A check changed by hand: says the line's new check where a screen reader would not, then
    // what is selected now.
    void announce_check(const QModelIndex& index);
    // After a cleaning the keyboard goes on with the list, or with START SCAN when it is empty.
    void focus_after_cleaning();

    std::shared_ptr<const VazereScanner> scanner_;
    ScanController* scans_ = nullptr;
    CleaningController* cleanings_ = nullptr;
    JobNotifier* job_notifier_ = nullptr;
    Announcer* announcer_ = nullptr;

    Sidebar* sidebar_ = nullptr;
    TipsCarousel* tips_ = nullptr;
    FilterBar* filter_bar_ = nullptr;
    ProgressBlock* progress_ = nullptr;
    SectionHeader* header_ = nullptr;
    ResultsArea* results_ = nullptr;
    Footer* footer_ = nullptr;
    ActivityLog* log_ = nullptr;
    FocusRing* focus_ring_ = nullptr;

    Activity activity_ = Activity::idle;
    std::string scan_target_;   // bytes, as the file system names it
    std::string scanning_path_; // the running scan's
    ScanScope scope_ = ScanScope::home;
    ScanMode scan_mode_ = ScanMode::ai;
    bool has_logo_ = false;
    bool clean_all_ = false;        // which button started the cleaning in progress
    std::uint64_t freed_bytes_ = 0; // what the cleaning in progress, or the last one, freed on disk
    bool stopping_ = false;         // STOP was pressed during the activity in progress
    bool choosing_folder_ = false;  // true while the folder dialog is open
    std::function<QString()> choose_folder_;
    RunLater run_later_;
};

} // namespace vazere
