#pragma once

#include "model/modes/mode.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

class QPainter;

namespace tumblers {

// The width of a mode disc's rim drawn at `size` points.
qreal modeDiscRim(bool isOn, qreal size);

// A mode's disc filling `rect`: the tint's badge gradient, a gloss on its upper half and a rim inside
// the edge (bright while on, a fading gradient while off) whose width follows `size`.
void paintModeDisc(QPainter& painter, const QRectF& rect, const QColor& tint, bool isOn, qreal size);

// The recording sign in `square`: the disc with a ring and a white dot on it.
void paintRecordMark(QPainter& painter, const QRectF& square, const QColor& tint, bool isOn);

// A mode's mark centred in `rect`: the disc with the mode's symbol in white, or the recording sign for
// "record.circle", and its glow. `lit` runs from 0 (off) to 1 (on) so that callers can fade it; the glow
// spreads about 10 points beyond the square, which the caller leaves room for. The pictures of both rims
// are made once per symbol, tint, size and pixel ratio and kept.
void paintModeMark(QPainter& painter, const QRectF& rect, const Mode& mode, qreal lit);

// How far the glow of a mark reaches outside its square.
constexpr int modeMarkGlowMargin = 10;

// A mode's mark as a widget: the mark of `size` points in the middle, with room for its glow around it.
// Turning it on or off fades the rim and the glow over 0.25 s (at once under Reduce motion). Hidden from
// accessibility: the views around it carry the mode's name.
class ModeMark : public QWidget {
    Q_OBJECT
public:
    ModeMark(const Mode& mode, bool isOn, qreal size, QWidget* parent = nullptr);
    void setMode(const Mode& mode, bool isOn);
    const Mode& mode() const { return mode_; }
    bool isOn() const { return isOn_; }
    // How far the fade has come: 0 off, 1 on.
    qreal lit() const { return lit_; }
    qreal markSize() const { return size_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Mode mode_;
    bool isOn_;
    qreal size_;
    qreal lit_;
};

// The row of small glyphs of what a mode will do: one per planned step, at most five, then "+N" for the
// rest; its tooltip lists every planned step's title, one a line. Reads the shared modes' planned steps
// when built, when its mode is set and on `refresh()`.
class ModeGlyphs : public QWidget {
    Q_OBJECT
public:
    explicit ModeGlyphs(const Mode& mode, QWidget* parent = nullptr);
    void setMode(const Mode& mode);
    void refresh();

    // The symbols drawn, in order, and the text after them ("+2", or empty).
    const QStringList& symbols() const { return symbols_; }
    const QString& more() const { return more_; }
    // The number of planned steps.
    int count() const { return count_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    static QString mark(const RuleStep& step);

    Mode mode_;
    QStringList symbols_;
    QString more_;
    int count_ = 0;
};

} // namespace tumblers
