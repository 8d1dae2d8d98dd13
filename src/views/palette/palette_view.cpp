/*
 * Builds the palette window and keeps its list in step with the search, the store, the modes and
 * the preferences. Typed text goes to the search object, whose change signal queues a rebuild;
 * rebuild() fetches the groups, flattens them into items_ and lays out captions, and rows are made
 * only near the visible part. The selection is an index into items_ held by the search object, so
 * keys and hovering change it there and the view reacts to its signal. Code that acts on the
 * selection first runs a queued rebuild, so that the index and the list belong together.
 */
#include "views/palette/palette_view.h"

#include "model/app/preferences.h"
#include "model/modes/modes.h"
#include "model/search/palette_model.h"
#include "model/search/panel_search.h"
#include "model/store/tumbler_store.h"
#include "platform/apps/application.h"
#include "platform/input/event_taps.h"
#include "platform/input/modifier_flags.h"
#include "platform/screens/window_effects.h"
#include "support/localization.h"
#include "views/kit/accessibility.h"
#include "views/kit/buttons.h"
#include "views/kit/captions.h"
#include "views/kit/discard.h"
#include "views/kit/glyphs.h"
#include "views/kit/pointer_hover.h"
#include "views/kit/shapes.h"
#include "views/kit/theme.h"
#include "views/kit/tooltip.h"
#include "views/palette/palette_row.h"
#include "views/panel/surface.h"
#include "views/search/hairline.h"
#include "views/search/search_prompt.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <QWindow>

#include <cmath>

namespace tumblers {

namespace {

// The margin left and right of the rows, and once more below the last one.
constexpr int listInset = 8;
constexpr int captionHeight = 30;
constexpr int captionGap = 4;
// The distance from a group's top to its first row, 34 points.
constexpr int groupHead = captionHeight + captionGap;
// Rows made beyond the visible part, so that a short scroll finds them ready.
constexpr int rowsAhead = 4;

// The clear button: a filled circled cross in the tertiary style.
class PaletteViewClearButton : public QAbstractButton {
public:
    // Takes no focus, so a click on it leaves the keyboard in the search field.
    explicit PaletteViewClearButton(QWidget* parent) : QAbstractButton(parent)
    {
        setFixedSize(22, 22);
        setFocusPolicy(Qt::NoFocus);
        setAccessibleName(L("Clear"));
        PointerHover::install(this, Qt::PointingHandCursor, [](bool) {});
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The 16 point glyph is centred in the 22 point button, 3 points from each side.
        const QRectF box(QRectF(rect()).center() - QPointF(8, 8), QSizeF(16, 16));
        Glyphs::paint(painter, box, QStringLiteral("xmark.circle.fill"), Theme::tertiary(Environment::isDark(this)), 1);
    }
};

// The magnifying glass before the field, in a frame 22 points wide.
class Glass : public QWidget {
public:
    explicit Glass(QWidget* parent) : QWidget(parent) { setFixedSize(22, 22); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box(QRectF(rect()).center() - QPointF(8, 8), QSizeF(16, 16));
        Glyphs::paint(painter, box, QStringLiteral("magnifyingglass"), Theme::secondary(Environment::isDark(this)), 0.5);
    }
};

// A line of text painted in one of the hierarchical styles, following the colour scheme.
class StyledText : public QWidget {
public:
    // Level 2 paints in the secondary style and any other level in the tertiary one. The colour is
    // picked while painting, so a change of scheme needs only a repaint.
    StyledText(const QString& text, const QFont& font, int level, QWidget* parent)
        : QWidget(parent), text_(text), font_(font), level_(level)
    {
        setAccessibleName(text);
        Accessibility::describe(this, QAccessible::StaticText);
    }
    QString text() const { return text_; }
    void setText(const QString& text)
    {
        text_ = text;
        setAccessibleName(text);
        // The size hint is measured from the text, so the layout has to ask for it again.
        updateGeometry();
        update();
    }
    QSize sizeHint() const override
    {
        const QFontMetricsF metrics(font_);
        // Rounded up with 2 points to spare, so fractional widths are not cut: an advance of 50.3
        // gives 53.
        return {int(std::ceil(metrics.horizontalAdvance(text_))) + 2, int(std::ceil(metrics.height()))};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const bool dark = Environment::isDark(this);
        painter.setFont(font_);
        painter.setPen(level_ == 2 ? Theme::secondary(dark) : Theme::tertiary(dark));
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text_);
    }

private:
    QString text_;
    QFont font_;
    int level_;
};

// The palette's own icon at 16 × 16 points.
class PaletteAppIcon : public QWidget {
public:
    explicit PaletteAppIcon(QWidget* parent) : QWidget(parent) { setFixedSize(16, 16); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        platform::Application::icon().paint(&painter, rect());
    }
};

// Pairs of a label and its keys, shown in this order. Without a selected entry the hints are those
// of a tumbler, so the footer is not left blank.
QList<QPair<QString, QStringList>> hintsFor(std::optional<PaletteItem::Kind> kind)
{
    const QString enter = QStringLiteral("↩");
    const QString command = QStringLiteral("⌘");
    using K = PaletteItem::Kind;
    switch (kind.value_or(K::tumbler)) {
    case K::calc:
        return {{L("Copy"), {enter}}};
    case K::emoji:
        return {{L("Copy"), {enter}}, {L("Paste"), {command, enter}}};
    case K::shortcut:
        return {{L("Run"), {enter}}, {L("Open"), {command, enter}}};
    case K::icon:
        return {{L("Open"), {enter}}};
    case K::tumbler:
    case K::mode:
        break;
    }
    return {{L("Throw"), {enter}}, {L("Options"), {command, enter}}};
}

} // namespace

