#pragma once

#include "system/overlays/clock_windows.h"

#include <QDateTime>
#include <QPointer>
#include <QWidget>

#include <functional>

class QPainter;

namespace tumblers {

class DigitRoll;
class MicSignModel;

// The corner clock's face: the running clock's symbol in its tint beside its time in large white
// figures, on a dark rounded plate, 188 × 70. Reads the clocks every second.
class BigClock : public QWidget {
    Q_OBJECT
public:
    explicit BigClock(QWidget* parent = nullptr);
    // Reads the clocks for now and redraws.
    void tick();
    // What it shows now: the reading's text and symbol, empty without a reading.
    QString text() const;
    QString symbol() const { return symbol_; }
    // The figures' size in points for a text.
    static qreal figureSize(const QString& text) { return text.size() <= 5 ? 36 : 30; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    DigitRoll* roll_;
    QString symbol_;
    QColor tint_;
    bool shown_ = false;
};

// A notice card: a symbol in a tinted circle, the title, an optional line and a small close mark, on
// a dark rounded card. A click anywhere on it runs `dismiss`.
class NoticeView : public QWidget {
    Q_OBJECT
public:
    NoticeView(const NoticeContent& content, std::function<void()> dismiss, QWidget* parent = nullptr);
    const NoticeContent& content() const { return content_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    NoticeContent content_;
    std::function<void()> dismiss_;
};

// One digit of the full-screen clock: a white figure on a dark card split across its middle.
class FlipCard {
public:
    // Draws `character` on a card `width` wide and 1.42 × `width` tall at `origin`; `roll` draws the
    // figure while it changes.
    static void paint(QPainter& painter, const QPointF& origin, qreal width, const DigitRoll& roll);
};

// The full-screen clock: the running clock's reading (with its symbol above) or the time of day, one
// flip card per figure, laid out from the window's size every second; a hint at the bottom fades
// after 4 s. A click anywhere runs `close`.
class FullClockView : public QWidget {
    Q_OBJECT
public:
    FullClockView(std::function<void()> close, QWidget* parent = nullptr);

    // "9:05:07": the hour without a leading zero (on a 24-hour clock where the locale writes one,
    // else 12 for 0), no AM/PM mark.
    static QString timeOfDay(const QDateTime& date);
    // The card width for a text in a container: the figures take at most 80% of the width and a card
    // is never wider than 36% of the height.
    static qreal cellWidth(const QString& text, const QSizeF& container);

    void tick();
    QString text() const { return text_; }
    QString symbol() const { return symbol_; }
    bool hintShown() const { return hint_ > 0.5; }
    qreal hintOpacity() const { return hint_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    DigitRoll& rollAt(int index);

    std::function<void()> close_;
    QString text_;
    QString symbol_;
    QColor tint_;
    QList<DigitRoll*> rolls_;
    qreal hint_ = 1;
};

// The microphone sign: a red "Muted" capsule with a crossed-out microphone, or a green "Live" one.
class MicSignView : public QWidget {
    Q_OBJECT
public:
    explicit MicSignView(MicSignModel& model, QWidget* parent = nullptr);
    QString title() const;
    QString symbol() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<MicSignModel> model_;
    qreal live_;
};

// The windows of the clocks, as the app installs them.
std::unique_ptr<ClockWindows> makeClockWindows();

} // namespace tumblers
