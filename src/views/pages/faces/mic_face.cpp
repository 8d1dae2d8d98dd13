/*
 * Shows the state of the microphone as a header with mark, texts and pill, above a painted
 * miniature screen. Signals from the store and the hotkeys, setMuted() and a 2-second timer all
 * lead to refresh(), which brings the header up to date and repaints the miniature. The muted
 * state is handed in from outside, while talking comes from the store; isLive() joins the two and
 * decides texts, symbols and colours. The miniature stores nothing but a pointer to the face and
 * asks it for everything while painting.
 */
#include "views/pages/faces/mic_face.h"

#include "model/hotkeys/hotkey_center.h"
#include "model/store/tumbler_store.h"
#include "support/clock.h"
#include "support/localization.h"
#include "system/audio/microphone.h"
#include "views/kit/accessibility.h"
#include "views/kit/discard.h"
#include "views/kit/glyphs.h"
#include "views/kit/shapes.h"
#include "views/kit/text_view.h"
#include "views/kit/theme.h"
#include "views/pages/kit/stage.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace tumblers {

namespace {
// Turns an opacity from 0 to 1 into an alpha rounded to the nearest step: 0.5 gives 128.
QColor micFaceWhite(qreal opacity)
{
    return QColor(255, 255, 255, int(opacity * 255 + 0.5));
}

// The miniature screen: a menu bar, the sign's preview and the push-to-talk hint.
class Miniature : public QWidget {
public:
    explicit Miniature(MicFace* face) : QWidget(face), face_(face)
    {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        Accessibility::describe(this, QAccessible::NoRole);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF whole(rect());
        const QPainterPath shape = continuousRect(whole, 11);
        // The menu bar is filled as a plain rectangle, so without the clip its upper corners would
        // stick out of the rounded screen.
        painter.setClipPath(shape);
        painter.fillPath(shape, micFaceWhite(0.06));

        // The menu bar.
        const QRectF bar(0, 0, whole.width(), 11);
        painter.fillRect(bar, micFaceWhite(0.06));
        qreal x = 10;
        // Draws one bar piece at x and moves x past it and a gap of 4, so calls in a row lay
        // pieces from left to right.
        const auto piece = [&](qreal width, qreal opacity) {
            painter.fillPath(capsule(QRectF(x, 4, width, 3)), micFaceWhite(opacity));
            x += width + 4;
        };
        piece(14, 0.28);
        piece(22, 0.16);
        piece(18, 0.16);
        // The right-hand group is counted back from the edge: margin 10, piece 26, gap 4, piece
        // 10. At a width of 300 it starts at 250 and ends at 290.
        x = whole.width() - 10 - 26 - 4 - 10;
        piece(10, 0.16);
        piece(26, 0.16);

        // The sign as it looks now.
        if (face_->showsSign()) {
            // Live only while push-to-talk holds the muted microphone open.
            const bool talking = face_->isLive() && face_->isMuted();
            const QString text = talking ? L("Live") : L("Muted");
            const QString symbol = talking ? QStringLiteral("mic.fill") : QStringLiteral("mic.slash.fill");
            const QColor color = talking ? Theme::good() : Theme::recordRed();
            const QFont font = Theme::font(11, QFont::Bold);
            // Padding 10, symbol 12, gap 5, the text and padding 10. The text is drawn from 27,
            // the sum of the first three, so these numbers have to change together.
            const qreal w = 10 + 12 + 5 + QFontMetricsF(font).horizontalAdvance(text) + 10;
            const QRectF sign(whole.center().x() - w / 2, 11 + 7, w, 22);
            // With the microphone not muted the sign is only hinted at: it reads "Muted", drawn at
            // 0.28.
            painter.setOpacity(face_->isMuted() ? 1.0 : 0.28);
            painter.fillPath(capsule(sign), color);
            Glyphs::paint(painter, QRectF(sign.left() + 10, sign.center().y() - 6, 12, 12), symbol, Qt::white, 0.4);
            painter.setFont(font);
            painter.setPen(Qt::white);
            painter.drawText(QRectF(sign.left() + 27, sign.top(), w - 27, 22), Qt::AlignLeft | Qt::AlignVCenter, text);
            // Without this the hint below would be drawn faint as well.
            painter.setOpacity(1);
        }
        if (const auto hint = face_->hint()) {
            painter.setFont(Theme::font(11, QFont::DemiBold));
            painter.setPen(micFaceWhite(0.5));
            painter.drawText(QRectF(0, 0, whole.width(), whole.height() - 8), Qt::AlignHCenter | Qt::AlignBottom, *hint);
        }
    }

private:
    MicFace* face_;
};
} // namespace