// The scrolled content: group captions and rows placed by arithmetic; rows are made when they come
// into view.
class PaletteView::ListCanvas : public QWidget {
public:
    using QWidget::QWidget;
};

// The references are kept, not copied, so the five objects have to outlive the view. Signals are
// connected before the first rebuild() at the end, which fills the list directly without waiting
// for the event loop.
PaletteView::PaletteView(TumblerStore& store, Modes& modes, Preferences& preferences, PanelSearch& search,
                         PaletteModel& model, QWidget* parent)
    : QWidget(parent), store_(store), modes_(modes), preferences_(preferences), search_(search), model_(model)
{
    setObjectName(QStringLiteral("PaletteView"));
    // The corners outside the rounded surface that paintEvent draws have to stay see-through.
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedWidth(width);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Ties the view to its layout's size hint, so it grows and shrinks whenever layoutList() gives
    // the body a new height.
    column->setSizeConstraint(QLayout::SetFixedSize);

    // Header: the glass, the field with its prompt, the clear button; a hairline along the bottom.
    auto* header = new QWidget(this);
    header->setFixedSize(width, headerHeight);
    auto* headerColumn = new QVBoxLayout(header);
    headerColumn->setContentsMargins(0, 0, 0, 0);
    headerColumn->setSpacing(0);
    auto* headerRow = new QHBoxLayout;
    // With the glass 22 wide and a spacing of 12, the field area starts at 18 + 22 + 12 = 52, the
    // same place as the row titles below: 8 + 10 + 22 + 12.
    headerRow->setContentsMargins(18, 0, 18, 0);
    headerRow->setSpacing(12);
    headerRow->addWidget(new Glass(header));
    auto* fieldArea = new QWidget(header);
    auto* stack = new QStackedLayout(fieldArea);
    // Shows the prompt and the field together, the current one on top. The prompt is seen through
    // the field, whose base colour is made transparent further down.
    stack->setStackingMode(QStackedLayout::StackAll);
    const QFont fieldFont = Theme::font(17, QFont::Medium);
    prompt_ = new SearchPrompt(QString(), true, fieldArea);
    prompt_->setPromptFont(fieldFont);
    field_ = new QLineEdit(fieldArea);
    field_->setFrame(false);
    field_->setFont(fieldFont);
    field_->setAttribute(Qt::WA_MacShowFocusRect, false);
    field_->setAccessibleName(L("Search"));
    field_->installEventFilter(this);
    stack->addWidget(prompt_);
    stack->addWidget(field_);
    stack->setCurrentWidget(field_);
    headerRow->addWidget(fieldArea, 1);
    clear_ = new PaletteViewClearButton(header);
    headerRow->addWidget(clear_);
    headerColumn->addLayout(headerRow, 1);
    headerColumn->addWidget(new Hairline(header));
    column->addWidget(header);

    // Body: the list, or the text that nothing was found.
    body_ = new QWidget(this);
    body_->setFixedWidth(width);
    bodyStack_ = new QStackedLayout(body_);
    empty_ = new QLabel(body_);
    empty_->setAlignment(Qt::AlignCenter);
    empty_->setFont(Theme::font(13, QFont::Normal));
    empty_->setMinimumHeight(72);
    scroll_ = new QScrollArea(body_);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The bar is never seen, but its value is still the scroll position that the rest of the view
    // reads and sets.
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The canvas keeps the size layoutList() gives it, which may be taller than the viewport.
    scroll_->setWidgetResizable(false);
    scroll_->viewport()->setAutoFillBackground(false);
    // Clear at every depth: a style sheet's ground drawn from a palette would keep the appearance the
    // palette had when the sheet first styled it.
    scroll_->setStyleSheet(QStringLiteral(
        "QScrollArea, QScrollArea > QWidget, QScrollArea > QWidget > QWidget { background: transparent; }"));
    // Made without a parent because setWidget() hands it over to the scroll area.
    canvas_ = new ListCanvas;
    canvas_->setAutoFillBackground(false);
    scroll_->setWidget(canvas_);
    bodyStack_->addWidget(empty_);
    bodyStack_->addWidget(scroll_);
    column->addWidget(body_);
    // Scrolling by wheel, trackpad or code arrives here, and the rows that come near are made
    // then.
    connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, &PaletteView::buildVisibleRows);

    // Footer: a hairline along the top, the app's icon and name, the hints of the selected entry.
    auto* footer = new QWidget(this);
    footer->setFixedSize(width, footerHeight);
    auto* footerColumn = new QVBoxLayout(footer);
    footerColumn->setContentsMargins(0, 0, 0, 0);
    footerColumn->setSpacing(0);
    footerColumn->addWidget(new Hairline(footer));
    auto* footerRow = new QHBoxLayout;
    footerRow->setContentsMargins(16, 0, 16, 0);
    footerRow->setSpacing(14);
    footerRow->addWidget(new PaletteAppIcon(footer));
    footerRow->addWidget(new StyledText(QStringLiteral("Tumblers"), Theme::font(11, QFont::Medium, Theme::Design::monospaced), 3,
                                        footer));
    footerRow->addStretch(1);
    hintBox_ = new QWidget(footer);
    hintRow_ = new QHBoxLayout(hintBox_);
    hintRow_->setContentsMargins(0, 0, 0, 0);
    hintRow_->setSpacing(14);
    footerRow->addWidget(hintBox_);
    footerColumn->addLayout(footerRow, 1);
    column->addWidget(footer);

    // The field and the search state.
    connect(field_, &QLineEdit::textEdited, &search_, &PanelSearch::setText);
    // The rebuild for the last typed character may still be queued. Running it now keeps Return
    // from acting on the list of the previous text.
    connect(field_, &QLineEdit::returnPressed, this, [this] {
        search_.submit();
        if (rebuildQueued_)
            rebuild();
        throwSelected(items_, false);
    });
    // Clears the search and not the field; the handler of textChanged below then empties the
    // field.
    connect(clear_, &QAbstractButton::clicked, this, [this] { search_.setText(QString()); });
    // Carries changes made elsewhere back into the field. This does not loop, because the field
    // reports through textEdited, which setText() does not emit.
    connect(&search_, &PanelSearch::textChanged, this, [this] {
        // Setting the text again would move the cursor to the end, so typing in the middle of a
        // word depends on this test.
        if (field_->text() != search_.text())
            field_->setText(search_.text());
        updateHeader();
        scheduleRebuild();
    });
    connect(&search_, &PanelSearch::focusRequested, this, [this] { field_->setFocus(); });
    connect(&search_, &PanelSearch::selectionChanged, this, [this] {
        // Only rows already made are in this map; later ones get their state when they are made.
        // The loop has to finish before followSelection(), which may insert rows.
        for (auto it = rows_.begin(); it != rows_.end(); ++it)
            it.value()->setSelected(it.key() == search_.selection());
        updateHints();
        followSelection();
    });

    // Everything the groups and rows read; a burst of changes makes one rebuild.
    for (const auto signal : {&TumblerStore::statesChanged, &TumblerStore::errorsChanged, &TumblerStore::orderChanged,
                              &TumblerStore::shownOrderChanged, &TumblerStore::hiddenChanged,
                              &TumblerStore::foldedChanged, &TumblerStore::reachChanged,
                              &TumblerStore::availabilityStampChanged, &TumblerStore::customStatesChanged,
                              &TumblerStore::notesChanged, &TumblerStore::deadlinesChanged,
                              &TumblerStore::backdropLookChanged, &TumblerStore::desktopLookChanged})
        connect(&store_, signal, this, &PaletteView::scheduleRebuild);
    connect(&modes_, &Modes::modesChanged, this, &PaletteView::scheduleRebuild);
    connect(&modes_, &Modes::sessionsChanged, this, &PaletteView::scheduleRebuild);
    connect(&preferences_, &Preferences::listOrderChanged, this, &PaletteView::scheduleRebuild);
    // The appearance changes colours, not the groups, so no rebuild is needed.
    connect(&preferences_, &Preferences::appearanceChanged, this, &PaletteView::applyEnvironment);
    connect(&model_, &PaletteModel::iconsChanged, this, &PaletteView::scheduleRebuild);
    connect(&model_, &PaletteModel::shortcutsChanged, this, &PaletteView::scheduleRebuild);

    applyEnvironment();
    Environment::follow(field_, [field = field_](bool dark) {
        QPalette colors = field->palette();
        colors.setColor(QPalette::Base, Qt::transparent);
        colors.setColor(QPalette::Text, Theme::primary(dark));
        colors.setColor(QPalette::Highlight, Theme::primary(dark, 0.25));
        colors.setColor(QPalette::HighlightedText, Theme::primary(dark));
        field->setPalette(colors);
    });
    Environment::setInk(empty_, [](bool dark) { return Theme::secondary(dark); });
    updateHeader();
    rebuild();
}

