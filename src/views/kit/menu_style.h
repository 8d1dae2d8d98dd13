#pragma once

#include <QProxyStyle>
#include <QString>

namespace tumblers {

// The app's menus as a Mac draws them, over the platform's style: shortcuts in key symbols ("⌘,"),
// disabled entries in a plain dimmed colour, and a checked entry that has an image marked by a check
// mark in its place.
class MenuStyle : public QProxyStyle {
    Q_OBJECT
public:
    using QProxyStyle::QProxyStyle;

    // A key sequence as the menus show it: "Meta+," → "⌘,", "Ctrl+Alt+Shift+X" → "⌃⌥⇧X". Text that
    // is not a key sequence comes back as it is.
    static QString keySymbols(const QString& sequence);

    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;

    // Sets the style on the application. The app calls it once at launch.
    static void install();
};

} // namespace tumblers
