#pragma once

#include "views/kit/binding.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>

namespace tumblers {

// The level slider: a capsule filled from the leading end in proportion to the value, with an
// optional symbol, a title and a reading written on it. A press anywhere sets the value and a drag
// follows the pointer in whole steps (counted from 0); the value is written only when it changes.
// Assistive technology reads it as a slider over the same value, range and step.
class CapsuleLevel : public QWidget {
    Q_OBJECT
public:
    using Range = std::pair<double, double>;

    CapsuleLevel(const QString& title, const std::optional<QString>& symbol, Binding<double> value, Range range,
                 double step, const QColor& tint, std::function<QString(double)> reading, qreal height,
                 QWidget* parent = nullptr);

    // The value a press at x gives in a capsule `width` wide and `height` high.
    static double valueAt(qreal x, qreal width, qreal height, Range range, double step);
    // How far the fill reaches, from `height` (lowest) to `width` (highest); a value outside the
    // range, or one that is not finite, draws as the nearest end.
    static qreal fillWidth(double value, qreal width, qreal height, Range range);

    // Reads the bound value again.
    void refresh();
    void setTint(const QColor& tint);
    double value() const { return value_.get(); }
    QString title() const { return title_; }
    QString reading() const { return reading_(value_.get()); }
    Range range() const { return range_; }
    double step() const { return step_; }
    bool isDragging() const { return dragging_; }
    bool isHovering() const { return hovering_; }
    // Moves the value by whole steps, as the arrow keys and assistive technology do.
    void stepBy(int steps);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void valueWritten(double value);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void press(qreal x);
    void write(double next);

    QString title_;
    std::optional<QString> symbol_;
    Binding<double> value_;
    Range range_;
    double step_;
    QColor tint_;
    std::function<QString(double)> reading_;
    qreal height_;
    bool dragging_ = false;
    bool hovering_ = false;
};

// A percentage level in a page's rows: a 34-point capsule whose reading is the whole percentage, or
// the zero text at exactly 0 when one is given; it shows the high symbol of its pair.
class LevelRow : public QWidget {
    Q_OBJECT
public:
    LevelRow(const QString& label, Binding<double> value, CapsuleLevel::Range range, double step, const QColor& tint,
             std::pair<QString, QString> symbols, const std::optional<QString>& zero, QWidget* parent = nullptr);

    // 62.5 reads "62%"; 0 reads the zero text when there is one. A value that is not finite reads
    // as the nearest bound of the whole numbers.
    static QString reading(double value, const std::optional<QString>& zero);

    CapsuleLevel* capsule() const { return capsule_; }
    void refresh();

private:
    CapsuleLevel* capsule_;
};

} // namespace tumblers
