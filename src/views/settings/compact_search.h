#pragma once

#include "views/kit/binding.h"

#include <QLineEdit>
#include <QWidget>

class QVariantAnimation;

namespace tumblers {

class GlyphButton;

// The search field of the settings toolbar: it focuses itself when it is made, on every
// "Tumblers.focusSettingsSearch", and writes its text on every keystroke.
class ToolbarSearchField : public QLineEdit {
    Q_OBJECT
public:
    ToolbarSearchField(Binding<QString> text, Binding<bool> isEditing, QWidget* parent = nullptr);
    // Shows the bound text when it differs from the field's.
    void refresh();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void focusInWindow();

    Binding<QString> text_;
    Binding<bool> isEditing_;
};

// The toolbar's search: a magnifying glass that opens into the field, and folds back once an empty
// field loses the focus. Command-F opens the field, and refocuses it when open.
class CompactSearch : public QWidget {
    Q_OBJECT
public:
    CompactSearch(Binding<QString> text, QWidget* parent = nullptr);
    bool isOpen() const { return isOpen_; }
    bool isEditing() const { return isEditing_; }
    // The field while shown; none while folded into the button.
    ToolbarSearchField* field() const { return field_; }
    GlyphButton* button() const { return button_; }
    // What Command-F does.
    void commandF();
    // The bound text changed elsewhere.
    void refresh();

    QSize sizeHint() const override;

private:
    void setOpen(bool open);
    void setEditing(bool editing);
    // Field or button, as the state asks.
    void update();

    Binding<QString> text_;
    bool isOpen_ = false;
    bool isEditing_ = false;
    GlyphButton* button_;
    ToolbarSearchField* field_ = nullptr;
};

} // namespace tumblers
