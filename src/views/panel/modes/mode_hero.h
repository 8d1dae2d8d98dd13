#pragma once

#include "model/modes/mode.h"
#include "views/kit/buttons.h"

#include <QWidget>

#include <functional>

class QMenu;

namespace tumblers {

class GlyphButton;
class ModeStatus;
class PointerHover;
class Spinner;
class TextView;

// What the hero and the tiles read of a mode's run.
struct ModeRun {
    bool isOn = false;
    bool working = false;
    bool countingDown = false;

    static ModeRun of(const QUuid& id);
    bool operator==(const ModeRun&) const = default;
};

// The hero's Start / Restore capsule: the tint's gradient with white text while idle, a faint capsule
// while the mode runs, a spinner while it starts or stops (not while it counts down). Command-R.
class ModeActionButton : public KitButton {
    Q_OBJECT
public:
    ModeActionButton(const QColor& tint, QWidget* parent = nullptr);
    void setRun(const ModeRun& run);
    void setTint(const QColor& tint);
    QString title() const;
    bool showsSpinner() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QColor tint_;
    ModeRun run_;
    Spinner* spinner_;
};

// The one mode of a user with a single mode: a wide card with the mark, the name, the live status,
// the Start / Restore button and a chevron to the mode's page; a click elsewhere on it opens the page.
class ModeHero : public QWidget {
    Q_OBJECT
public:
    ModeHero(const Mode& mode, std::function<void()> open, QWidget* parent = nullptr);
    void setMode(const Mode& mode);
    void refresh();

    QString title() const;
    ModeActionButton* actionButton() const { return action_; }
    GlyphButton* chevron() const { return chevron_; }
    ModeStatus* status() const { return status_; }
    qreal markLit() const { return lit_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Mode mode_;
    std::function<void()> open_;
    ModeRun run_;
    QWidget* markSlot_;
    TextView* title_;
    ModeStatus* status_;
    ModeActionButton* action_;
    GlyphButton* chevron_;
    qreal hover_ = 0;
    qreal lit_ = 0;
};

// One mode of several: a tile that starts or stops the mode on a click (not while it starts or stops),
// with the mark, the name, the status and, under the pointer, a chevron to the mode's page; its context
// menu starts or stops it, opens its page or its editor.
class ModeTile : public QWidget {
    Q_OBJECT
public:
    ModeTile(const Mode& mode, std::function<void()> open, QWidget* parent = nullptr);
    ~ModeTile() override;
    void setMode(const Mode& mode);
    void refresh();

    const Mode& mode() const { return mode_; }
    const ModeRun& run() const { return run_; }
    ModeStatus* status() const { return status_; }
    QAbstractButton* chevron() const { return chevron_; }
    bool showsSpinner() const;
    // The tile's fill while it shows now.
    QColor fill() const;
    // The context menu, built afresh; the caller owns it.
    QMenu* makeMenu(QWidget* parent);
    // The press scale (0.97 while held).
    qreal pressScale() const { return pressScale_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void setHovered(bool hovered);
    void setPressed(bool pressed);
    QRectF nameRect() const;

    Mode mode_;
    std::function<void()> open_;
    ModeRun run_;
    ModeStatus* status_;
    Spinner* spinner_;
    KitButton* chevron_;
    PointerHover* hoverTracker_ = nullptr;
    bool hovered_ = false;
    bool pressed_ = false;
    qreal hover_ = 0;
    qreal lit_ = 0;
    qreal pressScale_ = 1;
};

// What a mode is called on the hero and its page: "Recording Mode" for the built-in one.
QString modeTitle(const Mode& mode);

} // namespace tumblers
