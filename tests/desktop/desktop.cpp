#include "desktop.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QStandardPaths>
#include <QThread>
#include <QTimeZone>

#include <plist/plist.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace desktop {

bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit)
{
    QElapsedTimer timer;
    timer.start();
    while (true) {
        if (done())
            return true;
        if (timer.elapsed() > limit.count())
            return false;
        QThread::msleep(50);
    }
}

double luminance(QColor colour)
{
    const auto channel = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

double contrast(QColor a, QColor b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

int distance(QColor a, QColor b)
{
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

QString buildPath()
{
    const QString other = qEnvironmentVariable("TUMBLERS_DESKTOP_BUILD");
    return other.isEmpty() ? QStringLiteral(TUMBLERS_BUILD_DIR) : other;
}

QString appPath()
{
    return buildPath() + QStringLiteral("/src/app/Tumblers");
}

bool toolsPresent(QString* missing)
{
    QStringList absent;
    for (const char* tool : {"Xvfb", "xdotool"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            absent << QString::fromLatin1(tool);
    }
    if (missing)
        *missing = absent.join(QStringLiteral(", "));
    return absent.isEmpty();
}

// Display

namespace {

xcb_atom_t atom(xcb_connection_t* c, const char* name)
{
    auto cookie = xcb_intern_atom(c, 0, uint16_t(strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, cookie, nullptr);
    const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return value;
}

QByteArray property(xcb_connection_t* c, xcb_window_t window, xcb_atom_t name, xcb_atom_t type)
{
    auto cookie = xcb_get_property(c, 0, window, name, type, 0, 1024);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(c, cookie, nullptr);
    QByteArray value;
    if (reply && reply->type != XCB_ATOM_NONE)
        value = QByteArray(static_cast<const char*>(xcb_get_property_value(reply)), xcb_get_property_value_length(reply));
    free(reply);
    return value;
}

} // namespace

Display::Display(bool composited)
{
    QString missing;
    if (!toolsPresent(&missing)) {
        error_ = QStringLiteral("not installed: ") + missing;
        return;
    }
    // Xvfb picks a free display number itself and writes it to a pipe.
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        error_ = QStringLiteral("no pipe");
        return;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        const int write = dup(fds[1]); // without close-on-exec
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 1);
        dup2(null, 2);
        const std::string fd = std::to_string(write);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "2880x1800x24", "-nolisten", "tcp",
               "-noreset", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    server_ = pid;
    QByteArray number;
    pollfd waiting{fds[0], POLLIN, 0};
    QElapsedTimer timer;
    timer.start();
    while (!number.endsWith('\n') && timer.elapsed() < 30000) {
        if (poll(&waiting, 1, 100) > 0) {
            char buffer[16];
            const ssize_t n = read(fds[0], buffer, sizeof buffer);
            if (n <= 0)
                break;
            number.append(buffer, n);
        }
    }
    close(fds[0]);
    if (!number.endsWith('\n')) {
        error_ = QStringLiteral("Xvfb did not start");
        return;
    }
    name_ = QLatin1Char(':') + QString::fromLatin1(number.trimmed());
    int screen = 0;
    connection_ = xcb_connect(name_.toLatin1().constData(), &screen);
    if (xcb_connection_has_error(connection_)) {
        xcb_disconnect(connection_);
        connection_ = nullptr;
        error_ = QStringLiteral("cannot connect to ") + name_;
        return;
    }
    root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    if (composited) {
        if (QStandardPaths::findExecutable(QStringLiteral("xcompmgr")).isEmpty()) {
            error_ = QStringLiteral("not installed: xcompmgr");
            xcb_disconnect(connection_);
            connection_ = nullptr;
            return;
        }
        compositor_ = std::make_unique<QProcess>();
        compositor_->setProcessEnvironment(environment());
        compositor_->setStandardOutputFile(QProcess::nullDevice());
        compositor_->setStandardErrorFile(QProcess::nullDevice());
        compositor_->start(QStringLiteral("xcompmgr"), {});
        compositor_->waitForStarted();
        // The compositor has taken the screen once it owns the selection _NET_WM_CM_S0.
        const xcb_atom_t selection = atom(connection_, "_NET_WM_CM_S0");
        waitUntil([&] {
            auto cookie = xcb_get_selection_owner(connection_, selection);
            xcb_get_selection_owner_reply_t* reply = xcb_get_selection_owner_reply(connection_, cookie, nullptr);
            const bool owned = reply && reply->owner != XCB_NONE;
            free(reply);
            return owned;
        }, 10s);
    }
}

Display::~Display()
{
    if (compositor_) {
        compositor_->terminate();
        compositor_->waitForFinished(5000);
    }
    if (connection_)
        xcb_disconnect(connection_);
    if (server_ > 0) {
        kill(pid_t(server_), SIGTERM);
        int status = 0;
        waitpid(pid_t(server_), &status, 0);
    }
}

namespace {

// Whether a process has a thread that runs or waits for a processor, waits uninterruptibly, or is
// stopped; a process that is gone has none.
bool processBusy(qint64 pid)
{
    if (pid <= 0)
        return false;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    const QStringList threads = tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& thread : threads) {
        QFile stat(tasks.filePath(thread + QStringLiteral("/stat")));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state …": the name may hold spaces and parentheses.
        const QByteArray line = stat.readAll();
        const qsizetype state = line.lastIndexOf(')') + 2;
        if (state >= 2 && state < line.size() && QByteArrayLiteral("RDTt").contains(line[state]))
            return true;
    }
    return false;
}

} // namespace

bool Display::busy() const
{
    return processBusy(server_) || (compositor_ && processBusy(compositor_->processId()));
}

QProcessEnvironment Display::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), name_);
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    return env;
}

