#pragma once

#include "platform/core/home.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace tumblers::testing {

// A fake system library built by the tests, copied to its Mac path under the simulated root.
// Each test's copy is a file of its own, so it is loaded afresh with fresh state.
class FakeLibrary {
public:
    FakeLibrary(const QString& builtFile, const QString& macPath) : path_(platform::systemPath(macPath))
    {
        QDir().mkpath(QFileInfo(path_).absolutePath());
        QFile::remove(path_);
        EXPECT_TRUE(QFile::copy(builtFile, path_)) << qPrintable(builtFile);
    }

    // A test hook of the library, from the same loaded copy that the app uses.
    template <class Fn>
    Fn hook(const char* name)
    {
        if (!handle_)
            handle_ = ::dlopen(QFile::encodeName(path_).constData(), RTLD_NOW | RTLD_LOCAL);
        void* address = handle_ ? ::dlsym(handle_, name) : nullptr;
        EXPECT_NE(address, nullptr) << name;
        return reinterpret_cast<Fn>(address);
    }

private:
    QString path_;
    void* handle_ = nullptr;
};

inline const QString universalAccessPath =
    QStringLiteral("/System/Library/PrivateFrameworks/UniversalAccess.framework/UniversalAccess");
inline const QString ioBluetoothPath = QStringLiteral("/System/Library/Frameworks/IOBluetooth.framework/IOBluetooth");
inline const QString coreGraphicsPath =
    QStringLiteral("/System/Library/Frameworks/CoreGraphics.framework/CoreGraphics");
inline const QString loginPath =
    QStringLiteral("/System/Library/PrivateFrameworks/login.framework/Versions/Current/login");

} // namespace tumblers::testing
