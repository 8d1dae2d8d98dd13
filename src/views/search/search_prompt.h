#pragma once

#include <QTimer>
#include <QWidget>

namespace tumblers {

// A search field's placeholder: the text in the tertiary style and, while `blinking`, a caret "_"
// shown and hidden in turns every 0.55 s while on screen (steady under Reduce motion). The text stands
// inside the widget's contents margins.
class SearchPrompt : public QWidget {
    Q_OBJECT
public:
    SearchPrompt(const QString& text, bool blinking, QWidget* parent = nullptr);
    QString text() const { return text_; }
    void setBlinking(bool blinking);
    bool isBlinking() const { return blinking_; }
    bool caretShown() const { return caretShown_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void follow();

    QString text_;
    bool blinking_;
    bool caretShown_ = true;
    QTimer blink_;
};

} // namespace tumblers
