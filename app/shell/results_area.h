#pragma once

#include <QFrame>

namespace vazere {

class ResultsModel;
class ResultsView;

// The frame that holds the results list: its model, which owns the rows, and its view.
class ResultsArea : public QFrame {
    Q_OBJECT

public:
    explicit ResultsArea(QWidget* parent = nullptr);

    ResultsModel* model() const { return model_; }
    ResultsView* view() const { return view_; }

private:
    ResultsModel* model_ = nullptr;
    ResultsView* view_ = nullptr;
};

} // namespace vazere
