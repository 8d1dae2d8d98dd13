/*
 * Draws the software update window and keeps it in step with the updater. The presenter at the end
 * makes one window on first use and hands it a fresh content value on each show; setContent turns
 * the step in that value into texts, visible sections and button lists, and setButtons rebuilds
 * the row only when it has to. A click goes through answer to the updater the window points at,
 * while Escape and the close button reach the updater through closeEvent. When the updater itself
 * ends the session, closeQuietly sets a flag so that closeEvent does not report back to it.
 */
#include "views/updates/update_window.h"

#include "platform/apps/application.h"
#include "platform/screens/appearance.h"
#include "support/localization.h"
#include "views/editors/editor_kit.h"
#include "views/kit/accessibility.h"
#include "views/kit/glyphs.h"
#include "views/kit/shapes.h"
#include "views/kit/spinner.h"
#include "views/kit/theme.h"
#include "views/kit/window_edge.h"
#include "views/settings/settings_kit.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace tumblers {

using platform::UpdateStep;
using platform::UpdaterController;

// A thin capsule that fills from the leading edge as the download comes in.
class UpdateProgress : public QWidget {
public:
    explicit UpdateProgress(QWidget* parent) : QWidget(parent)
    {
        setFixedHeight(6);
        Accessibility::describe(this, QAccessible::ProgressBar);
        setAccessibleName(L("Download"));
    }
    // Takes any number: values outside 0 to 1 are clamped, so receiving more bytes than announced
    // still shows a full bar. The spoken text is rounded to whole percents, so 0.426 reads as 43
    // percent, while the drawn width keeps the exact fraction.
    void setFraction(qreal fraction)
    {
        fraction_ = std::clamp(fraction, 0.0, 1.0);
        setAccessibleDescription(L("%1 percent").arg(int(std::round(fraction_ * 100))));
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const bool dark = Environment::isDark(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF track = QRectF(rect());
        painter.fillPath(capsule(track), Theme::primary(dark, 0.1));
        // The fill is never narrower than the bar is high, so that its two round ends fit. On a
        // bar 348 wide, 1 percent would be 3.48 but is drawn 6 wide. At exactly zero nothing is
        // filled and only the track shows.
        if (fraction_ > 0)
            painter.fillPath(capsule(QRectF(track.left(), track.top(), std::max(track.height(), track.width() * fraction_),
                                            track.height())),
                             platform::accentColor());
    }

private:
    qreal fraction_ = 0;
};

// The notes' ground: a soft rounded card.
class NotesCard : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        const bool dark = Environment::isDark(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(continuousRect(QRectF(rect()), 8), Theme::primary(dark, dark ? 0.06 : 0.045));
    }
};

namespace {

constexpr int updateWindowIconSide = 64;
constexpr int columnWidth = 348;

// The fixed width makes wrapped text grow downwards only, so a long title or detail adds height
// and leaves the column's width alone. Plain text matters because versions and problem texts come
// from outside the window and must not be read as markup.
QLabel* updateWindowLabel(const QFont& font, QWidget* parent)
{
    auto* made = new QLabel(parent);
    made->setFont(font);
    made->setWordWrap(true);
    made->setTextFormat(Qt::PlainText);
    made->setTextInteractionFlags(Qt::NoTextInteraction);
    made->setFixedWidth(columnWidth);
    return made;
}

// The app's icon; with a warning mark on its corner when something went wrong.
QPixmap iconPicture(bool warning, qreal ratio)
{
    // The pixmap holds real pixels and is then told its ratio, so the painting below stays in
    // 64-point coordinates. At a ratio of 2 it has 128 by 128 pixels and the icon comes out sharp.
    // It must be cleared first, since a new pixmap's contents are undefined.
    QPixmap picture(QSize(updateWindowIconSide, updateWindowIconSide) * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!warning) {
        platform::Application::icon().paint(&painter, QRect(0, 0, updateWindowIconSide, updateWindowIconSide));
        return picture;
    }
    // An alert's picture: the warning sign, with the app's icon on its corner.
    Glyphs::paint(painter, QRectF(0, 0, updateWindowIconSide, updateWindowIconSide), QStringLiteral("exclamationmark.triangle.fill"),
                  Theme::warning(), 0.55);
    // The small icon covers 34 to 64 on both axes, which puts it flush in the bottom right corner.
    // It is painted after the sign so that it lies on top.
    platform::Application::icon().paint(&painter, QRect(updateWindowIconSide - 30, updateWindowIconSide - 30, 30, 30));
    return picture;
}

// The unit follows the size, whatever the name says: in steps of 1000, with one decimal and the
// locale's own separator. 1,500,000 bytes gives 1.5 MB in an English locale, and a smaller file is
// given in kB.
QString megabytes(qint64 bytes)
{
    return QLocale().formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat);
}

} // namespace

