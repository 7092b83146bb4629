#pragma once

#include <QLayout>
#include <vector>

namespace vazere {

// Lays its items out from left to right in lines, starting a new line where the next item would
// not fit, so that no item is ever drawn over another however narrow the owner gets. Its least
// width is `least_width` (or its widest item, when that is wider); its least height is what its
// items need at that width, so a window held to its least size still shows every item whole.
class FlowLayout : public QLayout {
public:
    FlowLayout(QWidget* owner, int least_width, int horizontal_gap, int vertical_gap);
    ~FlowLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    // Lays the items out in `rect` (only measures when `apply` is false); returns the height used.
    int arrange(const QRect& rect, bool apply) const;

    std::vector<QLayoutItem*> items_;
    int least_width_;
    int horizontal_gap_;
    int vertical_gap_;
};

} // namespace vazere
