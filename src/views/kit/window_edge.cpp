/*
 * Draws a window's hairline with a child widget laid over the whole window and masked to its
 * border. The child filters the window's events to resize with it and to rise above children added
 * later, and repaints when the appearance changes. Its object name marks the window as done, so
 * adding the line again does nothing.
 */
#include "views/kit/window_edge.h"

#include "views/kit/theme.h"

#include <QChildEvent>
#include <QEvent>
#include <QPainter>
#include <QRegion>
#include <QWidget>

namespace tumblers {

namespace {

// The line: a child over the whole window whose mask is the one-point ring along its border, so that
// it repaints only there; it stays the topmost child.
class WindowEdge : public QWidget {
public:
    explicit WindowEdge(QWidget* window) : QWidget(window)
    {
        setObjectName(QStringLiteral("WindowEdge"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        fit();
        window->installEventFilter(this);
        Environment::follow(this, [this](bool) { update(); });
        show();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // New children are stacked on top, so the line has to rise again or they would cover it.
        if (watched == parent()) {
            if (event->type() == QEvent::Resize)
                fit();
            else if (event->type() == QEvent::ChildAdded && static_cast<QChildEvent*>(event)->child() != this)
                raise();
        }
        return false;
    }

    void paintEvent(QPaintEvent*) override
    {
        const bool dark = Environment::isDark(this);
        QPainter painter(this);
        painter.setPen(QPen(dark ? QColor(255, 255, 255, 56) : QColor(0, 0, 0, 60), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }

private:
    void fit()
    {
        const QRect whole = parentWidget()->rect();
        setGeometry(whole);
        // For a window of 200 by 100, this takes the inner 198 by 98 away and leaves the one-point
        // ring that paintEvent draws on.
        setMask(QRegion(whole).subtracted(QRegion(whole.adjusted(1, 1, -1, -1))));
        raise();
    }
};

} // namespace

void addWindowEdge(QWidget* window)
{
    if (!window || hasWindowEdge(window))
        return;
    // The window owns the line as its child and deletes it.
    new WindowEdge(window);
}

bool hasWindowEdge(const QWidget* window)
{
    return window && window->findChild<QWidget*>(QStringLiteral("WindowEdge"), Qt::FindDirectChildrenOnly);
}

} // namespace tumblers
