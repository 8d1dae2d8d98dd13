/*
 * Builds the content of the settings window: a sidebar that doubles as a list of search results,
 * and a detail column with the shown section's header and pane. The constructor makes the fixed
 * frame once; the sidebar's list and the detail are then rebuilt from section_, query_, history_
 * and place_. A clicked row or a showSettingsSection notification goes through show(), Back and
 * Forward go through go(), and both end in showSection(), which rebuilds both halves and then
 * signals. Typing in the search field goes through setQuery(), which leaves the detail alone.
 * State has to be updated before a rebuild, because the rebuilds read the members and take no
 * arguments.
 */
#include "views/settings/settings_view.h"

#include "model/app/preferences.h"
#include "model/settings/settings_search.h"
#include "platform/apps/application.h"
#include "support/localization.h"
#include "support/notification_center.h"
#include "support/notification_names.h"
#include "views/editors/modes_settings.h"
#include "views/editors/rules_settings.h"
#include "views/editors/shortcut_settings.h"
#include "views/kit/badges/icon_badge.h"
#include "views/kit/buttons.h"
#include "views/kit/discard.h"
#include "views/kit/theme.h"
#include "views/settings/about_settings.h"
#include "views/settings/compact_search.h"
#include "views/settings/general_settings.h"
#include "views/settings/menu_bar_settings.h"
#include "views/settings/settings_kit.h"
#include "views/settings/sidebar_row.h"
#include "views/settings/switch_settings.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tumblers {

namespace {

// `color` is a function of whether the appearance is dark, not a fixed colour, so one label can
// serve both appearances.
QLabel* settingsViewLabel(const QString& text, const QFont& font, std::function<QColor(bool)> color, QWidget* parent)
{
    auto* made = new QLabel(text, parent);
    made->setFont(font);
    Environment::setInk(made, std::move(color));
    return made;
}

// The sidebar's ground: a shade apart from the detail column.
class SidebarColumn : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Asked at every paint and not stored, so a change of appearance shows at the next
        // repaint.
        const bool dark = Environment::isDark(this);
        QPainter painter(this);
        painter.fillRect(rect(), Theme::primary(dark, dark ? 0.04 : 0.03));
        // A line one point wide along the trailing edge, from x 219 to 220 at the sidebar's width
        // of 220. It is painted second so that it lies over the ground.
        painter.fillRect(QRectF(width() - 1, 0, 1, height()), Theme::primary(dark, 0.09));
    }
};

} // namespace

// Maps a section to a function that builds its pane as a child of the given parent. The switch has
// no default, so a compiler that warns about unhandled enumerators can point out a new section.
SettingsView::PaneMaker SettingsView::paneMaker(Section section)
{
    switch (section) {
    case Section::general:
        return [](QWidget* parent) { return new GeneralSettings(parent); };
    case Section::shortcuts:
        return [](QWidget* parent) { return new ShortcutSettings(parent); };
    case Section::switches:
        return [](QWidget* parent) { return new SwitchSettings(parent); };
    case Section::menuBar:
        return [](QWidget* parent) { return new MenuBarSettings(parent); };
    case Section::modes:
        return [](QWidget* parent) { return new ModesSettings(parent); };
    case Section::rules:
        return [](QWidget* parent) { return new RulesSettings(parent); };
    case Section::about:
        return [](QWidget* parent) { return new AboutSettings(parent); };
    }
    // Reached by a value with no case above. Calling an empty std::function throws
    // std::bad_function_call, and rebuildDetail() calls the result at once, so each section that
    // can be shown needs its case.
    return {};
}

