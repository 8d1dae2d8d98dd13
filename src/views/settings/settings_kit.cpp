/*
 * Supplies the building blocks of the settings panes: a scrolling form, its sections with cards of
 * rows, and the switch, button and picker placed in them. GroupedForm stacks FormSections above a
 * trailing stretch, and a FormSection parents its rows to a FormCard, which draws the hairlines
 * from its layout. Switch and picker reach their value through a Binding; the picker paints a
 * cached index that refresh() reads again. The picker's segments are worked out from the font, so
 * size hint, painting and hit test have to agree on the same sums.
 */
#include "views/settings/settings_kit.h"

#include "views/kit/discard.h"
#include "views/kit/glyphs.h"
#include "views/kit/pop_up_menu.h"
#include "views/kit/shapes.h"
#include "views/kit/switch_toggle.h"
#include "views/kit/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace tumblers {

namespace {

// The card behind a section's rows, with a hairline between rows.
class FormCard : public QWidget {
public:
    explicit FormCard(QWidget* parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        const bool dark = Environment::isDark(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Half a pixel in from each edge, so the one-pixel outline falls on whole pixels: a card
        // 100 wide gets a box from 0.5 to 99.5.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.fillPath(continuousRect(box, 10), Theme::primary(dark, dark ? 0.05 : 0.035));
        painter.setPen(QPen(Theme::primary(dark, 0.08), 1));
        painter.drawPath(continuousRect(box, 10));
        // A hairline between the rows it lays out (other children, such as a glow's halo, are no rows).
        QWidget* previous = nullptr;
        for (int index = 0; layout() && index < layout()->count(); ++index) {
            QWidget* row = layout()->itemAt(index)->widget();
            // A hidden row leaves previous as it was, so the line falls between the nearest
            // visible rows.
            if (!row || !row->isVisible())
                continue;
            if (previous) {
                // QRect::bottom() is the last pixel inside the row, so 1 is added to reach its
                // edge. A row at 4 with height 36 has a bottom of 39; with the next at 41, y is
                // 40.5, the middle of the gap.
                const qreal y = (previous->geometry().bottom() + row->geometry().top() + 1) / 2.0;
                painter.fillRect(QRectF(12, y, width() - 24, 1), Theme::primary(dark, 0.08));
            }
            previous = row;
        }
    }
};

// The top edge of a scrolled form: a hairline, then the window's ground fading out over the content
// that passes under it.
class ScrollEdge : public QWidget {
public:
    // Inside this class the name hides QWidget::height(), so height there means the constant 18.
    static constexpr int height = 18;
    static constexpr int solid = 4;

    explicit ScrollEdge(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("FormScrollEdge"));
        // The edge lies over the scrolled controls, so clicks have to pass through to them.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        hide();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const bool dark = Environment::isDark(this);
        QColor ground = window()->palette().color(QPalette::Window);
        ground.setAlpha(255);
        QColor clear = ground;
        clear.setAlpha(0);
        QLinearGradient fade(0, 0, 0, height);
        fade.setColorAt(0, ground);
        // The cast avoids integer division, which would give 0. With 4 of 18 the ground stays
        // solid to about 0.22 of the height and fades over the other 14 pixels.
        fade.setColorAt(qreal(solid) / height, ground);
        fade.setColorAt(1, clear);
        QPainter painter(this);
        painter.fillRect(rect(), fade);
        painter.fillRect(QRect(0, 0, width(), 1), Theme::primary(dark, 0.09));
    }
};

} // namespace

std::optional<QColor> settingsTint(const QWidget* widget)
{
    return Environment::tint(widget);
}

void setSettingsTint(QWidget* host, std::optional<QColor> tint)
{
    Environment::setTint(host, tint);
}

QColor settingsTintOrAccent(const QWidget* widget)
{
    return settingsTint(widget).value_or(Theme::accent());
}

SettingsSwitch::SettingsSwitch(const QString& label, Binding<bool> isOn, QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    label_ = new QLabel(label, this);
    // The tint is read from the parent once, here; one set on the host later is not passed on by
    // this class.
    toggle_ = new SwitchToggle(std::move(isOn), 36, settingsTint(parent), this);
    toggle_->setAccessibleName(label);
    layout->addWidget(label_);
    layout->addStretch(1);
    layout->addWidget(toggle_);
}

