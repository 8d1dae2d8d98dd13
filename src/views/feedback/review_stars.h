#pragma once

#include <QStringList>
#include <QWidget>

namespace tumblers {

// One to five stars and the word for the count shown. A click or the keys (arrows, "1" to "5") choose
// the rating; hovering previews it. One accessible element, "Rating", that can be adjusted.
class ReviewStars : public QWidget {
    Q_OBJECT
public:
    explicit ReviewStars(QWidget* parent = nullptr);

    // The words for 0 to 5 stars.
    static const QStringList& words();

    int rating() const { return rating_; }
    void setRating(int rating);
    int hovered() const { return hovered_; }
    // The count drawn lit: the larger of the rating and the hovered star.
    int shownCount() const { return std::max(rating_, hovered_); }
    QString word() const { return words().at(shownCount()); }
    // The opacity of lit stars: faint while previewing before the first choice.
    qreal litOpacity() const { return hovered_ > 0 && rating_ == 0 ? 0.6 : 1.0; }
    // Star `index` (1 to 5) in the widget.
    QRectF starRect(int index) const;

    QSize sizeHint() const override;

Q_SIGNALS:
    void ratingChanged(int rating);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    int starAt(const QPointF& point) const;
    void setHovered(int hovered);
    void describe();

    int rating_ = 0;
    int hovered_ = 0;
};

} // namespace tumblers
