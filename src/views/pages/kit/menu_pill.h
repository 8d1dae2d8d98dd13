#pragma once

#include "views/kit/binding.h"
#include "views/kit/buttons.h"

#include <QActionGroup>
#include <QColor>
#include <QList>
#include <QMenu>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

namespace tumblers {

// A capsule that opens a menu of the caller's entries: the leading symbol (when given) or else a
// chevron after the title, in the tint or the primary style, 28 points tall and at most 240 wide.
// Disabled, it is drawn at half opacity. While its menu is open the panel around it stays open.
class MenuPill : public KitButton {
    Q_OBJECT
public:
    // `items` fills the menu each time it opens.
    MenuPill(const QString& title, const std::optional<QString>& leading, const std::optional<QColor>& tint,
             std::function<void(QMenu*)> items, QWidget* parent = nullptr);

    void setTitle(const QString& title);
    QString title() const { return text(); }
    bool showsChevron() const { return !leading_; }
    // The menu while it is open (or was last built).
    QMenu* menu() const { return menu_; }
    // Builds the menu and shows it under the pill, as a click does.
    void openMenu();

    QSize sizeHint() const override;

protected:
    void setItems(std::function<void(QMenu*)> items) { items_ = std::move(items); }
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<QString> leading_;
    std::optional<QColor> tint_;
    std::function<void(QMenu*)> items_;
    QPointer<QMenu> menu_;
};

// A MenuPill whose menu is a checkable list of options bound to a value; its title is the text of
// the option that matches the value (empty when none does) and it wears no tint.
template <class Tag>
class MenuPick : public MenuPill {
public:
    using Option = std::pair<Tag, QString>;

    MenuPick(Binding<Tag> selection, QList<Option> options, QWidget* parent = nullptr)
        : MenuPill(QString(), std::nullopt, std::nullopt, {}, parent), selection_(std::move(selection)),
          options_(std::move(options))
    {
        setItems([this](QMenu* menu) { fill(menu); });
        refresh();
    }

    // Reads the selection again.
    void refresh() { setTitle(titleFor(selection_.get())); }

private:
    QString titleFor(const Tag& tag) const
    {
        for (const Option& option : options_) {
            if (option.first == tag)
                return option.second;
        }
        return QString();
    }

    void fill(QMenu* menu)
    {
        auto* group = new QActionGroup(menu);
        group->setExclusive(true);
        const Tag now = selection_.get();
        for (const Option& option : options_) {
            QAction* action = menu->addAction(option.second);
            action->setCheckable(true);
            action->setChecked(option.first == now);
            group->addAction(action);
            const Tag tag = option.first;
            QObject::connect(action, &QAction::triggered, this, [this, tag] {
                selection_.set(tag);
                refresh();
            });
        }
    }

    Binding<Tag> selection_;
    QList<Option> options_;
};

} // namespace tumblers