QString SettingsSwitch::label() const
{
    return label_->text();
}

SettingsButton::SettingsButton(const QString& title, qreal height, QWidget* parent) : KitButton(parent), height_(height)
{
    setText(title);
    setAccessibleName(title);
    setFont(Theme::font(12.5, QFont::DemiBold));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize SettingsButton::sizeHint() const
{
    // Leaves 13 pixels on either side of the centred title: a title 60 wide gives a button of 86.
    const int width = fontMetrics().horizontalAdvance(text());
    return {width + 26, int(height_)};
}

void SettingsButton::paintEvent(QPaintEvent*)
{
    const bool dark = isDark();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(isEnabled() ? 1.0 : 0.45);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal fill = isDown() ? 0.2 : 0.1;
    painter.fillPath(continuousRect(box, box.height() / 2), Theme::primary(dark, fill));
    painter.setPen(Theme::primary(dark));
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter, text());
}

// shown_ is read through index_, so index_ has to be declared before it in the class; members are
// initialised in declaration order.
SettingsPicker::SettingsPicker(Style style, const QStringList& options, Binding<int> index, QWidget* parent)
    : QWidget(parent), style_(style), options_(options), index_(std::move(index)), shown_(index_())
{
    // A pop-up or segmented choice, as on a Mac, is not a stop of Tab: it would show no focus.
    setFocusPolicy(Qt::NoFocus);
    setFont(Theme::font(12.5, QFont::Medium));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleDescription(options_.value(shown_));
}

void SettingsPicker::choose(int index)
{
    if (index < 0 || index >= options_.size())
        return;
    // Sets the value, then reads it back, so a binding that refuses or adjusts the choice is shown
    // as it stands.
    index_.set(index);
    refresh();
}

// Owners call this when the value changes by another route, as the Menu Bar pane does on
// revealChanged; paintEvent() draws shown_, not the live value.
void SettingsPicker::refresh()
{
    shown_ = index_();
    setAccessibleDescription(options_.value(shown_));
    update();
}

// The menu style is as wide as its widest option, so the width stays put when the choice changes;
// the segmented one adds them up. Options 30 and 50 wide give 50 + 40 = 90 as a menu and 4 + 54 +
// 74 = 132 as segments.
QSize SettingsPicker::sizeHint() const
{
    const QFontMetrics metrics(font());
    if (style_ == Style::menu) {
        int widest = 0;
        for (const QString& option : options_)
            widest = std::max(widest, metrics.horizontalAdvance(option));
        return {widest + 40, 24};
    }
    int width = 4;
    for (const QString& option : options_)
        width += metrics.horizontalAdvance(option) + 24;
    return {width, 24};
}

// Must add up as sizeHint() does. With options 30 and 50 wide, the second segment starts at 2 + 54
// = 56 and is 74 wide, ending at 130, 2 short of the full 132. Painting and the hit test both use
// this.
QRectF SettingsPicker::segment(int index) const
{
    const QFontMetrics metrics(font());
    qreal left = 2;
    for (int i = 0; i < index; ++i)
        left += metrics.horizontalAdvance(options_.at(i)) + 24;
    return {left, 2, qreal(metrics.horizontalAdvance(options_.value(index)) + 24), height() - 4.0};
}

