#pragma once

#include "catalogue.h"

#include <QFrame>
#include <QString>

class QLabel;

namespace vazere {

// The band above the results: the scan mode's title and description, and the count of finds.
class SectionHeader : public QFrame {
    Q_OBJECT

public:
    explicit SectionHeader(QWidget* parent = nullptr);

    // Shows `mode` (the window scans in ai or npm), with no count.
    void show_mode(ScanMode mode);
    void show_count(int count);
    void clear_count();

private:
    QLabel* title_ = nullptr;
    QLabel* description_ = nullptr;
    QLabel* count_ = nullptr;
};

} // namespace vazere
