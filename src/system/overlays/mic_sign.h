#pragma once

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QRectF>

namespace tumblers {

// The one flag that every microphone sign shows.
class MicSignModel : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Push-to-talk holds the muted microphone open.
    bool live() const { return live_; }
    void setLive(bool live);

Q_SIGNALS:
    void liveChanged();

private:
    bool live_ = false;
};

// The sign of a muted microphone at the top centre of every screen: red "Muted", or green "Live"
// while push-to-talk holds the microphone open. Placed again on every screen when screens change.
class MicSign : public QObject {
    Q_OBJECT
public:
    explicit MicSign(QObject* parent = nullptr);
    ~MicSign() override;

    // Sets the sign's look and shows it unless it is shown.
    void show(bool live);
    // Removes the sign from every screen.
    void hide();

    bool isShown() const { return shown_; }
    bool live() const { return model_->live(); }
    MicSignModel& model() const { return *model_; }
    // The sign windows, one per screen in the system's order.
    QList<QObject*> panels() const;

    // The sign's frame on a screen, in the Mac's coordinates.
    static QRectF frame(const QRectF& screenFrame, const QRectF& visibleFrame);

private:
    void place();
    void closePanels();

    MicSignModel* model_;
    bool shown_ = false;
    QList<QPointer<QObject>> panels_;
    QMetaObject::Connection screens_;
};

} // namespace tumblers
