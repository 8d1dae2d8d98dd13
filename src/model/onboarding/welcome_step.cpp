/*
 * Works out the way through the onboarding pages on plain values: a move leaves its step untouched
 * and returns another one, or nothing where the way ends. The full path is meet, the menu-bar page
 * if the tour has it, the chapters in order, actions, recording, palette, done. Tour is asked for
 * the chapters at each call, so no position is cached here.
 */
#include "model/onboarding/welcome_step.h"

#include "model/onboarding/tour.h"
#include "model/onboarding/welcome_keys.h"

namespace tumblers {

bool WelcomeStep::isTour() const
{
    // Decided by exclusion, so a newly added kind counts as a tour page and can be skipped.
    return kind != Kind::meet && kind != Kind::done;
}

WelcomeStep WelcomeStep::firstTour()
{
    return Tour::hasMenuBarStep() ? of(Kind::tryMenuBar) : switches(0);
}

WelcomeStep WelcomeStep::first(bool onTour)
{
    return onTour ? firstTour() : of(Kind::meet);
}

std::optional<WelcomeStep> WelcomeStep::back() const
{
    const int last = int(Tour::chapters().size()) - 1;
    switch (kind) {
    case Kind::switches:
        // Chapter 2 leads back to chapter 1; chapter 0 leads to the menu-bar page, or nowhere
        // without one.
        if (chapter > 0)
            return switches(chapter - 1);
        if (Tour::hasMenuBarStep())
            return of(Kind::tryMenuBar);
        return std::nullopt;
    case Kind::tryActions:
        return switches(last);
    case Kind::tryRecording:
        return of(Kind::tryActions);
    case Kind::tryPalette:
        return of(Kind::tryRecording);
    case Kind::meet:
    case Kind::tryMenuBar:
    case Kind::done:
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<WelcomeStep> WelcomeStep::next() const
{
    switch (kind) {
    case Kind::meet:
        return WelcomeKeys::isSet(WelcomeKeys::toured) ? of(Kind::done) : firstTour();
    case Kind::tryMenuBar:
        return switches(0);
    case Kind::switches:
        // With 3 chapters, chapter 1 gives 2 < 3 and leads to chapter 2; there 3 < 3 fails and the
        // actions page follows.
        return chapter + 1 < int(Tour::chapters().size()) ? switches(chapter + 1) : of(Kind::tryActions);
    case Kind::tryActions:
        return of(Kind::tryRecording);
    case Kind::tryRecording:
        return of(Kind::tryPalette);
    case Kind::tryPalette:
        return of(Kind::done);
    case Kind::done:
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<WelcomeStep> WelcomeStep::skip() const
{
    if (!isTour())
        return std::nullopt;
    return of(Kind::done);
}

std::optional<int> WelcomeStep::index() const
{
    // The positions must follow the order of next(). With a lead of 1 and 4 chapters, chapter 2 is
    // at 3, actions at 5, recording at 6 and palette at 7.
    const int chapters = int(Tour::chapters().size());
    switch (kind) {
    case Kind::tryMenuBar:
        return 0;
    case Kind::switches:
        return Tour::lead() + chapter;
    case Kind::tryActions:
        return Tour::lead() + chapters;
    case Kind::tryRecording:
        return Tour::lead() + chapters + 1;
    case Kind::tryPalette:
        return Tour::lead() + chapters + 2;
    case Kind::meet:
    case Kind::done:
        return std::nullopt;
    }
    return std::nullopt;
}

QString WelcomeStep::name() const
{
    switch (kind) {
    case Kind::switches:
        return QStringLiteral("switches(%1)").arg(chapter);
    case Kind::meet:
        return QStringLiteral("meet");
    case Kind::tryMenuBar:
        return QStringLiteral("tryMenuBar");
    case Kind::tryActions:
        return QStringLiteral("tryActions");
    case Kind::tryRecording:
        return QStringLiteral("tryRecording");
    case Kind::tryPalette:
        return QStringLiteral("tryPalette");
    case Kind::done:
        return QStringLiteral("done");
    }
    return {};
}

} // namespace tumblers
