/*
 * Builds the fields in which a trigger's details are chosen: weekdays, a time of day, an app, a
 * Wi-Fi network or a plugged-in device. Each takes the present value and a callback, and hands a
 * choice to the callback without saving it. clockBinding() turns minutes since midnight into the
 * date and time that clockPicker() edits, and back again. The app and device menus read what is
 * running or attached as they are filled, while WiFiFields listens to WiFiWatch and adjusts its
 * controls as the network or the permission changes.
 */
#include "views/editors/trigger_fields.h"

#include "model/modes/trigger.h"
#include "platform/apps/open_panel.h"
#include "platform/apps/workspace.h"
#include "support/clock.h"
#include "support/localization.h"
#include "support/time_of_day.h"
#include "system/watchers/device_watch.h"
#include "system/watchers/wifi_watch.h"
#include "views/kit/accessibility.h"
#include "views/kit/buttons.h"
#include "views/kit/theme.h"
#include "views/pages/kit/menu_pill.h"
#include "views/settings/settings_kit.h"

#include <QCollator>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QSet>
#include <QTimeEdit>
#include <QTimeZone>
#include <QVBoxLayout>

#include <algorithm>

namespace tumblers {

namespace {

// The calendar's weekday numbers count from Sunday = 1; Qt's from Monday = 1.
Qt::DayOfWeek qtDay(qint64 weekday)
{
    // Maps 1 to Sunday, 2 to Monday and 7 to Saturday; Qt's Sunday is 7, hence the separate case.
    // `weekday` must be from 1 to 7.
    return weekday == 1 ? Qt::Sunday : Qt::DayOfWeek(weekday - 1);
}

// One round day button of the weekday picker.
class DayButton : public KitButton {
public:
    // The narrow symbol can be the same for two days, as T is in English, so the accessible name
    // is the full day name. `chosen` is fixed for the button's life: a click does not alter its
    // look.
    DayButton(qint64 day, bool chosen, QWidget* parent) : KitButton(parent), chosen_(chosen)
    {
        setText(WeekdayPicker::symbol(day));
        setAccessibleName(QLocale().standaloneDayName(qtDay(day), QLocale::LongFormat));
        Accessibility::describe(this, QAccessible::CheckBox);
        Accessibility::setSelected(this, chosen);
        setFixedSize(27, 27);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const bool dark = isDark();
        const QColor tint = settingsTintOrAccent(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Only the fill of a chosen day is made faint; the letter keeps the full tint and so
        // stands out against it.
        QColor fill = chosen_ ? tint : Theme::primary(dark, 0.08);
        if (chosen_)
            fill.setAlphaF(0.24);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawEllipse(QRectF(rect()));
        painter.setPen(chosen_ ? tint : Theme::secondary(dark));
        painter.setFont(Theme::font(11.5, QFont::Bold, Theme::Design::rounded));
        painter.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    bool chosen_;
};

// The Finder's order of names: numbers by value, letter case ignored; equal names keep their order.
void sortByName(QList<AppMenu::App>& apps)
{
    QCollator collator;
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(apps.begin(), apps.end(),
                     [&collator](const AppMenu::App& a, const AppMenu::App& b) { return collator.compare(a.name, b.name) < 0; });
}

} // namespace

// An empty `weekdays` means every day, so all seven buttons then show as chosen. `days_` and
// `buttons_` are filled in the same order, and button() relies on their matching positions.
WeekdayPicker::WeekdayPicker(const QList<qint64>& weekdays, std::function<void(QList<qint64>)> change, QWidget* parent)
    : QWidget(parent), days_(Trigger::orderedWeekdays())
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(5);
    for (const qint64 day : days_) {
        const bool chosen = weekdays.isEmpty() || weekdays.contains(day);
        // With just one day in the list, say 3, the button for Tuesday is disabled: switching it
        // off would leave an empty list, which means every day.
        auto* button = new DayButton(day, chosen, this);
        // The last chosen day stays.
        button->setEnabled(!(weekdays.size() == 1 && weekdays.constFirst() == day));
        // The list is captured as it was at construction, so a second click on this same picker
        // starts from the old list. The choice shows once a picker is made from the new list.
        connect(button, &QAbstractButton::clicked, this, [weekdays, day, change] { change(toggled(weekdays, day)); });
        layout->addWidget(button);
        buttons_.append(button);
    }
}

// Null for a day that is not in the picker.
QAbstractButton* WeekdayPicker::button(qint64 day) const
{
    const qsizetype at = days_.indexOf(day);
    return at < 0 ? nullptr : buttons_.at(at);
}

// Works on a full set and gives back the short form, where an empty list stands for every day.
// Switching off 1 in an empty list gives 2 to 7; switching 1 on again makes seven days and so an
// empty list once more.
QList<qint64> WeekdayPicker::toggled(const QList<qint64>& weekdays, qint64 day)
{
    QSet<qint64> set;
    if (weekdays.isEmpty()) {
        for (qint64 d = 1; d <= 7; ++d)
            set.insert(d);
    } else {
        set = QSet<qint64>(weekdays.begin(), weekdays.end());
    }
    if (set.contains(day))
        set.remove(day);
    else
        set.insert(day);
    if (set.size() == 7 || set.isEmpty())
        return {};
    // A set has no order, so the days are sorted by number. The result starts from Sunday = 1,
    // whatever order the buttons are in.
    QList<qint64> days(set.begin(), set.end());
    std::sort(days.begin(), days.end());
    return days;
}

QString WeekdayPicker::symbol(qint64 day)
{
    return QLocale().standaloneDayName(qtDay(day), QLocale::NarrowFormat);
}

// Takes spaces and tabs off both ends and leaves those inside: "  Home net" followed by a tab
// becomes "Home net". Unlike QString::trimmed(), it leaves line breaks alone. For blank text
// `first` meets `last` and the result is empty.
QString trimmedSpaces(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && (text.at(first) == u' ' || text.at(first) == u'\t'))
        ++first;
    while (last > first && (text.at(last - 1) == u' ' || text.at(last - 1) == u'\t'))
        --last;
    return text.mid(first, last - first);
}

// `minutes` counts from midnight, 0 to 1439; 510 reads as 8:30. The value is captured, so reading
// after a write still gives the old time until a new binding is made.
Binding<QDateTime> clockBinding(qint64 minutes, std::function<void(qint64)> set)
{
    const auto read = [minutes] {
        const QDate today = Clock::now().toLocalTime().date();
        const QTime time(int(minutes / 60), int(minutes % 60));
        // When the clock goes from 2:00 to 3:00 and 2:30 counts as invalid, the search below moves
        // on a minute at a time and finds 3:00 at step 30.
        QDateTime date(today, time, Qt::LocalTime);
        // A time that a clock change skips: the next minute that exists.
        for (int step = 1; !date.isValid() && step <= 180; ++step)
            date = QDateTime(today, time.addSecs(step * 60), Qt::LocalTime);
        // The search covers three hours; if it finds nothing, the present time stands in, so the
        // picker gets a usable value.
        return date.isValid() ? date : Clock::now();
    };
    // Keeps only the local hour and minute: 8:30 is written as 510, and the date and seconds are
    // dropped. An invalid time is written as 0, which is midnight.
    const auto write = [set = std::move(set)](const QDateTime& date) {
        const QTime time = date.toLocalTime().time();
        set(time.isValid() ? time.hour() * 60 + time.minute() : 0);
    };
    return {read, write};
}

QTimeEdit* clockPicker(const QString& label, Binding<QDateTime> value, QWidget* parent)
{
    auto* picker = new QTimeEdit(value.get().toLocalTime().time(), parent);
    picker->setAccessibleName(label);
    picker->setDisplayFormat(timeOfDayFormat());
    // Connected after the first value is set, so opening the picker reports nothing. Today's date
    // only completes the QDateTime; clockBinding() drops it again on writing.
    QObject::connect(picker, &QTimeEdit::timeChanged, picker, [value](const QTime& time) {
        value.set(QDateTime(Clock::now().toLocalTime().date(), time, Qt::LocalTime));
    });
    return picker;
}

AppMenu::AppMenu(const std::optional<App>& chosen, std::function<void(QString, QString)> choose, QWidget* parent)
    : QWidget(parent), choose_(std::move(choose))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(7);
    if (chosen) {
        auto* icon = new AppIcon(chosen->id, 20, this);
        // An app for which no icon is found shows its name alone, without a gap in the layout.
        if (!icon->isEmpty())
            layout->addWidget(icon);
        pill_ = new MenuPill(chosen->name, std::nullopt, std::nullopt, [this](QMenu* menu) { fill(menu); }, this);
    } else {
        pill_ = new MenuPill(L("Choose an App"), QStringLiteral("plus"), settingsTint(parent),
                             [this](QMenu* menu) { fill(menu); }, this);
    }
    layout->addWidget(pill_);
}