QList<PaletteView::Group> PaletteView::groups() const
{
    return paletteGroups({search_, store_, modes_, preferences_, model_});
}

// Joins a burst of changes into one rebuild: the first call posts it to the event loop, and
// further calls return while the flag is set.
void PaletteView::scheduleRebuild()
{
    if (rebuildQueued_)
        return;
    rebuildQueued_ = true;
    QPointer<PaletteView> weak = this;
    // The flag is checked again on arrival, because a key press may have run the rebuild directly
    // in the meantime and left this call with nothing to do.
    QMetaObject::invokeMethod(
        this, [weak] { if (weak && weak->rebuildQueued_) weak->rebuild(); }, Qt::QueuedConnection);
}

void PaletteView::rebuild()
{
    // Cleared first, so that a change reported while rebuilding queues another round and is not
    // lost.
    rebuildQueued_ = false;
    QList<Group> groups = this->groups();
    updateHeader();
    // With the same groups the rows stay and only read their entries again, which keeps the scroll
    // position. An empty result is laid out each time, because its message quotes the search text,
    // which may have changed.
    if (groups == groups_ && !groups_.isEmpty()) {
        for (PaletteRow* row : std::as_const(rows_))
            row->refresh();
        updateHints();
        return;
    }
    groups_ = std::move(groups);
    // The flat list has to hold the groups' entries in group order; rowRect() finds a row's place
    // by counting through the groups.
    items_ = joinedItems(groups_);
    layoutList();
}