// Builds every section once, for all steps; setContent later only fills, shows and hides them. The
// button row stays empty until the first setContent, so main_ is null up to then.
UpdateWindow::UpdateWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("UpdateWindow"));
    setWindowTitle(L("Software Update"));
    // Closing only hides the window. The presenter keeps it and shows the same one again, so it
    // must outlive a close.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setAutoFillBackground(true);
    addWindowEdge(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 16);
    layout->setSpacing(18);
    // The window follows the layout's size hint and cannot be resized by hand. When a step hides
    // the notes or the progress row, the window shrinks to what is left.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    auto* top = new QHBoxLayout;
    top->setSpacing(16);
    icon_ = new QLabel(this);
    icon_->setFixedSize(updateWindowIconSide, updateWindowIconSide);
    icon_->setAccessibleName(QString());
    top->addWidget(icon_, 0, Qt::AlignTop);

    auto* column = new QVBoxLayout;
    column->setSpacing(6);
    title_ = updateWindowLabel(Theme::font(15, QFont::Bold), this);
    title_->setAccessibleName(QStringLiteral("title"));
    column->addWidget(title_);
    body_ = updateWindowLabel(Theme::font(13, QFont::Normal, Theme::Design::standard), this);
    column->addWidget(body_);

    notesBox_ = new QWidget(this);
    auto* notesLayout = new QVBoxLayout(notesBox_);
    notesLayout->setContentsMargins(0, 8, 0, 0);
    notesLayout->setSpacing(6);
    notesCaption_ = updateWindowLabel(Theme::font(11.5, QFont::DemiBold, Theme::Design::standard), notesBox_);
    notesCaption_->setText(L("What’s New"));
    notesLayout->addWidget(notesCaption_);
    auto* card = new NotesCard(notesBox_);
    card->setFixedSize(columnWidth, 132);
    auto* cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(0, 2, 0, 2);
    notesScroll_ = new QScrollArea(card);
    cardLayout->addWidget(notesScroll_);
    notesScroll_->setFrameShape(QFrame::NoFrame);
    notesScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    notesScroll_->setWidgetResizable(true);
    // The card shows through.
    notesScroll_->setAutoFillBackground(false);
    // The viewport is a widget of its own with its own background, so clearing the scroll area's
    // alone would still leave the card covered.
    notesScroll_->viewport()->setAutoFillBackground(false);
    // Made without a parent because setWidget below takes ownership of it.
    notes_ = new QLabel;
    notes_->setFont(Theme::font(12, QFont::Normal, Theme::Design::standard));
    notes_->setWordWrap(true);
    notes_->setTextFormat(Qt::PlainText);
    notes_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    notes_->setContentsMargins(10, 8, 10, 8);
    notes_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    notes_->setAccessibleName(L("What’s New"));
    notesScroll_->setWidget(notes_);
    // This has to come after setWidget, which turns the label's background filling on. Set
    // earlier, it would be undone and the label would hide the card.
    notes_->setAutoFillBackground(false);
    notesLayout->addWidget(card);
    column->addWidget(notesBox_);

    progressRow_ = new QWidget(this);
    auto* progressLayout = new QHBoxLayout(progressRow_);
    progressLayout->setContentsMargins(0, 6, 0, 0);
    progressLayout->setSpacing(10);
    spinner_ = new Spinner(16, progressRow_);
    progressLayout->addWidget(spinner_);
    bar_ = new UpdateProgress(progressRow_);
    progressLayout->addWidget(bar_, 1);
    column->addWidget(progressRow_);
    status_ = updateWindowLabel(Theme::font(11.5, QFont::Normal, Theme::Design::standard), this);
    column->addWidget(status_);
    column->addStretch(1);
    top->addLayout(column);
    layout->addLayout(top);

    buttonRow_ = new QHBoxLayout;
    buttonRow_->setSpacing(8);
    layout->addLayout(buttonRow_);
}

