#pragma once

#include "views/kit/binding.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

class QVBoxLayout;

namespace tumblers {

class IconBadge;
class SwitchToggle;
class TextView;

// One setting of a page: its label on the left (giving way first when room is short), an optional
// explanatory line under it, and the caller's control on the right at its own size. At least 46
// points tall, with 4 points above and below (11 with a detail).
class OptionRow : public QWidget {
    Q_OBJECT
public:
    OptionRow(const QString& label, const std::optional<QString>& detail, QWidget* control, QWidget* parent = nullptr);
    QWidget* control() const { return control_; }
    TextView* detailView() const { return detail_; }

private:
    QWidget* control_;
    TextView* detail_ = nullptr;
};

// One on/off setting: an optional badge that lights with the switch, the label with an optional
// detail, and a switch bound to the caller's value. Assistive technology reads it as one element
// named by its label.
class SwitchRow : public QWidget {
    Q_OBJECT
public:
    struct Badge {
        QString symbol;
        QColor tint;
    };

    SwitchRow(const QString& label, const std::optional<QString>& detail, const std::optional<Badge>& badge,
              Binding<bool> isOn, QWidget* parent = nullptr);

    // Reads the bound value again: the switch and the badge follow.
    void refresh();
    SwitchToggle* toggle() const { return switch_; }
    IconBadge* badge() const { return badge_; }

private:
    Binding<bool> isOn_;
    SwitchToggle* switch_;
    IconBadge* badge_ = nullptr;
};

// The rounded card that stacks rows with hairline dividers between them (never above the first or
// below the last), under an optional small heading. Every widget added is a row of its own; an absent
// one adds nothing, and rows that are hidden do not count.
class RowCard : public QWidget {
    Q_OBJECT
public:
    explicit RowCard(const std::optional<QString>& title = std::nullopt, QWidget* parent = nullptr);

    // Adds a row; nothing for null.
    RowCard& add(QWidget* row);
    // Adds each element of a list as a row.
    RowCard& add(const QList<QWidget*>& rows);

    QList<QWidget*> rows() const;
    // The rows shown now, in order.
    QList<QWidget*> shownRows() const;
    // How many dividers the card draws: one between each two shown rows.
    int dividerCount() const;
    bool hasHeading() const { return heading_ != nullptr; }

private:
    QWidget* heading_ = nullptr;
    QWidget* card_;
    QVBoxLayout* stack_;
};

} // namespace tumblers