bool Display::setDesktop(const QImage& tile)
{
    if (!connection_ || tile.isNull())
        return false;
    const QImage pixels = tile.convertToFormat(QImage::Format_RGB32);
    const xcb_pixmap_t pixmap = xcb_generate_id(connection_);
    xcb_create_pixmap(connection_, 24, pixmap, root_, uint16_t(pixels.width()), uint16_t(pixels.height()));
    const xcb_gcontext_t gc = xcb_generate_id(connection_);
    xcb_create_gc(connection_, gc, pixmap, 0, nullptr);
    // Xvfb's 24-bit pixels are 32-bit words, as QImage's RGB32.
    const auto put = xcb_put_image_checked(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc, uint16_t(pixels.width()),
                                           uint16_t(pixels.height()), 0, 0, 0, 24, uint32_t(pixels.sizeInBytes()),
                                           pixels.constBits());
    xcb_generic_error_t* error = xcb_request_check(connection_, put);
    xcb_free_gc(connection_, gc);
    if (error) {
        free(error);
        xcb_free_pixmap(connection_, pixmap);
        return false;
    }
    // The server keeps the pixmap while this connection lasts; the compositor draws the desktop from
    // the picture _XROOTPMAP_ID names, and draws it again when that changes.
    xcb_change_window_attributes(connection_, root_, XCB_CW_BACK_PIXMAP, &pixmap);
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, root_, atom(connection_, "_XROOTPMAP_ID"), XCB_ATOM_PIXMAP,
                        32, 1, &pixmap);
    xcb_clear_area(connection_, 1, root_, 0, 0, 0, 0);
    free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr)); // a round trip
    return true;
}

QImage Display::grab(QRect area) const
{
    if (!connection_)
        return {};
    if (area.isNull())
        area = QRect(QPoint(0, 0), size());
    auto cookie = xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, root_, int16_t(area.x()), int16_t(area.y()),
                                uint16_t(area.width()), uint16_t(area.height()), ~0u);
    xcb_get_image_reply_t* reply = xcb_get_image_reply(connection_, cookie, nullptr);
    if (!reply)
        return {};
    const uint8_t* data = xcb_get_image_data(reply);
    const int length = xcb_get_image_data_length(reply);
    QImage image;
    if (reply->depth == 24 && length >= area.width() * area.height() * 4)
        image = QImage(data, area.width(), area.height(), area.width() * 4, QImage::Format_RGB32).copy();
    free(reply);
    return image;
}

QColor Display::pixel(QPoint at) const
{
    const QImage image = grab(QRect(at, QSize(1, 1)));
    return image.isNull() ? QColor() : image.pixelColor(0, 0);
}

