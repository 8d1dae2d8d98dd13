#include "views/editors/app_icon.h"

#include "platform/apps/workspace.h"

#include <QPainter>

#include <cmath>

namespace tumblers {

QIcon AppIcon::icon(const QString& bundleID)
{
    const platform::Workspace& workspace = platform::Workspace::shared();
    if (const auto url = workspace.urlForApplication(bundleID))
        return workspace.icon(url->toLocalFile());
    return workspace.iconForContentType(QStringLiteral("public.application"));
}

AppIcon::AppIcon(const QString& bundleID, qreal size, QWidget* parent)
    : QWidget(parent), bundleID_(bundleID), size_(size), icon_(icon(bundleID))
{
    const int side = int(std::ceil(size_));
    setFixedSize(side, side);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QSize AppIcon::sizeHint() const
{
    return size();
}

void AppIcon::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    icon_.paint(&painter, rect());
}

} // namespace tumblers
