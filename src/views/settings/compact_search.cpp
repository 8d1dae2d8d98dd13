/*
 * Lets a toolbar switch between a magnifying glass button and a text field bound to a shared
 * string. CompactSearch keeps the open and editing flags, and its update() decides from the open
 * flag and the bound text which of the two shows, making the field on demand and deleting it on
 * folding. The field reports its focus through a binding that ends in setEditing(), which may
 * close the search again. Requests for focus reach the field through a notification, so the sender
 * needs no pointer to it.
 */
#include "views/settings/compact_search.h"

#include "platform/input/key_equivalents.h"
#include "support/localization.h"
#include "support/notification_center.h"
#include "support/notification_names.h"
#include "views/kit/buttons.h"
#include "views/kit/glyphs.h"
#include "views/kit/kit_style.h"
#include "views/kit/theme.h"
#include "views/kit/motion.h"

#include <QAction>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPointer>
#include <QTimer>

namespace tumblers {

ToolbarSearchField::ToolbarSearchField(Binding<QString> text, Binding<bool> isEditing, QWidget* parent)
    : QLineEdit(parent), text_(std::move(text)), isEditing_(std::move(isEditing))
{
    setObjectName(QStringLiteral("SettingsSearchField"));
    setPlaceholderText(L("Search"));
    setAccessibleName(L("Search"));
    setClearButtonEnabled(true);
    addAction(Glyphs::icon(QStringLiteral("magnifyingglass"), Theme::secondary(Environment::isDark(parent))),
              QLineEdit::LeadingPosition);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    KitStyle::setFocusRing(this, false);
    setFixedWidth(210);
    // Filled before the signals are connected, so the initial text isn't written back to the
    // binding.
    setText(text_());
    connect(this, &QLineEdit::textEdited, this, [this](const QString& now) { text_.set(now); });
    // The clear button changes the text without an edit.
    connect(this, &QLineEdit::textChanged, this, [this](const QString& now) {
        // The comparison also stops an echo: when refresh() puts the bound text into the field,
        // the two are already equal and nothing is set.
        if (now != text_())
            text_.set(now);
    });
    NotificationCenter::defaultCenter().observe(NotificationName::focusSettingsSearch, this,
                                                [this](const Notification&) { focusInWindow(); });
    // Waits for the event loop because the field is still under construction here and its window
    // may not be shown yet, in which case focusInWindow() would do nothing.
    QTimer::singleShot(0, this, [this] { focusInWindow(); });
}

void ToolbarSearchField::refresh()
{
    // Setting the same text again would still move the cursor to the end and drop the selection
    // and undo history, which would disturb someone typing.
    if (text() != text_())
        setText(text_());
}

void ToolbarSearchField::focusInWindow()
{
    // Only a field in a shown window takes the focus.
    if (window() && window()->isVisible())
        setFocus(Qt::ShortcutFocusReason);
}

void ToolbarSearchField::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    isEditing_.set(true);
}

void ToolbarSearchField::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    isEditing_.set(false);
}

CompactSearch::CompactSearch(Binding<QString> text, QWidget* parent) : QWidget(parent), text_(std::move(text))
{
    setObjectName(QStringLiteral("CompactSearch"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addStretch(1);
    button_ = new GlyphButton(QStringLiteral("magnifyingglass"), L("Search"), this);
    button_->setObjectName(QStringLiteral("SettingsSearchButton"));
    layout->addWidget(button_);
    connect(button_, &QAbstractButton::clicked, this, [this] { setOpen(true); });
    // Command-F, through the one key mapping of the stand-in like every Command key.
    auto* find = new QAction(this);
    find->setShortcut(platform::commandKey(Qt::Key_F));
    find->setShortcutContext(Qt::WindowShortcut);
    connect(find, &QAction::triggered, this, [this] { commandF(); });
    // The shortcut works only once a widget carries the action; being its parent isn't enough.
    addAction(find);
    update();
}

QSize CompactSearch::sizeHint() const
{
    // As wide as the field's fixed width, so the hint stays the same whether the button or the
    // field shows.
    return {210, 26};
}

void CompactSearch::commandF()
{
    if (isOpen_)
        NotificationCenter::defaultCenter().post(NotificationName::focusSettingsSearch);
    else
        setOpen(true);
}

void CompactSearch::refresh()
{
    if (field_)
        field_->refresh();
    update();
}

void CompactSearch::setOpen(bool open)
{
    if (isOpen_ == open)
        return;
    isOpen_ = open;
    update();
}

void CompactSearch::setEditing(bool editing)
{
    isEditing_ = editing;
    if (!editing && text_().isEmpty())
        // Folds once the focus change that ended the editing is done.
        QTimer::singleShot(0, this, [this] {
            // Both conditions are tested again because the focus may have come back, or text may
            // have arrived, before the timer ran.
            if (!isEditing_ && text_().isEmpty())
                setOpen(false);
        });
}

namespace {

// The button and the field take turns with an ease-out fade of 0.18 s.
void compactSearchFadeIn(QWidget* widget)
{
    auto* effect = new QGraphicsOpacityEffect(widget);
    effect->setOpacity(0);
    widget->setGraphicsEffect(effect);
    // The field can be deleted in the middle of its fade, so the animation holds a guarded
    // pointer.
    QPointer<QWidget> faded(widget);
    Motion::easeOut(widget, "fadeIn", 0.18, 0.0, 1.0, [faded](const QVariant& value) {
        if (!faded)
            return;
        if (value.toReal() >= 1) {
            // Removing the effect deletes it, which is why each step asks the widget for its
            // current effect instead of keeping a pointer. The widget then paints directly again.
            faded->setGraphicsEffect(nullptr);
            return;
        }
        if (auto* opacity = qobject_cast<QGraphicsOpacityEffect*>(faded->graphicsEffect()))
            opacity->setOpacity(value.toReal());
    });
}

} // namespace

void CompactSearch::update()
{
    // Text keeps the field in view even when the search isn't open: with "tea" bound and isOpen_
    // false, the field shows, so a filter in force is never hidden behind the button.
    const bool showsField = isOpen_ || !text_().isEmpty();
    // Must come before setVisible(), which changes what isHidden() answers. The constructor's call
    // finds the widget not yet visible and so skips the fade.
    if (!showsField && button_->isHidden() && isVisible())
        compactSearchFadeIn(button_);
    button_->setVisible(!showsField);
    if (showsField && !field_) {
        QPointer<CompactSearch> self(this);
        field_ = new ToolbarSearchField(
            text_, {[self] { return self && self->isEditing_; }, [self](const bool& on) {
                        if (self)
                            self->setEditing(on);
                    }},
            this);
        layout()->addWidget(field_);
        if (isVisible())
            compactSearchFadeIn(field_);
    } else if (!showsField && field_) {
        field_->hide();
        // Deletion waits for the event loop, so a handler of the field that is still running
        // returns to a live object. Clearing field_ makes the next opening build a new one.
        field_->deleteLater();
        field_ = nullptr;
        isEditing_ = false;
    }
}

} // namespace tumblers