QList<Window> Display::windows() const
{
    QList<Window> list;
    if (!connection_)
        return list;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection_, xcb_query_tree(connection_, root_), nullptr);
    if (!tree)
        return list;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    const int count = xcb_query_tree_children_length(tree);
    const xcb_atom_t netName = atom(connection_, "_NET_WM_NAME");
    const xcb_atom_t utf8 = atom(connection_, "UTF8_STRING");
    for (int i = 0; i < count; ++i) {
        Window w;
        w.id = children[i];
        auto attributes = xcb_get_window_attributes_reply(connection_, xcb_get_window_attributes(connection_, w.id), nullptr);
        if (!attributes)
            continue;
        w.viewable = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        w.overrideRedirect = attributes->override_redirect;
        free(attributes);
        if (!w.viewable)
            continue;
        auto geometry = xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, w.id), nullptr);
        if (!geometry)
            continue;
        w.geometry = QRect(geometry->x, geometry->y, geometry->width, geometry->height);
        free(geometry);
        QByteArray name = property(connection_, w.id, netName, utf8);
        if (name.isEmpty())
            name = property(connection_, w.id, XCB_ATOM_WM_NAME, XCB_ATOM_STRING);
        w.name = QString::fromUtf8(name);
        const QList<QByteArray> classes = property(connection_, w.id, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING).split('\0');
        w.className = classes.size() > 1 ? QString::fromUtf8(classes[1]) : QString();
        list.append(w);
    }
    free(tree);
    return list;
}

std::optional<Window> Display::waitForWindow(const std::function<bool(const Window&)>& match,
                                             std::chrono::milliseconds limit) const
{
    std::optional<Window> found;
    waitUntil([&] {
        const QList<Window> all = windows();
        for (auto it = all.rbegin(); it != all.rend(); ++it) {
            if (match(*it)) {
                found = *it;
                return true;
            }
        }
        return false;
    }, limit);
    return found;
}

std::optional<Window> Display::waitForWindowNamed(const QString& name, std::chrono::milliseconds limit) const
{
    return waitForWindow([&](const Window& w) { return w.name == name; }, limit);
}

bool Display::waitForWindowGone(xcb_window_t id, std::chrono::milliseconds limit) const
{
    return waitUntil([&] {
        const QList<Window> all = windows();
        return std::none_of(all.begin(), all.end(), [&](const Window& w) { return w.id == id; });
    }, limit);
}

xcb_window_t Display::focus() const
{
    xcb_get_input_focus_reply_t* reply =
        xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr);
    const xcb_window_t window = reply ? reply->focus : xcb_window_t(XCB_WINDOW_NONE);
    std::free(reply);
    return window;
}

bool Display::waitForFocus(xcb_window_t id, std::chrono::milliseconds limit) const
{
    return waitUntil([&] { return focus() == id; }, limit);
}

QString Display::xdotool(const QStringList& arguments) const
{
    QProcess process;
    process.setProcessEnvironment(environment());
    process.start(QStringLiteral("xdotool"), arguments);
    process.waitForFinished(10000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

void Display::moveTo(QPoint at) const
{
    xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
}

void Display::click(QPoint at, int button) const
{
    xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()), QStringLiteral("click"),
             QString::number(button)});
}

void Display::key(const QString& keys) const
{
    xdotool({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("40"), keys});
}

void Display::type(const QString& text) const
{
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), text});
}

// App

App::App(Display& display) : display_(display)
{
}

App::~App()
{
    quit();
}

QString App::preferencesPath(const QString& domain) const
{
    return home_.filePath(QStringLiteral("Library/Preferences/") + domain + QStringLiteral(".plist"));
}

