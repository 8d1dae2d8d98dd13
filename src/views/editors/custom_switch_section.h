#pragma once

#include "model/catalog/custom_switches.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QVBoxLayout;

namespace tumblers {

class CustomSwitchEditor;
class FormSection;

// The user's own tumblers in the Switches pane: a row each with its state, and "Add Switch…". It keeps
// no list of its own: every change goes to CustomSwitches, and the section follows it and the store.
class CustomSwitchSection : public QWidget {
    Q_OBJECT
public:
    explicit CustomSwitchSection(QWidget* parent = nullptr);

    // A new tumbler's starting values.
    static CustomSwitch fresh();
    // A row's summary: "Commands, state read", "Shortcuts: A / B", or the one command.
    static QString line(const CustomSwitch& item);

    void add();
    void edit(const CustomSwitch& item);
    void remove(const QUuid& id);
    CustomSwitchEditor* editor() const;
    FormSection* section() const { return section_; }

private:
    void build();
    void open(const CustomSwitch& item, bool isNew);
    QWidget* switchRow(const CustomSwitch& item);

    QVBoxLayout* layout_;
    FormSection* section_ = nullptr;
    QPointer<CustomSwitchEditor> editor_;
    std::optional<CustomSwitch> editing_;
    bool isNew_ = false;
};

} // namespace tumblers
