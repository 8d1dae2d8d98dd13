/*
 * Shows the stored rules as rows with a switch, offers ideas for more, and opens the editor to add
 * or change one. Rules::shared() holds the list: actions here copy it, change the copy and give it
 * back with setRules(), and the page follows through the rulesChanged signal. A change of switches
 * alone refreshes the rows in place; other changes, and a new last run, go through build(). That
 * makes the first rows at once and leaves the rest to finishRows() on a later turn of the event
 * loop. Callbacks of stored rules find their rule by id when they run, since a row can outlive the
 * values it was made from.
 */
#include "views/editors/rules_settings.h"

#include "model/rules/rules.h"
#include "support/clock.h"
#include "support/localization.h"
#include "views/editors/editor_kit.h"
#include "views/editors/rule_editor.h"
#include "views/kit/badges/icon_badge.h"
#include "views/kit/buttons.h"
#include "views/kit/relative_date.h"
#include "views/kit/sheet.h"
#include "views/kit/switch_toggle.h"
#include "views/kit/theme.h"
#include "views/settings/settings_kit.h"

#include <QContextMenuEvent>
#include <QEvent>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <utility>

namespace tumblers {

namespace {

// The rule's button face: the whole label opens the editor.
class RuleButton : public KitButton {
public:
    // Takes over a finished label: the layout makes it a child of the button, and the accessible
    // name and description are copied from its texts once.
    RuleButton(RuleLabel* label, QWidget* parent) : KitButton(parent)
    {
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(label);
        // Lets presses fall through to the button; otherwise the label would lie over its whole
        // face and receive them.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        setAccessibleName(label->titleLabel()->text());
        setAccessibleDescription(label->lineLabel()->text());
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    }

    // Both sizes come from the layout, so the button is as large as the label inside it needs.
    QSize sizeHint() const override { return layout()->sizeHint(); }
    QSize minimumSizeHint() const override { return layout()->minimumSize(); }

protected:
    // Draws nothing of its own: the label is the whole face.
    void paintEvent(QPaintEvent*) override {}
};

// A stored rule's row: the label, then its switch; its context menu edits or deletes it.
class RuleRow : public QWidget {
public:
    RuleRow(const Rule& rule, std::function<void()> edit, std::function<void()> remove, QWidget* parent)
        : QWidget(parent), edit_(std::move(edit)), remove_(std::move(remove))
    {
        // The switch's functions capture the id alone and not the rule, whose values may be out of
        // date by the time they run.
        const QUuid id = rule.id;
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 6, 0, 6);
        layout->setSpacing(10);
        // A rule that has never run has no entry. It must become an empty optional, because
        // value() would give an invalid date that the label would take for a run.
        const std::optional<QDateTime> ran = Rules::shared().lastRun().contains(id)
                                                 ? std::optional<QDateTime>(Rules::shared().lastRun().value(id))
                                                 : std::nullopt;
        auto* face = new RuleButton(RuleLabel::of(rule, ran), this);
        QObject::connect(face, &QAbstractButton::clicked, this, [this] { edit_(); });
        layout->addWidget(face, 1);
        // Reads the state from the shared list each time, which is what lets refresh() show a
        // change made elsewhere. A rule that is gone reads as off.
        toggle_ = new SwitchToggle({[id] {
                                        for (const Rule& each : Rules::shared().rules()) {
                                            if (each.id == id)
                                                return each.isOn;
                                        }
                                        return false;
                                    },
                                    [id](const bool& on) {
                                        // Works on a copy of the list and hands it back whole, so
                                        // the change reaches the page through the same signal as
                                        // any other.
                                        QList<Rule> rules = Rules::shared().rules();
                                        for (Rule& each : rules) {
                                            if (each.id == id)
                                                each.isOn = on;
                                        }
                                        Rules::shared().setRules(rules);
                                    }},
                                   32, RuleEditor::tint(), this);
        toggle_->setAccessibleName(rule.when.title());
        layout->addWidget(toggle_, 0, Qt::AlignVCenter);
    }

    SwitchToggle* toggle() const { return toggle_; }