// The full height of the content up to a limit. Two groups with 2 and 3 entries need 34 × 2 + 38 ×
// 5 + 8 = 266 points, the same sum layoutList() reaches for the canvas.
int PaletteView::listHeight() const
{
    return std::min(maxListHeight, int(groupHead * groups_.size() + PaletteRow::height * items_.size() + listInset));
}

// Turns an index of items_ into a place on the canvas, and gives an empty rectangle past the last
// entry. It needs groupTops_ filled for the current groups.
QRect PaletteView::rowRect(int index) const
{
    int group = 0;
    int first = 0;
    // Skips whole groups until the index falls inside one. With groups of 2 and 3 entries, index 3
    // skips the first, so first is 2; the second group starts at 110 and the row at 110 + 34 + 38
    // = 182.
    while (group < groups_.size() && index >= first + groups_[group].items.size()) {
        first += groups_[group].items.size();
        ++group;
    }
    if (group >= groups_.size())
        return {};
    const int top = groupTops_[group] + groupHead + PaletteRow::height * (index - first);
    return QRect(listInset, top, width - 2 * listInset, PaletteRow::height);
}

// An entry that is not in the list gives 0, the same answer as for the first entry.
int PaletteView::indexOf(const Item& item) const
{
    const qsizetype index = items_.indexOf(item);
    return index < 0 ? 0 : int(index);
}