// Lists only apps with the regular activation policy, which leaves out background and
// menu-bar-only ones, and drops this app itself.
QList<AppMenu::App> AppMenu::openNow()
{
    const platform::Workspace& workspace = platform::Workspace::shared();
    const QString own = workspace.currentApp().bundleID;
    QList<App> apps;
    for (const platform::RunningApp& app : workspace.runningApps()) {
        if (app.policy != platform::ActivationPolicy::regular)
            continue;
        // The test for an empty identifier keeps apps that have none from being taken for this app
        // when its own is empty too.
        if (!app.bundleID.isEmpty() && app.bundleID == own)
            continue;
        apps.append({app.bundleID, app.name});
    }
    sortByName(apps);
    return apps;
}

// Gives nothing when the panel is cancelled or the chosen bundle has no identifier; fill() then
// leaves the present choice as it is.
std::optional<AppMenu::App> AppMenu::pick()
{
    const std::optional<QUrl> url = platform::OpenPanel::chooseApplication(QStringLiteral("/Applications"));
    if (!url)
        return std::nullopt;
    const platform::Workspace& workspace = platform::Workspace::shared();
    const std::optional<QString> id = workspace.bundleIdentifier(*url);
    if (!id || id->isEmpty())
        return std::nullopt;
    QString name = workspace.displayName(url->toLocalFile());
    // The display name can carry the extension when file extensions are shown.
    name.remove(QStringLiteral(".app"));
    return App{*id, name};
}

