/*
 * Runs the tour page that lets the user hide menu bar icons by clicking tiles. Without
 * Accessibility it shows a request card, and a one-second poll swaps that card for the tile grid
 * once access is granted. The first successful read fixes which icons appear and in what order;
 * rebuild() then turns that list and the store's current items into tiles. A click writes to the
 * shared MenuBarIcons, and the tiles follow through its signals, so the store holds the truth and
 * the tiles mirror it.
 */
#include "views/onboarding/try_menu_bar_step.h"

#include "model/store/tumbler_store.h"
#include "platform/apps/workspace.h"
#include "platform/input/accessibility.h"
#include "support/clock.h"
#include "support/localization.h"
#include "views/kit/accessibility.h"
#include "views/kit/badges/icon_badge.h"
#include "views/kit/buttons.h"
#include "views/kit/discard.h"
#include "views/kit/glyphs.h"
#include "views/kit/shapes.h"
#include "views/kit/theme.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QUrl>
#include <QVBoxLayout>

namespace tumblers {

namespace {

// The page's 820 less a 48 margin on both sides leaves 724.
constexpr int tryMenuBarStepContentWidth = 820 - 2 * 48;
const QString tryMenuBarStepSystemPrefix = QStringLiteral("com.apple.menuextra.");

bool tryMenuBarStepIsSystemExtra(const QString& id)
{
    return id.startsWith(tryMenuBarStepSystemPrefix);
}

bool hiddenSection(const MenuBarIcons& icons, const QString& id)
{
    // An id with no entry counts as visible, so an icon the user has not sorted yet shows as not
    // hidden. Every section other than visible counts as hidden here.
    const auto section = icons.sections().value(id, MenuBarIcons::Section::visible);
    return section != MenuBarIcons::Section::visible;
}

// The card that asks for Accessibility.
class RequestCard : public QWidget {
public:
    explicit RequestCard(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("RequestCard"));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(18, 18, 18, 18);
        row->setSpacing(14);
        row->addWidget(new IconBadge(QStringLiteral("hand.raised.fill"), TryMenuBarStep::tint(), 40, false,
                                     std::nullopt, this),
                       0, Qt::AlignVCenter);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(3);
        heading_ = new QLabel(L("Tumblers needs Accessibility to see the menu bar\u2019s icons."), this);
        heading_->setFont(welcomeFont(15, QFont::DemiBold));
        heading_->setWordWrap(true);
        detail_ = new QLabel(L("Turn on Tumblers in the list, then come back here."), this);
        detail_->setFont(welcomeFont(13));
        detail_->setWordWrap(true);
        texts->addWidget(heading_);
        texts->addWidget(detail_);
        row->addLayout(texts, 1);
        row->addSpacing(8);
        auto* open = new PillButton(L("Open System Settings"), {}, true, this);
        open->setObjectName(QStringLiteral("OpenSystemSettings"));
        open->setAccessibleName(open->text());
        QObject::connect(open, &QAbstractButton::clicked, this, [] {
            platform::Accessibility::isTrusted(true);
            platform::Workspace::shared().openURL(
                QUrl(QStringLiteral("x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility")));
        });
        row->addWidget(open, 0, Qt::AlignVCenter);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool dark = Environment::isDark(this);
        painter.fillPath(continuousRect(rect(), 18), Theme::primary(dark, 0.06));
        // Colours are applied while painting so that they follow a switch between light and dark.
        // The comparison matters: setting a palette asks for another repaint, so doing it
        // unconditionally could keep the card repainting.
        for (auto [label, colour] : {std::pair{heading_, Theme::primary(dark)}, std::pair{detail_, Theme::secondary(dark)}}) {
            if (label->palette().color(QPalette::WindowText) != colour) {
                QPalette colours = label->palette();
                colours.setColor(QPalette::WindowText, colour);
                label->setPalette(colours);
            }
        }
    }

private:
    QLabel* heading_;
    QLabel* detail_;
};

} // namespace

// --- Icon tile -------------------------------------------------------------------------------------

TourIconTile::TourIconTile(const MenuBarItem& item, bool isHidden, const QColor& tint, QWidget* parent)
    : TourCardButton(tint, 16, parent), item_(item), hidden_(isHidden),
      icon_(item.icon(tryMenuBarStepIsSystemExtra(item.id) ? 22 : 34))
{
    // State, name and lit plate are set directly here because hidden_ already holds its starting
    // value, and setHidden() returns early when nothing changes.
    Accessibility::describe(this, QAccessible::Button, isHidden ? L("Hidden") : L("Shown"));
    setAccessibleName(item.name);
    setFixedHeight(92);
    setMinimumWidth(40);
    setLit(isHidden);
}

void TourIconTile::setHidden(bool hidden)
{
    // refreshTiles() calls this on every tile after any section change, so unchanged tiles leave
    // at once.
    if (hidden_ == hidden)
        return;
    hidden_ = hidden;
    setLit(hidden);
    Accessibility::setValue(this, hidden ? L("Hidden") : L("Shown"));
    update();
}