// The history starts with the first section as its one entry, at place_ 0, so Back and Forward
// both begin disabled. sectionChanged is not emitted here; whoever creates the view sets anything
// that depends on the first section, as SettingsOpener does with the window's title.
SettingsView::SettingsView(Section section, QWidget* parent)
    : QWidget(parent), section_(section), history_{section}
{
    setObjectName(QStringLiteral("SettingsView"));
    Environment::setPanelContext(this, PanelContext::window);
    setFont(Theme::font(13, QFont::Normal));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The sidebar: the app's name, the sections or the results, the version.
    auto* sidebar = new SidebarColumn(this);
    sidebar->setObjectName(QStringLiteral("SettingsSidebar"));
    sidebar->setFixedWidth(220);
    auto* side = new QVBoxLayout(sidebar);
    side->setContentsMargins(0, 0, 0, 0);
    side->setSpacing(0);
    auto* name = new QHBoxLayout;
    name->setContentsMargins(16, 14, 16, 14);
    name->setSpacing(9);
    auto* icon = new QLabel(sidebar);
    icon->setFixedSize(26, 26);
    const QIcon appIcon = platform::Application::icon();
    // Without an icon the label keeps its fixed 26 by 26, so the name beside it stays where it is.
    if (!appIcon.isNull())
        icon->setPixmap(appIcon.pixmap(QSize(26, 26)));
    icon->setAccessibleName(QString());
    name->addWidget(icon);
    name->addWidget(settingsViewLabel(QStringLiteral("Tumblers"), Theme::font(16, QFont::Bold),
                        [](bool dark) { return Theme::primary(dark, 0.98); }, sidebar));
    name->addStretch(1);
    side->addLayout(name);
    auto* scroll = new QScrollArea(sidebar);
    scroll->setFrameShape(QFrame::NoFrame);
    // The list follows the width of the scroll area, so a long no-results line wraps instead of
    // running out sideways. With both scroll bars off, the wheel still scrolls.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    // Tab passes the sidebar's area, which shows no focus.
    scroll->setFocusPolicy(Qt::NoFocus);
    sidebarList_ = new QWidget;
    sidebarList_->setObjectName(QStringLiteral("SettingsSidebarList"));
    sidebarList_->setAutoFillBackground(false);
    sidebarLayout_ = new QVBoxLayout(sidebarList_);
    sidebarLayout_->setContentsMargins(0, 0, 0, 8);
    sidebarLayout_->setSpacing(2);
    scroll->setWidget(sidebarList_);
    // The stretch gives the list all the spare height, which keeps the version at the bottom.
    side->addWidget(scroll, 1);
    auto* version = settingsViewLabel(QStringLiteral("Tumblers ") + Brand::version(), Theme::font(10, QFont::Normal),
                          [](bool dark) { return Theme::tertiary(dark); }, sidebar);
    version->setObjectName(QStringLiteral("SettingsVersion"));
    version->setContentsMargins(20, 14, 20, 14);
    side->addWidget(version);
    layout->addWidget(sidebar);

    // The detail column: the toolbar, the header and the pane.
    auto* column = new QWidget(this);
    detail_ = new QVBoxLayout(column);
    detail_->setContentsMargins(0, 0, 0, 0);
    detail_->setSpacing(0);
    auto* toolbar = new QHBoxLayout;
    toolbar->setContentsMargins(16, 10, 16, 0);
    toolbar->setSpacing(4);
    back_ = new GlyphButton(QStringLiteral("chevron.left"), L("Back"), column);
    back_->setObjectName(QStringLiteral("SettingsBack"));
    forward_ = new GlyphButton(QStringLiteral("chevron.right"), L("Forward"), column);
    forward_->setObjectName(QStringLiteral("SettingsForward"));
    connect(back_, &QAbstractButton::clicked, this, [this] { go(-1); });
    connect(forward_, &QAbstractButton::clicked, this, [this] { go(1); });
    toolbar->addWidget(back_);
    toolbar->addWidget(forward_);
    toolbar->addStretch(1);
    // The text searched for lives in query_; the field gets a reader and a writer for it. The
    // writer is setQuery(), so typing rebuilds the sidebar as well.
    search_ = new CompactSearch({[this] { return query_; }, [this](const QString& text) { setQuery(text); }}, column);
    toolbar->addWidget(search_);
    detail_->addLayout(toolbar);
    layout->addWidget(column, 1);

    // Both rebuilds come after the frame: the first uses sidebarLayout_, back_ and forward_, the
    // second appends to detail_ below the toolbar.
    rebuildSidebar();
    rebuildDetail();

    // SettingsOpener posts this when the window already exists; for a new window it passes the
    // section to the constructor instead.
    NotificationCenter::defaultCenter().observe(NotificationName::showSettingsSection, this,
                                                [this](const Notification& note) {
                                                    // Only an object of the section type names a section.
                                                    if (note.object.metaType() == QMetaType::fromType<Section>())
                                                        show(note.object.value<Section>());
                                                });
}

void SettingsView::show(Section section)
{
    if (section == section_)
        return;
    // Keeps the steps up to the shown one, then adds the new one. With general, rules, about and
    // place_ 1, showing modes leaves general, rules, modes and place_ 2. Because the shown section
    // is refused above, two neighbouring steps always differ.
    history_ = history_.mid(0, place_ + 1);
    history_.append(section);
    place_ = int(history_.size()) - 1;
    showSection(section);
}

void SettingsView::go(int offset)
{
    // With three steps and place_ 2, go(1) gives target 3, which is outside, and nothing changes.
    const int target = place_ + offset;
    if (target < 0 || target >= history_.size())
        return;
    place_ = target;
    showSection(history_.at(place_));
}

void SettingsView::showSection(Section section)
{
    // Compared before section_ is overwritten. The two can be equal when go() lands on another
    // visit to the same section; the view is then rebuilt without a signal.
    const bool changed = section != section_;
    section_ = section;
    rebuildSidebar();
    rebuildDetail();
    // Emitted last, so a listener that calls section() or body() gets the new section and its new
    // pane.
    if (changed)
        Q_EMIT sectionChanged(section);
}

void SettingsView::setQuery(const QString& query)
{
    if (query == query_)
        return;
    // Stored before the two calls below, since the sidebar and the field's reader both take the
    // text from query_.
    query_ = query;
    rebuildSidebar();
    search_->refresh();
}

