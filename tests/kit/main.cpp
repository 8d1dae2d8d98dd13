// Shared test main: a QApplication on the offscreen platform around the whole run.

#include "platform/runtime/log.h"
#include "platform/sim/services/services_control.h"
#include "system/apps/menu_bar_icons.h"
#include "views/kit/kit_style.h"
#include "views/menubar/menu_bar_glyph.h"
#include "views/overlays/overlay_windows.h"
#include "views/system_settings/system_settings_window.h"

#include <QApplication>
#include <QDir>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir runtime;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") && runtime.isValid()) {
        QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    }
    QApplication app(argc, argv);
    tumblers::platform::installLogHandler();
    QApplication::setApplicationName(QStringLiteral("Tumblers"));
    // Texts built by the locale (lists, times) are checked in English.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // Every stock control in the kit's look, as the app draws them.
    tumblers::KitStyle::install();
    // The windows of the controllers below the views, as the app installs them at launch.
    tumblers::installOverlayWindows();
    tumblers::installSystemSettingsWindows();
    tumblers::MenuBarIcons::setMarkImage(tumblers::MenuBarGlyph::mark);
    ::testing::InitGoogleTest(&argc, argv);
    const int status = RUN_ALL_TESTS();
    tumblers::platform::sim::endDaemons();
    return status;
}
