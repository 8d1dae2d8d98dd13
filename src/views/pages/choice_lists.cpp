/*
 * Lists the browsers and the Dock edges as rows of which one carries a tick, and hands a click to
 * the shared store as a task. A row doesn't tick itself: the store's change signals call follow,
 * which reads the current choice and the busy state back and updates the rows. Rows are matched to
 * their values by index, so both have to be kept in the same order. The browser list is also
 * rebuilt when the installed browsers differ on showing, and it hides its hint once Accessibility
 * is granted.
 */
#include "views/pages/choice_lists.h"

#include "model/catalog/tumbler_id.h"
#include "model/store/tumbler_store.h"
#include "platform/apps/workspace.h"
#include "platform/input/accessibility.h"
#include "platform/screens/system_symbols.h"
#include "support/localization.h"
#include "support/tasks.h"
#include "views/kit/accessibility.h"
#include "views/kit/discard.h"
#include "views/kit/motion.h"
#include "views/kit/pointer_hover.h"
#include "views/kit/text_view.h"
#include "views/kit/theme.h"
#include "views/pages/kit/row_card.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace tumblers {

namespace {

// An icon of a fixed size: a file icon, or a system symbol drawn at its point size.
class RowIcon : public QWidget {
public:
    RowIcon(QIcon icon, QWidget* parent = nullptr) : QWidget(parent), icon_(std::move(icon)) { setup(); }
    RowIcon(QString symbol, QWidget* parent = nullptr) : QWidget(parent), symbol_(std::move(symbol)) { setup(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // A symbol takes precedence; the file icon is painted only when there is none.
        if (!symbol_.isEmpty()) {
            platform::drawSystemSymbol(painter, symbol_, QRectF(rect()), 15 / 0.78 * 0.9, platform::SymbolWeight::regular,
                                       Theme::primary(Environment::isDark(this)));
            return;
        }
        icon_.paint(&painter, rect());
    }

private:
    void setup()
    {
        setFixedSize(22, 22);
        // Lets hover and clicks through to the row, which handles them for its whole width.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    QIcon icon_;
    QString symbol_;
};

} // namespace

QString dockEdgeTitle(DockPrefs::Edge edge)
{
    switch (edge) {
    case DockPrefs::Edge::left:
        return L("Left");
    case DockPrefs::Edge::bottom:
        return L("Bottom");
    case DockPrefs::Edge::right:
        return L("Right");
    }
    // Reached only with a value outside the enumeration, and gives an empty title.
    return {};
}

namespace {

QString edgeSymbol(DockPrefs::Edge edge)
{
    switch (edge) {
    case DockPrefs::Edge::left:
        return QStringLiteral("dock.arrow.left.rectangle");
    case DockPrefs::Edge::bottom:
        return QStringLiteral("dock.arrow.down.rectangle");
    case DockPrefs::Edge::right:
        return QStringLiteral("dock.arrow.right.rectangle");
    }
    return {};
}

// The order of the rows from top to bottom. DockEdgeList::follow finds a row's edge by the same
// index.
constexpr DockPrefs::Edge edges[] = {DockPrefs::Edge::left, DockPrefs::Edge::bottom, DockPrefs::Edge::right};

} // namespace

// --- ChoiceRow -------------------------------------------------------------------------------------------

ChoiceRow::ChoiceRow(QWidget* icon, const QString& label, QWidget* parent) : QWidget(parent), label_(label)
{
    setMinimumHeight(34);
    auto* row = new QHBoxLayout(this);
    // The extra 20 on the right keep the label clear of the tick, which is 16 wide and ends 8 from
    // the edge, leaving 4 between them.
    row->setContentsMargins(8, 0, 8 + 20, 0);
    row->setSpacing(10);
    icon->setParent(this);
    row->addWidget(icon);
    auto* text = new TextView(label_, Theme::font(13, QFont::Normal, Theme::Design::standard), TextView::Style::primary,
                              false, this);
    // The label must not take the mouse, or a click on the text would miss the row.
    text->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(text, 1);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(label_);
    Accessibility::describe(this, QAccessible::RadioButton);
    // Hovering moves a value between 0 and 1 over 0.12 seconds, and each step repaints the row.
    // Leaving early fades back from the value reached.
    PointerHover::install(this, std::nullopt, [this](bool hovered) {
        Motion::easeOut(this, "hover", 0.12, hover_, hovered ? 1.0 : 0.0, [this](const QVariant& value) {
            hover_ = value.toReal();
            update();
        });
    });
}

void ChoiceRow::setCurrent(bool current)
{
    // follow calls this on every row at each store signal, so an unchanged state returns before
    // accessibility is told and the row repainted.
    if (current_ == current)
        return;
    current_ = current;
    Accessibility::setSelected(this, current);
    update();
}

QSize ChoiceRow::sizeHint() const
{
    return {200, 34};
}

void ChoiceRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = Environment::isDark(this);
    // The highlight's opacity follows the animation up to 0.04. A disabled row shows none, even
    // while the pointer rests on it.
    if (hover_ > 0 && isEnabled())
        painter.fillRect(rect(), Theme::primary(dark, 0.04 * hover_));
    if (current_) {
        // In a row of 200 by 34 the tick's square starts at x 176 and y 9.
        const QRectF tick(width() - 8 - 16, (height() - 16) / 2.0, 16, 16);
        platform::drawSystemSymbol(painter, QStringLiteral("checkmark"), tick, 12, platform::SymbolWeight::bold,
                                   palette().color(QPalette::Highlight));
    }
}

void ChoiceRow::mouseReleaseEvent(QMouseEvent* event)
{
    // The click counts on release and only inside the row, so pressing and then dragging away
    // cancels it.
    if (event->button() == Qt::LeftButton && isEnabled() && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
}

void ChoiceRow::changeEvent(QEvent* event)
{
    // The current row and all rows of a busy list are disabled, and the arrow cursor shows that a
    // click does nothing.
    if (event->type() == QEvent::EnabledChange)
        setCursor(isEnabled() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QWidget::changeEvent(event);
}

// --- BrowserList -----------------------------------------------------------------------------------------

BrowserList::BrowserList(QWidget* parent) : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    hint_ = new TextView(L("macOS asks you to confirm each change. Give Tumblers Accessibility and it answers for you."),
                         Theme::font(11, QFont::Normal, Theme::Design::standard), TextView::Style::secondary, true, this);
    column->addWidget(hint_);
    // Sets the first state; later changes of trust are picked up in paintEvent.
    hint_->setVisible(!platform::Accessibility::isTrusted(false));
    TumblerStore& store = TumblerStore::shared();
    connect(&store, &TumblerStore::browserChanged, this, &BrowserList::follow);
    connect(&store, &TumblerStore::busyChanged, this, &BrowserList::follow);
    reload();
}

// Builds the card anew from the browsers found now. The browsers and rows are replaced together,
// since follow reads both with one index, and the new rows get their tick and enabled state from
// the call at the end.
void BrowserList::reload()
{
    browsers_ = DefaultBrowser::all();
    discard(card_);
    // These pointers belong to the card just discarded and must not be used again.
    rows_.clear();
    card_ = new RowCard(std::nullopt, this);
    const platform::Workspace& workspace = platform::Workspace::shared();
    for (const DefaultBrowser::Browser& browser : std::as_const(browsers_)) {
        auto* row = new ChoiceRow(new RowIcon(workspace.icon(browser.url.toLocalFile())), browser.name, card_);
        // The browser is captured by value, because a later reload replaces the list that the
        // loop's reference points into.
        connect(row, &ChoiceRow::clicked, this, [browser] {
            startTask([browser]() -> QCoro::Task<> { co_await TumblerStore::shared().choose(browser); });
        });
        card_->add(row);
        rows_ << row;
    }
    // Index 0 keeps the card above the hint, which has been in the layout since the constructor.
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, card_);
    follow();
}

void BrowserList::follow()
{
    TumblerStore& store = TumblerStore::shared();
    const bool busy = store.busy().contains(TumblerID::browser);
    const auto current = store.browser();
    for (qsizetype i = 0; i < rows_.size(); ++i) {
        // Without a known current browser no row is ticked, and all of them can be chosen unless
        // the store is busy.
        const bool isCurrent = current && current->id == browsers_[i].id;
        rows_[i]->setCurrent(isCurrent);
        // The current row is disabled so that the same choice is not made twice, and a busy store
        // disables the others until its next signal.
        rows_[i]->setEnabled(!busy && !isCurrent);
    }
}

void BrowserList::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Browsers may have been installed or removed while the list was hidden. An equal list keeps
    // its rows, which the store's signals have kept up to date.
    if (DefaultBrowser::all() != browsers_)
        reload();
}

