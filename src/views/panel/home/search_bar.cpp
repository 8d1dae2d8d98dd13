/*
 * Shows the dropdown's search field and the results beneath it, both working on the one
 * PanelSearch::dropdown(). Typing goes from the field to the search, whose textChanged signal
 * comes back to update the field, the prompt and the clear button; arrows and Return are passed on
 * to the search as well. The results widget is handed its list through setResults and follows the
 * search only for the selection. Since the text lives in the search, code that changes it should
 * go there and not to the field.
 */
#include "views/panel/home/search_bar.h"

#include "model/search/panel_search.h"
#include "support/localization.h"
#include "views/kit/captions.h"
#include "views/kit/motion.h"
#include "views/kit/pointer_hover.h"
#include "views/kit/text_view.h"
#include "views/kit/theme.h"
#include "views/panel/home/cell_grid.h"
#include "views/panel/home/cell_paint.h"
#include "views/panel/home/tumbler_row.h"
#include "views/search/search_prompt.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace tumblers {

namespace {
constexpr qreal magnifierWidth = 28;

// The clear button: "xmark.circle.fill" in the tertiary style.
class SearchBarClearButton : public QAbstractButton {
public:
    explicit SearchBarClearButton(QWidget* parent) : QAbstractButton(parent)
    {
        setFixedSize(18, 18);
        // A click on the button must not take the keyboard focus away from the field.
        setFocusPolicy(Qt::NoFocus);
        setToolTip(L("Clear"));
        setAccessibleName(L("Clear"));
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        CellPaint::symbol(painter, rect(), QStringLiteral("xmark.circle.fill"), 12,
                          Theme::tertiary(Environment::isDark(this)));
    }
    bool hitButton(const QPoint& at) const override
    {
        const QPointF d = QPointF(at) - QRectF(rect()).center();
        // 81 is 9 squared: only the circle inside the 18 × 18 square reacts. The point (0, 0) is 9
        // away on both axes, giving 162, and misses.
        return d.x() * d.x() + d.y() * d.y() <= 81;
    }
};
} // namespace

SearchBar::SearchBar(const QString& summary, int count, QWidget* parent)
    : QWidget(parent), summary_(summary), count_(count), field_(new QLineEdit), prompt_(nullptr),
      clear_(new SearchBarClearButton(this))
{
    PanelSearch& search = PanelSearch::dropdown();
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedHeight(36);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    PointerHover::install(this, Qt::PointingHandCursor, [](bool) {});

    auto* row = new QHBoxLayout(this);
    // The left margin of 46 leaves room for the magnifier, which paintEvent draws by itself from x
    // = 8 with the same width; the two must agree.
    row->setContentsMargins(8 + int(magnifierWidth) + 10, 0, 8, 0);
    row->setSpacing(10);

    auto* stack = new QWidget(this);
    auto* layers = new QStackedLayout(stack);
    // Both layers stay visible, the field above the prompt. The prompt shows through because
    // follow() makes the field's background transparent.
    layers->setStackingMode(QStackedLayout::StackAll);
    prompt_ = new SearchPrompt(L("Find a switch"), true, stack);
    field_->setParent(stack);
    field_->setFrame(false);
    field_->setFont(Theme::font(13, QFont::Normal));
    field_->setAttribute(Qt::WA_MacShowFocusRect, false);
    field_->setAccessibleName(L("Find a switch"));
    field_->setText(search.text());
    layers->addWidget(field_);
    layers->addWidget(prompt_);
    field_->raise();
    row->addWidget(stack, 1);
    row->addWidget(clear_);
    field_->installEventFilter(this);

    // textEdited is sent only for the user's own edits, so the setText calls below do not echo
    // back into the search.
    connect(field_, &QLineEdit::textEdited, this, [](const QString& text) { PanelSearch::dropdown().setText(text); });
    connect(field_, &QLineEdit::returnPressed, this, [] { PanelSearch::dropdown().submit(); });
    connect(clear_, &QAbstractButton::clicked, this, [] { PanelSearch::dropdown().setText(QString()); });
    connect(&search, &PanelSearch::textChanged, this, [this] {
        // QLineEdit::setText moves the caret to the end even for equal text, so without this test
        // typing in the middle of a word would throw the caret to the end.
        if (field_->text() != PanelSearch::dropdown().text())
            field_->setText(PanelSearch::dropdown().text());
        follow();
    });
    connect(&search, &PanelSearch::focusRequested, this, [this] {
        field_->setFocus(Qt::OtherFocusReason);
        field_->end(false);
    });
    follow();
    Environment::follow(this, [this](bool) { follow(); });
}

