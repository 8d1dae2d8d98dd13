#include "system/input/cleaning_mode.h"

#include "platform/input/accessibility.h"
#include "platform/screens/screens.h"
#include "support/localization.h"
#include "support/tumbler_error.h"
#include "system/input/floating_panel.h"
#include "support/notifying.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace tumblers {

namespace {

QLabel* cardLabel(const QString& text, double points, QFont::Weight weight, double opacity, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont font;
    font.setPointSizeF(points);
    font.setWeight(weight);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor::fromRgbF(1, 1, 1, opacity));
    label->setPalette(palette);
    return label;
}

// Bubbles and sparkles, the cleaning tumbler's picture.
class Bubbles : public QWidget {
public:
    explicit Bubbles(QWidget* parent) : QWidget(parent) { setFixedSize(48, 40); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgbF(1, 1, 1, 0.35));
        p.drawEllipse(QRectF(4, 14, 22, 22));
        p.drawEllipse(QRectF(26, 22, 13, 13));
        QPainterPath sparkle;
        const QPointF c(36, 9);
        sparkle.moveTo(c.x(), c.y() - 8);
        sparkle.quadTo(c, QPointF(c.x() + 8, c.y()));
        sparkle.quadTo(c, QPointF(c.x(), c.y() + 8));
        sparkle.quadTo(c, QPointF(c.x() - 8, c.y()));
        sparkle.quadTo(c, QPointF(c.x(), c.y() - 8));
        p.drawPath(sparkle);
    }
};

// The five dots, lit for the Escape presses so far.
class Dots : public QWidget {
public:
    Dots(CleaningMode& mode, QWidget* parent) : QWidget(parent), mode_(mode) { setFixedSize(5 * 8 + 4 * 7, 8); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        for (int i = 0; i < 5; ++i) {
            p.setBrush(QColor::fromRgbF(1, 1, 1, i < mode_.escapes() ? 0.7 : 0.15));
            p.drawEllipse(QRectF(i * 15, 0, 8, 8));
        }
    }

private:
    CleaningMode& mode_;
};

} // namespace

CleaningCard::CleaningCard(CleaningMode& mode, QWidget* parent) : QWidget(parent), mode_(mode)
{
    auto* column = new QVBoxLayout(this);
    column->setSpacing(14);
    column->addStretch(1);
    column->addWidget(new Bubbles(this), 0, Qt::AlignHCenter);
    column->addWidget(cardLabel(L("Cleaning Mode"), 17, QFont::DemiBold, 0.55, this));
    column->addWidget(cardLabel(L("Press Esc five times to finish."), 13, QFont::Normal, 0.4, this));
    auto* dots = new Dots(mode, this);
    column->addWidget(dots, 0, Qt::AlignHCenter);
    column->addStretch(1);
    connect(&mode, &CleaningMode::escapesChanged, dots, qOverload<>(&QWidget::update));
}

QStringList CleaningCard::texts() const
{
    QStringList texts;
    for (const QLabel* label : findChildren<QLabel*>())
        texts.append(label->text());
    return texts;
}

int CleaningCard::litDots() const
{
    return std::min(mode_.escapes(), 5);
}

void CleaningCard::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), Qt::black);
}

CleaningMode::~CleaningMode()
{
    if (tap_)
        tap_->stop();
    for (const QPointer<QWidget>& window : windows_)
        delete window;
}

void CleaningMode::start()
{
    if (on_)
        return;
    QPointer<CleaningMode> weak = this;
    auto tap = std::make_unique<KeyTap>(true, [weak](int escapes, bool) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [weak, escapes] {
                if (weak)
                    weak->pressed(escapes);
            },
            Qt::QueuedConnection);
    });
    if (!platform::Accessibility::isTrusted(false) || !tap->start()) {
        platform::Accessibility::isTrusted(true);
        throw TumblerError::needsAccessibility(L("Tumblers needs Accessibility to hold the keys back."));
    }
    tap->onLost() = [weak] {
        // The system no longer lets the tap hold anything back: end cleaning rather than claim it holds.
        if (!weak)
            return;
        weak->stop();
        if (weak->onEscape)
            weak->onEscape();
    };
    tap_ = std::move(tap);
    setEscapes(0);
    on_ = true;
    Q_EMIT isOnChanged();
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (on_ && windows_.isEmpty())
                showWindows();
        },
        Qt::QueuedConnection);
}

void CleaningMode::stop()
{
    if (!on_)
        return;
    if (tap_) {
        tap_->stop();
        tap_.reset();
    }
    on_ = false;
    setEscapes(0);
    Q_EMIT isOnChanged();
    for (const QPointer<QWidget>& window : windows_) {
        if (window)
            window->close();
    }
    windows_.clear();
}

QList<QWidget*> CleaningMode::windows() const
{
    QList<QWidget*> list;
    for (const QPointer<QWidget>& window : windows_)
        list.append(window);
    return list;
}

void CleaningMode::pressed(int count)
{
    if (!on_)
        return;
    setEscapes(count);
    if (count > 4 && onEscape)
        onEscape();
}

void CleaningMode::showWindows()
{
    const QList<platform::ScreenInfo> screens = platform::Screens::list();
    for (qsizetype i = 0; i < screens.size(); ++i) {
        QWidget* window = i == 0 ? new CleaningCard(*this) : new QWidget;
        makeFloatingPanel(window, false, true);
        window->setWindowFlag(Qt::BypassWindowManagerHint);
        window->setAutoFillBackground(true);
        QPalette palette = window->palette();
        palette.setColor(QPalette::Window, Qt::black);
        window->setPalette(palette);
        window->setGeometry(platform::Screens::windowGeometry(screens[i].frame));
        window->show();
        window->raise();
        windows_.append(window);
    }
}

void CleaningMode::setEscapes(int escapes)
{
    setNotifying(*this, escapes_, escapes, &CleaningMode::escapesChanged);
}

} // namespace tumblers