// Safe to call repeatedly during one step, as a download does with each new count of received
// bytes. The content is copied, but the updater is held by a weak pointer and may be destroyed
// before the window.
void UpdateWindow::setContent(const platform::UpdateWindowContent& content, UpdaterController* updater)
{
    content_ = content;
    updater_ = updater;
    // Steps such as checking may come without an update. The version is then empty and the size
    // zero, and the code below relies on these instead of touching the missing value.
    const QString version = content.update ? content.update->version : QString();
    const qint64 size = content.update ? content.update->archiveSize : 0;

    // All of these start out empty or off, and each step sets just what it shows. Whatever a step
    // leaves alone is hidden further down, so nothing remains from the step before.
    QString title;
    QString body;
    QString status;
    bool notes = false;
    bool spinning = false;
    bool bar = false;
    using Action = std::function<void(UpdaterController&)>;
    QList<std::pair<QString, Action>> leading;
    QList<std::pair<QString, Action>> trailing;
    // Says whether the last trailing button is drawn as a filled pill. It changes the look only:
    // the last trailing button is the main one either way, so during a download Return presses
    // Cancel.
    bool filled = false;
    const Action dismiss = [](UpdaterController& u) { u.dismiss(); };

    switch (content.step) {
    case UpdateStep::idle:
    case UpdateStep::checking:
        title = L("Checking for updates…");
        spinning = true;
        trailing = {{L("Cancel"), dismiss}};
        break;
    case UpdateStep::upToDate:
        title = L("You’re up to date.");
        body = L("Tumblers %1 is the newest version.").arg(content.currentVersion);
        trailing = {{L("OK"), dismiss}};
        filled = true;
        break;
    case UpdateStep::available:
        title = L("Tumblers %1 is available").arg(version);
        body = L("You have version %1. Install the update now? It replaces this version when Tumblers quits.")
                   .arg(content.currentVersion);
        // Notes of nothing but white space count as none, so no empty card appears. The check for
        // an update comes first because the notes are read through it, here and again where the
        // label is filled.
        notes = content.update && !content.update->notes.trimmed().isEmpty();
        leading = {{L("Skip This Version"), [](UpdaterController& u) { u.skipThisVersion(); }}};
        trailing = {{L("Later"), dismiss}, {L("Install Update"), [](UpdaterController& u) { u.install(); }}};
        filled = true;
        break;
    case UpdateStep::downloading:
        title = L("Downloading Tumblers %1…").arg(version);
        bar = true;
        status = L("%1 of %2").arg(megabytes(content.received), megabytes(size));
        trailing = {{L("Cancel"), dismiss}};
        break;
    case UpdateStep::verifying:
        title = L("Checking the update’s signature…");
        spinning = true;
        trailing = {{L("Cancel"), dismiss}};
        break;
    case UpdateStep::unpacking:
        title = L("Preparing Tumblers %1…").arg(version);
        spinning = true;
        trailing = {{L("Cancel"), dismiss}};
        break;
    case UpdateStep::ready:
        title = L("Tumblers %1 is ready to install").arg(version);
        body = L("It replaces this version when Tumblers quits.");
        trailing = {{L("Install Later"), dismiss}, {L("Quit and Install"), [](UpdaterController& u) { u.quitAndInstall(); }}};
        filled = true;
        break;
    case UpdateStep::failed:
        title = content.problem;
        body = content.detail;
        trailing = {{L("OK"), dismiss}};
        filled = true;
        break;
    }

    // Painted anew on each call with the window's present pixel ratio, so a window that has moved
    // to a screen of another density gets a matching picture at the next update.
    icon_->setPixmap(iconPicture(content.step == UpdateStep::failed, devicePixelRatioF()));
    title_->setText(title);
    Environment::setInk(title_, [](bool dark) { return Theme::primary(dark); });
    body_->setText(body);
    body_->setVisible(!body.isEmpty());
    Environment::setInk(body_, [](bool dark) { return Theme::primary(dark, 0.8); });
    Environment::setInk(status_, [](bool dark) { return Theme::secondary(dark); });
    Environment::setInk(notesCaption_, [](bool dark) { return Theme::secondary(dark); });

    notesBox_->setVisible(notes);
    notes_->setText(notes ? content.update->notes.trimmed() : QString());
    Environment::setInk(notes_, [](bool dark) { return Theme::primary(dark, 0.85); });

    progressRow_->setVisible(spinning || bar);
    spinner_->setVisible(spinning);
    bar_->setVisible(bar);
    // With an unknown size the fraction is 0, which avoids a division by zero and leaves the bar
    // empty. With 30 of 120 million bytes received it is 0.25.
    if (bar)
        bar_->setFraction(size > 0 ? qreal(content.received) / qreal(size) : 0);
    status_->setText(status);
    status_->setVisible(!status.isEmpty());

    setWindowTitle(L("Software Update"));
    // The window title is the same in each step, so the accessible name carries the step's own
    // headline.
    setAccessibleName(title);
    setButtons(leading, trailing, filled);
}

