/*
 * Draws tinted warning cards with a symbol, a text and at most one button, and fills them for
 * three cases: the helper's state, a missing permission and an error. The base class does the
 * layout and painting, and the others only choose what to pass to set(). The helper card can
 * change while it is on screen, so it calls set() again on each state change, while the other two
 * call it once when they are built.
 */
#include "views/pages/tumbler_cards.h"

#include "platform/apps/workspace.h"
#include "support/localization.h"
#include "system/helper/helper.h"
#include "views/kit/buttons.h"
#include "views/kit/discard.h"
#include "views/kit/glyphs.h"
#include "views/kit/shapes.h"
#include "views/kit/text_view.h"
#include "views/kit/theme.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace tumblers {

namespace {
constexpr qreal tumblerCardsSymbolSide = 20;
}

WarningCard::WarningCard(const QString& symbol, QWidget* parent) : QWidget(parent), symbol_(symbol)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(10);
    auto* glyph = new GlyphView(symbol_, tumblerCardsSymbolSide, Theme::warning(), 0.45, this);
    // The symbol stays beside the first line when the text wraps to several.
    row->addWidget(glyph, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(8);
    // Starts empty. The derived classes fill it through set() in their constructors.
    text_ = new TextView(QString(), Theme::font(12, QFont::Normal, Theme::Design::standard), TextView::Style::primary,
                         true, this);
    texts->addWidget(text_);
    row->addLayout(texts, 1);
}

QString WarningCard::text() const
{
    return text_->text();
}

// Can be called again and again: text and action are replaced each time, and the button is
// created, relabelled or removed as needed. Passing no button text means a card without a button,
// whatever the action is.
void WarningCard::set(const QString& text, const std::optional<QString>& button, std::function<void()> action)
{
    text_->setText(text);
    setAccessibleName(text);
    action_ = std::move(action);
    if (!button) {
        discard(button_);
        // Cleared so that a later call with a button text creates a new button and doesn't use the
        // discarded one.
        button_ = nullptr;
        return;
    }
    if (!button_) {
        button_ = new PillButton(*button, QString(), false, this);
        button_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        // Connected once, when the button is made. The handler reads action_ at the time of the
        // click, so later calls to set() change what the button does without connecting again.
        connect(button_, &QAbstractButton::clicked, this, [this] {
            if (action_)
                action_();
        });
        // Item 1 of the row is the column of texts, after the symbol at 0. The constructor's order
        // of adding them must stay as it is for this cast to hold.
        auto* texts = static_cast<QVBoxLayout*>(layout()->itemAt(1)->layout());
        texts->addWidget(button_, 0, Qt::AlignLeft);
    } else {
        button_->setText(*button);
        // The button has a fixed size policy, so its width comes from its size hint. The layout
        // has to be told to ask for it again when the label changes.
        button_->updateGeometry();
    }
}

void WarningCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = Theme::warning();
    fill.setAlphaF(0.12f);
    painter.fillPath(continuousRect(QRectF(rect()), 14), fill);
}

// --- HelperCard ------------------------------------------------------------------------------------------

HelperCard::HelperCard(QWidget* parent) : WarningCard(QStringLiteral("lock.shield.fill"), parent)
{
    connect(&Helper::shared(), &Helper::stateChanged, this, &HelperCard::follow);
    // The signal reports only later changes, so the present state is drawn once here.
    follow();
}

void HelperCard::follow()
{
    const Helper::State& state = Helper::shared().state();
    // All the states hand the same call to the button, and only the text and the label differ.
    const auto install = [] { Helper::shared().install(); };
    switch (state.kind()) {
    case Helper::State::Kind::needsApproval:
        set(L("Allow Tumblers in System Settings › General › Login Items & Extensions."), L("Open System Settings"),
            install);
        break;
    case Helper::State::Kind::failed:
        set(state.failureText(), L("Try Again"), install);
        break;
    case Helper::State::Kind::notInstalled:
    case Helper::State::Kind::enabled:
        set(L("This needs a small helper that runs as the system, only while Tumblers asks it to. It can set Low "
              "Power Mode and clear the DNS cache, and nothing else."),
            L("Install Helper"), install);
        break;
    }
}

void HelperCard::showEvent(QShowEvent* event)
{
    WarningCard::showEvent(event);
    // The state can change outside the app, for instance in System Settings, so it is asked for
    // again whenever the card appears. The card is redrawn through stateChanged.
    Helper::shared().refresh();
}

// --- AccessCard ------------------------------------------------------------------------------------------

AccessCard::AccessCard(const QString& text, std::function<void()> open, QWidget* parent)
    : WarningCard(QStringLiteral("hand.raised.fill"), parent)
{
    set(L(text), L("Open System Settings"), std::move(open));
}

// --- ErrorCard -------------------------------------------------------------------------------------------

std::optional<QUrl> ErrorCard::link(TumblerError::Kind kind)
{
    const auto pane = [](const char* name) {
        return QUrl(QStringLiteral("x-apple.systempreferences:com.apple.preference.security?") + QLatin1String(name));
    };
    // Only errors about a permission have a pane to open. The last two kinds are listed by name
    // and not left to a default, so that a compiler can point out a new kind.
    switch (kind) {
    case TumblerError::Kind::needsPermission:
        return pane("Privacy_Automation");
    case TumblerError::Kind::needsBluetooth:
        return pane("Privacy_Bluetooth");
    case TumblerError::Kind::needsAccessibility:
        return pane("Privacy_Accessibility");
    case TumblerError::Kind::needsFullDisk:
        return pane("Privacy_AllFiles");
    case TumblerError::Kind::needsSetup:
    case TumblerError::Kind::failed:
        break;
    }
    return std::nullopt;
}

ErrorCard::ErrorCard(const TumblerError& error, QWidget* parent)
    : WarningCard(QStringLiteral("exclamationmark.triangle.fill"), parent)
{
    // The link decides both things: without one, set() gets no label and the card has no button.
    // An error of kind failed thus shows its text alone, and needsBluetooth adds a button to the
    // Bluetooth pane.
    const auto url = link(error.kind());
    set(error.errorDescription(), url ? std::optional<QString>(L("Open System Settings")) : std::nullopt,
        [url] {
            if (url)
                platform::Workspace::shared().openURL(*url);
        });
}

} // namespace tumblers