bool SearchBar::isFocused() const
{
    return field_->hasFocus();
}

void SearchBar::setSummary(const QString& summary)
{
    if (summary_ == summary)
        return;
    summary_ = summary;
    update();
}

// Brings prompt, clear button and colours in line with the search and the focus. It can run at any
// time, and has to run after a change of either.
void SearchBar::follow()
{
    PanelSearch& search = PanelSearch::dropdown();
    const bool focused = field_->hasFocus();
    prompt_->setVisible(search.text().isEmpty());
    prompt_->setBlinking(!focused);
    // The prompt begins just after the field's own caret, so that the caret never crosses its first
    // letter while the focused field is empty.
    const int caretRight = field_->inputMethodQuery(Qt::ImCursorRectangle).toRect().right();
    prompt_->setContentsMargins(std::max(0, caretRight + 2), 0, 0, 0);
    clear_->setVisible(search.isActive());
    QPalette palette = field_->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, Theme::primary(Environment::isDark(this)));
    field_->setPalette(palette);
    update();
}

void SearchBar::setFocusFraction(bool focused)
{
    PanelSearch::dropdown().setFocused(focused);
    // Starts from the current `focus_`, not from 0 or 1, so a focus change during a fade turns
    // round without a jump.
    Motion::easeOut(this, "focus", 0.12, focus_, focused ? 1.0 : 0.0, [this](const QVariant& value) {
        focus_ = value.toReal();
        update();
    });
    // The prompt's blinking follows the focus at once and does not wait for the fade.
    follow();
}

bool SearchBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != field_)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FocusIn:
        setFocusFraction(true);
        break;
    case QEvent::FocusOut:
        setFocusFraction(false);
        break;
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Down || key == Qt::Key_Up) {
            // Down moves the selection by 1 and Up by -1; the search gets the number of entries
            // with the step.
            PanelSearch::dropdown().move(key == Qt::Key_Down ? 1 : -1, count_);
            return true; // the field does not see the arrows
        }
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void SearchBar::mousePressEvent(QMouseEvent* event)
{
    field_->setFocus(Qt::MouseFocusReason);
    event->accept();
}

void SearchBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = Environment::isDark(this);
    // The line along the bottom, inset 4 pt.
    painter.fillRect(QRectF(4, height() - 1, width() - 8, 1), Theme::primary(dark, 0.08 + 0.08 * focus_));
    const QColor magnifier = CellPaint::blend(Theme::tertiary(dark), Theme::secondary(dark), focus_);
    CellPaint::symbol(painter, QRectF(8, 0, magnifierWidth, height()), QStringLiteral("magnifyingglass"), 12, magnifier);
    // The summary takes the right end, where the clear button appears while the search is active,
    // so only one of them shows.
    if (!PanelSearch::dropdown().isActive()) {
        QFont font = Theme::font(10.5, QFont::DemiBold);
        painter.setFont(font);
        painter.setPen(Theme::tertiary(dark));
        painter.drawText(QRectF(0, 0, width() - 8, height()), Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                         summary_);
    }
}