void UpdateWindow::setButtons(const QList<std::pair<QString, std::function<void(UpdaterController&)>>>& leading,
                              const QList<std::pair<QString, std::function<void(UpdaterController&)>>>& trailing,
                              bool mainIsFilled)
{
    // Compares the wanted row with the one shown and keeps the present buttons if texts and fill
    // agree. Going from downloading to verifying leaves the same Cancel button in place with its
    // focus, and a press under way is not lost. Going from checking to up to date changes Cancel
    // into OK and rebuilds the row. Kept buttons still work for a new updater, because answer
    // looks it up at the click.
    QStringList wanted;
    for (const auto& [text, action] : leading + trailing)
        wanted << text;
    QStringList shown;
    for (QAbstractButton* button : std::as_const(buttons_))
        shown << button->text();
    if (wanted == shown && main_ && (qobject_cast<FilledPillButton*>(main_) != nullptr) == mainIsFilled)
        return;

    // Deleted later: the window changes from a button's own click.
    for (QAbstractButton* button : std::as_const(buttons_)) {
        button->hide();
        button->deleteLater();
    }
    buttons_.clear();
    // Takes out the layout's items, the stretch included; takeAt hands over ownership, so each is
    // deleted here. That does not delete the buttons, which are children of the window and already
    // set to go.
    while (QLayoutItem* item = buttonRow_->takeAt(0))
        delete item;
    main_ = nullptr;

    const auto add = [this](const QString& text, const std::function<void(UpdaterController&)>& action, bool filled) {
        // The cast gives both branches one type, since the two button classes are different
        // pointers and the conditional needs a common one.
        QAbstractButton* button = filled ? static_cast<QAbstractButton*>(new FilledPillButton(text, platform::accentColor(), false, this))
                                         : new SettingsButton(text, 32, this);
        button->setFocusPolicy(Qt::StrongFocus);
        // The action is captured by value because the lists it comes from are gone by the time of
        // a click.
        connect(button, &QAbstractButton::clicked, this, [this, action] { answer(action); });
        buttonRow_->addWidget(button);
        buttons_ << button;
        return button;
    };
    for (const auto& [text, action] : leading)
        add(text, action, false);
    buttonRow_->addStretch(1);
    // The last trailing button becomes main_, which Return presses. For Later and Install Update
    // that is Install Update, the only one of the two that may be filled.
    for (qsizetype i = 0; i < trailing.size(); ++i) {
        const bool last = i == trailing.size() - 1;
        QAbstractButton* button = add(trailing.at(i).first, trailing.at(i).second, last && mainIsFilled);
        if (last)
            main_ = button;
    }
}

