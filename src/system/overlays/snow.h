#pragma once

#include <QColor>
#include <QDateTime>
#include <QImage>
#include <QLatin1String>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QVariant>

#include <array>
#include <optional>
#include <random>

namespace tumblers {

class SnowWindow;

// Falling snow over every screen while the snow tumbler is on: one click-through window per screen,
// over the desktop or over all windows. It follows the settings, blows a gust when the pointer is
// flicked sideways or now and then when gusty, falls at half on battery or in Low Power Mode, and
// leaves while the screen is shared or the displays sleep, coming back afterwards. Main actor.
class Snow : public QObject {
    Q_OBJECT
public:
    enum class Place { desktop, windows };
    Q_ENUM(Place)
    enum class Kind { snow, flakes, stars, confetti };
    Q_ENUM(Kind)
    // Snow and flakes pile up along the bottom edge.
    static bool drifts(Kind kind) { return kind == Kind::snow || kind == Kind::flakes; }

    explicit Snow(QObject* parent = nullptr);
    ~Snow() override;

    Place place() const { return place_; }
    // A different place makes the windows anew.
    void setPlace(Place place);
    Kind kind() const { return kind_; }
    // A different kind makes the windows anew.
    void setKind(Kind kind);
    double amount() const { return amount_; }
    // Every assignment thickens or thins the windows in place.
    void setAmount(double amount);
    QPointF wind() const { return wind_; }
    // Every assignment re-aims every window's emitters.
    void setWind(QPointF wind);
    bool gusty() const { return gusty_; }
    void setGusty(bool gusty);

    bool isOn() const { return isOn_; }
    const QList<SnowWindow*>& windows() const { return windows_; }
    bool screensAsleep() const { return screensAsleep_; }
    int observerCount() const { return int(observers_.size()); }
    bool hasPointerMonitor() const { return pointer_ != 0; }
    bool hasGustTask() const { return !gustTask_.isNull(); }
    // How many times rebuild() was asked for.
    int rebuilds() const { return rebuilds_; }

    void show();
    void hide();
    void rebuild();
    void update();
    void watch();
    void build();
    void startWind();
    void stopWind();
    // A pointer event at that timestamp (seconds) may blow a gust.
    void moved(double timestamp);
    void startGusts();
    // Sets every window's thickness from the amount and the power state.
    void thicken();

    // The thickness for an amount, and the pile's growing time for it (100…700 s).
    static float thickness(double amount);
    static double pileSeconds(double amount);
    // 0.5 on battery or in Low Power Mode, else 1.
    static double powerFactor();

    // The amount in the app's defaults: a number under `amountKey`, else the older word under
    // `legacyAmountKey`.
    static constexpr QLatin1String amountKey{"snowPercent"};
    static constexpr QLatin1String legacyAmountKey{"snowAmount"};
    // A stored number clamped to 10…100; nothing for any other value.
    static std::optional<double> storedAmount(const QVariant& percent);
    // The older word: "light" 20, "heavy" 80, anything else 50.
    static double legacyAmount(const QVariant& word);
    // 7 January 00:00 local time after a date in November, December or the first six days of January.
    static std::optional<QDateTime> seasonEnd(const QDateTime& from);

    // The flake images, drawn once: a soft dot, a six-armed crystal, a four-pointed star and a
    // paper slip, all white; null when they cannot be drawn.
    static const QImage& dot();
    static const QImage& crystal();
    static const QImage& star();
    static const QImage& paper();
    static const std::array<QColor, 5>& confettiColors();

    // The random source of gusts and piles; tests seed it.
    static std::mt19937& random();
    static void seedRandom(quint32 seed);

private:
    void closeWindows();
    void scheduleGust(QObject* task);

    Place place_ = Place::desktop;
    Kind kind_ = Kind::snow;
    double amount_ = 50;
    QPointF wind_;
    bool gusty_ = false;
    bool isOn_ = false;
    QList<SnowWindow*> windows_;
    QList<QMetaObject::Connection> observers_;
    quint64 pointer_ = 0;
    bool screensAsleep_ = false;
    QPointF lastPoint_;
    double lastTime_ = 0;
    double lastGust_ = 0;
    QPointer<QObject> gustTask_;
    int rebuilds_ = 0;
};

} // namespace tumblers
