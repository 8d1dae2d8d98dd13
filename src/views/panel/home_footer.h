#pragma once

#include <QWidget>

namespace tumblers {

class GlyphButton;
class Hairline;

// The strip at the foot of the home page: Settings and Quit at its right end, and a separator along
// its top while the content above scrolls.
class HomeFooter : public QWidget {
    Q_OBJECT
public:
    explicit HomeFooter(bool scrolls, QWidget* parent = nullptr);

    void setScrolls(bool scrolls);
    bool scrolls() const { return scrolls_; }

    GlyphButton* settingsButton() const { return settings_; }
    GlyphButton* quitButton() const { return quit_; }

Q_SIGNALS:
    // The Settings button: open the settings window.
    void settingsRequested();
    // The Quit button: ask the app to terminate.
    void quitRequested();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool scrolls_;
    GlyphButton* settings_;
    GlyphButton* quit_;
};

} // namespace tumblers
