#pragma once

#include "model/catalog/mode_tint.h"
#include "views/kit/buttons.h"

#include <QColor>
#include <QIcon>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;

namespace tumblers {

class IconBadge;

// The top of an editor sheet: its mark, then the name field (bold rounded 20 pt on a soft rounded
// field 42 pt tall). Every edit goes to `changed`.
class EditorHeader : public QWidget {
    Q_OBJECT
public:
    EditorHeader(const QString& name, const QString& prompt, QWidget* mark,
                 std::function<void(const QString&)> changed, QWidget* parent = nullptr);
    QLineEdit* nameField() const { return field_; }
    QWidget* mark() const { return mark_; }
    // Gives the name field the keyboard focus.
    void focusName();

private:
    QWidget* mark_;
    QLineEdit* field_;
};

// The top of a sheet without a name field: a 44 pt lit badge, then a title of at most two lines.
class EditorTitle : public QWidget {
    Q_OBJECT
public:
    EditorTitle(const QString& symbol, const QColor& tint, const QString& title, QWidget* parent = nullptr);
    QLabel* titleLabel() const { return title_; }
    IconBadge* badge() const { return badge_; }

private:
    IconBadge* badge_;
    QLabel* title_;
};

// A capsule button in a colour: filled with white text, or quiet (a tint wash with tinted text).
// Pressed, the fill deepens; disabled, the whole button is drawn at 40 %.
class FilledPillButton : public KitButton {
    Q_OBJECT
public:
    FilledPillButton(const QString& title, const QColor& color, bool quiet, QWidget* parent = nullptr);
    void setColor(const QColor& color);
    QColor color() const { return color_; }
    bool isQuiet() const { return quiet_; }
    // The fill's opacity now, by the press.
    qreal fillOpacity() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QColor color_;
    bool quiet_;
};

// The bottom of an editor sheet: delete (only for a stored item), a space, Cancel and the save button.
class EditorFooter : public QWidget {
    Q_OBJECT
public:
    EditorFooter(const std::optional<QString>& deleteTitle, const QString& saveTitle, bool canSave, const QColor& tint,
                 std::function<void()> remove, std::function<void()> cancel, std::function<void()> save,
                 QWidget* parent = nullptr);
    void setCanSave(bool canSave);
    void setTint(const QColor& tint);
    FilledPillButton* deleteButton() const { return delete_; }
    QAbstractButton* cancelButton() const { return cancel_; }
    FilledPillButton* saveButton() const { return save_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    FilledPillButton* delete_ = nullptr;
    QAbstractButton* cancel_;
    FilledPillButton* save_;
};

// One round dot per mode tint; the chosen one wears a ring 4 pt outside it, which moves over with a
// spring. `changed` hears a pick; `setChosen` shows the owner's value.
class TintDots : public QWidget {
    Q_OBJECT
public:
    TintDots(ModeTint chosen, std::function<void(ModeTint)> changed, QWidget* parent = nullptr);
    void setChosen(ModeTint chosen);
    ModeTint chosen() const { return chosen_; }
    QList<QAbstractButton*> dots() const { return dots_; }

private:
    ModeTint chosen_;
    std::function<void(ModeTint)> changed_;
    QList<QAbstractButton*> dots_;
};

// A grid of 10 columns of 30 pt symbol cells; the chosen cell is filled with the tint.
class SymbolGrid : public QWidget {
    Q_OBJECT
public:
    SymbolGrid(const QStringList& symbols, const QString& chosen, const QColor& tint,
               std::function<void(const QString&)> changed, QWidget* parent = nullptr);
    void setChosen(const QString& chosen);
    void setTint(const QColor& tint);
    QString chosen() const { return chosen_; }
    QColor tint() const { return tint_; }
    QList<QAbstractButton*> cells() const { return cells_; }

private:
    QString chosen_;
    QColor tint_;
    std::function<void(const QString&)> changed_;
    QList<QAbstractButton*> cells_;
};

// A small round "minus" button that turns red under the pointer.
class RemoveButton : public KitButton {
    Q_OBJECT
public:
    explicit RemoveButton(std::function<void()> action, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// Adds an entry in red to a context menu, for an action that removes something.
QAction* addDestructiveAction(QMenu* menu, const QString& text);

// Styles a whole editor sheet in its item's colour: the rounded design for its text, the colour as
// its tint and as the settings tint its switches and menus read.
void editorLook(QWidget* sheet, const QColor& tint);

} // namespace tumblers