QProcessEnvironment App::environment() const
{
    QProcessEnvironment env = display_.environment();
    env.insert(QStringLiteral("TUMBLERS_HOME"), home_.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("2"));
    // Each run its own meeting place of instances, inside its home.
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home_.filePath(QStringLiteral("run")));
    QDir().mkpath(home_.filePath(QStringLiteral("run")));
    QFile::setPermissions(home_.filePath(QStringLiteral("run")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Freed memory is filled with garbage, so that a use of it crashes the app rather than passing.
    env.insert(QStringLiteral("MALLOC_PERTURB_"), QStringLiteral("165"));
    env.remove(QStringLiteral("QT_SCREEN_SCALE_FACTORS"));
    env.remove(QStringLiteral("QT_AUTO_SCREEN_SCALE_FACTOR"));
    return env;
}

bool App::start(const QStringList& arguments)
{
    process_ = std::make_unique<QProcess>();
    process_->setProcessEnvironment(environment());
    process_->setProcessChannelMode(QProcess::MergedChannels);
    process_->start(appPath(), arguments);
    return process_->waitForStarted(10000);
}

int App::quit()
{
    if (!process_)
        return -1;
    if (process_->state() != QProcess::NotRunning) {
        hold(false);
        process_->terminate();
        if (!process_->waitForFinished(10000)) {
            process_->kill();
            process_->waitForFinished(5000);
        }
    }
    const int code = process_->exitCode();
    return code;
}

void App::hold(bool held)
{
    if (running())
        kill(pid_t(process_->processId()), held ? SIGSTOP : SIGCONT);
}

bool App::busy() const
{
    return process_ && processBusy(process_->processId());
}

bool App::running() const
{
    return process_ && process_->state() == QProcess::Running;
}

QString App::output() const
{
    if (!process_)
        return {};
    return QString::fromUtf8(process_->readAll());
}

App::Result App::launchAgain(const QStringList& arguments, std::chrono::milliseconds limit) const
{
    QProcess process;
    process.setProcessEnvironment(environment());
    process.start(appPath(), arguments);
    Result result;
    if (!process.waitForFinished(int(limit.count()))) {
        process.kill();
        process.waitForFinished(5000);
        return result;
    }
    result.exitCode = process.exitCode();
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

// Property lists

namespace {

QVariant fromNode(plist_t node)
{
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        uint8_t value = 0;
        plist_get_bool_val(node, &value);
        return bool(value);
    }
    case PLIST_UINT: {
        uint64_t value = 0;
        plist_get_uint_val(node, &value);
        return qlonglong(value);
    }
    case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(node, &value);
        return value;
    }
    case PLIST_STRING: {
        char* value = nullptr;
        plist_get_string_val(node, &value);
        const QString text = QString::fromUtf8(value);
        free(value);
        return text;
    }
    case PLIST_DATE: {
        int32_t sec = 0;
        int32_t usec = 0;
        plist_get_date_val(node, &sec, &usec);
        const QDateTime epoch(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
        return epoch.addMSecs(qint64(sec) * 1000 + usec / 1000);
    }
    case PLIST_DATA: {
        char* value = nullptr;
        uint64_t length = 0;
        plist_get_data_val(node, &value, &length);
        const QByteArray data(value, qsizetype(length));
        free(value);
        return data;
    }
    case PLIST_ARRAY: {
        QVariantList list;
        for (uint32_t i = 0; i < plist_array_get_size(node); ++i)
            list.append(fromNode(plist_array_get_item(node, i)));
        return list;
    }
    case PLIST_DICT: {
        QVariantMap map;
        plist_dict_iter it = nullptr;
        plist_dict_new_iter(node, &it);
        while (true) {
            char* key = nullptr;
            plist_t value = nullptr;
            plist_dict_next_item(node, it, &key, &value);
            if (!key)
                break;
            map.insert(QString::fromUtf8(key), fromNode(value));
            free(key);
        }
        free(it);
        return map;
    }
    default:
        return {};
    }
}

plist_t toNode(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return plist_new_bool(value.toBool());
    case QMetaType::Int:
    case QMetaType::LongLong:
        return plist_new_uint(uint64_t(value.toLongLong()));
    case QMetaType::Double:
        return plist_new_real(value.toDouble());
    case QMetaType::QDateTime: {
        const QDateTime epoch(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
        const qint64 ms = epoch.msecsTo(value.toDateTime());
        return plist_new_date(int32_t(ms / 1000), int32_t(ms % 1000) * 1000);
    }
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return plist_new_data(bytes.constData(), uint64_t(bytes.size()));
    }
    case QMetaType::QStringList:
    case QMetaType::QVariantList: {
        plist_t array = plist_new_array();
        for (const QVariant& item : value.toList())
            plist_array_append_item(array, toNode(item));
        return array;
    }
    default:
        return plist_new_string(value.toString().toUtf8().constData());
    }
}

plist_t parse(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    const QByteArray data = file.readAll();
    plist_t root = nullptr;
    plist_from_memory(data.constData(), uint32_t(data.size()), &root);
    return root;
}

} // namespace

QVariant readPlist(const QString& path)
{
    plist_t root = parse(path);
    if (!root)
        return {};
    const QVariant value = fromNode(root);
    plist_free(root);
    return value;
}

