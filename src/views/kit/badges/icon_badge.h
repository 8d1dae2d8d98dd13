#pragma once

#include "support/look.h"
#include "views/kit/glow_halo.h"

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class QPainter;

namespace tumblers {

// What an icon badge shows: a glyph (or a look) on a glossy rounded square in a tint, glowing while lit.
struct BadgeFace {
    QString symbol;
    QColor tint;
    std::optional<Look> look;
    // 0 unlit, 1 lit; values between while the glow fades.
    qreal lit = 0;
    // The glyph being replaced and how far the new one has come in (1: only the new one).
    QString previousSymbol;
    qreal symbolProgress = 1;
};

// Paints a badge of side `rect.width()` into the square `rect`, glow included (it reaches beyond the
// square by about a quarter of the side).
void paintIconBadge(QPainter& painter, const QRectF& rect, const BadgeFace& face);
// The glow alone, by a blur of `blurScale` times the badge's own (and its offset likewise).
void paintIconBadgeGlow(QPainter& painter, const QRectF& rect, const BadgeFace& face, qreal blurScale = 1);

// The badge as a widget of its own, for views that are not painted in one piece; its glow, which
// reaches past it, is drawn by a GlowHalo while it is lit. Hidden from accessibility: the tile or row
// around it carries the label.
class IconBadge : public QWidget {
    Q_OBJECT
public:
    IconBadge(const QString& symbol, const QColor& tint, qreal size, bool isOn,
              std::optional<Look> look = std::nullopt, QWidget* parent = nullptr);
    ~IconBadge() override;

    // A new symbol scales in from 0.8 and fades over the old one.
    void setSymbol(const QString& symbol);
    void setTint(const QColor& tint);
    // The glow fades in or out over 0.2 s.
    void setOn(bool on);
    // A look that needs an image shows its fallback colour until the image is rendered.
    void setLook(std::optional<Look> look);
    const BadgeFace& face() const { return face_; }
    bool isOn() const { return on_; }
    GlowHalo* halo() const { return halo_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void setLit(qreal lit);
    void makeHalo();
    void prepareLook();

    qreal size_;
    bool on_;
    BadgeFace face_;
    QPointer<GlowHalo> halo_;
};

} // namespace tumblers
