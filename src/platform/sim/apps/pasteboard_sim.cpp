#include "platform/apps/pasteboard.h"

#include "platform/sim/apps/pasteboard_control.h"
#include "platform/sim/fresh_state.h"

#include <QClipboard>
#include <QGuiApplication>

namespace tumblers::platform {

namespace {
struct State {
    QString text;
    int changes = 0;
};
State& state()
{
    return sim::freshState<State>();
}

bool hasDisplay()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) &&
           QGuiApplication::platformName() != QLatin1String("offscreen") &&
           QGuiApplication::platformName() != QLatin1String("minimal");
}
} // namespace

void Pasteboard::setString(const QString& text)
{
    state().text.clear();
    state().text = text;
    ++state().changes;
    // With a display, the desktop's clipboard is the Mac's pasteboard.
    if (hasDisplay()) {
        QClipboard* clipboard = QGuiApplication::clipboard();
        clipboard->clear();
        clipboard->setText(text);
    }
}

QString Pasteboard::string()
{
    return state().text;
}

namespace sim {
QString pasteboardText()
{
    return state().text;
}

int pasteboardChanges()
{
    return state().changes;
}
} // namespace sim

} // namespace tumblers::platform
