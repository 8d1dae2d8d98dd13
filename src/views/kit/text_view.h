#pragma once

#include <QColor>
#include <QFont>
#include <QWidget>

#include <optional>

namespace tumblers {

// Text in a font and a foreground style of the surface it sits on (or a fixed colour), on one line or
// wrapped onto as many as it needs.
class TextView : public QWidget {
    Q_OBJECT
public:
    enum class Style { primary, secondary, tertiary };

    TextView(const QString& text, const QFont& font, Style style = Style::primary, bool wraps = false,
             QWidget* parent = nullptr);

    QString text() const { return text_; }
    void setText(const QString& text);
    void setColor(std::optional<QColor> color);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return wraps_; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int flags() const;

    QString text_;
    Style style_;
    bool wraps_;
    std::optional<QColor> color_;
};

} // namespace tumblers
