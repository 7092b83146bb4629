#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>
#include <string>

class QLabel;

namespace vazere {

class ElidingLabel;

// The line under the results: the maker, the scan's target and the status.
class Footer : public QWidget {
    Q_OBJECT

public:
    explicit Footer(QWidget* parent = nullptr);

    // `path` as the file system names it.
    void show_target(const std::string& path);
    void show_status(const QString& status);
    QString status() const;
    // Keeps room for the whole of each of these statuses, the longest the program writes: the
    // target gives way first, then the maker.
    void keep_room_for(const QStringList& statuses);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void make_room();

    QLabel* maker_ = nullptr;
    ElidingLabel* target_ = nullptr;
    ElidingLabel* status_ = nullptr;
};

} // namespace vazere
