// Renders every registered picture into a folder: `tumblers_shots <dir>` offscreen, or
// `tumblers_shots --screen <dir>` for the whole-screen pictures on a real display.

#include "shots.h"

#include "support/shared.h"

#include <QApplication>
#include <QDir>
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
    if (!screen)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // A fresh simulated Mac of its own.
    QTemporaryDir home;
    qputenv("TUMBLERS_HOME", QFile::encodeName(home.path()));

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tumblers"));
    const QString folder = arguments.value(0, QStringLiteral("shots"));
    QDir().mkpath(folder);

    int written = 0;
    int failed = 0;
    for (const tumblers::shots::Shot& shot : tumblers::shots::registry()) {
        if (shot.wholeScreen != screen)
            continue;
        tumblers::Shared::resetAll();
        const QImage image = shot.render();
        const QString path = QDir(folder).filePath(shot.name + QStringLiteral(".png"));
        if (!image.isNull() && image.save(path)) {
            std::printf("%s\n", qPrintable(path));
            ++written;
        } else {
            std::fprintf(stderr, "shots: %s could not be drawn\n", qPrintable(shot.name));
            ++failed;
        }
    }
    tumblers::Shared::resetAll();
    return failed ? 1 : (written || screen ? 0 : 1);
}