void TourIconTile::paintContent(QPainter& painter, const QRectF& card, bool isDark)
{
    const QFontMetricsF metrics(welcomeFont(12, QFont::Medium));
    // Icon box, gap and name are centred as one block. With a line spacing of 15 the block is 59
    // high and starts 29.5 above the card's centre.
    const qreal block = 36 + 8 + metrics.lineSpacing();
    const qreal top = card.center().y() - block / 2;
    const QRectF box(card.center().x() - 18, top, 36, 36);
    const qreal side = tryMenuBarStepIsSystemExtra(item_.id) ? 22 : 34;
    if (!icon_.isNull()) {
        // The icon keeps its proportions within the side length: a 40 × 20 image at side 34 is
        // drawn 34 × 17, centred in the 36-point box.
        QSizeF fitted = QSizeF(icon_.size()).scaled(side, side, Qt::KeepAspectRatio);
        const QRectF target(box.center().x() - fitted.width() / 2, box.center().y() - fitted.height() / 2,
                            fitted.width(), fitted.height());
        painter.save();
        // Multiplying keeps an opacity already set on the painter; setting 0.5 outright would
        // discard it.
        painter.setOpacity(painter.opacity() * (hidden_ ? 0.5 : 1.0));
        painter.drawImage(target, icon_);
        painter.restore();
    }
    painter.save();
    painter.setFont(welcomeFont(12, QFont::Medium));
    painter.setPen(Theme::primary(isDark));
    // The name gets the card's width less 8 on both sides, and a longer one is cut with an
    // ellipsis.
    const QRectF nameBox(card.left() + 8, box.bottom() + 8, card.width() - 16, metrics.lineSpacing());
    painter.drawText(nameBox, Qt::AlignCenter | Qt::TextSingleLine,
                     metrics.elidedText(item_.name, Qt::ElideRight, nameBox.width()));
    painter.restore();
    if (hidden_)
        Glyphs::paint(painter, QRectF(card.right() - 9 - 12, card.top() + 9, 12, 12), QStringLiteral("eye.slash.fill"),
                      tint_, 0.4);
}

// --- Page ------------------------------------------------------------------------------------------

