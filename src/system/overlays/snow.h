#pragma once

#include <QDateTime>
#include <QLatin1String>
#include <QObject>
#include <QPointF>
#include <QVariant>

#include <optional>

namespace tumblers {

// Falling snow over the screens. So far only its settings and state; the snow windows come later.
class Snow : public QObject {
    Q_OBJECT
public:
    enum class Place { desktop, windows };
    Q_ENUM(Place)
    enum class Kind { snow, flakes, stars, confetti };
    Q_ENUM(Kind)

    using QObject::QObject;

    Place place = Place::desktop;
    Kind kind = Kind::snow;
    bool isOn = false;

    double amount() const { return amount_; }
    void setAmount(double amount);
    QPointF wind() const { return wind_; }
    void setWind(QPointF wind);
    bool gusty() const { return gusty_; }
    void setGusty(bool gusty);

    void watch();
    void update();
    void hide();
    void rebuild();
    int rebuilds() const { return rebuilds_; }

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

private:
    double amount_ = 50;
    QPointF wind_;
    bool gusty_ = false;
    int rebuilds_ = 0;
};

} // namespace tumblers
