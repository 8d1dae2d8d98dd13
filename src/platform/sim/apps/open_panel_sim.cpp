// The open panel and the colour sampler of the simulated Mac. Offscreen they wait for a test's
// answer; on a display the open panel is a file dialog and the sampler a grab of the whole screen
// with a loupe that follows the pointer (a click picks, Escape cancels).

#include "platform/apps/open_panel.h"

#include "platform/sim/apps/open_panel_control.h"
#include "platform/sim/fresh_state.h"

#include <QApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScreen>
#include <QWidget>

namespace tumblers::platform {

namespace {

// What waits for an answer offscreen: at most one panel and one sampler, as a later request
// replaces the earlier one's callback. The widgets on a display do not use it.
struct OpenPanelState {
    std::optional<OpenPanel::Options> panel;
    std::function<void(bool, std::optional<QUrl>)> panelDone;
    bool sampler = false;
    std::function<void(std::optional<QColor>)> samplerDone;
};

OpenPanelState& openPanelState()
{
    return sim::freshState<OpenPanelState>();
}

bool openPanelOnDisplay()
{
    // Both the dialog and the sampler are widgets, so a QApplication is needed, not just a
    // QGuiApplication.
    return qobject_cast<QApplication*>(QCoreApplication::instance()) &&
           QGuiApplication::platformName() != QLatin1String("offscreen");
}

// Covers the primary screen with a still picture of it and reads colours from that picture, never
// from the live screen. The pointer is kept in widget coordinates, and `scale_` turns them into
// pixels of the shot. A click and Escape both end in finish().
class Sampler : public QWidget {
public:
    explicit Sampler(std::function<void(std::optional<QColor>)> done)
        : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool), done_(std::move(done))
    {
        setAttribute(Qt::WA_DeleteOnClose);
        // Without tracking, moves arrive only while a button is held, and the loupe would not
        // follow the pointer.
        setMouseTracking(true);
        setCursor(Qt::CrossCursor);
        QScreen* screen = QGuiApplication::primaryScreen();
        // Grabbed before the widget is shown, so the sampler is not in its own picture.
        shot_ = screen->grabWindow(0).toImage();
        shot_.setDevicePixelRatio(1);
        setGeometry(screen->geometry());
        // A shot 2880 pixels wide of a screen 1440 wide gives 2, so the pointer at (100, 50) means
        // pixel (200, 100). The max() avoids a division by zero.
        scale_ = double(shot_.width()) / std::max(1, screen->geometry().width());
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.drawImage(rect(), shot_);
        // The loupe: the pixels round the pointer, enlarged, with the one that a click picks ringed.
        const QPoint pixel = (pointer_ * scale_).toPoint();
        // Seven pixels on each side of the middle one make a source of 15 by 15.
        const int reach = 7;
        const QRect source(pixel - QPoint(reach, reach), QSize(2 * reach + 1, 2 * reach + 1));
        const QRectF loupe(pointer_ + QPointF(16, 16), QSizeF(120, 120));
        QPainterPath circle;
        circle.addEllipse(loupe);
        painter.save();
        painter.setClipPath(circle);
        // copy() fills what lies beyond the shot with blank pixels, so the middle pixel stays in
        // the middle even at the screen's edge.
        painter.drawImage(loupe, shot_.copy(source));
        // Lifts the clip, which would cut off the outer half of the ring.
        painter.restore();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Qt::white, 3));
        painter.drawEllipse(loupe);
        // 120 / 15 gives 8 units a pixel, so the mark is an 8 by 8 square that starts 56 in from
        // the loupe's left and top.
        const double cell = loupe.width() / source.width();
        painter.setPen(QPen(Qt::black, 1));
        painter.drawRect(QRectF(loupe.topLeft() + QPointF(reach * cell, reach * cell), QSizeF(cell, cell)));
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        pointer_ = event->position();
        update();
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        const QPoint pixel = (event->position() * scale_).toPoint();
        // Rounding can pass the edge: at a scale of 2, x = 1439.8 gives 2880 in a shot whose last
        // column is 2879. Such a click ends without a colour.
        finish(shot_.rect().contains(pixel) ? std::optional(shot_.pixelColor(pixel)) : std::nullopt);
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Escape)
            finish(std::nullopt);
    }

private:
    void finish(std::optional<QColor> color)
    {
        // Taken out of the widget first, so the callback can run after close(), when the sampler
        // no longer covers the screen.
        auto done = std::move(done_);
        close();
        if (done)
            done(color);
    }

    std::function<void(std::optional<QColor>)> done_;
    QImage shot_;
    QPointF pointer_;
    double scale_ = 1;
};

} // namespace

void OpenPanel::begin(const Options& options, std::function<void(bool ok, std::optional<QUrl> url)> done)
{
    if (openPanelOnDisplay()) {
        auto* dialog = new QFileDialog(nullptr, options.message);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        // `directories` wins when `multipleFiles` is set as well.
        dialog->setFileMode(options.directories        ? QFileDialog::Directory
                            : options.multipleFiles ? QFileDialog::ExistingFiles
                                                    : QFileDialog::ExistingFile);
        if (options.imagesOnly)
            dialog->setNameFilter(QStringLiteral("Images (*.png *.jpg *.jpeg *.heic *.gif *.bmp *.tif *.tiff *.webp)"));
        dialog->setLabelText(QFileDialog::Accept, QStringLiteral("Open"));
        QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, done](int result) {
            const QList<QUrl> urls = dialog->selectedUrls();
            // Only the first URL is passed on, even when several files can be chosen. The first
            // argument alone tells OK from Cancel.
            done(result == QDialog::Accepted, urls.isEmpty() ? std::nullopt : std::optional(urls.first()));
        });
        // Returns at once; the answer comes later through `finished`, and the dialog then deletes
        // itself.
        dialog->open();
        return;
    }
    // Offscreen the request is only noted; `done` runs when answerOpenPanel() is called.
    openPanelState().panel = options;
    openPanelState().panelDone = std::move(done);
}

void ColorSampler::show(std::function<void(std::optional<QColor> color)> done)
{
    if (openPanelOnDisplay()) {
        auto* sampler = new Sampler(std::move(done));
        sampler->show();
        sampler->activateWindow();
        // Sends key presses here whichever widget has the focus, so that Escape can cancel.
        sampler->grabKeyboard();
        return;
    }
    openPanelState().sampler = true;
    openPanelState().samplerDone = std::move(done);
}

namespace sim {

std::optional<OpenPanel::Options> openPanelShown()
{
    return openPanelState().panel;
}

void answerOpenPanel(bool ok, std::optional<QUrl> url)
{
    // The callback is taken and the panel cleared before the call, so a callback that begins
    // another panel does not have it wiped. With no panel waiting, nothing is called.
    auto done = std::exchange(openPanelState().panelDone, {});
    openPanelState().panel.reset();
    if (done)
        done(ok, std::move(url));
}

bool colorSamplerShown()
{
    return openPanelState().sampler;
}

void answerColorSampler(std::optional<QColor> color)
{
    // The same order as for the panel: the state is cleared first, so the callback may show the
    // sampler again.
    auto done = std::exchange(openPanelState().samplerDone, {});
    openPanelState().sampler = false;
    if (done)
        done(color);
}

} // namespace sim

} // namespace tumblers::platform
