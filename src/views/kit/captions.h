#pragma once

#include <QColor>
#include <QStringList>
#include <QWidget>

#include <optional>

namespace tumblers {

// A section caption: an optional glowing dot in a tint, then the text in the tint or the secondary
// style.
class Caption : public QWidget {
    Q_OBJECT
public:
    Caption(const QString& text, std::optional<QColor> tint = std::nullopt, QWidget* parent = nullptr);
    QString text() const { return text_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    std::optional<QColor> tint_;
};

// One key of a keyboard hint on a small rounded cap.
class KeyCap : public QWidget {
    Q_OBJECT
public:
    explicit KeyCap(const QString& key, QWidget* parent = nullptr);
    QString key() const { return key_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString key_;
};

// A title followed by the caps of its keys, in order.
class KeyHint : public QWidget {
    Q_OBJECT
public:
    KeyHint(const QString& title, const QStringList& keys, QWidget* parent = nullptr);
};

} // namespace tumblers
