/*
 * Builds the parts that editor sheets share, from the name field and footer buttons to the tint
 * and symbol pickers, and gives a sheet its font and tint. The parts report typing and clicks
 * through callbacks handed in at construction; the owner decides what changes and sends the result
 * back through setters. In the two pickers a click alone therefore moves no highlight: it springs
 * over when the owner calls setChosen. The custom-painted parts keep their colour as a member, so
 * a tint setter stores it and asks for a repaint.
 */
#include "views/editors/editor_kit.h"

#include "views/kit/accessibility.h"
#include "views/kit/badges/icon_badge.h"
#include "views/kit/glyphs.h"
#include "views/kit/kit_style.h"
#include "views/kit/motion.h"
#include "views/kit/shapes.h"
#include "views/kit/theme.h"
#include "views/settings/settings_kit.h"

#include "support/localization.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMetaEnum>
#include <QPainter>

#include <cmath>

namespace tumblers {

namespace {

// The spring with which a chosen dot or cell hands over to another.
const Spring choiceSpring{0.18, 0.85};

// Read from the enum's meta object, so a new enumerator gets a dot without a change here. TintDots
// relies on the order being the same at each call: dot i belongs to entry i.
QList<ModeTint> allTints()
{
    QList<ModeTint> tints;
    const QMetaEnum meta = QMetaEnum::fromType<ModeTint>();
    for (int i = 0; i < meta.keyCount(); ++i)
        tints.append(ModeTint(meta.value(i)));
    return tints;
}

// The enumerator's own name, such as "blue" for ModeTint::blue; a value that is no enumerator
// gives an empty string.
QString editorRawValue(ModeTint tint)
{
    return QString::fromLatin1(QMetaEnum::fromType<ModeTint>().valueToKey(int(tint)));
}

// One dot: 20 pt, centred in a square 28 pt wide so that the ring 4 pt outside it fits.
class TintDot : public KitButton {
public:
    TintDot(ModeTint tint, bool chosen, QWidget* parent) : KitButton(parent), tint_(tint), ring_(chosen ? 1 : 0)
    {
        setFixedSize(28, 28);
        setAccessibleName(editorRawValue(tint));
        Accessibility::describe(this, QAccessible::Button);
        Accessibility::setSelected(this, chosen);
    }

    // The accessible state changes at once, the ring over time. The spring starts from the current
    // ring_, so a choice changed halfway goes on from what is on screen instead of jumping.
    void setChosen(bool chosen)
    {
        Accessibility::setSelected(this, chosen);
        Motion::spring(this, "ring", choiceSpring, ring_, chosen ? 1.0 : 0.0, [this](const QVariant& value) {
            ring_ = value.toReal();
            update();
        });
    }

protected:
    // Measured as a circle from the centre (14, 14), so the corners of the square take no clicks:
    // the point (2, 2) is about 17 pt away and misses.
    bool hitButton(const QPoint& pos) const override
    {
        // The dot grown by 3 pt on every side.
        return QLineF(QPointF(pos), QRectF(rect()).center()).length() <= 13;
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor colour = color(tint_);
        const QRectF dot(4, 4, 20, 20);
        painter.setPen(Qt::NoPen);
        painter.setBrush(badgeGradient(colour, dot));
        painter.drawEllipse(dot);
        // A spring can run past its ends, so the value is clamped before it becomes an alpha. The
        // 2 pt pen on a radius of 13 covers 12 to 14 pt from the centre: a gap of 2 pt around the
        // dot, and an outer edge that just fits the square.
        if (ring_ > 0.001) {
            QColor ring = colour;
            ring.setAlphaF(std::clamp(ring_, 0.0, 1.0));
            painter.setPen(QPen(ring, 2));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(QRectF(1, 1, 26, 26));
        }
    }

private:
    ModeTint tint_;
    qreal ring_;
};

// One symbol cell of a grid.
class SymbolCell : public KitButton {
public:
    SymbolCell(const QString& symbol, bool chosen, const QColor& tint, QWidget* parent)
        : KitButton(parent), symbol_(symbol), tint_(tint), chosen_(chosen ? 1 : 0)
    {
        setFixedSize(30, 30);
        setAccessibleName(symbol);
        Accessibility::describe(this, QAccessible::Button);
        Accessibility::setSelected(this, chosen);
    }

