/*
 * Checks that a shortcut's native text turns into key symbols, with the modifiers in the order
 * control, option, shift, command.
 */
#include "views/kit/menu_style.h"

#include <QKeySequence>

#include <gtest/gtest.h>

namespace tumblers {
namespace {

TEST(MenuStyle, ShortcutsShowInKeySymbols)
{
    const struct {
        QKeySequence keys;
        const char* shown;
    } cases[] = {
        {QKeySequence(Qt::META | Qt::Key_Comma), "⌘,"},
        {QKeySequence(Qt::META | Qt::Key_Q), "⌘Q"},
        {QKeySequence(Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::META | Qt::Key_R), "⌃⌥⇧⌘R"},
        {QKeySequence(Qt::Key_F5), "F5"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MenuStyle::keySymbols(c.keys.toString(QKeySequence::NativeText)), QString::fromUtf8(c.shown))
            << c.shown;
    }
    // No shortcut gives an empty text, not a stray symbol.
    EXPECT_EQ(MenuStyle::keySymbols(QString()), QString());
}

} // namespace
} // namespace tumblers