    // Makes a new menu for each call, which deletes itself when it closes. The caller shows it.
    QMenu* menu()
    {
        auto* menu = new QMenu(this);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        connect(menu->addAction(L("Edit…")), &QAction::triggered, this, [this] { edit_(); });
        connect(addDestructiveAction(menu, L("Delete")), &QAction::triggered, this, [this] { remove_(); });
        return menu;
    }

protected:
    void contextMenuEvent(QContextMenuEvent* event) override { menu()->popup(event->globalPos()); }

private:
    std::function<void()> edit_;
    std::function<void()> remove_;
    SwitchToggle* toggle_;
};

// Whether two lists differ only in the rules' on flags.
bool onlySwitched(const QList<Rule>& before, const QList<Rule>& after)
{
    // Compares place by place, so a changed order counts as more than a switch. [A on, B on]
    // against [A off, B on] gives true; against [B on, A on] it gives false. Two equal lists also
    // give true.
    if (before.size() != after.size())
        return false;
    for (qsizetype i = 0; i < before.size(); ++i) {
        // The copy takes over the other side's flag, so the comparison that follows sees every
        // difference but that one.
        Rule was = before.at(i);
        was.isOn = after.at(i).isOn;
        if (!(was == after.at(i)))
            return false;
    }
    return true;
}

// A label of wrapped text that keeps the height it needs for each width it was asked about: the
// layouts round it ask again and again while the pane opens, and each answer lays the text out anew.
class WrappedLabel : public QLabel {
public:
    WrappedLabel(const QString& text, QWidget* parent) : QLabel(text, parent) { setWordWrap(true); }

    // Answers from the heights kept by width and lays the text out only for a width not met
    // before. The store is mutable because Qt declares this method const.
    int heightForWidth(int width) const override
    {
        if (const auto found = heights_.constFind(width); found != heights_.cend())
            return *found;
        const int height = QLabel::heightForWidth(width);
        heights_.insert(width, height);
        return height;
    }

protected:
    void changeEvent(QEvent* event) override
    {
        // Font and style decide the line breaks and heights, so the kept answers no longer hold.
        // They are dropped before the base class handles the event, in case it asks for a height.
        // A change of text does not clear them.
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
            heights_.clear();
        QLabel::changeEvent(event);
    }

private:
    mutable QHash<int, int> heights_;
};

// The rows a pane of 700 points shows when it opens, and a few more.
constexpr int firstRuleRows = 14;

} // namespace

RuleLabel::RuleLabel(const QString& symbol, const QColor& tint, const QString& title, const QString& detail,
                     const std::optional<QDateTime>& lastRun, QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(new IconBadge(symbol, tint, 24, true, std::nullopt, this), 0, Qt::AlignVCenter);
    auto* text = new QVBoxLayout;
    text->setSpacing(2);
    title_ = new QLabel(title, this);
    title_->setTextFormat(Qt::PlainText);
    title_->setFont(Theme::font(13, QFont::Normal, Theme::Design::standard));
    text->addWidget(title_);
    // Its text is set once: a changed rule gets a new label.
    line_ = new WrappedLabel(line(detail, lastRun), this);
    line_->setTextFormat(Qt::PlainText);
    // Set before the height limit below, which is measured from this font.
    line_->setFont(Theme::font(11, QFont::Normal, Theme::Design::standard));
    // At most two lines: the rest is cut.
    line_->setMaximumHeight(QFontMetrics(line_->font()).lineSpacing() * 2);
    // Its own palette, so that the button around the label cannot hand it the primary colour.
    Environment::follow(line_, [line = line_](bool dark) {
        // Starts from the label's current palette and replaces just the three text roles, so its
        // other colours stay. It is done for light and dark, as the secondary colour differs.
        QPalette quiet = line->palette();
        for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
            quiet.setColor(role, Theme::secondary(dark));
        line->setPalette(quiet);
    });
    text->addWidget(line_);
    layout->addLayout(text, 1);
}

// The badge takes the colour of the first step, and the settings tint or accent when the rule has
// no steps.
RuleLabel* RuleLabel::of(const Rule& rule, const std::optional<QDateTime>& lastRun, QWidget* parent)
{
    const QColor tint = rule.steps.isEmpty() ? settingsTintOrAccent(nullptr) : rule.steps.first().tint();
    return new RuleLabel(Trigger::symbol(rule.when.kind()), tint, rule.when.title(), detail(rule), lastRun, parent);
}

