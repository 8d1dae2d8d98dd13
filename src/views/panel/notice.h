#pragma once

#include <QColor>
#include <QWidget>

#include <functional>

class QAbstractButton;

namespace tumblers {

class TextView;

// A card at the top of the home page with a coloured symbol, a sentence and a close button.
class Notice : public QWidget {
    Q_OBJECT
public:
    Notice(const QString& symbol, const QColor& tint, const QString& text, std::function<void()> dismiss,
           QWidget* parent = nullptr);

    QString text() const;
    QAbstractButton* closeButton() const { return close_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TextView* text_;
    QAbstractButton* close_;
};

} // namespace tumblers