bool writePlistValue(const QString& path, const QString& key, const QVariant& value)
{
    plist_t root = parse(path);
    if (!root)
        root = plist_new_dict();
    if (plist_get_node_type(root) != PLIST_DICT) {
        plist_free(root);
        return false;
    }
    plist_dict_set_item(root, key.toUtf8().constData(), toNode(value));
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(root, &xml, &length);
    plist_free(root);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    const bool written = file.open(QIODevice::WriteOnly) && file.write(xml, length) == qint64(length) && file.commit();
    free(xml);
    return written;
}

// Shots

Shots::Shots()
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    QString name = info ? QString::fromLatin1(info->test_suite_name()) + QLatin1Char('.') + QString::fromLatin1(info->name())
                        : QStringLiteral("desktop");
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    folder_ = QStringLiteral(TUMBLERS_DESKTOP_OUTPUT) + QLatin1Char('/') + name;
    QDir(folder_).removeRecursively();
    QDir().mkpath(folder_);
}

QString Shots::save(const QImage& image, const QString& name)
{
    const QString path = folder_ + QLatin1Char('/') + name + QStringLiteral(".png");
    image.save(path);
    return path;
}

// Colours

Colours colours(const QImage& image, QRect area)
{
    if (area.isNull())
        area = image.rect();
    area &= image.rect();
    QHash<QRgb, int> counts;
    int total = 0;
    const int step = std::max(1, std::min(area.width(), area.height()) / 200);
    for (int y = area.top(); y <= area.bottom(); y += step) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = area.left(); x <= area.right(); x += step) {
            ++counts[line[x] & 0xffffff];
            ++total;
        }
    }
    Colours result;
    result.distinct = int(counts.size());
    int best = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > best) {
            best = it.value();
            result.dominant = QColor::fromRgb(it.key());
        }
    }
    result.dominantShare = total ? double(best) / total : 0;
    return result;
}

std::pair<QColor, QColor> backgroundAndInk(const QImage& image, QRect area)
{
    const QColor background = colours(image, area).dominant;
    area &= image.rect();
    QColor ink = background;
    double best = 1;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            const double ratio = contrast(c, background);
            if (ratio > best) {
                best = ratio;
                ink = c;
            }
        }
    }
    return {background, ink};
}

} // namespace desktop

namespace desktop {

std::optional<Window> Session::window(const QString& name, const QString& picture, std::chrono::milliseconds limit)
{
    const auto found = display.waitForWindowNamed(name, limit);
    shot(picture);
    return found;
}

} // namespace desktop

namespace desktop {

bool Session::waitForContent(QRect area, std::chrono::milliseconds limit)
{
    return waitUntil([&] {
        const Colours found = colours(display.grab(area));
        return found.distinct > 8 && found.dominantShare < 0.98;
    }, limit);
}

QList<QPoint> Session::stripItems(std::chrono::milliseconds limit)
{
    QList<QPoint> found;
    waitUntil([&] {
        const QImage strip = display.grab(QRect(0, 0, display.size().width(), 48));
        if (strip.isNull())
            return false;
        const QColor background = strip.pixelColor(strip.width() - 1, 2);
        const auto inked = [&](int x) {
            for (int y = 8; y < 40; ++y) {
                if (distance(strip.pixelColor(x, y), background) > 60)
                    return true;
            }
            return false;
        };
        // An item ends at a gap of 8 pixels without ink.
        for (int x = 0; x < strip.width();) {
            if (!inked(x)) {
                ++x;
                continue;
            }
            int right = x;
            for (int gap = 0; right + 1 < strip.width() && gap < 8; ++right)
                gap = inked(right + 1) ? 0 : gap + 1;
            found.append(QPoint((x + right - 8) / 2, 24));
            x = right + 1;
        }
        return !found.isEmpty();
    }, limit);
    return found;
}

std::optional<QPoint> Session::statusItem(std::chrono::milliseconds limit)
{
    if (asterisk_)
        return asterisk_;
    // The asterisk is found by what it does: of the items at either end of the bar, the one whose click
    // opens the panel. The app's item goes to the left of the Mac's own, so the left end first; a click
    // on another app's item there opens its menu, which Escape closes.
    const QList<QPoint> items = stripItems(limit);
    if (items.isEmpty())
        return std::nullopt;
    QList<QPoint> candidates{items.first(), items.last()};
    for (const QPoint& item : candidates) {
        display.click(item);
        if (display.waitForWindow([](const Window& w) { return w.name == QLatin1String("Tumblers") && w.geometry.width() == 880; }, 5s)) {
            asterisk_ = item;
            display.click(item); // closes the panel again
            display.waitForWindow([](const Window& w) { return w.name == QLatin1String("Tumblers") && w.geometry.width() == 880; }, 0ms);
            waitUntil([&] {
                return !display.waitForWindow([](const Window& w) { return w.name == QLatin1String("Tumblers") && w.geometry.width() == 880; }, 0ms);
            }, 5s);
            return asterisk_;
        }
        display.key(QStringLiteral("Escape"));
    }
    return std::nullopt;
}

std::optional<Window> Session::openPanel(int button)
{
    const auto item = statusItem();
    if (!item)
        return std::nullopt;
    display.click(*item, button);
    return display.waitForWindow([](const Window& w) { return w.name == QLatin1String("Tumblers") && w.geometry.width() == 880; });
}

std::optional<Window> Session::openSettings()
{
    auto panel = display.waitForWindow(
        [](const Window& w) { return w.name == QLatin1String("Tumblers") && w.geometry.width() == 880; }, 0ms);
    if (!panel)
        panel = openPanel();
    if (!panel)
        return std::nullopt;
    // The gear at the foot of the panel's home page.
    waitForContent(panel->geometry);
    display.click(panel->geometry.bottomRight() + QPoint(1, 1) - QPoint(123, 50));
    return display.waitForWindow([](const Window& w) { return w.geometry.size() == QSize(1800, 1200); });
}

} // namespace desktop

