// Renders every registered picture into a folder: `tumblers_shots <dir>` offscreen, or
// `tumblers_shots --screen <dir>` for the whole-screen pictures on a real display.

#include "shots.h"

#include "app/hooks.h"
#include "platform/core/sim/home_control.h"
#include "support/shared.h"
#include "system/preferences/prefs.h"
#include "views/kit/fonts/fonts.h"
#include "views/kit/kit_style.h"
#include "views/kit/tooltip.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLayout>
#include <QTemporaryDir>
#include <QWidget>

#include <cstdio>

namespace tumblers::shots {

namespace {
QList<Shot>& registry()
{
    static QList<Shot> shots;
    return shots;
}
} // namespace

bool add(Shot shot)
{
    registry().append(std::move(shot));
    return true;
}

QImage grab(QWidget* widget, const QRect& part)
{
    widget->ensurePolished();
    if (QLayout* layout = widget->layout())
        layout->activate();
    QImage image(part.size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Qt::transparent);
    widget->render(&image, QPoint(), QRegion(part), QWidget::DrawChildren);
    return image;
}

void settle(int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    do
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    while (timer.elapsed() < milliseconds);
}

QImage grab(QWidget* widget)
{
    if (!widget->testAttribute(Qt::WA_WState_Created))
        widget->adjustSize();
    return grab(widget, widget->rect());
}

} // namespace tumblers::shots

int main(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const bool screen = arguments.removeAll(QStringLiteral("--screen")) > 0;
    // "--only=settings-" draws only the pictures whose names start so.
    QString only;
    for (const QString& argument : std::as_const(arguments)) {
        if (argument.startsWith(QStringLiteral("--only=")))
            only = argument.mid(7);
    }
    arguments.removeIf([](const QString& argument) { return argument.startsWith(QStringLiteral("--only=")); });
    if (!screen)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // No simulated Mac until a picture makes its own.
    QTemporaryDir unused;
    qputenv("TUMBLERS_HOME", QFile::encodeName(unused.path()));

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tumblers"));
    tumblers::Fonts::installApplicationFont();
    tumblers::Tooltip::install();
    tumblers::KitStyle::install();
    // The windows and images the lower layers ask for, as the app sets them at launch.
    tumblers::installHooks();
    const QString folder = arguments.value(0, QStringLiteral("shots"));
    QDir().mkpath(folder);

    int written = 0;
    int failed = 0;
    for (const tumblers::shots::Shot& shot : tumblers::shots::registry()) {
        if (shot.wholeScreen != screen || !shot.name.startsWith(only))
            continue;
        // Each picture on a fresh simulated Mac of its own, holding only the state the picture names.
        QTemporaryDir home;
        tumblers::platform::sim::setHome(home.path());
        tumblers::Shared::resetAll();
        if (!screen) {
            // Pictures of things at rest: fades and springs end at once.
            tumblers::Prefs::set(QStringLiteral("reduceMotion"), true, QStringLiteral("com.apple.universalaccess"));
        }
        const QImage image = shot.render();
        tumblers::Shared::resetAll();
        tumblers::platform::sim::setHome({});
        const QString path = QDir(folder).filePath(shot.name + QStringLiteral(".png"));
        if (!image.isNull() && image.save(path)) {
            std::printf("%s\n", qPrintable(path));
            ++written;
        } else {
            std::fprintf(stderr, "shots: %s could not be drawn\n", qPrintable(shot.name));
            ++failed;
        }
    }
    return failed ? 1 : (written || screen ? 0 : 1);
}
