#pragma once

#include "system/audio/background_sounds.h"

#include <QAbstractButton>
#include <QColor>
#include <QTimer>
#include <QWidget>

#include <optional>

namespace tumblers {

class CapsuleLevel;
class Stage;
class StageMark;
class TextView;

// One sound of the background-sounds face: a coloured card with the sound's symbol and name.
class SoundTile : public QAbstractButton {
    Q_OBJECT
public:
    SoundTile(BackgroundSounds::Sound sound, QWidget* parent = nullptr);
    const BackgroundSounds::Sound& sound() const { return sound_; }
    void setChosen(bool chosen);
    bool isChosen() const { return chosen_; }
    bool isHovered() const { return hovered_; }
    QSize sizeHint() const override { return {70, 70}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    BackgroundSounds::Sound sound_;
    bool chosen_ = false;
    bool hovered_ = false;
};

// The background sounds' live face: the chosen sound and whether it plays with a small level meter,
// a grid of the system's sounds and the volume. Picking a sound selects it and, while the tumbler is
// off, turns it on. Its selection and volume are read from the system each time it appears.
class SoundPicker : public QWidget {
    Q_OBJECT
public:
    explicit SoundPicker(bool isOn, QWidget* parent = nullptr);

    // The system volume (0 to 1) as the face's percentage: steps of 5, halves away from zero.
    static double volumeReading(double systemVolume);
    // The meter's bars in a canvas W × H at time t (seconds), level 0 to 1.
    static QList<QRectF> bars(qreal width, qreal height, double t, double level, bool isOn);

    void setOn(bool on);
    bool isOn() const { return on_; }
    // Reads the selection and the volume from the system, as on appearing.
    void appear();
    const std::optional<BackgroundSounds::Sound>& chosen() const { return chosen_; }
    double volume() const { return volume_; }
    QColor faceColor() const;
    QString statusText() const;
    QList<SoundTile*> tiles() const { return tiles_; }
    CapsuleLevel* volumeLevel() const { return level_; }
    // Picks a sound, as a click on its tile does.
    void choose(const BackgroundSounds::Sound& sound);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void follow();
    void setVolume(double volume);

    bool on_;
    std::optional<BackgroundSounds::Sound> chosen_;
    double volume_ = 60;
    Stage* stage_;
    StageMark* mark_ = nullptr;
    QWidget* markHolder_;
    TextView* name_;
    TextView* status_;
    QWidget* meter_;
    QList<SoundTile*> tiles_;
    CapsuleLevel* level_;
    QTimer meterTimer_;
};

} // namespace tumblers
