#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <QUrl>

namespace tumblers {

// The base of the kit's plain buttons: no bezel, the pointing hand while hovered, and a hover
// fraction (0 to 1) that eases out over 0.12 s unless the button asks for none.
class KitButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit KitButton(QWidget* parent = nullptr, bool animatesHover = true);
    bool isHovered() const { return hovered_; }

protected:
    qreal hoverFraction() const { return hoverFraction_; }
    bool isDark() const;

private:
    void setHovered(bool hovered);

    bool animatesHover_;
    bool hovered_ = false;
    qreal hoverFraction_ = 0;
};

// A capsule with an optional symbol and a title; prominent ones are filled with the record red.
class PillButton : public KitButton {
    Q_OBJECT
public:
    PillButton(const QString& title, const QString& systemImage = {}, bool prominent = false,
               QWidget* parent = nullptr);
    bool isProminent() const { return prominent_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString symbol_;
    bool prominent_;
};

// A symbol in a 26 × 26 circle; its help text is its tooltip and its accessible name.
class GlyphButton : public KitButton {
    Q_OBJECT
public:
    GlyphButton(const QString& systemImage, const QString& help = {}, QWidget* parent = nullptr);
    QString symbol() const { return symbol_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString symbol_;
};

// A small capsule in a tint with the title in the same tint.
class TintChip : public KitButton {
    Q_OBJECT
public:
    TintChip(const QString& title, const QColor& tint, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor tint_;
};

// What a button says when the address it opens could not be opened: no browser (or mail app) here.
QString couldNotOpen(const QUrl& url);

// A text link in the link colour, underlined while hovered, that opens its address; where nothing can
// open it, a tip under the link says so.
class BrandLink : public KitButton {
    Q_OBJECT
public:
    BrandLink(const QString& title, const QUrl& url, const QFont& font, QWidget* parent = nullptr);
    QUrl url() const { return url_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QUrl url_;
};

} // namespace tumblers