CenteredText::CenteredText(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void CenteredText::setText(const QString& text)
{
    text_ = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

int CenteredText::heightForWidth(int width) const
{
    const QFontMetrics metrics(Theme::font(12, QFont::Normal));
    // The height of 100000 stands for no limit, so only the width makes the text wrap; a width of
    // 0 or less counts as 1. Font and wrapping must match paintEvent, or the text would not fit
    // the height reported. Text 30 high yields 56, and text 70 high yields 70.
    const int text = metrics.boundingRect(QRect(0, 0, std::max(1, width), 100000), Qt::AlignHCenter | Qt::TextWordWrap, text_).height();
    return std::max(56, text);
}

QSize CenteredText::sizeHint() const
{
    // The same content width as CellGrid uses, 440 less 28.
    return {412, heightForWidth(412)};
}

void CenteredText::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(Theme::font(12, QFont::Normal));
    painter.setPen(Theme::secondary(Environment::isDark(this)));
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, text_);
}

SearchResults::SearchResults(std::function<void(const PanelPage&)> open, QWidget* parent)
    : QWidget(parent), open_(std::move(open)), card_(new CellGrid(CellGrid::rowCard(), this)), hints_(new QWidget(this)),
      empty_(new CenteredText(this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    // The card, the hints and the empty text share one column; setResults hides what does not
    // apply, and hidden widgets take no room in the layout.
    column->addWidget(card_);
    auto* hints = new QHBoxLayout(hints_);
    hints->setContentsMargins(4, 0, 4, 0);
    hints->setSpacing(14);
    hints->addWidget(new KeyHint(L("Throw"), {QStringLiteral("↩")}, hints_));
    hints->addWidget(new KeyHint(L("Move"), {QStringLiteral("↑"), QStringLiteral("↓")}, hints_));
    hints->addStretch(1);
    column->addWidget(hints_);
    column->addWidget(empty_);
    connect(&PanelSearch::dropdown(), &PanelSearch::selectionChanged, this, &SearchResults::highlight);
}

QList<TumblerRow*> SearchResults::rows() const
{
    QList<TumblerRow*> shown;
    // The hash has no order of its own, so the rows are listed by walking `results_`.
    for (const TumblerID& id : results_)
        shown.append(rows_.value(id));
    return shown;
}

void SearchResults::setResults(const QList<TumblerID>& results)
{
    results_ = results;
    const bool none = results.isEmpty();
    if (none) {
        // “ and ” around the text as typed.
        empty_->setText(L("Nothing called “%1”").arg(PanelSearch::dropdown().text()));
    }
    empty_->setVisible(none);
    card_->setVisible(!none);
    hints_->setVisible(!none);

    QHash<TumblerID, TumblerRow*> kept;
    QList<QWidget*> cells;
    for (const TumblerID& id : results) {
        // Taking the row out leaves in `rows_` only those no longer wanted. Each id should occur
        // once, as a repeat would find its row gone and make a second.
        TumblerRow* row = rows_.take(id);
        if (!row) {
            // The callback holds copies of `open_` and the id, so it does not depend on this
            // widget.
            row = new TumblerRow(id, [open = open_, id] { open(PanelPage::tumbler(id)); }, card_);
        }
        kept.insert(id, row);
        cells.append(row);
    }
    // Going from A, B to B, C reuses B, makes C and drops A from the hash before the card discards
    // it, so no pointer to A remains here.
    rows_ = kept; // the rows left behind are deleted by the card
    card_->setCells(cells);
    // The selection may keep its number while another row moves into that place, and then no
    // signal would arrive.
    highlight();
}

void SearchResults::highlight()
{
    const int selection = PanelSearch::dropdown().selection();
    // The other rows are cleared in the same pass; a selection outside the list highlights none.
    for (int i = 0; i < results_.size(); ++i) {
        if (TumblerRow* row = rows_.value(results_[i]))
            row->setHighlighted(i == selection);
    }
}

} // namespace tumblers
