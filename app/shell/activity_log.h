#pragma once

#include <QPlainTextEdit>
#include <QString>

namespace vazere {

// The activity log: a read-only text box that only grows, and keeps its end in view while the
// user has not scrolled away from it.
class ActivityLog : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit ActivityLog(QWidget* parent = nullptr);

public Q_SLOTS:
    // Adds `line` at the end, and brings the end into view.
    void append(const QString& line);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void keep_end_in_view();

    bool following_end_ = true;
};

} // namespace vazere