QString RuleLabel::detail(const Rule& rule)
{
    QStringList titles;
    for (const RuleStep& step : rule.steps)
        titles.append(step.title());
    return titles.join(QStringLiteral(", "));
}

// Without a last run the line is the steps alone, or a note when there are none. Both parts are
// filled in by one arg() call, so a "%2" inside a step's title stays as text and is not replaced
// by the date.
QString RuleLabel::line(const QString& detail, const std::optional<QDateTime>& lastRun)
{
    if (!lastRun)
        return detail.isEmpty() ? L("Does nothing yet") : detail;
    // A rule's steps and when it last applied them: 'Dark Mode · last ran 5 minutes ago'.
    return L("%1 · last ran %2").arg(detail, relativeDate(*lastRun, Clock::now()));
}

RulesSettings::RulesSettings(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("RulesSettings"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    form_ = new GroupedForm(this);
    layout->addWidget(form_);
    Rules& rules = Rules::shared();
    // The list as the page last saw it, kept so that the handler can tell what changed. It is
    // shared because it must live as long as the connection and be updated from inside the lambda.
    auto shown = std::make_shared<QList<Rule>>(rules.rules());
    connect(&rules, &Rules::rulesChanged, this, [this, shown] {
        const QList<Rule> now = Rules::shared().rules();
        // A switch flipped: the rows stay and their switches move; anything else draws the list again.
        const bool inPlace = onlySwitched(*shown, now);
        *shown = now;
        if (!inPlace) {
            build();
            return;
        }
        // The rows not yet made need no refresh: their switches will read the current state by id
        // when they are created.
        for (SwitchToggle* toggle : form_->content()->findChildren<SwitchToggle*>())
            toggle->refresh();
    });
    // The time of the last run is part of a label's fixed text, so new labels are needed.
    connect(&rules, &Rules::lastRunChanged, this, [this] { build(); });
    build();
}

RuleEditor* RulesSettings::editor() const
{
    return editor_;
}

// Prepares a rule with a fresh id and an app trigger with no app yet. It is not stored here:
// store() finds no rule with this id on saving and appends it.
void RulesSettings::add()
{
    Rule rule;
    rule.id = QUuid::createUuid();
    rule.isOn = true;
    rule.when = Trigger::appOpen({}, {});
    rule.putsBack = true;
    open(rule, true);
}

void RulesSettings::edit(const Rule& rule)
{
    open(rule, false);
}

void RulesSettings::remove(const QUuid& id)
{
    QList<Rule> rules = Rules::shared().rules();
    // The list is handed back only if something was removed, so a repeated removal causes no
    // redraw.
    if (rules.removeIf([&](const Rule& rule) { return rule.id == id; }) > 0)
        Rules::shared().setRules(rules);
}

// Replaces the rule with the same id where it stands, so an edited rule keeps its place. If there
// is none, because the rule is new or was deleted meanwhile, it goes to the end.
void RulesSettings::store(const Rule& rule)
{
    QList<Rule> rules = Rules::shared().rules();
    auto at = std::find_if(rules.begin(), rules.end(), [&](const Rule& each) { return each.id == rule.id; });
    if (at != rules.end())
        *at = rule;
    else
        rules.append(rule);
    Rules::shared().setRules(rules);
}

void RulesSettings::open(const Rule& rule, bool isNew)
{
    // One editor at a time. The old one is closed before editing_ is set, because closing can emit
    // `finished`, whose handler empties editing_ and would wipe the new rule.
    if (editor_) {
        editor_->close();
        editor_->deleteLater();
    }
    isNew_ = isNew;
    editing_ = rule;
    // The delete callback runs long after this call, when the `rule` reference may no longer be
    // valid, so it keeps its own id.
    const QUuid id = rule.id;
    auto* sheet = new RuleEditor(rule, isNew, [](const Rule& saved) { store(saved); }, [this, id] { remove(id); },
                                 window());
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    connect(sheet, &QDialog::finished, this, [this] { editing_.reset(); });
    editor_ = sheet;
    presentSheet(sheet, window());
}

QWidget* RulesSettings::ruleRow(const Rule& rule)
{
    const QUuid id = rule.id;
    return new RuleRow(
        rule,
        [this, id] {
            // Opens the rule as it is stored now, not the copy the row was made from. After a
            // switch is flipped in place the row still holds the old flag, and saving that copy
            // would flip it back. If the rule is gone, nothing opens.
            for (const Rule& each : Rules::shared().rules()) {
                if (each.id == id) {
                    edit(each);
                    return;
                }
            }
        },
        [this, id] { remove(id); }, nullptr);
}

QWidget* RulesSettings::ideaRow(const Rule& rule)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 6, 0, 6);
    layout->addWidget(RuleLabel::of(rule, std::nullopt, row), 1);
    auto* add = new SettingsButton(L("Add"), 22, row);
    add->setAccessibleDescription(rule.when.title());
    // Appends the idea just as it is, without opening the editor. The idea's row goes with the
    // next build(), once Rules::has() finds the idea in the list.
    connect(add, &QAbstractButton::clicked, this, [rule] {
        QList<Rule> rules = Rules::shared().rules();
        rules.append(rule);
        Rules::shared().setRules(rules);
    });
    layout->addWidget(add, 0, Qt::AlignVCenter);
    return row;
}

