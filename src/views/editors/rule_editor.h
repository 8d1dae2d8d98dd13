#pragma once

#include "model/rules/rule.h"

#include <QColor>
#include <QDialog>

#include <functional>

class QComboBox;

namespace tumblers {

class EditorFooter;
class EditorTitle;
class FormSection;
class GroupedForm;

// The sheet that makes or changes a rule. It edits a copy: only the save button hands the copy to
// `save`; Cancel, Escape and closing store nothing. Window-modal, 500 × 620 points.
class RuleEditor : public QDialog {
    Q_OBJECT
public:
    RuleEditor(const Rule& rule, bool isNew, std::function<void(Rule)> save, std::function<void()> remove,
               QWidget* parent = nullptr);

    // Every tinted part of the sheet wears this colour.
    static QColor tint();

    const Rule& rule() const { return rule_; }
    bool isNew() const { return isNew_; }
    // A complete trigger and at least one step.
    bool canSave() const;

    EditorTitle* title() const { return title_; }
    EditorFooter* footer() const { return footer_; }
    GroupedForm* form() const { return form_; }
    QComboBox* kindPicker() const { return kinds_; }
    // The form's section with this header ("When", "Do"; "" for the put-back section); none when not shown.
    FormSection* section(const QString& header) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Takes a changed copy; `rebuild` redraws the form below the picker.
    void apply(Rule next, bool rebuild);
    void build();
    void buildOptions(FormSection* when);
    void choose(Trigger::Kind kind);
    void changeTrigger(const Trigger& trigger, bool rebuild);
    void doSave();
    void doDelete();

    Rule rule_;
    bool isNew_;
    std::function<void(Rule)> save_;
    std::function<void()> remove_;
    EditorTitle* title_;
    GroupedForm* form_;
    QComboBox* kinds_ = nullptr;
    EditorFooter* footer_;
};

} // namespace tumblers
