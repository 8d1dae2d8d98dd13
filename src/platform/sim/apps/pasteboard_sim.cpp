/*
 * Keeps the last text the app wrote and a count of its writes in one shared state; the app's reads
 * and the control functions both answer from it. The desktop clipboard is only written to, so text
 * copied in another program doesn't show up here.
 */
#include "platform/apps/pasteboard.h"

#include "platform/sim/apps/pasteboard_control.h"
#include "platform/sim/fresh_state.h"

#include <QClipboard>
#include <QGuiApplication>

namespace tumblers::platform {

namespace {
struct PasteboardState {
    QString text;
    int changes = 0;
};
PasteboardState& pasteboardState()
{
    return sim::freshState<PasteboardState>();
}

// Without a QGuiApplication the cast gives null, and the platform name isn't asked for.
bool pasteboardHasDisplay()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) &&
           QGuiApplication::platformName() != QLatin1String("offscreen") &&
           QGuiApplication::platformName() != QLatin1String("minimal");
}
} // namespace

void Pasteboard::setString(const QString& text)
{
    pasteboardState().text.clear();
    pasteboardState().text = text;
    // Counts writes, not differences: the same text set twice adds two.
    ++pasteboardState().changes;
    // With a display, the desktop's clipboard is the Mac's pasteboard.
    if (pasteboardHasDisplay()) {
        QClipboard* clipboard = QGuiApplication::clipboard();
        clipboard->clear();
        clipboard->setText(text);
    }
}

QString Pasteboard::string()
{
    return pasteboardState().text;
}

namespace sim {
QString pasteboardText()
{
    return pasteboardState().text;
}

int pasteboardChanges()
{
    return pasteboardState().changes;
}
} // namespace sim

} // namespace tumblers::platform
