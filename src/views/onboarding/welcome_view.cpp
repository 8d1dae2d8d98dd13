/*
 * Shows one onboarding page at a time in a fixed 820 by 580 area and swaps it for another on
 * request. The pages that lead onward get callbacks that come back into go(), which builds the
 * next page, starts the animations and lets the old page go. During an animated change the old
 * page remains only as a picture on top, while the new one is already live beneath it. The picture
 * and the new page run on equal springs from 0 to 1, and each animation clears itself away at the
 * end.
 */
#include "views/onboarding/welcome_view.h"

#include "model/onboarding/tour.h"
#include "support/tasks.h"
#include "views/kit/motion.h"
#include "views/kit/theme.h"
#include "views/onboarding/try_menu_bar_step.h"
#include "views/onboarding/try_mode_steps.h"
#include "views/onboarding/try_switch_steps.h"
#include "views/onboarding/welcome_pages.h"

#include <QAbstractButton>
#include <QGraphicsEffect>
#include <QPainter>
#include <QPixmap>
#include <QKeyEvent>

namespace tumblers {

namespace {

// The page being left, drawn over the new one while it fades; the welcome page also moves towards the
// leading edge.
class LeavingPage : public QWidget {
public:
    LeavingPage(const QPixmap& picture, bool slides, QWidget* parent)
        : QWidget(parent), picture_(picture), slides_(slides)
    {
        // Clicks pass through the fading picture to the new page, which can be used before the
        // fade is over.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(parent->rect());
        show();
        raise();
        Motion::spring(this, "leave", Spring{0.45, 1.0}, 0.0, 1.0, [this](const QVariant& v) {
            progress_ = v.toReal();
            update();
            // This runs inside the widget's own animation callback, so the deletion has to wait
            // for the event loop.
            if (progress_ >= 1.0)
                deleteLater();
        });
        // With reduced motion the picture goes without waiting for the spring to reach 1. A second
        // deleteLater() has no effect.
        if (Motion::reduced())
            deleteLater();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // The clamp keeps the opacity in range whatever value the spring delivers.
        painter.setOpacity(std::clamp(1.0 - progress_, 0.0, 1.0));
        // Negative is to the left: at a width of 820 the picture is 102.5 to the left at half
        // progress and 205 at the end.
        const qreal shift = slides_ ? -width() * 0.25 * progress_ : 0;
        painter.drawPixmap(QPointF(shift, 0), picture_);
    }

private:
    QPixmap picture_;
    bool slides_;
    qreal progress_ = 0;
};

// The page coming in: it fades in, and the closing page also grows from 0.96 of its size about its
// centre; the effect leaves once the page is in place.
class ArrivalEffect : public QGraphicsEffect {
public:
    ArrivalEffect(QObject* parent, qreal fromScale) : QGraphicsEffect(parent), fromScale_(fromScale) {}
    void set(qreal progress)
    {
        progress_ = progress;
        update();
    }
    qreal opacity() const { return std::clamp(progress_, 0.0, 1.0); }
    // From 0.96, half progress gives 0.98. A start of 1.0 stays 1.0 throughout, which leaves a
    // pure fade.
    qreal scale() const { return fromScale_ + (1 - fromScale_) * progress_; }

protected:
    void draw(QPainter* painter) override
    {
        // Until the first step of the spring the page stays invisible.
        if (progress_ <= 0)
            return;
        QPoint offset;
        const QPixmap picture = sourcePixmap(Qt::LogicalCoordinates, &offset);
        painter->save();
        painter->setOpacity(painter->opacity() * opacity());
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        const QPointF centre = sourceBoundingRect(Qt::LogicalCoordinates).center();
        // Moving the centre to the origin, scaling and moving back keeps the centre in place while
        // the page grows.
        painter->translate(centre);
        painter->scale(scale(), scale());
        painter->translate(-centre);
        painter->drawPixmap(offset, picture);
        painter->restore();
    }

private:
    qreal fromScale_;
    qreal progress_ = 0;
};

// Plays the arrival of `page` with the page change's spring.
void arrive(QWidget* page, bool grows)
{
    auto* effect = new ArrivalEffect(page, grows ? 0.96 : 1.0);
    page->setGraphicsEffect(effect);
    // Another page change can delete this page before its spring ends, so the callback must not
    // hold a bare pointer.
    const QPointer<QWidget> guarded = page;
    const auto step = [guarded](const QVariant& value) {
        if (!guarded)
            return;
        const qreal progress = value.toReal();
        if (progress >= 1.0) {
            // Setting no effect deletes the ArrivalEffect, and the page paints directly again.
            guarded->setGraphicsEffect(nullptr);
            return;
        }
        if (auto* arriving = dynamic_cast<ArrivalEffect*>(guarded->graphicsEffect()))
            arriving->set(progress);
    };
    Motion::spring(page, "arrive", Spring{0.45, 1.0}, 0.0, 1.0, step);
}

} // namespace

WelcomeView::WelcomeView(bool startsOnTour, QWidget* parent) : QWidget(parent), step_(WelcomeStep::first(startsOnTour))
{
    setObjectName(QStringLiteral("WelcomeView"));
    setFixedSize(820, 580);
    Environment::setPanelContext(this, PanelContext::window);
    page_ = makePage(step_);
    // No show() is needed here: a child made before its parent is shown appears together with it.
    // Pages made later in go() need one.
    page_->setGeometry(rect());
}

QWidget* WelcomeView::makePage(const WelcomeStep& step)
{
    // A missing target becomes an empty function, so a page can tell that there is no step in that
    // direction.
    auto go = [this](std::optional<WelcomeStep> target) -> std::function<void()> {
        if (!target)
            return {};
        return [this, to = *target] { this->go(to); };
    };
    const TourFrame::Actions actions{go(step.back()), go(step.next()), go(step.skip())};
    QWidget* page = nullptr;
    // A new kind needs a case here, because page starts as null and is used right after the
    // switch.
    switch (step.kind) {
    case WelcomeStep::Kind::meet:
        page = new MeetStep(go(step.next()), this);
        break;
    case WelcomeStep::Kind::done:
        page = new DoneStep(this);
        break;
    case WelcomeStep::Kind::tryMenuBar:
        page = new TryMenuBarStep(actions.next, actions.skip, this);
        break;
    case WelcomeStep::Kind::switches:
        page = new TrySwitchesStep(Tour::chapters().at(step.chapter), actions, this);
        break;
    case WelcomeStep::Kind::tryActions:
        page = new TryActionsStep(actions, this);
        break;
    case WelcomeStep::Kind::tryRecording:
        page = new TryModesStep(actions, this);
        break;
    case WelcomeStep::Kind::tryPalette:
        page = new TryPaletteStep(actions, this);
        break;
    }
    page->setFixedSize(820, 580);
    return page;
}

void WelcomeView::go(const WelcomeStep& step)
{
    // step_ still holds the page being left, so this and the leavingMeet test must come before it
    // is overwritten. The page change does not wait for the task.
    if (step_.isTour()) {
        const bool ends = step.kind == WelcomeStep::Kind::done;
        startTask([ends]() -> QCoro::Task<> {
            if (ends)
                co_await Tour::shared().end();
            else
                co_await Tour::shared().putBack();
        });
    }
    const bool leavingMeet = step_.kind == WelcomeStep::Kind::meet;
    QPointer<QWidget> old = page_;
    step_ = step;
    page_ = makePage(step);
    page_->setGeometry(rect());
    page_->show();
    if (old) {
        // A view that is not on screen swaps its pages without animation.
        if (isVisible()) {
            // The picture must be taken before the old page is hidden and deleted.
            new LeavingPage(old->grab(), leavingMeet, this);
            arrive(page_, step.kind == WelcomeStep::Kind::done);
        }
        old->hide();
        // The call often comes from a button of the old page, and step may refer to a value held
        // by that button's callback. Deferred deletion keeps both alive until go() returns.
        old->deleteLater();
    }
    // Comes last, so listeners already find the new step() and page().
    Q_EMIT stepChanged();
}

void WelcomeView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        pressMainButton();
        return;
    }
    QWidget::keyPressEvent(event);
}

void WelcomeView::pressMainButton()
{
    if (!page_)
        return;
    // A page opts in by giving a button this object name; a page without one ignores Return.
    auto* button = page_->findChild<QAbstractButton*>(QStringLiteral("MainButton"));
    // isVisibleTo() asks whether the button would show if the page did, so a button hidden by its
    // page is skipped.
    if (button && button->isEnabled() && button->isVisibleTo(page_))
        button->click();
}

} // namespace tumblers
