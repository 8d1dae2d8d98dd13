/*
 * Lays out two buttons at the right of a fixed strip, passes their clicks on as signals, and draws
 * a separator when told that the content scrolls.
 */
#include "views/panel/home_footer.h"

#include "support/localization.h"
#include "views/kit/buttons.h"
#include "views/kit/theme.h"

#include <QHBoxLayout>
#include <QPainter>

namespace tumblers {

HomeFooter::HomeFooter(bool scrolls, QWidget* parent)
    : QWidget(parent), scrolls_(scrolls),
      settings_(new GlyphButton(QStringLiteral("gearshape.fill"), L("Settings"), this)),
      quit_(new GlyphButton(QStringLiteral("power"), L("Quit Tumblers"), this))
{
    setFixedSize(440, 48);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 0, 14, 0);
    row->setSpacing(8);
    // The stretch comes before the buttons and so pushes both to the right end.
    row->addStretch();
    row->addWidget(settings_, 0, Qt::AlignVCenter);
    row->addWidget(quit_, 0, Qt::AlignVCenter);
    // The footer does not act on either click; whoever connects to its signals does the work.
    connect(settings_, &QAbstractButton::clicked, this, &HomeFooter::settingsRequested);
    connect(quit_, &QAbstractButton::clicked, this, &HomeFooter::quitRequested);
}

void HomeFooter::setScrolls(bool scrolls)
{
    // The footer does not watch the scrolling itself, so its owner reports it here; an unchanged
    // value costs no repaint.
    if (scrolls_ == scrolls)
        return;
    scrolls_ = scrolls;
    update();
}

void HomeFooter::paintEvent(QPaintEvent*)
{
    if (!scrolls_)
        return;
    // The hairline, 14 pt short of each side.
    QPainter painter(this);
    painter.fillRect(QRectF(14, 0, width() - 28, 1), Theme::primary(Environment::isDark(this), 0.08));
}

} // namespace tumblers