// Starts over from the current groups: removes rows and captions, places new captions, sizes the
// canvas and body, and only then makes rows. Groups and items have to be set before the call.
void PaletteView::layoutList()
{
    // Out of the list before they go: a row destroyed under the pointer makes Qt send enters and leaves.
    qDeleteAll(std::exchange(rows_, {}));
    for (const QPointer<Caption>& caption : std::as_const(captions_))
        delete caption.data();
    captions_.clear();
    groupTops_.clear();

    // Without entries the body shows the message, and no tops or rows exist; buildVisibleRows()
    // and followSelection() return early in that state.
    if (items_.isEmpty()) {
        empty_->setText(L("Nothing called “%1”").arg(search_.text()));
        bodyStack_->setCurrentWidget(empty_);
        body_->setFixedHeight(std::max(72, empty_->sizeHint().height()));
        updateHints();
        return;
    }
    int top = 0;
    for (const Group& group : std::as_const(groups_)) {
        groupTops_.append(top);
        auto* caption = new Caption(group.title, std::nullopt, canvas_);
        const int captionTall = caption->sizeHint().height();
        // The caption is aligned to the bottom of its 30 points: one 16 tall starts 14 below the
        // group's top and ends 4 points above the first row.
        caption->setGeometry(listInset + 10, top + captionHeight - captionTall, width - 2 * listInset - 20, captionTall);
        caption->show();
        captions_.append(caption);
        top += groupHead + PaletteRow::height * int(group.items.size());
    }
    // Sized only after all tops are known. A smaller canvas can make the scroll bar correct its
    // value, which calls buildVisibleRows() at once, and that reads the tops.
    canvas_->setFixedSize(width, top + listInset);
    bodyStack_->setCurrentWidget(scroll_);
    body_->setFixedHeight(listHeight());
    scroll_->setFixedHeight(listHeight());
    // The range now, not once the scroll area hears of the new size.
    scroll_->verticalScrollBar()->setRange(0, std::max(0, canvas_->height() - listHeight()));
    buildVisibleRows();
    updateHints();
    // Comes after the range is set, because the scroll bar limits a new value to its range.
    followSelection();
}

// Adds the missing rows near the visible part and removes none, so rows that scroll away are kept
// until the next layoutList(). Calling it again is cheap and makes no duplicates.
void PaletteView::buildVisibleRows()
{
    if (items_.isEmpty())
        return;
    // Four rows of 38 points make a margin of 152 above and below the visible part.
    const int from = scroll_->verticalScrollBar()->value() - rowsAhead * PaletteRow::height;
    const int to = scroll_->verticalScrollBar()->value() + listHeight() + rowsAhead * PaletteRow::height;
    for (int index = 0; index < items_.size(); ++index) {
        // Asked on each turn and not once before the loop, since showing a row can lead to a
        // nested call that has already made later rows.
        if (rows_.contains(index))
            continue;
        const QRect rect = rowRect(index);
        if (rect.bottom() < from || rect.top() > to)
            continue;
        auto* row = new PaletteRow(items_[index], model_, canvas_);
        row->setGeometry(rect);
        row->setSelected(index == search_.selection());
        const Item item = items_[index];
        QPointer<PaletteView> weak = this;
        // The index stays right for the life of the row, because layoutList() discards the rows
        // whenever the list changes. The test for an unchanged selection keeps movement within a
        // row from setting it again.
        row->hover = [weak, index] {
            if (weak && weak->search_.selection() != index)
                weak->search_.setSelection(index);
        };
        // Holds its own copy of the entry and nothing of the view or the row. The Command key is
        // read at the click, and holding it asks for the options.
        row->action = [item] {
            throwItem(item, platform::ModifierFlags::current() & platform::eventFlag::command);
        };
        // Listed before it shows: shown under the pointer it is entered at once, and its hover selects it,
        // which builds the visible rows again.
        rows_.insert(index, row);
        row->show();
    }
}

QList<PaletteRow*> PaletteView::rows() const
{
    QList<int> indexes = rows_.keys();
    // Rows are made in the order they are scrolled to, so the indexes are sorted to answer in list
    // order.
    std::sort(indexes.begin(), indexes.end());
    QList<PaletteRow*> rows;
    for (const int index : indexes)
        rows.append(rows_.value(index));
    return rows;
}

// Scrolls by the least distance that brings the selected row fully into view, and not at all if it
// is already there. A selection outside the list is ignored.
void PaletteView::followSelection()
{
    const int selection = search_.selection();
    if (selection < 0 || selection >= items_.size())
        return;
    const QRect rect = rowRect(selection);
    QScrollBar* bar = scroll_->verticalScrollBar();
    const int visible = listHeight();
    // bottom() of a QRect is one less than its lower edge, hence the + 1. A row from 300 to 338
    // with 200 points visible and the bar at 0 moves the bar to 138.
    if (rect.top() < bar->value())
        bar->setValue(rect.top());
    else if (rect.bottom() + 1 > bar->value() + visible)
        bar->setValue(rect.bottom() + 1 - visible);
    // The scroll bar reports only a changed value, so this covers the case where the view did not
    // have to move.
    buildVisibleRows();
}