namespace desktop {

namespace {
// The sidebar's rows in points from the window's top: three, a group title, three, a group title, one.
constexpr int sidebarRows[] = {73, 112, 151, 232, 273, 313, 393};
} // namespace

bool Session::settingsPane(const Window& settings, int row, const QString& name)
{
    display.click(settings.geometry.topLeft() + QPoint(2 * 82, 2 * sidebarRows[row]));
    return waitUntil([&] {
        const QList<Window> all = display.windows();
        return std::any_of(all.begin(), all.end(), [&](const Window& w) { return w.id == settings.id && w.name == name; });
    }, 10s);
}

void Session::skipWelcome()
{
    writePlistValue(app.appDomain(), QStringLiteral("welcome.met"), true);
}

void Session::setAppearance(const QString& look)
{
    writePlistValue(app.appDomain(), QStringLiteral("appearance"), look);
}

std::optional<Window> Session::openSettingsPane(int row, const QString& name)
{
    const auto settings = openSettings();
    if (!settings || !settingsPane(*settings, row, name))
        return std::nullopt;
    waitForContent(settings->geometry);
    waitForStill(settings->geometry);
    return settings;
}

std::optional<Window> Session::openStatusMenu()
{
    const auto item = statusItem();
    if (!item)
        return std::nullopt;
    const auto isMenu = [](const Window& w) {
        return w.name == QLatin1String("Tumblers") && w.geometry.width() < 880 && w.geometry.top() <= 60;
    };
    display.click(*item, 3);
    if (const auto menu = display.waitForWindow(isMenu, 3s))
        return menu;
    display.click(*item, 3);
    return display.waitForWindow(isMenu, 10s);
}

std::optional<std::pair<Window, Window>> Session::openSwitchSheet(const QString& name, const QString& picture)
{
    if (app.launchAgain({QStringLiteral("tumblers://settings/switches")}).exitCode != 0)
        return std::nullopt;
    const auto settings = display.waitForWindow(
        [](const Window& w) { return isSettings(w) && w.name == QLatin1String("Switches"); }, 10s);
    if (!settings) {
        shot(picture + QStringLiteral("-no-settings"));
        return std::nullopt;
    }
    waitForContent(settings->geometry);
    waitForStill(settings->geometry);
    // Add Switch…, under the list of own switches.
    display.click(settings->geometry.topLeft() + QPoint(605, 337));
    const auto sheet = display.waitForWindow(
        [&](const Window& w) {
            return w.id != settings->id && !w.overrideRedirect && w.geometry.width() > 600 && w.geometry.height() > 400;
        },
        10s);
    if (!sheet) {
        shot(picture + QStringLiteral("-no-sheet"));
        return std::nullopt;
    }
    waitForContent(sheet->geometry);
    waitForStill(sheet->geometry);
    if (!display.waitForFocus(sheet->id)) {
        shot(picture + QStringLiteral("-no-keys"));
        return std::nullopt;
    }
    display.type(name);
    waitForStill(sheet->geometry);
    return std::pair{*settings, *sheet};
}

std::optional<Window> Session::openMenuBarPane(const QString& picture)
{
    if (app.launchAgain({QStringLiteral("tumblers://settings/menuBar")}).exitCode != 0)
        return std::nullopt;
    const auto settings = display.waitForWindow(
        [](const Window& w) { return w.name == QLatin1String("Menu Bar") && w.geometry.height() > 200; });
    shot(picture);
    if (!settings || !waitForContent(settings->geometry))
        return std::nullopt;
    return settings;
}

} // namespace desktop