    void setChosen(bool chosen)
    {
        Accessibility::setSelected(this, chosen);
        Motion::spring(this, "chosen", choiceSpring, chosen_, chosen ? 1.0 : 0.0, [this](const QVariant& value) {
            // Clamped when stored, because paintEvent uses chosen_ both as an opacity and to mix
            // the ink, and a colour part outside 0 to 1 is not valid.
            chosen_ = std::clamp(value.toReal(), 0.0, 1.0);
            update();
        });
    }

    void setTint(const QColor& tint)
    {
        tint_ = tint;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = rect();
        const QPainterPath shape = continuousRect(box, 9);
        // The pale wash is drawn in either state and the gradient fades in over it, so a cell
        // between the two states has no empty frame.
        QColor wash = tint_;
        wash.setAlphaF(0.14);
        painter.fillPath(shape, wash);
        if (chosen_ > 0) {
            painter.setOpacity(chosen_);
            painter.fillPath(shape, badgeGradient(tint_, box));
            painter.setOpacity(1);
        }
        // Moves each colour part from the tint towards white as the gradient fills in, to keep the
        // symbol readable: a part of 0.2 is 0.6 at half way and 1 when chosen.
        const QColor ink = QColor::fromRgbF(tint_.redF() + (1 - tint_.redF()) * chosen_,
                                            tint_.greenF() + (1 - tint_.greenF()) * chosen_,
                                            tint_.blueF() + (1 - tint_.blueF()) * chosen_);
        Glyphs::paint(painter, QRectF(6, 6, 18, 18), symbol_, ink, 0.55);
    }

private:
    QString symbol_;
    QColor tint_;
    qreal chosen_;
};

} // namespace

EditorHeader::EditorHeader(const QString& name, const QString& prompt, QWidget* mark,
                           std::function<void(const QString&)> changed, QWidget* parent)
    : QWidget(parent), mark_(mark)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(22, 22, 22, 4);
    layout->setSpacing(14);
    // The header becomes the mark's parent and destroys it with itself, so the caller must not
    // delete the mark as well.
    mark->setParent(this);
    layout->addWidget(mark, 0, Qt::AlignVCenter);
    field_ = new QLineEdit(name, this);
    field_->setObjectName(QStringLiteral("EditorName"));
    field_->setAccessibleName(L("Name"));
    field_->setPlaceholderText(prompt);
    field_->setFrame(false);
    field_->setFixedHeight(42);
    field_->setFont(Theme::font(20, QFont::Bold, Theme::Design::rounded));
    field_->setTextMargins(13, 0, 13, 0);
    const bool dark = Environment::isDark(parent);
    const QColor ground = Theme::primary(dark, 0.07);
    // The selector finds the field by the object name set above; the two have to change together
    // or the field loses its ground and rounded corners.
    field_->setStyleSheet(QStringLiteral("QLineEdit#EditorName { background: rgba(%1,%2,%3,%4); border: none;"
                                         " border-radius: 12px; color: %5; }")
                              .arg(ground.red())
                              .arg(ground.green())
                              .arg(ground.blue())
                              .arg(ground.alpha())
                              .arg(Theme::primary(dark).name()));
    layout->addWidget(field_, 1);
    // textEdited fires for the user's typing but not for setText(), so code that fills the field
    // does not hear its own change back. The callback is called without a check and must not be
    // empty.
    connect(field_, &QLineEdit::textEdited, this, [changed = std::move(changed)](const QString& text) { changed(text); });
}

void EditorHeader::focusName()
{
    field_->setFocus(Qt::OtherFocusReason);
}

EditorTitle::EditorTitle(const QString& symbol, const QColor& tint, const QString& title, QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(22, 22, 22, 4);
    layout->setSpacing(14);
    badge_ = new IconBadge(symbol, tint, 44, true, std::nullopt, this);
    layout->addWidget(badge_, 0, Qt::AlignVCenter);
    title_ = new QLabel(this);
    title_->setFont(Theme::font(19, QFont::Bold, Theme::Design::rounded));
    title_->setWordWrap(true);
    // At most two lines: the rest is cut.
    const QFontMetrics metrics(title_->font());
    // Worked out from the font set above, so a change of font has to come before this.
    title_->setMaximumHeight(metrics.lineSpacing() * 2);
    title_->setText(title);
    title_->setTextFormat(Qt::PlainText);
    layout->addWidget(title_, 1);
}

