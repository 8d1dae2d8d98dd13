#pragma once

#include "views/editors/app_icon.h"

#include "views/kit/binding.h"

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QAbstractButton;
class QLineEdit;
class QMenu;
class QTimeEdit;

namespace tumblers {

class MenuPill;
class SettingsButton;

// The days of a time trigger as round buttons from the calendar's first weekday on. Days are the
// calendar's numbers, 1 = Sunday to 7 = Saturday, ascending; none means every day. The last chosen
// day cannot be taken away.
class WeekdayPicker : public QWidget {
    Q_OBJECT
public:
    WeekdayPicker(const QList<qint64>& weekdays, std::function<void(QList<qint64>)> change, QWidget* parent = nullptr);
    // The buttons in the row's order; each button's day is `days()` at the same place.
    QList<QAbstractButton*> buttons() const { return buttons_; }
    QList<qint64> days() const { return days_; }
    QAbstractButton* button(qint64 day) const;

    // What pressing `day` gives for `weekdays`.
    static QList<qint64> toggled(const QList<qint64>& weekdays, qint64 day);
    // The calendar's very short name of a day (1 = Sunday).
    static QString symbol(qint64 day);

private:
    QList<QAbstractButton*> buttons_;
    QList<qint64> days_;
};

// The text without spaces and tabs at either end; line breaks stay.
QString trimmedSpaces(const QString& text);

// A clock time as minutes after midnight, read as today's date at that time (a time that a clock
// change skips gives the next one that exists) and written back as minutes.
Binding<QDateTime> clockBinding(qint64 minutes, std::function<void(qint64)> set);

// An hour-and-minute picker over a clock binding; its label is for assistive technology only.
QTimeEdit* clockPicker(const QString& label, Binding<QDateTime> value, QWidget* parent);

// An app picked from the running apps or from disk: its icon and a pill menu.
class AppMenu : public QWidget {
    Q_OBJECT
public:
    struct App {
        QString id;
        QString name;
        bool operator==(const App&) const = default;
    };

    AppMenu(const std::optional<App>& chosen, std::function<void(QString, QString)> choose, QWidget* parent = nullptr);
    MenuPill* pill() const { return pill_; }

    // The regular running apps other than this one, by name in the Finder's order.
    static QList<App> openNow();
    // Runs the open panel on "/Applications"; the app chosen there, none when nothing usable was.
    static std::optional<App> pick();

private:
    void fill(QMenu* menu);

    std::function<void(QString, QString)> choose_;
    MenuPill* pill_;
};

// A Wi-Fi network's name: a field, "Use current" and, without Location Services, a notice.
class WiFiFields : public QWidget {
    Q_OBJECT
public:
    WiFiFields(const QString& ssid, std::function<void(QString)> change, QWidget* parent = nullptr);
    QLineEdit* field() const { return field_; }
    QAbstractButton* useCurrent() const;
    QLabel* notice() const { return notice_; }
    QAbstractButton* openSettings() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void follow();
    void send(const QString& name, bool showIt);

    std::function<void(QString)> change_;
    QLineEdit* field_;
    SettingsButton* useCurrent_;
    QLabel* notice_;
    SettingsButton* openSettings_;
    bool shown_ = false;
};

// A USB device plugged in now, by product name.
class DeviceMenu : public QWidget {
    Q_OBJECT
public:
    DeviceMenu(const QString& chosen, std::function<void(QString)> choose, QWidget* parent = nullptr);
    MenuPill* pill() const { return pill_; }

private:
    MenuPill* pill_;
};

} // namespace tumblers
