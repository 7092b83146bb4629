#pragma once

#include "activity.h"
#include "catalogue.h"

#include <QFrame>
#include <QPixmap>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

class QAbstractButton;
class QComboBox;
class QGridLayout;
class QPushButton;
class QRadioButton;
class QShortcut;

namespace vazere {

class ActionBlock;
class ToggleSwitch;

// Where a scan looks: the home folder, the whole file system, or a folder the user chose.
enum class ScanScope { home, system, custom };

// The window's left column: branding, scan scope and mode, the action block, the appearance menu
// and the activity log's switch.
class Sidebar : public QFrame {
    Q_OBJECT

public:
    explicit Sidebar(const std::optional<QPixmap>& logo, QWidget* parent = nullptr);

    // Marks `scope`'s button as the chosen one.
    void show_scope(ScanScope scope);
    // Lets the scope and the mode be chosen while the window is idle, and otherwise says why not:
    // a scan's rows and a cleaning's answer the question chosen when they began.
    void show_activity(Activity activity);
    ActionBlock* actions() const { return actions_; }
    // The controls in the order Tab visits them.
    std::vector<QWidget*> focus_chain() const;

Q_SIGNALS:
    void scope_chosen(vazere::ScanScope scope); // Home or Full System
    void custom_folder_requested();             // Custom Folder or Ctrl+O
    // A click on a mode, the one already chosen too: ai or npm.
    void mode_chosen(vazere::ScanMode mode);
    void logs_toggled(bool shown);
    // A line a screen reader would not hear otherwise, for the window's announcer.
    void announcement(const QString& line);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build_branding(QGridLayout* grid, const std::optional<QPixmap>& logo);
    void build_scope(QGridLayout* grid);
    void build_mode(QGridLayout* grid);
    void build_appearance_control(QGridLayout* grid);
    void build_logs_switch(QGridLayout* grid);

    QShortcut* choose_folder_key_ = nullptr;
    std::vector<std::pair<QAbstractButton*, QString>> idle_tooltips_;
    QPushButton* home_ = nullptr;
    QPushButton* system_ = nullptr;
    QPushButton* custom_folder_ = nullptr;
    QRadioButton* ai_ = nullptr;
    QRadioButton* npm_ = nullptr;
    ScanMode mode_ = ScanMode::ai;
    ActionBlock* actions_ = nullptr;
    QComboBox* appearance_menu_ = nullptr;
    ToggleSwitch* logs_switch_ = nullptr;
};

} // namespace vazere