void RulesSettings::build()
{
    // Read before clear() takes away the content that the position belongs to.
    const int scrolled = form_->scrollPosition();
    form_->clear();
    const Rules& rules = Rules::shared();
    FormSection* list = form_->addSection(
        L("Rules"), L("A rule turns switches on when something happens, and puts them back when it ends. Anything you "
                      "changed back yourself stays as you left it. To start a whole mode with an app, give the mode the "
                      "app in Settings › Modes."));
    // The rows that open in view are made now, the rest on the next turn of the event loop, so that
    // the pane shows at once.
    pending_.clear();
    // With 20 rules, the first 14 get rows here and the other 6 wait in pending_, in order. The
    // section is still empty at this point, so its row count is the number of rules placed.
    for (const Rule& rule : rules.rules()) {
        if (list->rowCount() < firstRuleRows)
            list->addRow(ruleRow(rule));
        else
            pending_.append(rule);
    }
    pendingSection_ = list;
    pendingScroll_ = scrolled;
    if (!pending_.isEmpty()) {
        // build() may run again before this timer fires. The guarded pointer is compared with the
        // latest section, so the timer of a replaced list does not fill the new one ahead of its
        // turn.
        QTimer::singleShot(0, this, [this, section = QPointer<FormSection>(list)] {
            if (section == pendingSection_)
                finishRows();
        });
    }
    auto* adding = new QWidget;
    auto* layout = new QHBoxLayout(adding);
    layout->setContentsMargins(0, 6, 0, 6);
    auto* button = new SettingsButton(L("Add Rule…"), 28, adding);
    button->setObjectName(QStringLiteral("AddRule"));
    connect(button, &QAbstractButton::clicked, this, [this] { add(); });
    layout->addWidget(button);
    layout->addStretch(1);
    // Must remain the last row of the section: finishRows() counts on it when it places the
    // others.
    list->addRow(adding);

    QList<Rule> ideas = Rules::ideas();
    ideas.removeIf([&](const Rule& idea) { return rules.has(idea); });
    if (!ideas.isEmpty()) {
        FormSection* suggested = form_->addSection(L("Ideas"));
        for (const Rule& idea : ideas)
            suggested->addRow(ideaRow(idea));
    }
    // With rows still pending the content may be too short for this position, so finishRows() sets
    // it once more.
    form_->setScrollPosition(scrolled);
}

// Adds the rows that build() put off; with none waiting it does nothing. With 14 rules and the
// adding row there are 15 rows, so the first one goes in at 14, the next at 15, and the order of
// the rules is kept.
void RulesSettings::finishRows()
{
    if (pending_.isEmpty() || !pendingSection_)
        return;
    // Empties pending_ before any row is inserted, so another call cannot add the same rules
    // twice.
    const QList<Rule> rules = std::exchange(pending_, {});
    // Before the last row, the one that adds a rule.
    for (const Rule& rule : rules)
        pendingSection_->insertRow(pendingSection_->rowCount() - 1, ruleRow(rule));
    form_->setScrollPosition(pendingScroll_);
}

} // namespace tumblers
