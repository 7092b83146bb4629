#include "footer.h"

#include "byte_text.h"
#include "eliding_label.h"
#include "emoji_text.h"
#include "fonts.h"
#include "grid_cell.h"

#include <QHBoxLayout>
#include <algorithm>

namespace vazere {

Footer::Footer(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("footer"));
    auto* row = tight_layout<QHBoxLayout>(this);

    maker_ = new QLabel(QStringLiteral("VO Rededad Edavuro"));
    maker_->setObjectName(QStringLiteral("maker"));
    maker_->setFont(pixel_font(14, true));
    maker_->setContentsMargins(5, 0, 5, 0);
    row->addWidget(maker_);

    // A long path is shortened in its middle, where a path's least telling part is.
    target_ = new ElidingLabel(Qt::ElideMiddle);
    target_->setObjectName(QStringLiteral("path_display"));
    target_->setFont(pixel_font(10, false, true));
    target_->setContentsMargins(15, 0, 15, 0);
    row->addWidget(target_);

    row->addStretch(1);

    // The status keeps its whole text up to a width that holds every status the program writes (see
    // keep_room_for); a longer one, naming a path, elides.
    status_ = new ElidingLabel(Qt::ElideRight);
    status_->setText(tr("Ready to scan"));
    status_->setObjectName(QStringLiteral("status_label"));
    // Its name is its text, so that each new text is announced as the name changing.
    status_->setAccessibleDescription(tr("Status"));
    status_->setFont(pixel_font(11));
    status_->setContentsMargins(10, 0, 10, 0);
    row->addWidget(status_);
}

void Footer::show_target(const std::string& path) {
    target_->setText(tr("Target: %1").arg(display_text(path)));
}

void Footer::show_status(const QString& status) {
    status_->setText(status);
    make_room();
}

void Footer::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    make_room();
}

void Footer::make_room() {
    // The maker's name tells nothing to act on: it goes, whole, when the status needs its room.
    const int needed =
        maker_->sizeHint().width() + target_->minimumSizeHint().width() + status_->sizeHint().width();
    maker_->setVisible(needed <= width());
}

QString Footer::status() const {
    return status_->text();
}

void Footer::keep_room_for(const QStringList& statuses) {
    int widest = 0;
    for (const QString& status : statuses) {
        widest = std::max(widest, emoji_text_width(status, status_->font()));
    }
    status_->set_kept_width(widest);
}

} // namespace vazere
