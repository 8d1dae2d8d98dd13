/*
 * Shows the icon of an installed app, looked up once when the widget is made. Without an icon the
 * widget shrinks to nothing and hides.
 */
#include "views/editors/app_icon.h"

#include "platform/apps/workspace.h"

#include <QPainter>

#include <cmath>

namespace tumblers {

AppIcon::AppIcon(const QString& bundleID, qreal size, QWidget* parent)
    : QWidget(parent), bundleID_(bundleID), size_(size)
{
    platform::Workspace& workspace = platform::Workspace::shared();
    if (const std::optional<QUrl> url = workspace.urlForApplication(bundleID))
        icon_ = workspace.icon(url->toLocalFile());
    setAttribute(Qt::WA_TranslucentBackground);
    // Clicks go to the widget underneath, so the icon can sit on a button or row.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    if (icon_.isNull()) {
        setFixedSize(0, 0);
        hide();
    } else {
        // Rounded up to whole units: a size of 17.5 gives a side of 18.
        const int side = int(std::ceil(size_));
        setFixedSize(side, side);
    }
}

QSize AppIcon::sizeHint() const
{
    return icon_.isNull() ? QSize(0, 0) : QSize(int(std::ceil(size_)), int(std::ceil(size_)));
}

void AppIcon::paintEvent(QPaintEvent*)
{
    if (icon_.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    icon_.paint(&painter, rect(), Qt::AlignCenter);
}

} // namespace tumblers
