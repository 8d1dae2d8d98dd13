#pragma once

#include "model/catalog/tumbler_group.h"
#include "model/catalog/tumbler_id.h"
#include "model/modes/rule_step.h"
#include "system/apps/default_browser.h"

#include <QList>
#include <QPair>
#include <QWidget>

#include <functional>

class QMenu;

namespace tumblers {

class MenuPill;

// One step of a mode or a rule: its badge, what it does with its control, and a remove button. The
// row never changes its step: a change goes to `change` as a new step, and the owner rebuilds it.
class StepRow : public QWidget {
    Q_OBJECT
public:
    StepRow(const RuleStep& step, std::function<void(RuleStep)> change, std::function<void()> remove,
            QWidget* parent = nullptr);
    const RuleStep& step() const { return step_; }
    // The installed browsers a browser step offers, read once when the row was made (empty for
    // other steps).
    const QList<DefaultBrowser::Browser>& browsers() const { return browsers_; }

private:
    RuleStep step_;
    QList<DefaultBrowser::Browser> browsers_;
};

// "Add a Switch or Action": a pill whose menu offers the tumblers by group, the default browser, the
// modes (in the rule editor) and the menu-bar icons; a pick goes to `add`.
class StepMenu : public QWidget {
    Q_OBJECT
public:
    StepMenu(bool withModes, std::function<void(RuleStep)> add, QWidget* parent = nullptr);
    MenuPill* pill() const { return pill_; }
    // Fills a menu with the entries the pill's menu shows now.
    void fill(QMenu* menu);

    // The tumblers each group offers as steps, fixed at the first use in a run; user-defined
    // tumblers deleted since are left out at each read.
    static QList<QPair<TumblerGroup, QList<TumblerID>>> offered();

private:
    bool withModes_;
    std::function<void(RuleStep)> add_;
    MenuPill* pill_;
};

} // namespace tumblers
