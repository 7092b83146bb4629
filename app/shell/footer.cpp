#include "footer.h"

#include "byte_text.h"
#include "eliding_label.h"
#include "fonts.h"
#include "grid_cell.h"

#include <QHBoxLayout>

namespace vazere {

Footer::Footer(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("footer"));
    auto* row = tight_layout<QHBoxLayout>(this);

    auto* maker = new QLabel(QStringLiteral("VO Rededad Edavuro"));
    maker->setFont(pixel_font(14, true));
    maker->setContentsMargins(5, 0, 5, 0);
    row->addWidget(maker);

    // A long path is shortened in its middle, where a path's least telling part is.
    target_ = new ElidingLabel(Qt::ElideMiddle);
    target_->setObjectName(QStringLiteral("path_display"));
    target_->setFont(pixel_font(10, false, true));
    target_->setContentsMargins(15, 0, 15, 0);
    row->addWidget(target_);

    row->addStretch(1);

    // The status keeps its whole text up to a width that holds every status the program writes; the
    // target gives way first.
    status_ = new ElidingLabel(Qt::ElideRight, 240);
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
}

QString Footer::status() const {
    return status_->text();
}

} // namespace vazere
