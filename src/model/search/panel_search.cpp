#include "model/search/panel_search.h"

#include "support/shared.h"

namespace tumblers {

namespace {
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
    if (text_ == text)
        return;
    text_ = text;
    Q_EMIT textChanged();
    setSelection(0);
}

void PanelSearch::setSelection(int selection)
{
    if (selection_ == selection)
        return;
    selection_ = selection;
    Q_EMIT selectionChanged();
}

void PanelSearch::move(int step, int count)
{
    if (count <= 0)
        return;
    setSelection(((selection_ + step + count) % count + count) % count);
}

void PanelSearch::submit()
{
    ++submitted_;
    Q_EMIT submittedChanged();
}

void PanelSearch::setAvailable(bool available)
{
    if (available_ == available)
        return;
    available_ = available;
    Q_EMIT availableChanged();
}

void PanelSearch::setFocused(bool focused)
{
    if (focused_ == focused)
        return;
    focused_ = focused;
    Q_EMIT focusedChanged();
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