TryMenuBarStep::TryMenuBarStep(std::function<void()> next, std::function<void()> skip, QWidget* parent)
    : TourFrame(0, tint(), L("Hide the menu bar icons you don\u2019t need"), {},
                Actions{{}, std::move(next), std::move(skip)}, parent),
      trusted_(platform::Accessibility::isTrusted(false))
{
    setObjectName(QStringLiteral("TryMenuBarStep"));
    setEyebrow({L("Menu Bar")});
    content_ = new QWidget;
    content_->setFixedWidth(tryMenuBarStepContentWidth);
    auto* column = new QVBoxLayout(content_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(18);
    grid_ = new QWidget(content_);
    gridLayout_ = new QGridLayout(grid_);
    gridLayout_->setContentsMargins(0, 0, 0, 0);
    gridLayout_->setHorizontalSpacing(10);
    gridLayout_->setVerticalSpacing(10);
    // Six equal columns share the width left by five gaps of 10: (724 − 50) / 6, or about 112 per
    // tile.
    for (int c = 0; c < 6; ++c)
        gridLayout_->setColumnStretch(c, 1);
    column->addWidget(grid_);
    card_ = new RequestCard(content_);
    column->addWidget(card_);
    TourEntrance::apply(card_, 2);
    note_ = new TourNote(content_);
    note_->setMinimumHeight(20);
    column->addWidget(note_);
    // The tiles' rows enter with orders 2 and 3, so the note follows them.
    TourEntrance::apply(note_, 5);
    later_ = new TourNote(content_);
    later_->set(L("You can also do this later, in Settings \u203A Menu Bar."), false);
    column->addWidget(later_);
    TourEntrance::apply(later_, 3);
    setContent(content_);

    // Connected after the widgets exist, since both slots use them. A section change needs just
    // the tiles' states, while a changed item list may add or remove tiles.
    MenuBarIcons& icons = TumblerStore::shared().menuBarIcons();
    connect(&icons, &MenuBarIcons::sectionsChanged, this, &TryMenuBarStep::refreshTiles);
    connect(&icons, &MenuBarIcons::itemsChanged, this, &TryMenuBarStep::rebuild);
    poll_ = Clock::every(1s, this, [this] { poll(); });
    // No icons have been read yet, so this call settles texts and visibility; the tiles come with
    // read().
    rebuild();
}

void TryMenuBarStep::showEvent(QShowEvent* event)
{
    TourFrame::showEvent(event);
    read();
}

// Follows order_ rather than the store's order, so tiles keep their places when items are
// rescanned. An id without a current item is left out but stays in order_, so its tile can come
// back.
QList<MenuBarItem> TryMenuBarStep::shown() const
{
    const QList<MenuBarItem>& items = TumblerStore::shared().menuBarIcons().items();
    QList<MenuBarItem> list;
    for (const QString& id : order_) {
        for (const MenuBarItem& item : items) {
            if (item.id == id) {
                list.append(item);
                break;
            }
        }
    }
    return list;
}

void TryMenuBarStep::read()
{
    // Once filled, order_ stays as it is, which keeps the grid from reshuffling while the user
    // tries it.
    if (!trusted_ || !order_.isEmpty())
        return;
    MenuBarIcons& icons = TumblerStore::shared().menuBarIcons();
    icons.scan();
    QStringList ids;
    for (const MenuBarItem& item : icons.items()) {
        // An item with the system prefix is kept only if its systemItem is set and differs from 2.
        if (tryMenuBarStepIsSystemExtra(item.id) && (!item.systemItem || *item.systemItem == 2))
            continue;
        ids.append(item.id);
        // Twelve ids fill two rows of six.
        if (ids.size() == 12)
            break;
    }
    order_ = ids;
    rebuild();
}

void TryMenuBarStep::poll()
{
    const bool now = platform::Accessibility::isTrusted(false);
    // Works in both directions. If access is withdrawn the card returns, but order_ is kept, so a
    // new grant brings back the same tiles without another scan.
    if (now != trusted_) {
        trusted_ = now;
        rebuild();
    }
    // Retries every second while the list is empty, for instance when a scan gave no usable item.
    if (trusted_ && order_.isEmpty())
        read();
}

void TryMenuBarStep::toggle(const MenuBarItem& item)
{
    TumblerStore& store = TumblerStore::shared();
    MenuBarIcons& icons = store.menuBarIcons();
    // Showing an icon again. The move comes first so that hiddenCount() already reflects it;
    // hiding is switched off when the count reaches 0.
    if (hiddenSection(icons, item.id)) {
        icons.move(item.id, MenuBarIcons::Section::visible);
        if (icons.hiddenCount() == 0 && icons.active())
            store.hideChosenIcons(false);
        return;
    }
    icons.move(item.id, MenuBarIcons::Section::hidden);
    if (!icons.active())
        store.hideChosenIcons(true);
    // The first hide changes the note to its success text, which takes a rebuild(). Later clicks
    // rely on sectionsChanged alone.
    if (!tried_) {
        tried_ = true;
        rebuild();
    }
}

QList<TourIconTile*> TryMenuBarStep::tiles() const
{
    return grid_->findChildren<TourIconTile*>(Qt::FindDirectChildrenOnly);
}

void TryMenuBarStep::refreshTiles()
{
    const MenuBarIcons& icons = TumblerStore::shared().menuBarIcons();
    for (TourIconTile* tile : tiles())
        tile->setHidden(hiddenSection(icons, tile->item().id));
}

// Safe to call repeatedly: it derives texts, visibility and tiles from the current state, and
// creates or drops tiles only where the list of ids differs.
void TryMenuBarStep::rebuild()
{
    setText(trusted_ ? L("Click one and watch your menu bar.") : L("First, let Tumblers see your menu bar."));
    grid_->setVisible(trusted_);
    card_->setVisible(!trusted_);
    later_->setVisible(!trusted_);
    note_->setVisible(trusted_);
    note_->set(tried_ ? L("Point at the new mark in your menu bar to bring it back. Sort the rest in Settings \u203A Menu Bar.")
                      : L("The app keeps running. Only its icon leaves the bar."),
               tried_);
    const QList<MenuBarItem> items = shown();
    QStringList ids;
    for (const MenuBarItem& item : items)
        ids.append(item.id);
    // Same ids in the same order mean the layout still fits, so updating hidden states is enough.
    if (ids == tileIDs_) {
        refreshTiles();
        return;
    }
    // Tiles that stay keep their entrance; new ones enter with their row.
    QHash<QString, TourIconTile*> existing;
    for (TourIconTile* tile : tiles())
        existing.insert(tile->item().id, tile);
    const MenuBarIcons& icons = TumblerStore::shared().menuBarIcons();
    for (int p = 0; p < items.size(); ++p) {
        const MenuBarItem& item = items.at(p);
        // Taking a reused tile out of the map leaves behind just those whose item is gone, which
        // the loop below discards.
        TourIconTile* tile = existing.take(item.id);
        if (!tile) {
            tile = new TourIconTile(item, hiddenSection(icons, item.id), tint(), grid_);
            connect(tile, &QAbstractButton::clicked, this, [this, tile] { toggle(tile->item()); });
            TourEntrance::apply(tile, p / 6 + 2);
        }
        // Reused tiles are placed again too, since their position may have shifted: p = 7 lands in
        // row 1, column 1.
        gridLayout_->addWidget(tile, p / 6, p % 6);
    }
    for (TourIconTile* gone : existing)
        discard(gone);
    tileIDs_ = ids;
    // New tiles were created with their current state, but reused ones may be out of date.
    refreshTiles();
}

} // namespace tumblers
