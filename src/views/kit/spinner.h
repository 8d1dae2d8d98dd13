#pragma once

#include <QColor>
#include <QWidget>

class QVariantAnimation;

namespace tumblers {

// A painted busy indicator: twelve spokes fading round a circle while visible. Under Reduce motion
// the spokes stand still.
class Spinner : public QWidget {
    Q_OBJECT
public:
    explicit Spinner(qreal size = 16, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    qreal size_;
    int step_ = 0;
    QVariantAnimation* turn_;
};

} // namespace tumblers
