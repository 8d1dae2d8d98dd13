#pragma once

#include "model/rules/rule.h"

#include <QColor>
#include <QDateTime>
#include <QPointer>
#include <QWidget>

#include <optional>

class QLabel;

namespace tumblers {

class FormSection;
class GroupedForm;
class RuleEditor;

// One rule's label: its trigger's badge in the colour of its first step, the trigger's sentence, and
// its steps or when it last ran.
class RuleLabel : public QWidget {
    Q_OBJECT
public:
    RuleLabel(const QString& symbol, const QColor& tint, const QString& title, const QString& detail,
              const std::optional<QDateTime>& lastRun, QWidget* parent = nullptr);
    // The label of a rule; `lastRun` only for a stored rule's row.
    static RuleLabel* of(const Rule& rule, const std::optional<QDateTime>& lastRun, QWidget* parent = nullptr);
    // The second line: the steps, then " · last ran " and how long ago; "Does nothing yet" without steps.
    static QString line(const QString& detail, const std::optional<QDateTime>& lastRun);
    // The titles of the steps joined with ", ".
    static QString detail(const Rule& rule);

    QLabel* titleLabel() const { return title_; }
    QLabel* lineLabel() const { return line_; }

private:
    QLabel* title_;
    QLabel* line_;
};

// The Rules pane: the user's rules to switch on and off, edit, delete and add, and the suggested rules
// not adopted yet. It keeps no rules of its own: every change goes to Rules, and the pane follows it.
class RulesSettings : public QWidget {
    Q_OBJECT
public:
    explicit RulesSettings(QWidget* parent = nullptr);

    // Opens the editor on a new rule: an app trigger without an app, no steps, putting back.
    void add();
    void edit(const Rule& rule);
    void remove(const QUuid& id);
    // Writes an edited rule over the stored one with its identifier, or appends it.
    static void store(const Rule& rule);
    // The editor sheet while it is open.
    RuleEditor* editor() const;
    GroupedForm* form() const { return form_; }

private:
    void build();
    // Makes the rule rows that the build left for the next turn of the event loop.
    void finishRows();
    void open(const Rule& rule, bool isNew);
    QWidget* ruleRow(const Rule& rule);
    QWidget* ideaRow(const Rule& rule);

    GroupedForm* form_;
    // The rules whose rows are still to be made, before the last row of `pendingSection_`, then the
    // scroll position to go back to.
    QList<Rule> pending_;
    QPointer<FormSection> pendingSection_;
    int pendingScroll_ = 0;
    QPointer<RuleEditor> editor_;
    std::optional<Rule> editing_;
    bool isNew_ = false;
};

} // namespace tumblers