namespace desktop {

double changedShare(const QImage& a, const QImage& b)
{
    if (a.size() != b.size() || a.isNull())
        return 1;
    qint64 changed = 0;
    qint64 total = 0;
    for (int y = 0; y < a.height(); y += 2) {
        for (int x = 0; x < a.width(); x += 2) {
            ++total;
            if (distance(a.pixelColor(x, y), b.pixelColor(x, y)) > 24)
                ++changed;
        }
    }
    return total ? double(changed) / double(total) : 0;
}

} // namespace desktop

namespace desktop {

bool Session::waitForStill(QRect area, std::chrono::milliseconds limit)
{
    // Longer than the app's window fades (the panel's takes 160 ms), shorter than half a text cursor's
    // blink.
    constexpr auto span = 300ms;
    constexpr int leastGrabs = 3;
    QImage last;
    QElapsedTimer since;
    int alike = 0;
    return waitUntil([&] {
        // Asked before the grab: the server is at work on the grab itself for a moment after it.
        const bool idle = !app.busy() && !display.busy();
        QImage now = display.grab(area);
        if (now.isNull() || now != last) {
            last = std::move(now);
            alike = 0;
        }
        if (!idle || last.isNull()) {
            alike = 0;
            return false;
        }
        if (alike++ == 0)
            since.start();
        return alike >= leastGrabs && since.elapsed() >= span.count();
    }, limit);
}

std::optional<Window> Session::waitForMenu(const QList<xcb_window_t>& others, std::chrono::milliseconds limit)
{
    const auto menu = display.waitForWindow(
        [&](const Window& w) {
            return w.overrideRedirect && !others.contains(w.id) && w.geometry.width() < 900 && w.geometry.height() > 60;
        },
        limit);
    if (menu) {
        waitForContent(menu->geometry);
        waitForStill(menu->geometry);
    }
    return menu;
}

namespace {

// The bands of a menu's picture that carry text, as screen rows.
QList<int> desktopInkedRows(const Display& display, const Window& menu)
{
    const QImage image = display.grab(menu.geometry);
    const QColor ground = image.pixelColor(image.width() / 2, 4);
    QList<int> rows;
    int start = -1;
    for (int y = 0; y <= image.height(); ++y) {
        bool ink = false;
        for (int x = 12; y < image.height() && x < image.width() - 12 && !ink; ++x)
            ink = distance(image.pixelColor(x, y), ground) > 90;
        if (ink && start < 0)
            start = y;
        if (!ink && start >= 0) {
            if (y - start >= 8)
                rows.append(menu.geometry.top() + (start + y) / 2);
            start = -1;
        }
    }
    return rows;
}

} // namespace

QList<int> Session::menuRows(const Window& menu) const
{
    // Drawn whole: two readings alike with rows in them.
    QList<int> rows;
    waitUntil(
        [&] {
            const QList<int> before = rows;
            rows = desktopInkedRows(display, menu);
            return !rows.isEmpty() && rows == before;
        },
        5s);
    return rows;
}

bool isPanel(const Window& w)
{
    return w.name == QLatin1String("Tumblers") && w.geometry.width() == 880;
}

bool isPalette(const Window& w)
{
    return w.name == QLatin1String("Tumblers") && w.geometry.width() > 1000 && w.geometry.width() != 1800;
}

bool isSettings(const Window& w)
{
    return w.geometry.size() == QSize(1800, 1200);
}

int stackingPlace(const Display& display, xcb_window_t id)
{
    const QList<Window> all = display.windows();
    for (int i = 0; i < all.size(); ++i) {
        if (all[i].id == id)
            return i;
    }
    return -1;
}

bool panelShowsHome(const QImage& panel)
{
    const QColor tab = panel.pixelColor(48, 64);
    return tab.blue() > 200 && tab.red() < 120;
}

} // namespace desktop