// Derived afresh from the search, the field's focus and the icons, so it can be called after any
// of them changes. The prompt mentions menu bar icons only once the model has some.
void PaletteView::updateHeader()
{
    prompt_->setVisible(search_.text().isEmpty());
    prompt_->setText(model_.icons().isEmpty() ? L("Find a switch or a mode")
                                              : L("Find a switch, mode or menu bar icon"));
    prompt_->setBlinking(!field_->hasFocus());
    clear_->setVisible(search_.isActive());
}

// A selection outside the list leaves the kind unset, and hintsFor() then picks the default pair.
void PaletteView::updateHints()
{
    const int selection = search_.selection();
    std::optional<PaletteItem::Kind> kind;
    if (selection >= 0 && selection < items_.size())
        kind = items_[selection].kind();
    const auto hints = hintsFor(kind);
    // Moving between entries with equal hints keeps the widgets. The count makes sure the row is
    // filled the first time.
    if (hints == shownHints_ && hintRow_->count() > 0)
        return;
    shownHints_ = hints;
    discardItems(hintRow_);
    for (const auto& [title, keys] : hints)
        hintRow_->addWidget(new KeyHint(title, keys, hintBox_));
}

void PaletteView::applyEnvironment()
{
    using A = Preferences::Appearance;
    const A appearance = preferences_.appearance();
    // Following the system is passed on as no value; otherwise the chosen scheme is forced on the
    // view.
    Environment::setDark(this, appearance == A::system ? std::nullopt : std::optional<bool>(appearance == A::dark));
    Environment::setPanelContext(this, appearance == A::dark ? PanelContext::black : PanelContext::window);
    update();
    // The painted children look up their colours while painting, so each has to be told to paint
    // again.
    for (QWidget* child : findChildren<QWidget*>())
        child->update();
}

// The index comes from the search object and can lie outside the given list, for example when
// nothing was found; then nothing happens.
void PaletteView::throwSelected(const QList<Item>& items, bool options)
{
    const int selection = search_.selection();
    if (selection < 0 || selection >= items.size())
        return;
    throwItem(items[selection], options);
}

void PaletteView::showEvent(QShowEvent*)
{
    // The native window exists only once the top-level widget has been created, so the blur is set
    // here and not in the constructor. The glass preference is read anew at each show.
    if (QWindow* handle = window()->windowHandle())
        platform::setBlurBehind(handle, preferences_.glass());
    shapeWindow(window(), cornerRadius);
    field_->setFocus();
}

// Sees the field's events before the field does. Returning true keeps a key from it; whatever is
// not handled goes on to the field as usual.
bool PaletteView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == field_) {
        switch (event->type()) {
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            search_.setFocused(event->type() == QEvent::FocusIn);
            updateHeader();
            break;
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            // Brings the list up to date with the text typed so far, so that the count and the
            // selected entry used below are the current ones.
            if (rebuildQueued_)
                rebuild();
            const int count = int(items_.size());
            switch (key->key()) {
            case Qt::Key_Down:
            case Qt::Key_Tab:
                // The search object holds the selection but not the list, so it is told how many
                // entries there are. Consuming Tab also keeps the focus from leaving the field.
                search_.move(+1, count);
                return true;
            case Qt::Key_Up:
                search_.move(-1, count);
                return true;
            case Qt::Key_Backtab:
                // The focus stays in the field.
                return true;
            // A plain Return is passed on to the field, whose returnPressed signal then throws the
            // selected entry.
            case Qt::Key_Return:
            case Qt::Key_Enter:
                if (key->modifiers() & Qt::MetaModifier) {
                    throwSelected(items_, true);
                    return true;
                }
                break;
            default:
                break;
            }
            break;
        }
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void PaletteView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    Surface::paint(painter, bounds, cornerRadius, this);
    const bool dark = Environment::isDark(this);
    // The edge fades from top to bottom, from 0.18 to 0.06 of the primary colour's opacity.
    QLinearGradient outline(bounds.topLeft(), bounds.bottomLeft());
    outline.setColorAt(0, Theme::primary(dark, 0.18));
    outline.setColorAt(1, Theme::primary(dark, 0.06));
    paintWindowEdge(painter, this, bounds, cornerRadius, QBrush(outline));
}

} // namespace tumblers
