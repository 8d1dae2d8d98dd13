#pragma once

#include "support/look.h"

#include <QObject>

#include <optional>

namespace tumblers {

// A cover of every screen: the desktop cover, the backdrop and the menu-bar cover.
// So far only whether it shows and the look it was given; its windows come later.
class ScreenCover : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual void show();
    virtual void hide();
    // Gives the look to what the cover shows.
    void apply(const Look& look);

    bool isShown() const { return shown_; }
    std::optional<Look> applied() const { return applied_; }

private:
    bool shown_ = false;
    std::optional<Look> applied_;
};

class DesktopCover : public ScreenCover {
    Q_OBJECT
public:
    using ScreenCover::ScreenCover;
    Look look = Look::mesh(QStringLiteral("graphite"));
};

class Backdrop : public ScreenCover {
    Q_OBJECT
public:
    using ScreenCover::ScreenCover;
};

class MenuBarCover : public ScreenCover {
    Q_OBJECT
public:
    enum class Style { clock, black, glass };
    Q_ENUM(Style)
    using ScreenCover::ScreenCover;
    Style style = Style::clock;
};

} // namespace tumblers
