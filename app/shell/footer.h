#pragma once

#include <QString>
#include <QWidget>
#include <string>

class QLabel;

namespace vazere {

// The line under the results: the maker, the scan's target and the status.
class Footer : public QWidget {
    Q_OBJECT

public:
    explicit Footer(QWidget* parent = nullptr);

    // `path` as the file system names it.
    void show_target(const std::string& path);
    void show_status(const QString& status);
    QString status() const;

private:
    QLabel* target_ = nullptr;
    QLabel* status_ = nullptr;
};

} // namespace vazere