void BrowserList::paintEvent(QPaintEvent*)
{
    // Trust is not observed: it is checked each time the list is drawn.
    const bool show = !platform::Accessibility::isTrusted(false);
    // Changing the visibility lays out and repaints the list, so it is done only on a real
    // difference; otherwise each paint could cause another.
    if (hint_->isVisible() != show)
        hint_->setVisible(show);
}

// --- DockEdgeList ----------------------------------------------------------------------------------------

DockEdgeList::DockEdgeList(QWidget* parent) : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* card = new RowCard(std::nullopt, this);
    for (const DockPrefs::Edge edge : edges) {
        auto* row = new ChoiceRow(new RowIcon(edgeSymbol(edge)), dockEdgeTitle(edge), card);
        // The edge is captured by value, as the loop variable is gone by the time of the click.
        connect(row, &ChoiceRow::clicked, this, [edge] {
            startTask([edge]() -> QCoro::Task<> { co_await TumblerStore::shared().choose(edge); });
        });
        card->add(row);
        rows_ << row;
    }
    column->addWidget(card);
    TumblerStore& store = TumblerStore::shared();
    connect(&store, &TumblerStore::dockEdgeChanged, this, &DockEdgeList::follow);
    connect(&store, &TumblerStore::busyChanged, this, &DockEdgeList::follow);
    // The signals report only later changes, so the first tick is set here, after all rows exist.
    follow();
}

void DockEdgeList::follow()
{
    TumblerStore& store = TumblerStore::shared();
    const bool busy = store.busy().contains(TumblerID::dockPosition);
    // The count has to match the edges array, from which the constructor made one row each.
    for (int i = 0; i < 3; ++i) {
        const bool isCurrent = store.dockEdge() == edges[i];
        rows_[i]->setCurrent(isCurrent);
        rows_[i]->setEnabled(!busy && !isCurrent);
    }
}

} // namespace tumblers