void AppMenu::fill(QMenu* menu)
{
    menu->addSection(L("Open now"));
    for (const App& app : openNow()) {
        QAction* entry = menu->addAction(app.name);
        // The callback is copied and not reached through `this`: a choice may lead the owner to
        // delete this widget, and the copy lasts until the call has ended.
        connect(entry, &QAction::triggered, this, [choose = choose_, app] { choose(app.id, app.name); });
    }
    menu->addSeparator();
    QAction* other = menu->addAction(L("Choose…"));
    connect(other, &QAction::triggered, this, [choose = choose_] {
        if (const std::optional<App> app = pick())
            choose(app->id, app->name);
    });
}

WiFiFields::WiFiFields(const QString& ssid, std::function<void(QString)> change, QWidget* parent)
    : QWidget(parent), change_(std::move(change))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addStretch(1);
    field_ = new QLineEdit(ssid, this);
    field_->setAccessibleName(L("Network"));
    field_->setPlaceholderText(L("Network name"));
    field_->setFixedWidth(180);
    row->addWidget(field_);
    useCurrent_ = new SettingsButton(L("Use current"), 28, this);
    row->addWidget(useCurrent_);
    column->addLayout(row);
    notice_ = new QLabel(L("Tumblers needs Location Services to read the network's name. Allow it in System Settings › "
                           "Privacy & Security › Location Services."),
                         this);
    notice_->setWordWrap(true);
    notice_->setAlignment(Qt::AlignRight);
    notice_->setFont(Theme::font(10.5, QFont::Normal, Theme::Design::standard));
    Environment::setInk(notice_, [](bool dark) { return Theme::secondary(dark); });
    column->addWidget(notice_);
    openSettings_ = new SettingsButton(L("Open Location Services"), 22, this);
    openSettings_->setFont(Theme::font(11, QFont::Medium, Theme::Design::standard));
    column->addWidget(openSettings_, 0, Qt::AlignRight);

    // textEdited() comes only from typing, not from setText(). The field keeps the text as typed
    // and just the reported name is trimmed, so a space typed between two words is not taken away.
    connect(field_, &QLineEdit::textEdited, this, [this](const QString& text) { change_(trimmedSpaces(text)); });
    connect(useCurrent_, &QAbstractButton::clicked, this, [this] {
        // Read again at the click, because the network may have gone since the button was enabled.
        if (const std::optional<QString> current = WiFiWatch::shared().ssid())
            send(*current, true);
    });
    connect(openSettings_, &QAbstractButton::clicked, this, [] { WiFiWatch::openLocationSettings(); });
    WiFiWatch& wifi = WiFiWatch::shared();
    connect(&wifi, &WiFiWatch::ssidChanged, this, [this] { follow(); });
    connect(&wifi, &WiFiWatch::authorizationChanged, this, [this] { follow(); });
    // The signals tell only of later changes, so the first state has to be set here.
    follow();
}

