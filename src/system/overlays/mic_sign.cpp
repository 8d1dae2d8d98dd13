/*
 * Puts a small sign at the top centre of each listed screen through the installed ClockWindows,
 * with all signs reading one shared model. show() updates the model first and places windows only
 * on the step from hidden to shown, so a later call just changes the look. Until hide()
 * disconnects, a change of screens closes the panels and places them anew.
 */
#include "system/overlays/mic_sign.h"

#include "platform/screens/screens.h"
#include "system/overlays/clock_windows.h"

namespace tumblers {

void MicSignModel::setLive(bool live)
{
    if (live_ == live)
        return;
    live_ = live;
    Q_EMIT liveChanged();
}

MicSign::MicSign(QObject* parent) : QObject(parent), model_(new MicSignModel(this)) {}

MicSign::~MicSign()
{
    hide();
}

// With a visible frame from y 0 to 875, the sign spans 837 to 867 and is centred by its half width
// of 60.
QRectF MicSign::frame(const QRectF& screenFrame, const QRectF& visibleFrame)
{
    // Top edge 8 points under the top of the visible frame (y runs up).
    return {screenFrame.center().x() - 60, visibleFrame.bottom() - 38, 120, 30};
}

QList<QObject*> MicSign::panels() const
{
    QList<QObject*> list;
    for (const auto& panel : panels_) {
        // A panel's window may have been destroyed elsewhere, which leaves a null QPointer here.
        if (panel)
            list.append(panel);
    }
    return list;
}

void MicSign::show(bool live)
{
    model_->setLive(live);
    if (shown_)
        return;
    shown_ = true;
    place();
    screens_ = connect(&platform::ScreenEvents::shared(), &platform::ScreenEvents::parametersChanged, this, [this] {
        if (!shown_)
            return;
        closePanels();
        place();
    });
}

void MicSign::hide()
{
    if (screens_)
        disconnect(screens_);
    screens_ = {};
    shown_ = false;
    closePanels();
}

void MicSign::place()
{
    ClockWindows* windows = ClockWindows::installed();
    // Without ClockWindows the sign still counts as shown, and the next screen change tries again.
    if (!windows)
        return;
    for (const platform::ScreenInfo& screen : platform::Screens::list()) {
        const QRect geometry = platform::Screens::windowGeometry(frame(screen.frame, screen.visibleFrame));
        panels_.append(windows->showMicSign(*model_, geometry));
    }
}

void MicSign::closePanels()
{
    ClockWindows* windows = ClockWindows::installed();
    for (const auto& panel : std::as_const(panels_)) {
        if (windows && panel)
            windows->close(panel);
    }
    panels_.clear();
}

} // namespace tumblers
