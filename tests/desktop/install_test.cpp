// `cmake --install` puts the app where a desktop finds it: a link that another program opens with
// xdg-open reaches the running app, as a second launch does.

#include "desktop.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDirIterator>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

#include <utility>

using namespace desktop;

// Two tests run the real `cmake --install` on the build tree and judge the result from outside.
// The first installs under a scratch prefix, compares the bundle with its recorded digests, then
// lets xdg-open resolve a link through the installed desktop entry alone; a changed preference
// shows that the link arrived. The second stages installs for awkward prefixes and decodes each
// Exec line with execArguments, which must give back the plain path. Both skip when a tool they
// need is missing.
TEST(Install, LinkOpenedByXdgOpenReachesRunningApp)
{
    for (const char* tool : {"cmake", "xdg-open", "update-desktop-database"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            GTEST_SKIP() << tool << " is not installed (scripts/setup installs it)";
    }
    Session s;
    ASSERT_TRUE(s.display.ok()) << s.display.error().toStdString();
    QTemporaryDir scratch;
    const QString prefix = scratch.filePath(QStringLiteral("prefix"));

    QProcess install;
    install.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment plain = QProcessEnvironment::systemEnvironment();
    // CMake puts DESTDIR in front of the prefix, so one inherited from the caller would send the
    // files outside the scratch folder and every check below would look in the wrong place.
    plain.remove(QStringLiteral("DESTDIR"));
    install.setProcessEnvironment(plain);
    install.start(QStringLiteral("cmake"), {QStringLiteral("--install"), buildPath(),
                                            QStringLiteral("--prefix"), prefix});
    // An install may outlast the 30 s that QProcess waits by default.
    ASSERT_TRUE(install.waitForFinished(120000));
    const QString log = QString::fromUtf8(install.readAll());
    ASSERT_EQ(install.exitCode(), 0) << log.toStdString();

    // The app with the helper and its launch-daemon list beside it, the icon and the desktop entry.
    const QString entry = prefix + QStringLiteral("/share/applications/com.wrenfield.Tumblers.desktop");
    QString bundle;
    // The search takes the folder of the first file with the app's name at any depth under lib, so
    // this test does not depend on the exact path; the prefix test below does. With no match the
    // bundle stays empty and the assertion shows the install log.
    QDirIterator files(prefix + QStringLiteral("/lib"), {QStringLiteral("Tumblers")}, QDir::Files, QDirIterator::Subdirectories);
    if (files.hasNext())
        bundle = QFileInfo(files.next()).absolutePath();
    ASSERT_FALSE(bundle.isEmpty()) << "no app under " << prefix.toStdString() << "/lib\n" << log.toStdString();
    for (const QString& file :
         {QStringLiteral("/TumblersHelper"), QStringLiteral("/Library/LaunchDaemons/com.wrenfield.Tumblers.helper.plist")})
        EXPECT_TRUE(QFileInfo::exists(bundle + file)) << file.toStdString() << "\n" << log.toStdString();
    // The bundle carries what the build signed, unchanged by the install: the app runs without the build.
    for (const auto& [file, record] :
         {std::pair{QStringLiteral("/Tumblers"), QStringLiteral("/Signatures/Tumblers.json")},
          std::pair{QStringLiteral("/Frameworks/libtumblers_sim_framework.so"),
                    QStringLiteral("/Signatures/tumblers_sim_framework.json")}}) {
        QFile installed(bundle + file);
        QFile signature(bundle + record);
        ASSERT_TRUE(installed.open(QIODevice::ReadOnly)) << file.toStdString() << "\n" << log.toStdString();
        ASSERT_TRUE(signature.open(QIODevice::ReadOnly)) << record.toStdString() << "\n" << log.toStdString();
        // toHex gives lower-case digits and the comparison is case-sensitive, so the record must
        // hold lower-case hex. A malformed record or one without "sha256" reads as an empty
        // string, which cannot equal a digest of 64 digits, so it fails too.
        const QByteArray digest = QCryptographicHash::hash(installed.readAll(), QCryptographicHash::Sha256).toHex();
        EXPECT_EQ(QJsonDocument::fromJson(signature.readAll()).object().value(QStringLiteral("sha256")).toString(),
                  QString::fromLatin1(digest))
            << file.toStdString() << " changed after it was signed";
    }
    EXPECT_TRUE(QFileInfo::exists(prefix + QStringLiteral("/share/icons/hicolor/scalable/apps/com.wrenfield.Tumblers.svg")))
        << log.toStdString();
    QFile desktopFile(entry);
    ASSERT_TRUE(desktopFile.open(QIODevice::ReadOnly)) << log.toStdString();
    const QString text = QString::fromUtf8(desktopFile.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("MimeType=x-scheme-handler/tumblers;"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("%u"))) << text.toStdString();

    // The app must be up, with its status item shown, before the link is opened: otherwise the
    // process started by the link could be the first launch instead of handing over to a running
    // one.
    ASSERT_TRUE(s.start());
    ASSERT_TRUE(s.window(QStringLiteral("Menu Bar"), QStringLiteral("1-running")));
    ASSERT_TRUE(s.statusItem()) << s.shot(QStringLiteral("1-running")).toStdString();

    // A browser or any other program opens the link through the desktop.
    QProcessEnvironment env = s.app.environment();
    // Both data paths point at the prefix alone, so no other desktop entry on the machine can
    // claim the scheme. The scratch config folder likewise keeps the user's own default
    // applications out of the lookup.
    env.insert(QStringLiteral("XDG_DATA_HOME"), prefix + QStringLiteral("/share"));
    env.insert(QStringLiteral("XDG_DATA_DIRS"), prefix + QStringLiteral("/share"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), scratch.filePath(QStringLiteral("config")));
    // Without the desktop's name xdg-open takes its generic path, which reads the desktop entries
    // itself, rather than calling a particular desktop's opener. With BROWSER unset it has no
    // preset browser to fall back on.
    env.remove(QStringLiteral("XDG_CURRENT_DESKTOP"));
    env.remove(QStringLiteral("DESKTOP_SESSION"));
    env.remove(QStringLiteral("BROWSER"));
    QProcess open;
    open.setProcessEnvironment(env);
    open.setProcessChannelMode(QProcess::MergedChannels);
    open.start(QStringLiteral("xdg-open"), {QStringLiteral("tumblers://dark-mode/on")});
    ASSERT_TRUE(open.waitForFinished(30000));
    const QString opened = QString::fromUtf8(open.readAll());
    EXPECT_EQ(open.exitCode(), 0) << opened.toStdString();

    // The end of xdg-open does not mean that the app has acted, so the preference is polled for up
    // to 20 s.
    const bool dark = waitUntil([&] {
        return readPlist(s.app.globalDomain()).toMap().value(QStringLiteral("AppleInterfaceStyle")) == QStringLiteral("Dark");
    }, 20s);
    EXPECT_TRUE(dark) << "the link did not reach the app: " << opened.toStdString() << " "
                      << s.shot(QStringLiteral("2-after-link")).toStdString();
}

// The arguments of an Exec value as the Desktop Entry rules read them: the string value's escapes first,
// then quoting, then "%%" as one "%"; a field code ("%u") stays as written.
QStringList execArguments(const QString& value)
{
    // First pass, the string escapes: `\\$HOME` in the file becomes `\$HOME`, which the quoting
    // pass below turns into `$HOME`. An unknown escape loses its backslash; a lone backslash at
    // the very end is kept.
    QString text;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size()) {
            const QChar next = value[++i];
            text += next == 's' ? QChar(' ') : next == 'n' ? QChar('\n') : next == 't' ? QChar('\t') : next == 'r' ? QChar('\r') : next;
        } else {
            text += value[i];
        }
    }
    QStringList arguments;
    QString argument;
    bool inArgument = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == '"') {
            // Set at the opening quote, so that `""` still counts as an argument, though an empty
            // one. The inner loop stops on the closing quote and the outer loop steps past it;
            // text that follows without a space joins the same argument.
            inArgument = true;
            for (++i; i < text.size() && text[i] != '"'; ++i) {
                // Inside quotes a backslash escapes only these four characters; before any other
                // it is an ordinary character and stays.
                if (text[i] == '\\' && i + 1 < text.size() && QString("\"`$\\").contains(text[i + 1]))
                    ++i;
                argument += text[i];
            }
        } else if (c == ' ') {
            // The flag, not the text's length, decides, so a run of spaces adds no empty
            // arguments.
            if (inArgument)
                arguments.append(argument);
            argument.clear();
            inArgument = false;
        } else {
            argument += c;
            inArgument = true;
        }
    }
    // No space follows the last argument, so it is added here.
    if (inArgument)
        arguments.append(argument);
    // Percent signs come last, once the arguments are separate: `/opt/a%%ub/lib` becomes
    // `/opt/a%ub/lib`, while a bare `%u` is left alone.
    for (QString& each : arguments) {
        if (each.size() != 2 || each[0] != '%')
            each.replace("%%", "%");
    }
    return arguments;
}