QList<SidebarRow*> SettingsView::sidebarRows() const
{
    // Finds the rows by parent, so a row has to be made as a direct child of sidebarList_ to be
    // counted.
    return sidebarList_->findChildren<SidebarRow*>(QString(), Qt::FindDirectChildrenOnly);
}

QLabel* SettingsView::noResults() const
{
    return sidebarList_->findChild<QLabel*>(QStringLiteral("SettingsNoResults"), Qt::FindDirectChildrenOnly);
}

void SettingsView::rebuildSidebar()
{
    // A row may be handling the click that asked for this.
    discardItems(sidebarLayout_);
    // The section is captured by value, as the loops' variables are gone by the time of the click.
    // A result for the section already shown does nothing when clicked, because show() returns
    // early.
    auto addRow = [this](SidebarRow* row, Section section) {
        connect(row, &QAbstractButton::clicked, this, [this, section] { show(section); });
        sidebarLayout_->addWidget(row);
    };
    if (query_.isEmpty()) {
        for (const SettingsSectionGroup& group : settingsSectionGroups()) {
            // A group without a label starts straight with its rows.
            if (group.label) {
                auto* heading = settingsViewLabel(*group.label, Theme::font(11.5, QFont::Bold),
                                      [](bool dark) { return Theme::primary(dark, 0.42); },
                                      sidebarList_);
                heading->setContentsMargins(20, 18, 20, 5);
                sidebarLayout_->addWidget(heading);
            }
            for (const Section section : group.sections)
                addRow(new SidebarRow(title(section), std::nullopt, symbol(section), tint(section), section == section_,
                                      sidebarList_),
                       section);
        }
    } else {
        const QList<SettingsSearch::Entry> found = SettingsSearch::results(query_);
        if (found.isEmpty()) {
            auto* none = settingsViewLabel(L("No Results for “%1”").arg(query_), Theme::font(12, QFont::Normal),
                               [](bool dark) { return Theme::secondary(dark); }, sidebarList_);
            // noResults() looks the line up by this name, so the two must stay the same.
            none->setObjectName(QStringLiteral("SettingsNoResults"));
            none->setWordWrap(true);
            none->setContentsMargins(20, 12, 20, 0);
            sidebarLayout_->addWidget(none);
        }
        for (const SettingsSearch::Entry& entry : found) {
            // An entry titled like its section stands for the section itself: it needs no second
            // line and is marked when that section is shown. Any other entry carries its section's
            // title as the second line and is never marked, even if that section is shown.
            const bool own = entry.title == title(entry.section);
            addRow(new SidebarRow(entry.title, own ? std::nullopt : std::optional(title(entry.section)),
                                  symbol(entry.section), tint(entry.section), own && entry.section == section_,
                                  sidebarList_),
                   entry.section);
        }
    }
    // Takes the spare height below the last row, so the rows stay together at the top.
    sidebarLayout_->addStretch(1);
    // Set here because every move in the history passes through this rebuild, after place_ and
    // history_ have changed. With three steps and place_ 1 both buttons are enabled; at place_ 2
    // only Back is.
    back_->setEnabled(place_ > 0);
    forward_->setEnabled(place_ < history_.size() - 1);
}

void SettingsView::rebuildDetail()
{
    // The header and the pane are made afresh for each section.
    discard(header_);
    // The pane is a child of host_, so body_ is not discarded separately. Both pointers are still
    // null on the first build.
    discard(host_);
    header_ = new QWidget(this);
    header_->setObjectName(QStringLiteral("SettingsHeader"));
    auto* row = new QHBoxLayout(header_);
    row->setContentsMargins(24, 14, 24, 10);
    row->setSpacing(13);
    row->addWidget(new IconBadge(symbol(section_), tint(section_), 40, true, std::nullopt, header_), 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* heading = settingsViewLabel(title(section_), Theme::font(21, QFont::Bold),
                          [](bool dark) { return Theme::primary(dark); }, header_);
    heading->setObjectName(QStringLiteral("SettingsHeading"));
    auto* line = settingsViewLabel(summary(section_), Theme::font(12.5, QFont::Medium),
                       [](bool dark) { return Theme::secondary(dark); }, header_);
    line->setObjectName(QStringLiteral("SettingsSummary"));
    line->setWordWrap(true);
    texts->addWidget(heading);
    texts->addWidget(line);
    row->addLayout(texts, 1);
    detail_->addWidget(header_);

    // The host hands the section's tint down to the pane.
    host_ = new QWidget(this);
    host_->setObjectName(QStringLiteral("SettingsPaneHost"));
    // Set before the pane is made, so that its widgets can already read the tint while they are
    // being constructed.
    setSettingsTint(host_, tint(section_));
    auto* hosting = new QVBoxLayout(host_);
    hosting->setContentsMargins(0, 0, 0, 0);
    body_ = paneMaker(section_)(host_);
    hosting->addWidget(body_);
    // Header and host are appended in this order after the toolbar, which stays the first item.
    // The stretch gives the pane the height that is left.
    detail_->addWidget(host_, 1);
}

} // namespace tumblers
