/*
 * Builds the pane from the state of the menu bar icons and keeps it in step with them. rebuild()
 * chooses between a card, when hiding is unavailable or Accessibility is not granted, and the full
 * form; on the full form fillShelves() supplies the tiles and followIcons() connects the icons'
 * signals. The hiding, mark and reveal controls, like drops, write to MenuBarIcons or
 * TumblerStore, and the display is refreshed through those signals. check() runs when the pane is
 * shown or the app comes to the front, and rebuilds if the trust has changed before it scans the
 * bar.
 */
#include "views/settings/menu_bar_settings.h"

#include "model/store/tumbler_store.h"
#include "platform/apps/application.h"
#include "platform/apps/workspace.h"
#include "platform/input/accessibility.h"
#include "support/localization.h"
#include "support/notification_center.h"
#include "views/kit/pop_up_menu.h"
#include "views/kit/switch_toggle.h"
#include "views/kit/theme.h"
#include "views/pages/tumbler_cards.h"
#include "views/settings/settings_kit.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QVBoxLayout>

namespace tumblers {

namespace {

using Section = MenuBarIcons::Section;

const QString menuBarSettingsSystemPrefix = QStringLiteral("com.apple.menuextra.");
constexpr int clockItem = 2;

struct MenuBarSettingsShelfLook {
    Section section;
    const char* symbol;
    const char* title;
    const char* detail;
};

// The order sets the sections on the pane and the entries of a tile's menu. It must also match the
// numeric values of Section, because rebuild() appends the shelves in this order while shelf() and
// fillShelves() look them up by int(section).
const MenuBarSettingsShelfLook menuBarSettingsShelfLooks[] = {
    {Section::visible, "eye", "Visible", "Always in the bar."},
    {Section::hidden, "eye.slash", "Hidden", "Back on a hover or a click."},
    {Section::alwaysHidden, "moon.zzz", "Always Hidden",
     "Gone until you move them. macOS adds Focus and Now Playing on its own."},
};

MenuBarIcons& icons()
{
    return TumblerStore::shared().menuBarIcons();
}

QLabel* menuBarSettingsCaption(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setFont(Theme::font(10, QFont::Normal));
    Environment::setInk(label, [](bool dark) { return Theme::secondary(dark); });
    return label;
}

} // namespace

// The icon is asked for at 18 or 30, the side paintEvent() draws it at, so the two choices have to
// agree.
MenuBarTile::MenuBarTile(const MenuBarItem& item, QWidget* parent)
    : ShelfTile(item.id, parent), item_(item), icon_(item.icon(item.id.startsWith(menuBarSettingsSystemPrefix) ? 18 : 30))
{
    setAccessibleName(item.name);
    if (item.id.startsWith(menuBarSettingsSystemPrefix) && !item.systemItem)
        setToolTip(L("macOS hides this itself while icons are hidden."));
    else if (item.systemItem == clockItem && item.id.startsWith(menuBarSettingsSystemPrefix))
        setToolTip(L("Stays in the bar."));
    setFixedSize(sizeHint());
}

// An id without the prefix is not fixed, whatever its systemItem. With the prefix, no systemItem
// or the value 2 gives true, and a value of 3 gives false.
bool MenuBarTile::isFixed(const MenuBarItem& item)
{
    return item.id.startsWith(menuBarSettingsSystemPrefix) && (!item.systemItem || *item.systemItem == clockItem);
}

QSize MenuBarTile::sizeHint() const
{
    return {76, 36 + 4 + QFontMetrics(Theme::font(10, QFont::Normal)).height()};
}

void MenuBarTile::paintEvent(QPaintEvent* event)
{
    ShelfTile::paintEvent(event);
    const bool dark = Environment::isDark(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setOpacity(isFixed(item_) ? 0.45 : 1.0);
    const int side = item_.id.startsWith(menuBarSettingsSystemPrefix) ? 18 : 30;
    const QRectF frame((width() - 36) / 2.0, 0, 36, 36);
    // Centres the icon in the 36-pixel frame. In a tile 76 wide the frame starts at x 20 and its
    // centre is (38, 18), so a side of 18 puts the corner at (29, 9) and a side of 30 at (23, 3).
    const QRectF target(frame.center().x() - side / 2.0, frame.center().y() - side / 2.0, side, side);
    if (item_.id.startsWith(menuBarSettingsSystemPrefix)) {
        // Symbol images take the primary colour.
        QImage tinted = icon_.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QPainter tint(&tinted);
        // SourceIn keeps the alpha of the image and replaces its colour, so the fill takes the
        // shape of the symbol. It works on a copy, leaving icon_ as it came for the next paint in
        // another appearance.
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(tinted.rect(), Theme::primary(dark));
        tint.end();
        painter.drawImage(target, tinted);
    } else {
        painter.drawImage(target, icon_);
    }
    const QFont font = Theme::font(10, QFont::Normal);
    painter.setFont(font);
    painter.setPen(Theme::primary(dark));
    painter.drawText(QRect(0, 40, width(), height() - 40), Qt::AlignHCenter | Qt::AlignTop,
                     QFontMetrics(font).elidedText(item_.name, Qt::ElideMiddle, width()));
}

QMenu* MenuBarTile::makeMenu(QWidget* parent) const
{
    auto* menu = new QMenu(parent);
    const bool fixed = isFixed(item_);
    for (const MenuBarSettingsShelfLook& look : menuBarSettingsShelfLooks) {
        const Section section = look.section;
        QAction* action = menu->addAction(L(look.title), this, [this, section] { Q_EMIT moveRequested(item_.id, section); });
        action->setEnabled(section == Section::visible || !fixed);
    }
    return menu;
}

void MenuBarTile::contextMenuEvent(QContextMenuEvent* event)
{
    popUpMenu(makeMenu(this), event->globalPos());
}

MenuBarSettings::MenuBarSettings(QWidget* parent)
    : QWidget(parent), trusted_(platform::Accessibility::isTrusted(false)), spacingValue_(MenuBarSpacing::current())
{
    setObjectName(QStringLiteral("MenuBarSettings"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    form_ = new GroupedForm(this);
    layout->addWidget(form_);
    rebuild();
    // Back from System Settings, the pane reads the trust again.
    NotificationCenter::defaultCenter().observe(platform::Application::didBecomeActiveNotification(), this,
                                                [this](const Notification&) {
                                                    if (isVisible())
                                                        check();
                                                });
}

void MenuBarSettings::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    check();
}

ShelfGrid* MenuBarSettings::shelf(Section section) const
{
    // A card leaves shelves_ empty; value() then gives a null pointer where at() would fail its
    // bounds check.
    return shelves_.value(int(section));
}

// trusted_ is stored before rebuild(), which reads it, and the scan comes last so that the new
// form's followers are connected when its signals arrive. Without a change the form stands and the
// bar is just read again.
void MenuBarSettings::check()
{
    const bool trusted = platform::Accessibility::isTrusted(false);
    const bool changed = trusted != trusted_;
    trusted_ = trusted;
    if (changed)
        rebuild();
    if (trusted_)
        icons().scan();
}

QString MenuBarSettings::placementFooter() const
{
    const QList<FormSection*> sections = form_->sections();
    // hiding_ is null while a card is shown, so a set pointer marks the full form, whose first
    // section carries the placement footer or an empty one.
    return hiding_ && !sections.isEmpty() ? sections.first()->footer() : QString();
}

void MenuBarSettings::rebuild()
{
    // The followers go first: some have the pane itself as receiver, so clearing the form would
    // not end them, and they would reach through reveal_ and mark_ to controls that are being
    // replaced. The pointers are then nulled because the card branches return without setting
    // them.
    for (const QMetaObject::Connection& follower : std::as_const(followers_))
        disconnect(follower);
    followers_.clear();
    form_->clear();
    shelves_.clear();
    hiding_ = mark_ = nullptr;
    reveal_ = spacing_ = nullptr;

    if (!MenuBarHiding::isAvailable()) {
        form_->addSection({})->addRow(new AccessCard(L("This macOS doesn't offer a way to hide menu bar icons."), [] {
            platform::Workspace::shared().openURL(
                QUrl(QStringLiteral("x-apple.systempreferences:com.apple.preferences.softwareupdate")));
        }));
        return;
    }
    if (!trusted_) {
        // Nothing is connected here to learn of the grant: when the user returns, the activation
        // observer runs check(), which sees the change and builds the full form.
        form_->addSection({})->addRow(new AccessCard(L("Tumblers needs Accessibility to see the menu bar's icons."), [] {
            platform::Accessibility::isTrusted(true);
            platform::Workspace::shared().openURL(
                QUrl(QStringLiteral("x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility")));
        }));
        return;
    }

    MenuBarIcons& bar = icons();
    // The footer text is given once, at creation, so a change between none and some placements
    // takes a rebuild.
    FormSection* first = form_->addSection(
        {}, bar.placedCount() > 0 ? L("A mode or a rule has moved some icons for now. They go back when it ends.")
                                  : QString());
    hiding_ = new SettingsSwitch(L("Hide menu bar icons"),
                                 {[] { return icons().active(); },
                                  // Only asks: the switch shows the icons' state once the store changed it.
                                  [](const bool& on) { TumblerStore::shared().hideChosenIcons(on); }},
                                 form_);
    // Switch and caption share one row, which keeps the card from drawing a hairline between them.
    auto* hidingRow = new QWidget;
    auto* hidingLines = new QVBoxLayout(hidingRow);
    hidingLines->setContentsMargins(0, 4, 0, 4);
    hidingLines->setSpacing(1);
    hidingLines->addWidget(hiding_);
    hidingLines->addWidget(menuBarSettingsCaption(L("Icons on Hidden and Always Hidden leave the bar."), hidingRow));
    first->addRow(hidingRow);

    for (const MenuBarSettingsShelfLook& look : menuBarSettingsShelfLooks) {
        FormSection* section = form_->addSection(L(look.title));
        section->setHeader(look.symbol, L(look.detail));
        auto* grid = new ShelfGrid(76);
        grid->setObjectName(QStringLiteral("MenuBarShelf"));
        const Section target = look.section;
        grid->setDropHandler([this, target](const QStringList& lines) {
            for (const QString& id : lines)
                move(id, target);
        });
        section->addRow(grid);
        shelves_.append(grid);
    }

    FormSection* back = form_->addSection(L("Bringing them back"));
    // The picker's index is cast to Reveal and back, so the options must stay in the order of the
    // enum.
    reveal_ = new SettingsPicker(SettingsPicker::Style::menu,
                                 {L("When I point at the top of the screen"), L("When I point at the mark"),
                                  L("When I click the mark")},
                                 {[] { return int(icons().reveal()); },
                                  [](const int& index) { icons().setReveal(MenuBarIcons::Reveal(index)); }});
    reveal_->setAccessibleName(L("Hidden icons come back"));
    back->addLabeledRow(L("Hidden icons come back"), reveal_);
    mark_ = new SettingsSwitch(L("Show a mark in the bar while icons are hidden"),
                               {[] { return icons().showsMark(); }, [](const bool& on) { icons().setShowsMark(on); }},
                               form_);
    back->addRow(mark_);
    // The mark can be switched just while icons come back at the top of the screen; the other two
    // choices are worked through the mark itself.
    mark_->setEnabled(bar.reveal() == MenuBarIcons::Reveal::top);

    FormSection* spacing = form_->addSection(L("Spacing"),
                                             L("Closer icons fit more in the bar. Each app changes the next time it opens."));
    spacing_ = new SettingsPicker(SettingsPicker::Style::menu, {L("Default"), L("Compact"), L("Tight")},
                                  {[this] { return int(spacingValue_.preset()); },
                                   [this](const int& index) {
                                       spacingValue_ = MenuBarSpacing(MenuBarSpacing::Preset(index));
                                       spacingValue_.apply();
                                   }});
    spacing_->setAccessibleName(L("Between icons"));
    spacing->addLabeledRow(L("Between icons"), spacing_);

    auto* readRow = new QWidget;
    auto* read = new QHBoxLayout(readRow);
    read->setContentsMargins(0, 4, 0, 4);
    read->addWidget(menuBarSettingsCaption(L("macOS hides all of an app's icons together."), readRow), 1);
    auto* again = new SettingsButton(L("Read the Bar Again"), 24, readRow);
    again->setObjectName(QStringLiteral("ReadTheBarAgain"));
    connect(again, &QAbstractButton::clicked, this, [] { icons().scan(); });
    read->addWidget(again);
    form_->addSection({})->addRow(readRow);

    // Last, because fillShelves() needs the three grids and followIcons() connects to controls
    // made above.
    fillShelves();
    followIcons();
}

void MenuBarSettings::followIcons()
{
    MenuBarIcons& bar = icons();
    followers_ << connect(&bar, &MenuBarIcons::activeChanged, hiding_->toggle(), &SwitchToggle::refresh);
    followers_ << connect(&bar, &MenuBarIcons::sectionsChanged, this, &MenuBarSettings::fillShelves);
    followers_ << connect(&bar, &MenuBarIcons::itemsChanged, this, &MenuBarSettings::fillShelves);
    followers_ << connect(&bar, &MenuBarIcons::showsMarkChanged, mark_->toggle(), &SwitchToggle::refresh);
    followers_ << connect(&bar, &MenuBarIcons::revealChanged, this, [this] {
        reveal_->refresh();
        mark_->setEnabled(icons().reveal() == MenuBarIcons::Reveal::top);
    });
    // The footer comes and goes with the placements.
    followers_ << connect(&bar, &MenuBarIcons::placementsChanged, this, [this] {
        const bool shows = !placementFooter().isEmpty();
        // With a footer and no placements left, or placements and no footer, the section has to be
        // made anew. Going from 0 to 2 placed icons rebuilds; from 2 to 3 refills the shelves
        // alone.
        if (shows != (icons().placedCount() > 0))
            rebuild();
        else
            fillShelves();
    });
}

void MenuBarSettings::fillShelves()
{
    MenuBarIcons& bar = icons();
    for (const MenuBarSettingsShelfLook& look : menuBarSettingsShelfLooks) {
        QList<ShelfTile*> tiles;
        for (const MenuBarItem& item : bar.items(look.section)) {
            auto* tile = new MenuBarTile(item);
            connect(tile, &MenuBarTile::moveRequested, this, &MenuBarSettings::move);
            tiles.append(tile);
        }
        // The index holds because this runs from rebuild() after the shelves are appended, or from
        // followers that are cut before the shelves are cleared.
        shelves_.at(int(look.section))->setTiles(tiles);
    }
}

void MenuBarSettings::move(const QString& id, Section section)
{
    MenuBarIcons& bar = icons();
    bar.move(id, section);
    if (section == Section::visible || bar.active())
        return;
    // Checks that the move took before switching hiding on. An id missing from sections() counts
    // as visible, so a move that left no entry changes nothing more.
    if (bar.sections().value(id, Section::visible) == section)
        TumblerStore::shared().hideChosenIcons(true);
}

} // namespace tumblers
