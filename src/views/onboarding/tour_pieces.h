#pragma once

#include "model/catalog/tumbler_id.h"
#include "support/clock.h"
#include "views/kit/theme.h"
#include "views/kit/buttons.h"

#include <QColor>
#include <QFont>
#include <QWidget>

#include <functional>
#include <optional>

class QHBoxLayout;
class QLabel;
class QVBoxLayout;

namespace tumblers {

// The title style of the onboarding's pages: bold, 0.9 × size rounded to a point, expanded, tracking −0.2.
QFont welcomeTitle(qreal size);
// The onboarding's body type, in the rounded design.
QFont welcomeFont(qreal points, QFont::Weight weight = QFont::Normal);

// The capsule button of the onboarding's main buttons and of the tour's footer.
class WelcomePill : public KitButton {
    Q_OBJECT
public:
    WelcomePill(const QString& title, bool filled, qreal minimumWidth = 0, qreal extraPadding = 0,
                QWidget* parent = nullptr);
    bool isFilled() const { return filled_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool filled_;
    qreal minimumWidth_;
    qreal extraPadding_;
};

// A part of a page fades in and rises 10 pt (fades only under Reduce motion), 0.07 s after the
// part before it in entrance order.
namespace TourEntrance {
void apply(QWidget* part, int order);
// The same fade and rise of `drop` points after `delay`, with a spring of the caller's.
void enter(QWidget* part, Duration delay, qreal drop, const Spring& spring);
} // namespace TourEntrance

// A one-line note under a page's content, with a check mark when it reports success.
class TourNote : public QWidget {
    Q_OBJECT
public:
    explicit TourNote(QWidget* parent = nullptr);
    void set(const QString& text, bool good);
    QString text() const { return text_; }
    bool isGood() const { return good_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    bool good_ = false;
};

// The plate behind a tour tile: lit in the tint, a soft shadow while lit, a little larger under the
// pointer, slightly smaller while pressed. Subclasses paint their content inside `content()`.
class TourCardButton : public QAbstractButton {
    Q_OBJECT
public:
    TourCardButton(const QColor& tint, qreal radius, QWidget* parent = nullptr);
    void setTint(const QColor& tint);
    void setLit(bool lit);
    bool isLit() const { return lit_; }
    bool isHovered() const { return hovered_; }
    // The card's shadow, which its page paints under it, with the card's top-left at `origin`.
    void paintShadow(QPainter& painter, const QPointF& origin) const;

protected:
    QRectF plate() const;
    qreal scale() const;
    void paintEvent(QPaintEvent* event) override;
    // The tile's own drawing, in the card's coordinates.
    virtual void paintContent(QPainter& painter, const QRectF& card, bool isDark) = 0;
    QColor tint_;

private:
    qreal radius_;
    bool lit_ = false;
    qreal litFraction_ = 0;
    bool hovered_ = false;
    qreal hoverFraction_ = 0;
    qreal pressFraction_ = 0;
};

// Paints a lit card's coloured shadow for the plate `rect`.
void paintTourCardShadow(QPainter& painter, const QRectF& rect, const QColor& tint, qreal lit, qreal radius);
// Paints a card's plate into `rect`.
void paintTourCard(QPainter& painter, const QRectF& rect, const QColor& tint, qreal lit, qreal hover, qreal radius,
                   bool isDark);

// The frame of every tour page: eyebrow, title, text, the page's content and the footer with "Skip the
// tour", Back, Continue and the step dots, over the page's ground. When it appears it asks the tour to
// note the tumblers' states.
class TourFrame : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> back; // empty: no Back button
        std::function<void()> next;
        std::function<void()> skip;
    };

    TourFrame(int index, const QColor& tint, const QString& title, const QString& text, Actions actions,
              QWidget* parent = nullptr);

    // The eyebrow's texts after the dot: "Menu Bar", or groups with "·" between them.
    void setEyebrow(const QStringList& items);
    void setText(const QString& text);
    // The page's own content, 30 pt under the text.
    void setContent(QWidget* content);

    int index() const { return index_; }
    QColor tint() const { return tint_; }
    QString title() const;
    QString text() const;
    QAbstractButton* continueButton() const { return next_; }
    QAbstractButton* backButton() const { return back_; }
    QAbstractButton* skipButton() const { return skip_; }
    QWidget* dots() const { return dots_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void paintCardShadows(QPainter& painter);
    int index_;
    QColor tint_;
    QWidget* eyebrow_;
    QHBoxLayout* eyebrowRow_;
    QLabel* title_;
    QLabel* text_;
    QVBoxLayout* column_;
    WelcomePill* back_ = nullptr;
    WelcomePill* next_;
    QAbstractButton* skip_;
    QWidget* dots_;
    bool begun_ = false;
};

// The ground of a tour page: the window colour lit by two soft glows of the tint.
void paintTourGround(QPainter& painter, const QRectF& rect, const QColor& tint, bool isDark);

// Draws text into `box` in at most `lines` lines, shrinking to `shrink` of the font's size before it
// is cut.
void drawFittedText(QPainter& painter, const QRectF& box, const QString& text, QFont font, int lines, qreal shrink,
                    const QColor& color);

// The filled check mark of things done: a circle in `color` with a white tick.
void paintCheckCircle(QPainter& painter, const QRectF& box, const QColor& color);

// Gives a wrapping label `width` and the height its lines need (at most `maxLines`, 0: any number).
void fitLabel(QLabel* label, int width, int maxLines = 0);

// A small capsule label in a tile's corner: "Try", "Add".
void paintTourPill(QPainter& painter, const QRectF& rightEdge, const QString& title, bool filled, bool isDark);

} // namespace tumblers
