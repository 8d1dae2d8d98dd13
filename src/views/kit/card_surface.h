#pragma once

#include <QWidget>

class QPainter;

namespace tumblers {

// The background of a card in a continuous rounded rectangle: on the dark panel a faint white that
// is a little stronger without glass; on a window-coloured surface the quaternary style.
void paintCardSurface(QPainter& painter, const QRectF& rect, qreal cornerRadius, bool raised, const QWidget* on);

// A container whose background is the card surface; it redraws when the glass preference changes.
class CardSurface : public QWidget {
    Q_OBJECT
public:
    CardSurface(qreal cornerRadius, bool raised, QWidget* parent = nullptr);
    void setRaised(bool raised);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal cornerRadius_;
    bool raised_;
};

} // namespace tumblers