void SettingsPicker::paintEvent(QPaintEvent*)
{
    const bool dark = Environment::isDark(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(isEnabled() ? 1.0 : 0.45);
    painter.setFont(font());
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.fillPath(continuousRect(box, 7), Theme::primary(dark, 0.08));
    if (style_ == Style::menu) {
        painter.setPen(Theme::primary(dark));
        painter.drawText(box.adjusted(10, 0, -24, 0), Qt::AlignVCenter | Qt::AlignLeft, options_.value(shown_));
        // Up and down chevrons at the trailing edge.
        painter.setPen(QPen(Theme::secondary(dark), 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const QPointF mid(box.right() - 12, box.center().y());
        painter.drawPolyline(QPolygonF{mid + QPointF(-3, -2), mid + QPointF(0, -5), mid + QPointF(3, -2)});
        painter.drawPolyline(QPolygonF{mid + QPointF(-3, 2), mid + QPointF(0, 5), mid + QPointF(3, 2)});
        return;
    }
    for (int i = 0; i < options_.size(); ++i) {
        const QRectF part = segment(i);
        if (i == shown_) {
            painter.fillPath(continuousRect(part, 5), dark ? Theme::primary(dark, 0.22) : QColor(Qt::white));
            painter.setPen(Theme::primary(dark));
        } else {
            painter.setPen(Theme::primary(dark, 0.75));
        }
        painter.drawText(part, Qt::AlignCenter, options_.at(i));
    }
}

void SettingsPicker::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    if (style_ == Style::menu)
        return openMenu();
    // A press in the 2-pixel margin around the segments meets none of them and changes nothing.
    for (int i = 0; i < options_.size(); ++i) {
        if (segment(i).contains(event->position()))
            choose(i);
    }
}

void SettingsPicker::openMenu()
{
    auto* menu = new QMenu(this);
    for (int i = 0; i < options_.size(); ++i) {
        QAction* action = menu->addAction(options_.at(i), this, [this, i] { choose(i); });
        action->setCheckable(true);
        action->setChecked(i == shown_);
    }
    popUpMenu(menu, mapToGlobal(QPoint(0, height())));
}

FormSection::FormSection(const QString& header, const QString& footer, QWidget* parent)
    : QWidget(parent), header_(header), footer_(footer)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    if (!header.isEmpty()) {
        auto* title = new QLabel(header, this);
        title->setObjectName(QStringLiteral("FormHeader"));
        title->setFont(Theme::font(13, QFont::Bold, Theme::Design::standard));
        title->setContentsMargins(4, 0, 0, 0);
        Environment::setInk(title, [](bool dark) { return Theme::primary(dark); });
        layout->addWidget(title);
        // Set just when there is a header, which is what setHeader() tests before it builds on the
        // title.
        title_ = title;
    }
    card_ = new FormCard(this);
    rows_ = new QVBoxLayout(card_);
    rows_->setContentsMargins(12, 4, 12, 4);
    rows_->setSpacing(1);
    layout->addWidget(card_);
    if (!footer.isEmpty()) {
        auto* note = new QLabel(footer, this);
        note->setObjectName(QStringLiteral("FormFooter"));
        note->setWordWrap(true);
        note->setFont(Theme::font(11.5, QFont::Normal, Theme::Design::standard));
        note->setContentsMargins(4, 0, 4, 0);
        Environment::setInk(note, [](bool dark) { return Theme::secondary(dark); });
        layout->addWidget(note);
    }
}

void FormSection::setHeader(const QString& symbol, const QString& detail)
{
    if (!title_)
        return;
    auto* row = new QWidget(this);
    row->setObjectName(QStringLiteral("FormHeaderRow"));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(4, 0, 0, 0);
    line->setSpacing(6);
    auto* glyph = new GlyphView(symbol, 13, Theme::primary(Environment::isDark(this)), 0, row);
    Environment::follow(glyph, [glyph](bool dark) { glyph->setColor(Theme::primary(dark)); });
    line->addWidget(glyph);
    // The title moves into the row; the layout hands back the item that held it.
    delete static_cast<QVBoxLayout*>(layout())->replaceWidget(title_, row);
    title_->setParent(row);
    // The row's layout already insets by 4; the title's own margin would indent it twice.
    static_cast<QLabel*>(title_)->setContentsMargins(0, 0, 0, 0);
    line->addWidget(title_);
    auto* more = new QLabel(detail, row);
    more->setObjectName(QStringLiteral("FormHeaderDetail"));
    more->setFont(Theme::font(13, QFont::Normal, Theme::Design::standard));
    Environment::setInk(more, [](bool dark) { return Theme::secondary(dark); });
    line->addWidget(more);
    line->addStretch(1);
}

void FormSection::addRow(QWidget* row)
{
    row->setParent(card_);
    // Raises small rows to 36 and leaves taller minimums alone: 24 becomes 36, 60 stays 60.
    row->setMinimumHeight(std::max(row->minimumHeight(), 36));
    rows_->addWidget(row);
}

// The index counts the rows in the layout, hidden ones included, as row() and rowCount() do.
void FormSection::insertRow(int index, QWidget* row)
{
    row->setParent(card_);
    row->setMinimumHeight(std::max(row->minimumHeight(), 36));
    rows_->insertWidget(index, row);
}

// The control is measured when it is added, so its content has to be in place by then: at a hint
// of 24 the label is centred, at 60 it goes to the top.
void FormSection::addLabeledRow(const QString& label, QWidget* control)
{
    auto* row = new QWidget(card_);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 6, 0, 6);
    layout->setSpacing(12);
    auto* text = new QLabel(label, row);
    // Beside a tall control the label stays by its first line.
    const bool tall = control->sizeHint().height() > 40;
    layout->addWidget(text, 0, (tall ? Qt::AlignTop : Qt::AlignVCenter) | Qt::AlignLeft);
    layout->addStretch(1);
    control->setParent(row);
    layout->addWidget(control, 0, Qt::AlignRight | Qt::AlignVCenter);
    addRow(row);
}