MicFace::MicFace(bool isMuted, QWidget* parent) : QWidget(parent), muted_(isMuted)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    stage_ = new Stage(12, 16, this);
    layout->addWidget(stage_);
    miniature_ = new Miniature(this);
    rebuildHeader();
    stage_->add(miniature_, {});

    TumblerStore& store = TumblerStore::shared();
    // Both signals have the same type, so one loop can connect them.
    for (auto signal : {&TumblerStore::talkingChanged, &TumblerStore::showsMicSignChanged})
        connect(&store, signal, this, &MicFace::refresh);
    connect(&HotkeyCenter::shared(), &HotkeyCenter::bindingsChanged, this, &MicFace::refresh);
    refresh();
}

void MicFace::setMuted(bool muted)
{
    muted_ = muted;
    refresh();
}

// Push-to-talk makes a muted microphone live for as long as the store reports talking; muted_
// itself stays true meanwhile.
bool MicFace::isLive() const
{
    return !muted_ || TumblerStore::shared().talking();
}

QString MicFace::stateText() const
{
    return isLive() ? L("Live") : L("Muted");
}

QString MicFace::markSymbol() const
{
    return isLive() ? QStringLiteral("mic.fill") : QStringLiteral("mic.slash.fill");
}

// Empty when the system gives no name.
QString MicFace::deviceName() const
{
    return Microphone::name().value_or(QString());
}

QString MicFace::pillTitle() const
{
    return Microphone::isInUse() ? L("In use") : L("Not in use");
}

std::optional<QString> MicFace::hint() const
{
    const auto bound = HotkeyCenter::shared().binding(HotkeyCenter::Target::pushToTalk());
    // No shortcut means no hint, and miniatureHeight() then picks the lower height.
    if (!bound)
        return std::nullopt;
    return L("Hold ") + bound->parts().join(QString()) + L(" to talk");
}

int MicFace::miniatureHeight() const
{
    return hint() ? 78 : 58;
}

bool MicFace::showsSign() const
{
    return TumblerStore::shared().showsMicSign();
}

// Builds the header anew only when live or in use differs from the last build. built_ starts
// empty, so the first call does build. The device name is not part of the comparison; refresh()
// sets it on the existing label.
void MicFace::rebuildHeader()
{
    const bool live = isLive();
    const bool inUse = Microphone::isInUse();
    if (built_ == std::pair(live, inUse))
        return;
    built_ = std::pair(live, inUse);
    const QColor color = live ? Theme::good() : Theme::recordRed();
    // state_ and device_ belong to the old header, so they must not be used again until they are
    // set anew below.
    discard(header_);
    header_ = new QWidget(stage_);
    auto* row = new QHBoxLayout(header_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(new StageMark(markSymbol(), color, 48, header_));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    state_ = new TextView(stateText(), Theme::font(17, QFont::Bold), TextView::Style::primary, false, header_);
    state_->setColor(color);
    device_ = new TextView(deviceName(), Theme::font(12, QFont::DemiBold), TextView::Style::primary, false, header_);
    device_->setColor(micFaceWhite(0.5));
    texts->addWidget(state_);
    texts->addWidget(device_);
    row->addLayout(texts);
    row->addStretch(1);
    row->addSpacing(6);
    row->addWidget(new TintPill(pillTitle(), inUse ? std::optional<QString>(QStringLiteral("waveform")) : std::nullopt,
                                Theme::warning(), inUse, 11.5, 24, {}, header_));
    // Put in at index 0, because the miniature stays in the column and a new header has to come
    // above it.
    stage_->column()->insertWidget(0, header_);
}

// The header comes first, since rebuilding it replaces the device_ label that the next step writes
// to.
void MicFace::refresh()
{
    rebuildHeader();
    device_->setText(deviceName());
    miniature_->setFixedHeight(miniatureHeight());
    miniature_->update();
}

// The timer does not run while the face is hidden, so the state is read at once; isTicking() keeps
// a repeated show from starting a second timer.
void MicFace::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    refresh();
    if (!isTicking())
        timeline_ = Clock::every(std::chrono::seconds(2), this, [this] { refresh(); });
}

void MicFace::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Stopped right away, so that it does not fire before the deferred deletion. The next show
    // makes a new one.
    if (timeline_)
        timeline_->stop(), timeline_->deleteLater();
    timeline_ = nullptr;
}

} // namespace tumblers
