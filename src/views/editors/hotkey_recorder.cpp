/*
 * Draws a hotkey target's shortcut as key caps and lets the user press a new one. A click on the
 * face calls `start`, which suspends the hot keys, hooks a key-down monitor and an
 * application-wide event filter, and claims the shared `listening` pointer. `handle` then judges
 * the key presses and writes a result to HotkeyCenter, after which `stop` undoes what `start` set
 * up. The binding itself lives in HotkeyCenter: `refresh` reads it from there and hands the face
 * plain text to paint, and `bindingsChanged` leads back to `refresh`.
 */
#include "views/editors/hotkey_recorder.h"

#include "support/localization.h"
#include "views/kit/accessibility.h"
#include "views/kit/buttons.h"
#include "views/kit/motion.h"
#include "views/kit/shapes.h"
#include "views/kit/theme.h"
#include "views/settings/settings_kit.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>

#include <cmath>

namespace tumblers {

namespace {

// The recorder that listens now, if any.
QPointer<HotkeyRecorder>& listening()
{
    // A QPointer turns null by itself when the recorder is destroyed, so the next `start` cannot
    // meet a dangling one.
    static QPointer<HotkeyRecorder> recorder;
    return recorder;
}

// Bits 17 to 20 of the modifier flags. `handle` takes a press with none of them set as a plain
// key.
constexpr quint64 modifierBits = 0x1E0000;

QFont faceFont()
{
    return Theme::font(12, QFont::Medium, Theme::Design::standard);
}

QFont hotkeyRecorderCapFont()
{
    return Theme::font(11.5, QFont::Medium, Theme::Design::standard);
}

} // namespace

// The recorder's button: a rounded plate with the keys as caps, or a word in the secondary style.
class RecorderFace : public KitButton {
public:
    explicit RecorderFace(QWidget* parent) : KitButton(parent)
    {
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        setAccessibleName(L("Shortcut"));
        Accessibility::describe(this, QAccessible::Button);
    }

    // Takes caps or a word, never both at once in practice: the word is painted and measured only
    // when the caps are empty. The highlight eases from the value it has now, so a change halfway
    // does not jump back to an end.
    void display(const QStringList& caps, const QString& word, bool recording)
    {
        caps_ = caps;
        word_ = word;
        const qreal target = recording ? 1.0 : 0.0;
        if (target != recording_)
            Motion::easeOut(this, "recording", 0.12, recording_, target, [this](const QVariant& value) {
                recording_ = value.toReal();
                update();
            });
        Accessibility::setValue(this, caps.isEmpty() ? word : caps.join(QLatin1Char(' ')));
        updateGeometry();
        update();
    }

    QSize sizeHint() const override
    {
        // The width never falls below 104 + 12 = 116. Three narrow caps take 3 × 26 + 2 × 3 = 84,
        // and 84 + 8 is under 104, so the plate stays at 116; four take 113, which gives 121 + 12
        // = 133.
        qreal content = 0;
        if (caps_.isEmpty()) {
            content = QFontMetricsF(faceFont()).horizontalAdvance(word_);
        } else {
            for (const QString& cap : caps_)
                content += capWidth(cap);
            content += 3 * (caps_.size() - 1);
        }
        return {int(std::ceil(std::max<qreal>(104, content + 8) + 12)), 26};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const bool dark = Environment::isDark(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const QColor accent = settingsTintOrAccent(this);
        QColor fill = accent;
        fill.setAlphaF(0.14);
        const QColor rest = Theme::primary(dark, 0.04 + 0.04 * hoverFraction());
        // `recording_` runs from 0 to 1 and blends plate and outline from the resting grey to the
        // accent.
        painter.fillPath(continuousRect(box, 8), mix(rest, fill, recording_));
        painter.setPen(QPen(mix(Theme::primary(dark, 0.10), accent, recording_), 1));
        painter.drawPath(continuousRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 7.5));

        if (caps_.isEmpty()) {
            painter.setFont(faceFont());
            painter.setPen(Theme::secondary(dark));
            painter.drawText(rect(), Qt::AlignCenter, word_);
            return;
        }
        // The same sum as in `sizeHint`, with 3 between caps. In a plate 116 wide, caps of 84 in
        // total start at x = 16.
        qreal total = 3 * (caps_.size() - 1);
        for (const QString& cap : caps_)
            total += capWidth(cap);
        qreal x = (width() - total) / 2;
        const qreal top = (height() - 20) / 2.0;
        painter.setFont(hotkeyRecorderCapFont());
        for (const QString& cap : caps_) {
            const QRectF key(x, top, capWidth(cap), 20);
            painter.setPen(Qt::NoPen);
            painter.fillPath(continuousRect(key, 5), Theme::primary(dark, 0.08));
            painter.setPen(QPen(Theme::primary(dark, 0.12), 1));
            painter.drawPath(continuousRect(key.adjusted(0.5, 0.5, -0.5, -0.5), 4.5));
            painter.setPen(Theme::primary(dark));
            painter.drawText(key, Qt::AlignCenter, cap);
            x += key.width() + 3;
        }
    }

private:
    // Shared by `sizeHint` and `paintEvent`, so that the measured and drawn widths agree. A single
    // narrow letter gets 20 + 6 = 26.
    static qreal capWidth(const QString& cap)
    {
        return std::max<qreal>(20, QFontMetricsF(hotkeyRecorderCapFont()).horizontalAdvance(cap)) + 6;
    }

