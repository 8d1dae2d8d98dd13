#pragma once

#include <QString>

#include <optional>

namespace tumblers {

// The pages of the onboarding window and the way between them.
struct WelcomeStep {
    enum class Kind { switches, meet, tryMenuBar, tryActions, tryRecording, tryPalette, done };

    Kind kind = Kind::meet;
    // The chapter of a `switches` page.
    int chapter = 0;

    static WelcomeStep switches(int chapter) { return {Kind::switches, chapter}; }
    static WelcomeStep of(Kind kind) { return {kind, 0}; }

    // The guided tour's pages: the menu-bar page, every chapter, the actions, modes and palette pages.
    bool isTour() const;

    // The first page of a window: the first tour page on the tour, else the meet page.
    static WelcomeStep first(bool onTour);
    // The first tour page: the menu-bar page where the tour has it, else the first chapter.
    static WelcomeStep firstTour();

    // Where the page's controls lead; nothing where the page has no such control.
    std::optional<WelcomeStep> back() const;
    // The meet page reads "welcome.toured": done once the tour was completed.
    std::optional<WelcomeStep> next() const;
    std::optional<WelcomeStep> skip() const;

    // The page's 0-based position among the tour's steps; nothing for the meet and done pages.
    std::optional<int> index() const;

    // A name for logs and tests: "meet", "switches(2)".
    QString name() const;

    bool operator==(const WelcomeStep&) const = default;
};

} // namespace tumblers
