#include "views/pages/page_header.h"

#include "support/localization.h"
#include "views/kit/buttons.h"
#include "views/kit/glyphs.h"
#include "views/kit/theme.h"

#include <QHBoxLayout>
#include <QPainter>

namespace tumblers {

namespace {
// The chevron and the app's name, brighter while hovered.
class BackButton : public KitButton {
public:
    explicit BackButton(QWidget* parent) : KitButton(parent)
    {
        setText(L("Tumblers"));
        setAccessibleName(L("Back"));
        setAccessibleDescription(text());
        setFixedHeight(26);
    }

    QSize sizeHint() const override
    {
        return {int(QFontMetricsF(Theme::font(13, QFont::DemiBold)).horizontalAdvance(text())) + 30, 26};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool dark = isDark();
        const QColor ink = hoverFraction() > 0.5 ? Theme::primary(dark) : Theme::secondary(dark);
        Glyphs::paint(painter, QRectF(2, 6, 14, 14), QStringLiteral("chevron.left"), ink, 0.4);
        painter.setFont(Theme::font(13, QFont::DemiBold));
        painter.setPen(ink);
        painter.drawText(QRectF(20, 0, width() - 20, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
    }
};
} // namespace

PageHeader::PageHeader(std::function<void()> back, QWidget* parent) : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    auto* button = new BackButton(this);
    connect(button, &QAbstractButton::clicked, this, [back = std::move(back)] { back(); });
    row->addWidget(button);
    row->addStretch();
}

} // namespace tumblers