    // Blends alpha as well as the colour channels, since both plate colours are translucent.
    static QColor mix(const QColor& a, const QColor& b, qreal t)
    {
        return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t), float(a.greenF() + (b.greenF() - a.greenF()) * t),
                                float(a.blueF() + (b.blueF() - a.blueF()) * t),
                                float(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
    }

    QStringList caps_;
    QString word_;
    qreal recording_ = 0;
};

HotkeyRecorder::HotkeyRecorder(const HotkeyCenter::Target& target, QWidget* parent) : QWidget(parent), target_(target)
{
    setObjectName(QStringLiteral("HotkeyRecorder"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    face_ = new RecorderFace(this);
    layout->addWidget(face_);
    remove_ = new GlyphButton(QStringLiteral("xmark"), L("Remove"), this);
    remove_->setAccessibleName(L("Remove"));
    layout->addWidget(remove_);
    connect(face_, &QAbstractButton::clicked, this, [this] {
        if (recording_)
            stop();
        else
            start();
    });
    // Only the binding is cleared here; the new look comes through the `bindingsChanged`
    // connection.
    connect(remove_, &QAbstractButton::clicked, this, [this] { HotkeyCenter::shared().set(std::nullopt, target_); });
    connect(&HotkeyCenter::shared(), &HotkeyCenter::bindingsChanged, this, [this] { refresh(); });
    refresh();
}

HotkeyRecorder::~HotkeyRecorder()
{
    // The monitor's callback holds `this`, so it has to go before the object does. The children
    // still exist at this point, which `refresh` inside `stop` needs.
    stop();
}

QAbstractButton* HotkeyRecorder::face() const
{
    return face_;
}

QAbstractButton* HotkeyRecorder::removeButton() const
{
    return remove_;
}

QString HotkeyRecorder::shown() const
{
    // Listening comes before the binding, in the same order as in `refresh`, so the text returned
    // matches the face.
    if (recording_)
        return L("Press keys…");
    const std::optional<Hotkey> bound = HotkeyCenter::shared().binding(target_);
    return bound ? bound->parts().join(QLatin1Char(' ')) : L("Record");
}

void HotkeyRecorder::refresh()
{
    const std::optional<Hotkey> bound = HotkeyCenter::shared().binding(target_);
    if (recording_)
        face_->display({}, L("Press keys…"), true);
    else if (bound)
        face_->display(bound->parts(), QString(), false);
    else
        face_->display({}, L("Record"), false);
    remove_->setVisible(bound.has_value() && !recording_);
}

void HotkeyRecorder::start()
{
    // A second run would overwrite `monitor_` and lose the token needed to remove the first
    // monitor.
    if (recording_)
        return;
    // One listener at a time: another recorder that listens stops first, so that its end does not
    // register the hot keys again while this one listens.
    if (HotkeyRecorder* other = listening(); other && other != this)
        other->stop();
    listening() = this;
    recording_ = true;
    HotkeyCenter::shared().setSuspended(true);
    monitor_ = platform::EventMonitors::addLocal(platform::eventMask::keyDown,
                                                 [this](const platform::MonitoredEvent& event) { return handle(event); });
    // ⌘ combinations come first as shortcut overrides: taken here, they arrive as key presses.
    qApp->installEventFilter(this);
    refresh();
}

void HotkeyRecorder::stop()
{
    if (!recording_)
        return;
    // Cleared first: a nested call to `stop` then returns at once, and the `refresh` at the end
    // shows the resting state.
    recording_ = false;
    if (listening() == this)
        listening() = nullptr;
    HotkeyCenter::shared().setSuspended(false);
    if (monitor_) {
        platform::EventMonitors::remove(*monitor_);
        monitor_.reset();
    }
    qApp->removeEventFilter(this);
    refresh();
}

// Returns false on each path, whether the press ended the listening or not.
bool HotkeyRecorder::handle(const platform::MonitoredEvent& event)
{
    // A modifier pressed alone, or a key without a code, makes no shortcut: listening goes on.
    if ((event.keyCode >= 54 && event.keyCode <= 63) || event.keyCode == 0xFFFF)
        return false;
    // These keys have their special meaning only without a modifier; with one held they go on to
    // `Hotkey::fromEvent` like the others. Key 53 stops and leaves the old binding alone.
    if (!(event.modifierFlags & modifierBits)) {
        if (event.keyCode == 53) {
            stop();
            return false;
        }
        // Clears the binding. As with a new shortcut below, `set` runs before `stop`, so the
        // change is made before the hot keys are resumed.
        if (event.keyCode == 51 || event.keyCode == 117) {
            HotkeyCenter::shared().set(std::nullopt, target_);
            stop();
            return false;
        }
    }
    // An empty result changes nothing, and the recorder goes on listening for another press.
    if (const std::optional<Hotkey> hotkey = Hotkey::fromEvent(event)) {
        HotkeyCenter::shared().set(*hotkey, target_);
        stop();
    }
    // Every key press is the recorder's while it listens.
    return false;
}

// Installed on the application, so it sees events meant for other widgets too; whatever is not a
// shortcut override passes through.
bool HotkeyRecorder::eventFilter(QObject* watched, QEvent* event)
{
    if (recording_ && event->type() == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// A recorder out of sight must not go on taking keys. When it is not listening, `stop` does
// nothing.
void HotkeyRecorder::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    stop();
}

} // namespace tumblers
