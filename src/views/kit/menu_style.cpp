/*
 * Adjusts what the platform's style is given for a menu item, then leaves the painting to it.
 * `drawControl` edits a copy of the item's option, sending the shortcut part of its text through
 * `keySymbols`, and passes the copy on. Other controls go through unchanged.
 */
#include "views/kit/menu_style.h"

#include "views/kit/glyphs.h"

#include <QApplication>
#include <QKeySequence>
#include <QStyleOptionMenuItem>

namespace tumblers {

QString MenuStyle::keySymbols(const QString& sequence)
{
    // A sequence may hold several chords; each is written out in turn, and they are joined by
    // spaces.
    const QKeySequence keys = QKeySequence::fromString(sequence, QKeySequence::NativeText);
    if (keys.isEmpty())
        return sequence;
    QStringList shown;
    for (int i = 0; i < keys.count(); ++i) {
        const QKeyCombination combination = keys[i];
        const Qt::KeyboardModifiers modifiers = combination.keyboardModifiers();
        QString text;
        if (modifiers & Qt::ControlModifier)
            text += QStringLiteral("⌃");
        if (modifiers & Qt::AltModifier)
            text += QStringLiteral("⌥");
        if (modifiers & Qt::ShiftModifier)
            text += QStringLiteral("⇧");
        if (modifiers & Qt::MetaModifier)
            text += QStringLiteral("⌘");
        // The key is converted without its modifiers, which are already in `text` as symbols.
        text += QKeySequence(combination.key()).toString(QKeySequence::NativeText);
        shown.append(text);
    }
    return shown.join(QLatin1Char(' '));
}

int MenuStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                         QStyleHintReturn* returnData) const
{
    // Etching would draw a second, offset copy behind disabled text.
    if (hint == SH_EtchDisabledText)
        return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

void MenuStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                            const QWidget* widget) const
{
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (element != CE_MenuItem || !item) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    QStyleOptionMenuItem shown(*item);
    // The tab parts title from shortcut; it is kept so that the base style still sets the two
    // apart.
    if (const qsizetype tab = shown.text.indexOf(QLatin1Char('\t')); tab >= 0)
        shown.text = shown.text.left(tab + 1) + keySymbols(shown.text.mid(tab + 1));
    if (shown.checked && !shown.icon.isNull()) {
        const bool selected = shown.state & State_Selected;
        const bool enabled = shown.state & State_Enabled;
        const QColor ink = shown.palette.color(enabled ? QPalette::Active : QPalette::Disabled,
                                               selected ? QPalette::HighlightedText : QPalette::Text);
        shown.icon = Glyphs::icon(QStringLiteral("checkmark"), ink);
        // Cleared so that the base style does not mark the item as checked a second time; a
        // checked item without an icon keeps the flag.
        shown.checked = false;
    }
    QProxyStyle::drawControl(element, &shown, painter, widget);
}

void MenuStyle::install()
{
    QApplication::setStyle(new MenuStyle);
}

} // namespace tumblers
