/*
 * Holds the state of a search field and announces changes through signals. Typing flows through
 * setText, which resets the selection, and then requestFocus; submit and requestFocus only raise
 * counters, so a repeated request still registers as a change.
 */
#include "model/search/panel_search.h"

#include "support/shared.h"
#include "support/notifying.h"

namespace tumblers {

namespace {
// The two types differ only in identity, which gives Shared::instance a separate search for each.
struct DropdownSearch : PanelSearch {};
struct PaletteSearch : PanelSearch {};
} // namespace

PanelSearch& PanelSearch::dropdown()
{
    return Shared::instance<DropdownSearch>();
}

PanelSearch& PanelSearch::palette()
{
    return Shared::instance<PaletteSearch>();
}

void PanelSearch::setText(const QString& text)
{
    if (!assignChanged(text_, text))
        return;
    Q_EMIT textChanged();
    setSelection(0);
}

void PanelSearch::setSelection(int selection)
{
    setNotifying(*this, selection_, selection, &PanelSearch::selectionChanged);
}

void PanelSearch::move(int step, int count)
{
    if (count <= 0)
        return;
    // The second addition keeps large negative steps in range: selection 0, step -7, count 3 gives
    // -4 % 3 = -1, then 2.
    setSelection(((selection_ + step + count) % count + count) % count);
}

void PanelSearch::submit()
{
    ++submitted_;
    Q_EMIT submittedChanged();
}

void PanelSearch::setAvailable(bool available)
{
    setNotifying(*this, available_, available, &PanelSearch::availableChanged);
}

void PanelSearch::setFocused(bool focused)
{
    setNotifying(*this, focused_, focused, &PanelSearch::focusedChanged);
}

void PanelSearch::requestFocus()
{
    ++focusRequest_;
    Q_EMIT focusRequested();
}

void PanelSearch::type(const QString& characters)
{
    setText(text_ + characters);
    requestFocus();
}

} // namespace tumblers
