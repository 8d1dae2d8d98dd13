#pragma once

#include "model/settings/settings_section.h"

#include <QList>
#include <QWidget>

#include <functional>

class QLabel;
class QVBoxLayout;

namespace tumblers {

class CompactSearch;
class GlyphButton;
class IconBadge;
class SidebarRow;

// The settings window's content: a sidebar of the sections (or, while searching, the results) and
// the shown section's header over its pane; Back and Forward walk the sections visited.
class SettingsView : public QWidget {
    Q_OBJECT
public:
    using Section = SettingsSection;

    explicit SettingsView(Section section, QWidget* parent = nullptr);

    Section section() const { return section_; }
    // Shows a section as a new step: the steps ahead are dropped; the shown section changes nothing.
    void show(Section section);
    // Moves within the history by `offset` (-1 Back, +1 Forward); nothing outside it.
    void go(int offset);
    // The sections visited, oldest first, and the index of the shown one.
    const QList<Section>& history() const { return history_; }
    int place() const { return place_; }
    const QString& query() const { return query_; }
    void setQuery(const QString& query);

    // The shown section's pane.
    QWidget* body() const { return body_; }
    QList<SidebarRow*> sidebarRows() const;
    // The no-results line while shown, else none.
    QLabel* noResults() const;
    GlyphButton* backButton() const { return back_; }
    GlyphButton* forwardButton() const { return forward_; }
    CompactSearch* search() const { return search_; }

    // Makes each section's pane; a section without one gets a placeholder that says what will be there.
    using PaneMaker = std::function<QWidget*(QWidget* parent)>;
    static PaneMaker paneMaker(Section section);

Q_SIGNALS:
    void sectionChanged(tumblers::SettingsSection section);

private:
    void showSection(Section section);
    void rebuildSidebar();
    void rebuildDetail();

    Section section_;
    QList<Section> history_;
    int place_ = 0;
    QString query_;

    QWidget* sidebarList_;
    QVBoxLayout* sidebarLayout_;
    GlyphButton* back_;
    GlyphButton* forward_;
    CompactSearch* search_;
    QWidget* header_ = nullptr;
    QVBoxLayout* detail_;
    QWidget* host_ = nullptr;
    QWidget* body_ = nullptr;
};

} // namespace tumblers