TEST(Install, TheDesktopEntryNamesTheAppForAnyPrefix)
{
    for (const char* tool : {"cmake", "desktop-file-validate"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            GTEST_SKIP() << tool << " is not installed (scripts/setup installs it)";
    }
    // Each prefix holds characters that some layer reads specially: a space splits arguments, `%u`
    // within a path looks like a field code, and quotes, `$` and backticks need escaping.
    const QString prefixes[] = {"/opt/tumblers", "/opt/two words", "/opt/fifty%", "/opt/a%ub", "/opt/$HOME",
                                "/opt/say \"hi\"", "/opt/`id`", "/opt/it's", "/opt/(a);b&c|d<e>f*g?h#i~j"};
    for (const QString& prefix : prefixes) {
        SCOPED_TRACE(prefix.toStdString());
        QTemporaryDir staging;
        QProcess install;
        install.setProcessChannelMode(QProcess::MergedChannels);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The files land in the staging folder, as in `<staging>/opt/two words/share`, while the
        // entry must still name `/opt/two words`. So nothing is written to the real /opt.
        environment.insert("DESTDIR", staging.path());
        install.setProcessEnvironment(environment);
        // QProcess hands over the arguments as a list with no shell between, so the prefix needs
        // no quoting here.
        install.start("cmake", {"--install", buildPath(), "--prefix", prefix});
        ASSERT_TRUE(install.waitForFinished(120000));
        const QString log = QString::fromUtf8(install.readAll());
        ASSERT_EQ(install.exitCode(), 0) << log.toStdString();

        // The key that signs the build's records stays in the build.
        QDirIterator installed(staging.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (installed.hasNext()) {
            const QString path = installed.next();
            EXPECT_FALSE(path.endsWith(".pem") || path.contains("records-key")) << path.toStdString();
        }

        const QString entry = staging.path() + prefix + "/share/applications/com.wrenfield.Tumblers.desktop";
        QProcess validate;
        validate.setProcessChannelMode(QProcess::MergedChannels);
        validate.start("desktop-file-validate", {entry});
        ASSERT_TRUE(validate.waitForFinished(30000));
        EXPECT_EQ(validate.exitCode(), 0) << validate.readAll().toStdString();

        QFile file(entry);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << log.toStdString();
        QString exec;
        for (const QString& line : QString::fromUtf8(file.readAll()).split('\n')) {
            // Without such a line exec stays empty, decodes to no arguments and fails the
            // comparison below.
            if (line.startsWith("Exec="))
                exec = line.mid(5);
        }
        // One argument per line, as the opener would pass them.
        EXPECT_EQ(execArguments(exec).join('\n').toStdString(), (prefix + "/lib/tumblers/Tumblers\n%u").toStdString())
            << exec.toStdString();
    }
}