FilledPillButton::FilledPillButton(const QString& title, const QColor& color, bool quiet, QWidget* parent)
    : KitButton(parent), color_(color), quiet_(quiet)
{
    setText(title);
    setAccessibleName(title);
    setFont(Theme::font(13, QFont::Bold, Theme::Design::rounded));
    setMinimumHeight(32);
    // With a fixed policy the layout takes sizeHint() as it is, and the pill keeps to the width of
    // its title.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void FilledPillButton::setColor(const QColor& color)
{
    color_ = color;
    update();
}

// A quiet pill is a pale wash that gets stronger while pressed, a filled one is solid and gets
// lighter.
qreal FilledPillButton::fillOpacity() const
{
    if (quiet_)
        return isDown() ? 0.28 : 0.16;
    return isDown() ? 0.8 : 1.0;
}

// The text width is rounded up so that its last fraction is not cut, then 16 pt go on each side:
// 41.3 gives 42 + 32 = 74.
QSize FilledPillButton::sizeHint() const
{
    return {int(std::ceil(QFontMetricsF(font()).horizontalAdvance(text()))) + 32, 32};
}

void FilledPillButton::changeEvent(QEvent* event)
{
    KitButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        update();
}

void FilledPillButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The painter's opacity multiplies the fill's alpha and dims the title too: a disabled quiet
    // pill is filled at 0.4 × 0.16 = 0.064.
    painter.setOpacity(isEnabled() ? 1.0 : 0.4);
    QColor fill = color_;
    fill.setAlphaF(fillOpacity());
    painter.fillPath(capsule(rect()), fill);
    painter.setPen(quiet_ ? color_ : QColor(Qt::white));
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
}

// The callbacks run without a check, so cancel and save must be callable, and remove too when
// there is a delete title.
EditorFooter::EditorFooter(const std::optional<QString>& deleteTitle, const QString& saveTitle, bool canSave,
                           const QColor& tint, std::function<void()> remove, std::function<void()> cancel,
                           std::function<void()> save, QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(22, 14, 22, 14);
    layout->setSpacing(8);
    // Without a title there is no Delete button, and delete_ is not assigned here.
    if (deleteTitle) {
        delete_ = new FilledPillButton(*deleteTitle, Theme::recordRed(), true, this);
        delete_->setObjectName(QStringLiteral("EditorDelete"));
        connect(delete_, &QAbstractButton::clicked, this, [remove = std::move(remove)] { remove(); });
        layout->addWidget(delete_);
    }
    // Keeps Delete at the left edge and pushes Cancel and Save to the right, also when Delete is
    // left out.
    layout->addStretch(1);
    cancel_ = new SettingsButton(L("Cancel"), 32, this);
    cancel_->setObjectName(QStringLiteral("EditorCancel"));
    connect(cancel_, &QAbstractButton::clicked, this, [cancel = std::move(cancel)] { cancel(); });
    layout->addWidget(cancel_);
    save_ = new FilledPillButton(saveTitle, tint, false, this);
    save_->setObjectName(QStringLiteral("EditorSave"));
    // A disabled button sends no clicks, so save does not run from here until setCanSave(true).
    save_->setEnabled(canSave);
    connect(save_, &QAbstractButton::clicked, this, [save = std::move(save)] { save(); });
    layout->addWidget(save_);
}

void EditorFooter::setCanSave(bool canSave)
{
    save_->setEnabled(canSave);
}

void EditorFooter::setTint(const QColor& tint)
{
    save_->setColor(tint);
}

void EditorFooter::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // A hairline along the top edge, which parts the footer from what is above it.
    painter.fillRect(QRectF(0, 0, width(), 1), Theme::primary(Environment::isDark(this), 0.12 * 0.6));
}

TintDots::TintDots(ModeTint chosen, std::function<void(ModeTint)> changed, QWidget* parent)
    : QWidget(parent), chosen_(chosen), changed_(std::move(changed))
{
    const QList<ModeTint> tints = allTints();
    // Dots 20 pt wide and 7 pt apart; each sits in a square 4 pt wider on every side for its ring,
    // so neighbouring squares overlap by a point and no dot moves when the choice changes.
    for (int i = 0; i < tints.size(); ++i) {
        const ModeTint tint = tints.at(i);
        auto* dot = new TintDot(tint, tint == chosen, this);
        dot->move(i * 27, 0);
        // Only reports the tint. The ring stays where it is until the owner calls setChosen().
        connect(dot, &QAbstractButton::clicked, this, [this, tint] {
            if (changed_)
                changed_(tint);
        });
        dots_.append(dot);
    }
    // The last square starts at (n - 1) × 27 and is 28 wide, so n dots need n × 27 + 1: five dots
    // take 136.
    setFixedSize(int(tints.size()) * 27 + 1, 28);
}

