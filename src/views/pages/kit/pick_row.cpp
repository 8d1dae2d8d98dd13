/*
 * Runs the row that the pick controls share: the row owns one button per item, and each button
 * hands its size, painting, clicks and pointer reports back to the row under its index, where a
 * subclass answers them. The item under the pointer is held in a Handoff, whose weights a subclass
 * reads while painting and whose steps repaint the row. Rebuilding and renaming measure the items
 * through itemSize(), so a subclass must have stored its new texts before it calls either.
 */
#include "views/pages/kit/pick_row.h"

#include "views/kit/discard.h"
#include "views/kit/motion.h"
#include "views/kit/pointer_hover.h"

#include <QHBoxLayout>
#include <QPainter>

namespace tumblers {

qreal Handoff::weight(int index) const
{
    // The two shares add up to 1: at progress 0.25 the new item gets 0.25 and the old one 0.75.
    // After set() both ends name the same item, which then gets 1 from the sum.
    qreal w = 0;
    const qreal p = std::clamp(progress_, 0.0, 1.0);
    if (to_ == index)
        w += p;
    if (from_ == index)
        w += 1 - p;
    return std::clamp(w, 0.0, 1.0);
}

void Handoff::set(std::optional<int> to)
{
    from_ = to;
    to_ = to;
    progress_ = 1;
}

void Handoff::move(std::optional<int> to, QObject* owner, const char* slot, std::optional<Spring> spring,
                   double seconds, std::function<void()> changed)
{
    // Asking again for the current target must not restart a move that is already running.
    if (to == to_)
        return;
    // A move knows two items only, so one still fading from an earlier move drops to weight 0
    // here.
    from_ = to_;
    to_ = to;
    progress_ = 0;
    // The step keeps a pointer to this Handoff, which must therefore stay in place while the
    // animation can run.
    const auto apply = [this, changed](const QVariant& value) {
        progress_ = value.toReal();
        changed();
    };
    QVariantAnimation* animation = spring ? Motion::spring(owner, slot, *spring, 0.0, 1.0, apply)
                                          : Motion::easeOut(owner, slot, seconds, 0.0, 1.0, apply);
    // Without an animation nothing would ever step the progress, so the move is finished here.
    if (!animation)
        progress_ = 1;
    changed();
}

QColor blend(const QColor& a, const QColor& b, qreal t)
{
    // Alpha is mixed like the other channels: from 0.2 to 0.4 at t = 0.5 gives 0.3.
    t = std::clamp(t, 0.0, 1.0);
    const QColor x = a.toRgb();
    const QColor y = b.toRgb();
    return QColor::fromRgbF(float(x.redF() + (y.redF() - x.redF()) * t), float(x.greenF() + (y.greenF() - x.greenF()) * t),
                            float(x.blueF() + (y.blueF() - x.blueF()) * t),
                            float(x.alphaF() + (y.alphaF() - x.alphaF()) * t));
}

QColor inkOf(const QColor& tint, bool isDark)
{
    if (isDark)
        return tint;
    const QColor c = tint.toRgb();
    // Green weighs most and blue least: pure yellow comes to 0.93 and is darkened, pure red to
    // 0.21 and is kept.
    const double luminance = 0.2126 * c.redF() + 0.7152 * c.greenF() + 0.0722 * c.blueF();
    return luminance > 0.55 ? mixed(c, 0, 0.45) : tint;
}

PickButton::PickButton(PickRow* row, int index) : QAbstractButton(row), row_(row), index_(index)
{
    // Checkable only to carry the mark: nextCheckState() does nothing, so a click leaves the state
    // to markChosen().
    setCheckable(true);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TranslucentBackground);
    PointerHover::install(this, Qt::PointingHandCursor, [this](bool inside) { row_->setHovered(index_, inside); });
    connect(this, &QAbstractButton::clicked, row, [this] { row_->clicked(index_); });
}

QSize PickButton::sizeHint() const
{
    return row_->itemSize(index_);
}

void PickButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    row_->paintItem(painter, index_, rect());
}

PickRow::PickRow(qreal spacing, bool fills, Qt::Alignment alignment, QWidget* parent)
    : QWidget(parent), layout_(new QHBoxLayout(this)), fills_(fills), alignment_(alignment)
{
    setAttribute(Qt::WA_TranslucentBackground);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(int(spacing));
}

void PickRow::rebuild(const QStringList& names)
{
    // A row may be rebuilt from a click on one of its own items: the old items go once it returns.
    discardItems(layout_);
    buttons_.clear();
    hover_.set(std::nullopt);
    // Centred rows get a stretch at both ends, right-aligned ones only in front and left-aligned
    // ones only behind.
    if (!fills_ && (alignment_ & (Qt::AlignHCenter | Qt::AlignRight)))
        layout_->addStretch(1);
    for (int i = 0; i < names.size(); ++i) {
        auto* button = new PickButton(this, i);
        button->setAccessibleName(names[i]);
        if (fills_) {
            button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            button->setMinimumSize(0, button->sizeHint().height());
            layout_->addWidget(button, 1);
        } else {
            button->setFixedSize(button->sizeHint());
            layout_->addWidget(button);
        }
        buttons_.append(button);
    }
    if (!fills_ && (alignment_ & (Qt::AlignHCenter | Qt::AlignLeft)))
        layout_->addStretch(1);
}

void PickRow::rename(const QStringList& names)
{
    for (int i = 0; i < buttons_.size(); ++i) {
        PickButton* button = buttons_[i];
        button->setAccessibleName(names.value(i));
        if (fills_)
            button->setMinimumSize(0, button->sizeHint().height());
        else
            button->setFixedSize(button->sizeHint());
        button->update();
    }
    layout_->invalidate();
}

void PickRow::markChosen(const QList<bool>& chosen)
{
    // Items beyond the end of a short list are unmarked.
    for (int i = 0; i < buttons_.size(); ++i)
        buttons_[i]->setChecked(chosen.value(i, false));
}

void PickRow::setPadding(int padding)
{
    layout_->setContentsMargins(padding, padding, padding, padding);
}

void PickRow::repaintAll()
{
    for (PickButton* button : buttons_)
        button->update();
    update();
}

void PickRow::setHovered(int index, bool inside)
{
    std::optional<int> next = hover_.current();
    if (inside)
        next = index;
    else if (hover_.current() == index)
        next = std::nullopt;
    // A late leave keeps the target as it was, and move() then returns without a new animation.
    hover_.move(next, this, "hover", std::nullopt, 0.12, [this] { repaintAll(); });
}

} // namespace tumblers
