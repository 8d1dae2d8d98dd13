#pragma once

#include "model/modes/mode.h"

#include <QUuid>
#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace tumblers {

class GlyphButton;
class ModeMark;
class ModePageStart;
class RowCard;
class SessionTimer;
class SwitchRow;
class TextView;

// The page of one mode: its mark and name with a way to its editor, the session timer, the start (or
// put-back) button, and what a start would do (planned steps, start triggers, the countdown switch)
// or, while it runs, each applied step with its outcome. Everything is read from the shared modes
// when they change; what the page edits is saved at once.
class ModePage : public QWidget {
    Q_OBJECT
public:
    ModePage(const QUuid& id, std::function<void()> back, bool hasHeader, QWidget* parent = nullptr);
    const QUuid& id() const { return id_; }

    // The parts, for tests: none while the mode is deleted.
    TextView* deletedNote() const { return deleted_; }
    TextView* titleView() const { return title_; }
    GlyphButton* editButton() const { return edit_; }
    SessionTimer* sessionTimer() const { return timer_; }
    ModePageStart* startButton() const { return start_; }
    ModeMark* mark() const { return mark_; }
    // The step cards in order: the running steps, or the planned steps, "Starts with" and the countdown.
    const QList<RowCard*>& cards() const { return cards_; }
    SwitchRow* countdownRow() const { return countdown_; }

private:
    void follow();
    void followRun();
    void rebuildCards();

    QUuid id_;
    // The mode as last drawn; what the bindings copy and change.
    std::optional<Mode> mode_;
    bool running_ = false;
    QWidget* body_ = nullptr;
    TextView* deleted_ = nullptr;
    ModeMark* mark_ = nullptr;
    TextView* title_ = nullptr;
    GlyphButton* edit_ = nullptr;
    SessionTimer* timer_ = nullptr;
    ModePageStart* start_ = nullptr;
    QWidget* cardsHost_ = nullptr;
    QVBoxLayout* cardsColumn_ = nullptr;
    QList<RowCard*> cards_;
    SwitchRow* countdown_ = nullptr;
    // What the cards were built from, so that they are rebuilt only when it changes.
    QString cardsKey_;
};

// The page's Start / Restore Everything capsule, filling the width.
class ModePageStart : public QWidget {
    Q_OBJECT
public:
    explicit ModePageStart(QWidget* parent = nullptr);
    void set(const QString& text, const QString& symbol, bool running, const QColor& tint);
    QString text() const { return text_; }
    QString symbol() const { return symbol_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QString text_;
    QString symbol_;
    bool running_ = false;
    QColor tint_;
    qreal hover_ = 0;
};

} // namespace tumblers