// Finds both dots by their place in allTints(), the order in which they were made. The tint has to
// be a declared enumerator: for another value indexOf() gives -1, which is no valid index. An
// unchanged choice returns early and starts no animation.
void TintDots::setChosen(ModeTint chosen)
{
    if (chosen_ == chosen)
        return;
    const QList<ModeTint> tints = allTints();
    static_cast<TintDot*>(dots_.at(int(tints.indexOf(chosen_))))->setChosen(false);
    chosen_ = chosen;
    static_cast<TintDot*>(dots_.at(int(tints.indexOf(chosen_))))->setChosen(true);
}

SymbolGrid::SymbolGrid(const QStringList& symbols, const QString& chosen, const QColor& tint,
                       std::function<void(const QString&)> changed, QWidget* parent)
    : QWidget(parent), chosen_(chosen), tint_(tint), changed_(std::move(changed))
{
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(5);
    grid->setVerticalSpacing(5);
    for (int i = 0; i < symbols.size(); ++i) {
        const QString symbol = symbols.at(i);
        auto* cell = new SymbolCell(symbol, symbol == chosen, tint, this);
        connect(cell, &QAbstractButton::clicked, this, [this, symbol] {
            if (changed_)
                changed_(symbol);
        });
        // Ten cells to a row, filled from the left: index 23 lands in row 2, column 3, both
        // counted from 0.
        grid->addWidget(cell, i / 10, i % 10);
        cells_.append(cell);
    }
}

void SymbolGrid::setChosen(const QString& chosen)
{
    if (chosen_ == chosen)
        return;
    // The accessible name doubles as the key, because SymbolCell sets it to the raw symbol name.
    // Translating that name would stop this loop from finding cells. A symbol that is not in the
    // grid clears the old cell and marks none.
    for (QAbstractButton* cell : cells_) {
        if (cell->accessibleName() == chosen_)
            static_cast<SymbolCell*>(cell)->setChosen(false);
        if (cell->accessibleName() == chosen)
            static_cast<SymbolCell*>(cell)->setChosen(true);
    }
    chosen_ = chosen;
}

// Cells keep their own copy of the tint, so each has to be told; a running fade goes on in the new
// colour.
void SymbolGrid::setTint(const QColor& tint)
{
    tint_ = tint;
    for (QAbstractButton* cell : cells_)
        static_cast<SymbolCell*>(cell)->setTint(tint);
}

RemoveButton::RemoveButton(std::function<void()> action, QWidget* parent) : KitButton(parent)
{
    setFixedSize(20, 20);
    setToolTip(L("Remove"));
    setAccessibleName(L("Remove"));
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
}

QSize RemoveButton::sizeHint() const
{
    return {20, 20};
}

void RemoveButton::paintEvent(QPaintEvent*)
{
    const bool dark = isDark();
    const qreal hover = hoverFraction();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = rect();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::primary(dark, 0.10));
    painter.drawEllipse(box);
    // The red circle fades in over the grey one with the pointer, and the opacity is put back to 1
    // so that the minus is drawn at full strength.
    if (hover > 0) {
        painter.setOpacity(hover);
        painter.setBrush(Theme::recordRed());
        painter.drawEllipse(box);
        painter.setOpacity(1);
    }
    // The minus, heavy at 9 pt.
    const QColor grey = Theme::secondary(dark);
    // Goes from grey to white in step with the red: a grey part of 0.5 is 0.75 at half hover.
    const QColor ink = QColor::fromRgbF(grey.redF() + (1 - grey.redF()) * hover, grey.greenF() + (1 - grey.greenF()) * hover,
                                        grey.blueF() + (1 - grey.blueF()) * hover);
    // The line is 7 pt long and the round caps add 1 pt at each end, which makes the 9 pt.
    painter.setPen(QPen(ink, 2, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(6.5, 10), QPointF(13.5, 10));
}

// The menu owns the action; the caller gets it back to connect its triggered signal.
QAction* addDestructiveAction(QMenu* menu, const QString& text)
{
    QAction* action = menu->addAction(text);
    KitStyle::setDestructive(action);
    return action;
}

void editorLook(QWidget* sheet, const QColor& tint)
{
    QFont font = Theme::font(13, QFont::Normal, Theme::Design::rounded);
    sheet->setFont(font);
    // Starts from the sheet's present palette and replaces just the highlight, so selected text
    // takes the tint and the other colours stay.
    QPalette colors = sheet->palette();
    colors.setColor(QPalette::Highlight, tint);
    sheet->setPalette(colors);
    setSettingsTint(sheet, tint);
}

} // namespace tumblers