int FormSection::rowCount() const
{
    return rows_->count();
}

QWidget* FormSection::row(int index) const
{
    // itemAt() gives null outside the range, so a bad index yields a null pointer.
    QLayoutItem* item = rows_->itemAt(index);
    return item ? item->widget() : nullptr;
}

GroupedForm::GroupedForm(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->viewport()->setAutoFillBackground(false);
    // Tab goes to the form's controls, never to the area itself, which shows no focus; the area still
    // scrolls to the control that takes it.
    scroll_->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(scroll_);
    content_ = new QWidget;
    content_->setAutoFillBackground(false);
    layout_ = new QVBoxLayout(content_);
    layout_->setContentsMargins(20, 16, 20, 16);
    layout_->setSpacing(18);
    // Takes the spare height so that sections gather at the top. It has to stay the last item,
    // since new sections are inserted at count() - 1.
    layout_->addStretch(1);
    scroll_->setWidget(content_);
    // Laid over the scroll area and left out of the layout, so resizeEvent() has to size it.
    edge_ = new ScrollEdge(this);
    connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, edge_, [this](int value) {
        edge_->setVisible(value > 0);
        edge_->raise();
    });
}

void GroupedForm::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The scroll area fills the form.
    edge_->setGeometry(0, 0, width(), ScrollEdge::height);
}

void GroupedForm::clear(int keep)
{
    // Works on a list taken beforehand, and on FormSections alone: with four of them and keep at
    // 1, the last three go, while another kind of widget from addSectionWidget() stays.
    const QList<FormSection*> all = sections();
    for (qsizetype i = keep; i < all.size(); ++i) {
        discard(all.at(i));
    }
}

FormSection* GroupedForm::addSection(const QString& header, const QString& footer)
{
    auto* section = new FormSection(header, footer, content_);
    layout_->insertWidget(layout_->count() - 1, section);
    return section;
}

void GroupedForm::addSectionWidget(QWidget* section)
{
    section->setParent(content_);
    layout_->insertWidget(layout_->count() - 1, section);
}

QList<FormSection*> GroupedForm::sections() const
{
    QList<FormSection*> all;
    for (int i = 0; i < layout_->count(); ++i) {
        // The stretch has no widget, and qobject_cast passes null through, so it is left out like
        // other kinds of widgets.
        if (auto* section = qobject_cast<FormSection*>(layout_->itemAt(i)->widget()))
            all.append(section);
    }
    return all;
}

int GroupedForm::scrollPosition() const
{
    return scroll_->verticalScrollBar()->value();
}

void GroupedForm::setScrollPosition(int position)
{
    // The scroll bar limits the value to its current range, so a position restored before the
    // content is laid out can come back smaller.
    scroll_->verticalScrollBar()->setValue(position);
}

} // namespace tumblers
