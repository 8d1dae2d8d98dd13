#pragma once

#include "model/modes/mode.h"

#include <QDateTime>
#include <QFont>
#include <QPointer>
#include <QWidget>

#include <optional>

namespace tumblers {

class ModeGlyphs;
class PanelVisibility;
class StatusLine;
class TintChip;

// The one-line status under a mode's name: while it runs, how long it has been on or how long is left
// (with "+15m" on the hero, `chip`); during its countdown "Get ready…"; else what a start would do, as
// a count on the hero and as step glyphs on a tile. The running text ticks at every whole second of
// the wall clock while the hosting panel is shown, with every other running time the app shows, and
// every hour while it is hidden; a tick changes only the text.
class ModeStatus : public QWidget {
    Q_OBJECT
public:
    // `font` is the caller's for the idle and countdown texts; the time texts use their own.
    ModeStatus(const Mode& mode, bool chip, const QFont& font, QWidget* parent = nullptr);

    void setMode(const Mode& mode);
    // Reads the modes again and picks the display.
    void refresh();

    // The text shown; empty while the glyphs show.
    QString text() const;
    // The "+15m" chip (hero only) and the glyph row (tile only); hidden when not in use.
    TintChip* chip() const { return chip_; }
    ModeGlyphs* glyphs() const { return glyphs_; }
    // The time of the next tick while running, for tests.
    std::optional<QDateTime> nextTick() const { return nextTick_; }

    // "On for 4:07" or "1:30:00 left" at `now` for a session started at `startedAt`, in whole seconds
    // rounded as `Clock::span` rounds them.
    static QString runningText(const QDateTime& startedAt, const std::optional<QDateTime>& deadline,
                               const QDateTime& now);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void tick(quint64 generation);
    void schedule();
    void findVisibility();

    Mode mode_;
    bool hasChip_;
    QFont font_;
    StatusLine* text_ = nullptr;
    TintChip* chip_ = nullptr;
    ModeGlyphs* glyphs_ = nullptr;
    QPointer<PanelVisibility> visibility_;
    bool lookedForVisibility_ = false;
    std::optional<QDateTime> startedAt_;
    std::optional<QDateTime> nextTick_;
    quint64 generation_ = 0;
};

} // namespace tumblers