QAbstractButton* WiFiFields::useCurrent() const
{
    return useCurrent_;
}

QAbstractButton* WiFiFields::openSettings() const
{
    return openSettings_;
}

// Use current needs a known network name. The notice and its button show only after a refusal;
// while the user has not been asked yet, both stay hidden.
void WiFiFields::follow()
{
    const WiFiWatch& wifi = WiFiWatch::shared();
    useCurrent_->setEnabled(wifi.ssid().has_value());
    const bool refused = wifi.authorization() == platform::LocationAuthorization::restricted ||
                         wifi.authorization() == platform::LocationAuthorization::denied;
    notice_->setVisible(refused);
    openSettings_->setVisible(refused);
}

// setText() does not emit textEdited(), so `change_` is called once here and not a second time
// through the field.
void WiFiFields::send(const QString& name, bool showIt)
{
    if (showIt)
        field_->setText(name);
    change_(name);
}

// Asks for location when the fields are first seen and not when they are made. A widget can be
// shown many times, and `shown_` limits the request and the filling in to the first.
void WiFiFields::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (shown_)
        return;
    // Set before asking, so that another show event during the request does not ask again.
    shown_ = true;
    WiFiWatch& wifi = WiFiWatch::shared();
    wifi.askForLocation();
    follow();
    // Only an empty field is filled in, so a stored network is never replaced. The owner's
    // callback runs here too, without any action by the user.
    if (field_->text().isEmpty()) {
        if (const std::optional<QString> current = wifi.ssid())
            send(*current, true);
    }
}

// The chosen name stays on the pill even when that device is not attached. The menu reads the
// attached devices as it is filled, so one plugged in since the pill was made is offered too.
DeviceMenu::DeviceMenu(const QString& chosen, std::function<void(QString)> choose, QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    pill_ = new MenuPill(chosen.isEmpty() ? L("Choose a Device") : chosen, std::nullopt, std::nullopt,
                         [this, choose = std::move(choose)](QMenu* menu) {
                             const QStringList names = DeviceWatch::shared().attached();
                             // A disabled entry stands in for the empty list and cannot be picked.
                             if (names.isEmpty())
                                 menu->addAction(L("Nothing is plugged in"))->setEnabled(false);
                             for (const QString& name : names) {
                                 connect(menu->addAction(name), &QAction::triggered, this, [choose, name] { choose(name); });
                             }
                         },
                         this);
    layout->addWidget(pill_);
}

} // namespace tumblers
