#pragma once

#include "model/settings/settings_section.h"

#include <QList>
#include <QWidget>

class QLabel;
class QListWidget;
class QVBoxLayout;

namespace tumblers {

// The settings root: a sidebar of the sections and the shown section's pane. Switches to the section
// that "Tumblers.showSettingsSection" names. The panes come with their own changes.
class SettingsView : public QWidget {
    Q_OBJECT
public:
    using Section = SettingsSection;

    explicit SettingsView(Section section, QWidget* parent = nullptr);

    Section section() const { return section_; }
    void setSection(Section section);
    // The sections shown so far, the first one first.
    const QList<Section>& history() const { return history_; }
    // The pane under the heading; none for a section without one.
    QWidget* body() const { return body_; }

Q_SIGNALS:
    void sectionChanged(tumblers::SettingsSection section);

private:
    Section section_;
    QList<Section> history_;
    QListWidget* sidebar_;
    QLabel* heading_;
    // The shown section's pane, where one exists yet.
    QWidget* body_ = nullptr;
    QVBoxLayout* pane_;
    void showBody();
};

} // namespace tumblers
