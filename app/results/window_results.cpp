// The window's side of the results list: the view in the results area, the bulk check buttons,
// filtering the rows and cleaning. Compiled into the window library; the list itself (model,
// delegate, view, cleaning plan) is the results library beside it.

#include "byte_text.h"
#include "cleaning.h"
#include "results_model.h"
#include "results_view.h"
#include "shell/appearance.h"
#include "shell/home_directory.h"
#include "shell/vazere_cleaner_app.h"

#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QShortcut>

namespace vazere {

// The model is made and given the home directory before setModel, because the view takes only a
// ResultsModel and shows nothing for any other model.
void VazereCleanerApp::build_results_list() {
    results_model = new ResultsModel(this);
    results_model->set_home_directory(home_directory());
    results_view = new ResultsView(results_frame);
    results_view->setObjectName(QStringLiteral("results_view"));
    results_view->setModel(results_model);
    results_view->setAccessibleName(QStringLiteral("Results"));
    results_view->setAccessibleDescription(
        QStringLiteral("Up and Down move, Space checks, Right expands, Left collapses"));
    results_frame->layout()->addWidget(results_view);
}

void VazereCleanerApp::connect_results_controls() {
    connect(check_all_button, &QPushButton::clicked, this, [this] { set_all_visible(true); });
    connect(check_none_button, &QPushButton::clicked, this, [this] { set_all_visible(false); });
    connect(clean_selected_button, &QPushButton::clicked, this, &VazereCleanerApp::clean_selected);
    connect(clean_all_button, &QPushButton::clicked, this, &VazereCleanerApp::clean_all);

    // Ctrl+A and Ctrl+Shift+A click the buttons instead of calling set_all_visible directly, so
    // they do nothing while their button is disabled, as QPushButton::click does.
    auto* check_all_key = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_A), this);
    connect(check_all_key, &QShortcut::activated, check_all_button, &QPushButton::click);
    auto* check_none_key = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A), this);
    connect(check_none_key, &QShortcut::activated, check_none_button, &QPushButton::click);

    Appearance& appearance = Appearance::instance();
    // Sets the current appearance once here, since the changed signal only reports later switches.
    results_view->set_dark(appearance.dark());
    connect(&appearance, &Appearance::changed, results_view, &ResultsView::set_dark);
}

void VazereCleanerApp::_render_rows(std::vector<ResidueRow> rows) {
    results_model->set_rows(std::move(rows));
}

void VazereCleanerApp::set_all_visible(bool state) {
    // The active filter goes along with the state, so the model can limit the change to the rows
    // that filter shows.
    results_model->set_all_visible(state, active_filter.toStdString());
}

void VazereCleanerApp::clean_selected() {
    // Cleaning gets the model's rows and the scanner's delete function; its messages are logged,
    // then the records it dropped are removed from the model.
    const CleaningOutcome outcome =
        vazere::clean_selected(results_model->residue_rows(), &VazereScanner::delete_folder);
    for (const std::string& message : outcome.messages) {
        log(display_text(message));
    }
    results_model->remove_records(outcome.dropped);
    // No messages at all means nothing was checked. The status count is set only when at least one
    // deletion succeeded, so a run of failures alone leaves the status as it was.
    if (outcome.messages.empty()) {
        log(QStringLiteral("No items selected."));
    } else if (outcome.succeeded > 0) {
        status_label->setText(QStringLiteral("Cleaned %1 items.").arg(outcome.succeeded));
    }
    _post_clean();
}

void VazereCleanerApp::clean_all() {
    // Unlike clean_selected, this takes the active filter, and it always sets the status count,
    // even when the count is zero.
    const CleaningOutcome outcome = vazere::clean_all(
        results_model->residue_rows(), active_filter.toStdString(), &VazereScanner::delete_folder);
    for (const std::string& message : outcome.messages) {
        log(display_text(message));
    }
    results_model->remove_records(outcome.dropped);
    status_label->setText(QStringLiteral("Removed %1 items.").arg(outcome.succeeded));
    _post_clean();
}

void VazereCleanerApp::_post_clean() {
    // Once the model holds no rows, both clean buttons are disabled and the everything-clean label
    // becomes the status and the only filter bubble.
    if (!results_model->residue_rows().empty()) {
        return;
    }
    status_label->setText(EVERYTHING_CLEAN_LABEL);
    clean_selected_button->setEnabled(false);
    clean_all_button->setEnabled(false);
    create_filter_bubbles({EVERYTHING_CLEAN_LABEL});
}

} // namespace vazere
