/*
 * Builds the results frame: a model that is told the home folder, a tree view over that model, and
 * the view's dark or light look kept in step with the shared Appearance.
 */
#include "results_area.h"

#include "appearance.h"
#include "grid_cell.h"
#include "home_directory.h"
#include "results_model.h"
#include "results_view.h"

#include <QVBoxLayout>

namespace vazere {

ResultsArea::ResultsArea(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("results_frame"));
    auto* layout = tight_layout<QVBoxLayout>(this);

    model_ = new ResultsModel(this);
    model_->set_home_directory(home_directory().value_or(std::string()));
    view_ = new ResultsView(this);
    view_->setObjectName(QStringLiteral("results_view"));
    view_->setModel(model_);
    view_->setAccessibleName(tr("Results"));
    view_->set_usage_text(
        tr("Up and Down move, Space checks, Right expands, Left collapses, Menu opens the line's menu"));
    layout->addWidget(view_);

    Appearance& appearance = Appearance::instance();
    // The appearance is set once now and then on every change, so the view is right before the
    // first signal arrives.
    view_->set_dark(appearance.dark());
    connect(&appearance, &Appearance::changed, view_, &ResultsView::set_dark);
}

} // namespace vazere