// The pointer is null once the updater is destroyed or a close has already been reported. The
// button then has nobody to answer and simply closes the window.
void UpdateWindow::answer(const std::function<void(UpdaterController&)>& action)
{
    if (updater_)
        action(*updater_);
    else
        closeQuietly();
}

// The flag needs to hold only during close(), which delivers the close event before it returns.
// Resetting it right after lets the next close by the user reach the updater again.
void UpdateWindow::closeQuietly()
{
    closingQuietly_ = true;
    close();
    closingQuietly_ = false;
}

void UpdateWindow::closeEvent(QCloseEvent* event)
{
    event->accept();
    if (closingQuietly_ || !updater_)
        return;
    // Closed by the user: the session ends as with Later or Cancel.
    QPointer<UpdaterController> updater = updater_;
    // Cleared before the call, so if dismissing leads back to another close of this window, that
    // close event finds no updater and stops there. The session is dismissed once, through the
    // local copy.
    updater_ = nullptr;
    updater->dismiss();
}

void UpdateWindow::keyPressEvent(QKeyEvent* event)
{
    // Goes through close() rather than calling the updater, so Escape takes the same path as the
    // close button and ends in closeEvent.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    // Both the main and the keypad Enter key count, with or without modifiers. Before the first
    // content there is no main button and the key goes on to the base class.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && main_) {
        main_->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

QString UpdateWindow::title() const
{
    return title_->text();
}

QString UpdateWindow::body() const
{
    // Asks whether the label would show if the window did, so the text can be read while the
    // window itself is hidden. A section the current step leaves out reads as empty.
    return body_->isVisibleTo(this) ? body_->text() : QString();
}

QString UpdateWindow::notes() const
{
    return notesBox_->isVisibleTo(this) ? notes_->text() : QString();
}

QString UpdateWindow::status() const
{
    return status_->isVisibleTo(this) ? status_->text() : QString();
}

QList<QAbstractButton*> UpdateWindow::buttons() const
{
    return buttons_;
}

// Matches the exact, localized text among the buttons now shown and returns null when there is
// none. Buttons waiting to be deleted are already out of the list.
QAbstractButton* UpdateWindow::button(const QString& text) const
{
    for (QAbstractButton* button : buttons_)
        if (button->text() == text)
            return button;
    return nullptr;
}

namespace {

// Owns the one window, made at the first show and reused after each close. The weak pointer turns
// null if something else deletes the window; show then makes a new one, and close and the
// destructor do nothing.
class UpdateWindowPresenter : public platform::UpdateWindows {
public:
    ~UpdateWindowPresenter() override { delete window_.data(); }

    void show(const platform::UpdateWindowContent& content, UpdaterController& updater) override
    {
        const bool made = !window_;
        if (made)
            window_ = new UpdateWindow;
        window_->setContent(content, &updater);
        // Size and place are set only when the window appears. Later updates leave it where the
        // user has dragged it.
        if (made || !window_->isVisible()) {
            window_->adjustSize();
            if (QScreen* screen = QGuiApplication::primaryScreen()) {
                // The size has to be settled first, since the width is used here. In an area 1440
                // wide and 875 high starting at y 25, a window 468 wide goes to x 719 - 234 = 485
                // and y 25 + 218 = 243.
                const QRect area = screen->availableGeometry();
                // A little above the middle, where alerts stand.
                window_->move(area.center().x() - window_->width() / 2, area.top() + area.height() / 4);
            }
        }
        window_->show();
        window_->raise();
        window_->activateWindow();
    }

    void close() override
    {
        if (window_)
            window_->closeQuietly();
    }

private:
    QPointer<UpdateWindow> window_;
};

} // namespace

void installUpdateWindows()
{
    platform::UpdateWindows::install(std::make_unique<UpdateWindowPresenter>());
}

} // namespace tumblers
