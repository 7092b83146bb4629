#pragma once

// What the window tests share: a window made like the program makes it, and a way to read the
// colour a widget really shows.

#include "activity_log.h"
#include "appearance.h"
#include "cleaning_controller.h"
#include "colours.h"
#include "filter_bar.h"
#include "fixture_tree.h"
#include "focus_ring.h"
#include "job_notifier.h"
#include "results_model.h"
#include "results_view.h"
#include "scan_controller.h"
#include "tips_carousel.h"
#include "toggle_switch.h"
#include "vazere_cleaner_app.h"

#include <QAbstractButton>
#include <QColor>
#include <QComboBox>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QString>
#include <QTest>
#include <memory>

namespace vazere::test {

// A shown window in the appearance of a fresh start ("Dark"), with an empty assets directory so
// that no logo takes part unless a test gives one.
class ShownWindow {
public:
    explicit ShownWindow(const QString& assets_dir = {}) {
        Appearance::instance().set_mode(AppearanceMode::Dark);
        window_ = std::make_unique<VazereCleanerApp>(
            assets_dir.isEmpty() ? QString::fromStdString(assets_.path()) : assets_dir);
        window_->show();
        exposed_ = QTest::qWaitForWindowExposed(window_.get());
    }

    bool exposed() const { return exposed_; }
    VazereCleanerApp& operator*() { return *window_; }
    VazereCleanerApp* operator->() { return window_.get(); }
    VazereCleanerApp* get() { return window_.get(); }

private:
    TempDir assets_;
    std::unique_ptr<VazereCleanerApp> window_;
    bool exposed_ = false;
};

// The colour `widget` shows at `point` (its own coordinates), as drawn on screen.
inline QColor shown_colour(QWidget* widget, QPoint point) {
    return widget->grab().toImage().pixelColor(point * widget->devicePixelRatio());
}

// The colour just inside the left edge of `widget`, half-way down: away from rounded corners, a
// thin border, and text that keeps some padding.
inline QColor fill_colour(QWidget* widget) {
    return shown_colour(widget, QPoint(5, widget->height() / 2));
}

// The colour a label or button writes its text in.
inline QColor text_colour(QWidget* widget) {
    const auto role =
        qobject_cast<QAbstractButton*>(widget) != nullptr ? QPalette::ButtonText : QPalette::WindowText;
    widget->ensurePolished();
    return widget->palette().color(role);
}

// The label or button of `window` that shows `text`.
template <typename Widget = QWidget> Widget* find_by_text(QWidget* window, const QString& text) {
    for (QWidget* child : window->findChildren<QWidget*>()) {
        if (auto* label = qobject_cast<QLabel*>(child); label != nullptr && label->text() == text) {
            return qobject_cast<Widget*>(child);
        }
        if (auto* button = qobject_cast<QAbstractButton*>(child);
            button != nullptr && button->text() == text) {
            return qobject_cast<Widget*>(child);
        }
    }
    return nullptr;
}

// The window's part of type `Part` named `name` (its object name), or of that type alone when
// `name` is null. A part that is missing fails the test where it is used.
template <typename Part> Part* part(QWidget& window, const char* name = nullptr) {
    Part* found = name != nullptr ? window.findChild<Part*>(QLatin1String(name)) : window.findChild<Part*>();
    if (found == nullptr) {
        qFatal("the window has no %s%s", Part::staticMetaObject.className(), name != nullptr ? name : "");
    }
    return found;
}

// The window's parts, each by the object name it carries.
#define VAZERE_WINDOW_PART(Type, name)                                                                       \
    inline Type* name(QWidget& window) {                                                                     \
        return part<Type>(window, #name);                                                                    \
    }
VAZERE_WINDOW_PART(QFrame, sidebar)
VAZERE_WINDOW_PART(QLabel, brand_title)
VAZERE_WINDOW_PART(QLabel, brand_version)
VAZERE_WINDOW_PART(QPushButton, home_btn)
VAZERE_WINDOW_PART(QPushButton, system_btn)
VAZERE_WINDOW_PART(QPushButton, custom_folder_btn)
VAZERE_WINDOW_PART(QRadioButton, ai_radio)
VAZERE_WINDOW_PART(QRadioButton, npm_radio)
VAZERE_WINDOW_PART(QPushButton, run_scan_button)
VAZERE_WINDOW_PART(QPushButton, stop_scan_button)
VAZERE_WINDOW_PART(QPushButton, clean_selected_button)
VAZERE_WINDOW_PART(QPushButton, clean_all_button)
VAZERE_WINDOW_PART(QLabel, selection_label)
VAZERE_WINDOW_PART(QComboBox, app_menu)
VAZERE_WINDOW_PART(ToggleSwitch, logs_switch)
VAZERE_WINDOW_PART(QWidget, main_area)
VAZERE_WINDOW_PART(TipsCarousel, info_bubble)
VAZERE_WINDOW_PART(QLabel, info_title)
VAZERE_WINDOW_PART(QLabel, info_text)
VAZERE_WINDOW_PART(QPushButton, info_previous)
VAZERE_WINDOW_PART(QPushButton, info_next)
VAZERE_WINDOW_PART(FilterBar, filter_bar)
VAZERE_WINDOW_PART(QWidget, bubbles_container)
VAZERE_WINDOW_PART(QPushButton, check_none_button)
VAZERE_WINDOW_PART(QPushButton, check_all_button)
VAZERE_WINDOW_PART(QWidget, progress_container)
VAZERE_WINDOW_PART(QLabel, progress_label)
VAZERE_WINDOW_PART(QProgressBar, progress_bar)
VAZERE_WINDOW_PART(QFrame, scan_header_frame)
VAZERE_WINDOW_PART(QLabel, scan_header_title)
VAZERE_WINDOW_PART(QLabel, scan_header_desc)
VAZERE_WINDOW_PART(QLabel, scan_header_count)
VAZERE_WINDOW_PART(QFrame, results_frame)
VAZERE_WINDOW_PART(ResultsView, results_view)
VAZERE_WINDOW_PART(QLabel, path_display)
VAZERE_WINDOW_PART(QLabel, status_label)
VAZERE_WINDOW_PART(ActivityLog, log_textbox)
#undef VAZERE_WINDOW_PART

// The parts that carry no name of their own: there is one of each.
inline ResultsModel* results_model(QWidget& window) {
    return part<ResultsModel>(window);
}
inline ScanController* scan_control(QWidget& window) {
    return part<ScanController>(window);
}
inline CleaningController* cleaning_control(QWidget& window) {
    return part<CleaningController>(window);
}
inline JobNotifier* job_notifier(QWidget& window) {
    return part<JobNotifier>(window);
}
inline FocusRing* focus_ring(QWidget& window) {
    return part<FocusRing>(window);
}

// The filter bubble labelled `label`, or nullptr.
inline QPushButton* bubble(QWidget& window, const QString& label) {
    return filter_bar(window)->bubble(label);
}

// The filter bubble at `index`, counted from the first.
inline QPushButton* bubble_at(QWidget& window, std::size_t index) {
    return filter_bar(window)->bubble(filter_bar(window)->labels().at(index));
}

// The tips' dots, one per card in order.
inline std::vector<QLabel*> tip_dots(QWidget& window) {
    std::vector<QLabel*> dots;
    for (QLabel* label : info_bubble(window)->findChildren<QLabel*>()) {
        if (label->accessibleName().startsWith(QStringLiteral("Tip "))) {
            dots.push_back(label);
        }
    }
    return dots;
}

// Presses Custom Folder, whose dialog opens in a later turn of the event loop, and lets it open.
inline void press_custom_folder(QWidget& window) {
    part<QPushButton>(window, "custom_folder_btn")->click();
    QCoreApplication::sendPostedEvents();
}

// The selected filter.
inline QString active_filter(QWidget& window) {
    return filter_bar(window)->selected_label();
}

// The scope's name as its button says it in English: "Home", "System" or "Custom".
inline QString scope_name(VazereCleanerApp& window) {
    switch (window.scope()) {
    case ScanScope::home:
        return QStringLiteral("Home");
    case ScanScope::system:
        return QStringLiteral("System");
    case ScanScope::custom:
        break;
    }
    return QStringLiteral("Custom");
}

// What the line under the clean buttons says; empty while it is hidden.
inline QString selection_line(QWidget& window) {
    QLabel* line = selection_label(window);
    return line->isVisibleTo(&window) ? line->text() : QString();
}

// Shows or hides the activity log as its switch does.
inline void show_logs(QWidget& window, bool shown) {
    logs_switch(window)->setChecked(shown);
}

} // namespace vazere::test
