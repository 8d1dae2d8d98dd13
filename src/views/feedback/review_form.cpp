/*
 * Collects a star rating, a text, optional credits and a consent to publish in a window-modal
 * dialog, and sends them through a ReviewClient. The input widgets write each change into review_,
 * and phase_ runs from loading to editing, then to sending, and from there to sent or, after a
 * failure, back to editing. refresh() derives the wording, the enabled states and the visible page
 * from these two and from failure_, so code that changes a value shown there has to call it
 * afterwards. The first show event starts load(), which opens the form for input. Cancel, Done and
 * Escape all end in reject(), which tells the owner through the close callback.
 */
#include "views/feedback/review_form.h"

#include "model/app/preferences.h"
#include "model/feedback/review_prompt.h"
#include "support/localization.h"
#include "support/tasks.h"
#include "views/editors/editor_kit.h"
#include "views/feedback/review_stars.h"
#include "views/kit/glyphs.h"
#include "views/kit/shapes.h"
#include "views/kit/theme.h"
#include "views/settings/settings_kit.h"

#include <QCheckBox>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace tumblers {

namespace {

QFont headline()
{
    return Theme::font(13, QFont::Bold, Theme::Design::standard);
}
QFont callout()
{
    return Theme::font(12, QFont::Normal, Theme::Design::standard);
}
QFont reviewFormCaption(QFont::Weight weight = QFont::Normal)
{
    return Theme::font(10, weight, Theme::Design::standard);
}

QLabel* reviewFormText(const QString& words, const QFont& font, const QColor& color, QWidget* parent, bool wraps = true)
{
    auto* label = new QLabel(words, parent);
    label->setFont(font);
    label->setWordWrap(wraps);
    // Plain text keeps Qt from guessing at rich text, so a failure message or host name containing
    // angle brackets is shown literally.
    label->setTextFormat(Qt::PlainText);
    QPalette colors = label->palette();
    colors.setColor(QPalette::WindowText, color);
    label->setPalette(colors);
    return label;
}

// A caption over a field, in the caption font, semibold and secondary.
QLabel* fieldLabel(const QString& words, QWidget* parent)
{
    return reviewFormText(words, reviewFormCaption(QFont::DemiBold), Theme::secondary(Environment::isDark(parent)), parent, false);
}

// The column has no parent when it is returned. The caller must hand it to setLayout() or
// addLayout(), which takes ownership. Margins are zero so that nested groups are separated by
// spacing alone.
QVBoxLayout* group(int spacing)
{
    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    return column;
}

// The review text's ground: the standard background in a rounded rectangle of radius 6 with a
// hairline of the separator colour inside it, or a ring in the tint while the editor in it has the
// focus, as the kit's fields show it.
class EditorGround : public QWidget {
public:
    explicit EditorGround(QWidget* parent) : QWidget(parent) {}

    // The ground only watches the editor and doesn't own it through this call; the QPointer turns
    // null if the editor is destroyed first.
    void setEditor(QWidget* editor)
    {
        editor_ = editor;
        editor->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The focus belongs to the editor, so its change wouldn't by itself redraw this widget's
        // ring. The event is only observed here and still reaches the editor.
        if (watched == editor_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
            update();
        return QWidget::eventFilter(watched, event);
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool dark = Environment::isDark(this);
        // Half a point of inset puts the centre of the 1-point hairline in the middle of the
        // outermost pixel row, which keeps the line sharp and inside the widget.
        const QPainterPath shape = continuousRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6);
        painter.fillPath(shape, dark ? QColor(30, 30, 30) : QColor(Qt::white));
        if (editor_ && editor_->hasFocus()) {
            QColor ring = settingsTintOrAccent(this);
            ring.setAlphaF(0.8f);
            painter.setPen(QPen(ring, 2));
            // A pen is centred on its path, so a 2-point ring inset by 1 covers the outer 0 to 2
            // points and isn't clipped at the edge.
            painter.drawPath(continuousRect(QRectF(rect()).adjusted(1, 1, -1, -1), 5.5));
        } else {
            painter.setPen(QPen(Theme::primary(dark, dark ? 0.16 : 0.12), 1));
            painter.drawPath(shape);
        }
    }

private:
    QPointer<QWidget> editor_;
};

// The thanks page's check mark: 34 points in green.
class CheckMark : public QWidget {
public:
    explicit CheckMark(QWidget* parent) : QWidget(parent) { setFixedSize(40, 40); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        Glyphs::paint(painter, QRectF(rect()), QStringLiteral("checkmark.circle.fill"), Theme::good(), 0);
    }
};

QString trimmed(const QString& words)
{
    return words.trimmed();
}

} // namespace

// Builds both pages at once, and refresh() later decides which one shows. The handlers connected
// here call refresh(), which reaches widgets created further down, so nothing may change the
// rating, text or consent before the constructor's last line.
ReviewForm::ReviewForm(ReviewClient client, std::function<void()> close, QWidget* parent)
    : QDialog(parent), client_(std::move(client)), close_(std::move(close))
{
    setObjectName(QStringLiteral("ReviewForm"));
    setWindowModality(Qt::WindowModal);
    setWindowTitle(L("Write a Review"));
    setAutoFillBackground(true);
    editorLook(this, settingsTintOrAccent(parent));
    // Set before the pages are built, because the thanks text below takes its font from font().
    setFont(Theme::font(13, QFont::Normal, Theme::Design::standard));
    const bool dark = Environment::isDark(this);
    const QColor secondary = Theme::secondary(dark);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(20, 20, 20, 20);
    // The dialog is held at its layout's size hint: it can't be resized by hand, but it grows when
    // the failure text appears and shrinks when it goes.
    root->setSizeConstraint(QLayout::SetFixedSize);

    // The form.
    auto* formPage = new QWidget(this);
    formPage_ = formPage;
    // The page width is the dialog's 440 less the root layout's margins of 20 on each side, so
    // 400. The thanks page uses the same width, which keeps the dialog from jumping sideways when
    // the pages swap.
    formPage->setFixedWidth(440 - 40);
    auto* form = group(14);
    formPage->setLayout(form);
    fields_ = new QWidget(formPage);
    auto* fields = group(14);
    fields_->setLayout(fields);
    form->addWidget(fields_);

    auto* header = group(3);
    header->addWidget(reviewFormText(L("How’s Tumblers working for you?"), headline(), Theme::primary(dark), fields_));
    header->addWidget(reviewFormText(L("Your review goes straight to the person who makes Tumblers."), callout(), secondary, fields_));
    fields->addLayout(header);

    stars_ = new ReviewStars(fields_);
    fields->addWidget(stars_, 0, Qt::AlignLeft);
    connect(stars_, &ReviewStars::ratingChanged, this, [this](int rating) {
        review_.rating = rating;
        refresh();
    });

    auto* bodyGroup = group(5);
    bodyLabel_ = fieldLabel(QString(), fields_);
    bodyGroup->addWidget(bodyLabel_);
    auto* ground = new EditorGround(fields_);
    ground->setFixedHeight(96);
    auto* inset = new QVBoxLayout(ground);
    inset->setContentsMargins(4, 4, 4, 4);
    body_ = new QPlainTextEdit(ground);
    body_->setFrameShape(QFrame::NoFrame);
    body_->setFont(Theme::font(13, QFont::Normal, Theme::Design::standard));
    // The viewport and the style sheet both leave the background unpainted, so the rounded ground
    // and its ring show through behind the text.
    body_->viewport()->setAutoFillBackground(false);
    body_->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; }"));
    // Tab moves on to the next field instead of typing a tab character into the review.
    body_->setTabChangesFocus(true);
    body_->setAccessibleName(L("Your review"));
    {
        QPalette colors = body_->palette();
        colors.setColor(QPalette::PlaceholderText, Theme::tertiary(dark));
        colors.setColor(QPalette::Text, Theme::primary(dark));
        body_->setPalette(colors);
    }
    inset->addWidget(body_);
    ground->setEditor(body_);
    bodyGroup->addWidget(ground);
    fields->addLayout(bodyGroup);
    connect(body_, &QPlainTextEdit::textChanged, this, [this] {
        review_.body = body_->toPlainText();
        refresh();
    });

    // One helper serves all three line fields: the pointer to member says which string of review_
    // the field fills. It doesn't call refresh(), as neither canSend() nor any wording depends on
    // these strings.
    auto lineField = [this](const QString& prompt, QString ReviewClient::Review::*member) {
        auto* field = new QLineEdit(fields_);
        field->setPlaceholderText(prompt);
        connect(field, &QLineEdit::textChanged, this, [this, member](const QString& words) { review_.*member = words; });
        return field;
    };
    auto* credits = new QHBoxLayout;
    credits->setSpacing(10);
    auto* nameColumn = group(5);
    nameColumn->addWidget(fieldLabel(L("Name"), fields_));
    name_ = lineField(L("Optional"), &ReviewClient::Review::name);
    name_->setAccessibleName(L("Name"));
    nameColumn->addWidget(name_);
    auto* roleColumn = group(5);
    roleColumn->addWidget(fieldLabel(L("Role or company"), fields_));
    role_ = lineField(L("Optional"), &ReviewClient::Review::role);
    role_->setAccessibleName(L("Role or company"));
    roleColumn->addWidget(role_);
    credits->addLayout(nameColumn, 1);
    credits->addLayout(roleColumn, 1);
    credits->setAlignment(nameColumn, Qt::AlignTop);
    credits->setAlignment(roleColumn, Qt::AlignTop);
    fields->addLayout(credits);

    auto* profileGroup = group(5);
    profileGroup->addWidget(fieldLabel(L("X or LinkedIn"), fields_));
    profile_ = lineField(L("@handle, or a link to your profile"), &ReviewClient::Review::profile);
    profile_->setAccessibleName(L("X or LinkedIn"));
    profileGroup->addWidget(profile_);
    profileGroup->addWidget(reviewFormText(L("Used to credit you if your review is published."), reviewFormCaption(), secondary, fields_));
    fields->addLayout(profileGroup);

    consent_ = new QCheckBox(L("It’s OK to publish this on ") + Brand::site().host(), fields_);
    // Consent doesn't affect whether the review can be sent, but refresh() picks the thanks text
    // by it.
    connect(consent_, &QCheckBox::toggled, this, [this](bool on) {
        review_.mayPublish = on;
        refresh();
    });
    fields->addWidget(consent_);

    // A build that names no feedback service says so where the send would be, and offers none.
    const bool hasService = client_.baseURL().has_value();
    if (hasService) {
        // A service address can lack a host part, and then the sentence names the service in
        // general terms instead of leaving a gap.
        const QString host = client_.baseURL()->host();
        const QString sent = host.isEmpty() ? L("Your rating and what you typed are sent to the feedback service.")
                                            : L("Your rating and what you typed are sent to %1.").arg(host);
        fields->addWidget(reviewFormText(sent + QLatin1Char(' ') + L("Nothing about your Mac or your switches is sent."),
                               reviewFormCaption(), secondary, fields_));
    }

    // The failure text sits outside fields_, directly on the page above the buttons. It starts
    // hidden and refresh() shows it while failure_ holds a value.
    failureLabel_ = reviewFormText(QString(), callout(), QColor(255, 69, 58), formPage);
    failureLabel_->setObjectName(QStringLiteral("ReviewFailure"));
    failureLabel_->hide();
    form->addWidget(failureLabel_);
    serviceNote_ = reviewFormText(L("This build has no feedback service."), callout(), secondary, formPage);
    serviceNote_->setObjectName(QStringLiteral("ReviewNoService"));
    serviceNote_->setVisible(!hasService);
    form->addWidget(serviceNote_);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch(1);
    cancel_ = new SettingsButton(L("Cancel"), 28, formPage);
    cancel_->setObjectName(QStringLiteral("ReviewCancel"));
    connect(cancel_, &QAbstractButton::clicked, this, [this] { reject(); });
    buttons->addWidget(cancel_);
    send_ = new FilledPillButton(L("Send Review"), settingsTintOrAccent(this), false, formPage);
    send_->setObjectName(QStringLiteral("ReviewSend"));
    connect(send_, &QAbstractButton::clicked, this, [this] {
        // The task holds a QPointer instead of the bare form, so if the form is gone when the task
        // body runs, nothing is sent.
        startTask([self = QPointer<ReviewForm>(this)]() -> QCoro::Task<> {
            if (self)
                co_await self->send();
        });
    });
    send_->setVisible(hasService);
    buttons->addWidget(send_);
    form->addLayout(buttons);
    root->addWidget(formPage);

    // The thanks page.
    auto* thanksPage = new QWidget(this);
    thanksPage_ = thanksPage;
    thanksPage->setFixedWidth(440 - 40);
    auto* thanks = group(10);
    thanks->setContentsMargins(0, 18, 0, 18);
    thanksPage->setLayout(thanks);
    auto* mark = new CheckMark(thanksPage);
    thanks->addWidget(mark, 0, Qt::AlignHCenter);
    auto* title = reviewFormText(L("Thank you"), headline(), Theme::primary(dark), thanksPage, false);
    thanks->addWidget(title, 0, Qt::AlignHCenter);
    thanks_ = reviewFormText(QString(), font(), secondary, thanksPage);
    thanks_->setObjectName(QStringLiteral("ReviewThanks"));
    thanks_->setAlignment(Qt::AlignHCenter);
    thanks->addWidget(thanks_);
    thanks->addSpacing(6);
    done_ = new FilledPillButton(L("Done"), settingsTintOrAccent(this), false, thanksPage);
    done_->setObjectName(QStringLiteral("ReviewDone"));
    connect(done_, &QAbstractButton::clicked, this, [this] { reject(); });
    thanks->addWidget(done_, 0, Qt::AlignHCenter);
    root->addWidget(thanksPage);

    // Brings all widgets in line with the starting state, which includes hiding the thanks page.
    refresh();
}

// Sending needs a service address, at least one star, a text that isn't just white space, and the
// editing phase. The phase test stops a second send while one is under way. Trimming serves this
// test only; review_ keeps the text as typed.
bool ReviewForm::canSend() const
{
    return client_.baseURL() && review_.rating > 0 && !trimmed(review_.body).isEmpty() && phase_ == Phase::editing;
}

QString ReviewForm::bodyLabel() const
{
    return bodyLabel_->text();
}

QString ReviewForm::placeholder() const
{
    return body_->placeholderText();
}

QString ReviewForm::thanksMessage() const
{
    return thanks_->text();
}

// Nothing is fetched here: the step only moves the form from loading to editing, and in any other
// phase it does nothing. The phase must change before the focus, because refresh() enables the
// fields and a disabled widget can't take the focus.
QCoro::Task<> ReviewForm::load()
{
    if (phase_ == Phase::loading) {
        setPhase(Phase::editing);
        // The text takes the keys first; the stars are a Tab away.
        body_->setFocus(Qt::OtherFocusReason);
    }
    co_return;
}

QCoro::Task<> ReviewForm::send()
{
    if (!canSend())
        co_return;
    // Leaving the editing phase comes first, so canSend() is false from here on. setPhase() has
    // refreshed while an earlier failure was still set, hence the second refresh() once it is
    // cleared.
    setPhase(Phase::sending);
    failure_.reset();
    refresh();
    // After the await only `self` is touched: the sheet may be gone by then, and the review is
    // recorded as sent all the same.
    QPointer<ReviewForm> self(this);
    // The client and the review are copied into the coroutine, so the request doesn't depend on
    // members of a form that may be destroyed while it waits.
    const ReviewClient client = client_;
    const ReviewClient::Review review = review_;
    std::optional<QString> failed;
    try {
        co_await client.submit(review, ReviewClient::appVersion());
    } catch (const ReviewClient::Failure& failure) {
        failed = failure.description();
    } catch (const std::exception& error) {
        failed = QString::fromUtf8(error.what());
    }
    // Recorded before the check on `self`, so that a review delivered after the form was closed
    // still counts.
    if (!failed)
        ReviewPrompt::shared().markSent();
    if (!self)
        co_return;
    if (failed) {
        // The failure is stored before the phase changes, because the refresh() inside setPhase()
        // is what puts it on screen. Back in editing, the same input can be sent again.
        self->failure_ = failed;
        self->setPhase(Phase::editing);
    } else {
        self->setPhase(Phase::sent);
    }
}

// Setting the current phase again returns without a refresh, so a change to other state can't rely
// on this call to show it.
void ReviewForm::setPhase(Phase phase)
{
    if (phase_ == phase)
        return;
    phase_ = phase;
    refresh();
}

void ReviewForm::refresh()
{
    // Ratings 1 to 3 ask what went wrong. 4 and up, and 0 for no rating yet, get the neutral
    // wording: 2 stars give "What should be better?", 0 or 5 give "In your words".
    const bool critical = review_.rating >= 1 && review_.rating <= 3;
    bodyLabel_->setText(critical ? L("What should be better?") : L("In your words"));
    body_->setPlaceholderText(critical ? L("What got in your way?") : L("What does it do for you? What changed?"));
    const bool loading = phase_ == Phase::loading;
    fields_->setEnabled(!loading);
    if (loading && !fields_->graphicsEffect()) {
        auto* dim = new QGraphicsOpacityEffect(fields_);
        dim->setOpacity(0.5);
        fields_->setGraphicsEffect(dim);
    } else if (fields_->graphicsEffect()) {
        fields_->setGraphicsEffect(nullptr);
    }
    // Cancel goes off only while loading. It stays usable during a send, which is one way the form
    // can disappear before send() resumes.
    cancel_->setEnabled(!loading);
    send_->setText(phase_ == Phase::sending ? L("Sending…") : L("Send Review"));
    send_->setAccessibleName(send_->text());
    send_->setEnabled(canSend());
    // "Sending…" and "Send Review" differ in width, so the layout is asked to measure the button
    // again.
    send_->updateGeometry();
    failureLabel_->setText(failure_.value_or(QString()));
    failureLabel_->setVisible(failure_.has_value());
    thanks_->setText(review_.mayPublish
                         ? L("Your review is on its way. If it’s published, it helps other people find Tumblers.")
                         : L("Your review is on its way. It won’t be published."));
    const bool sent = phase_ == Phase::sent;
    // True only when the page on show disagrees with the phase. A newly built thanks page doesn't
    // count as hidden, so the constructor's call hides it; later calls skip this until the phase
    // is sent, when the pages swap and the dialog resizes. isHidden() reads the page's own flag,
    // whereas isVisible() would be false until the dialog is shown.
    if (thanksPage_->isHidden() == sent) {
        formPage_->setVisible(!sent);
        thanksPage_->setVisible(sent);
        adjustSize();
    }
}

void ReviewForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A dialog gets a show event each time it reappears; the flag makes sure that loading starts
    // only on the first.
    if (loadStarted_)
        return;
    loadStarted_ = true;
    startTask([self = QPointer<ReviewForm>(this)]() -> QCoro::Task<> {
        if (self)
            co_await self->load();
    });
}

// Line fields pass Return up to the dialog, where QDialog could click a default button. It is
// caught here first: on the thanks page it presses Done, elsewhere it is swallowed. Other keys,
// Escape among them, keep QDialog's handling.
void ReviewForm::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && phase_ == Phase::sent) {
        done_->click();
        return;
    }
    // Return sends nothing; the form has no default button.
    if (enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// The single way out for Cancel, Done, Escape and the window's close button, so the dialog's
// result is Rejected even after a review was sent. The owner's callback is optional and runs after
// the dialog has been dismissed.
void ReviewForm::reject()
{
    // While loading the whole form is disabled, Escape included.
    if (phase_ == Phase::loading)
        return;
    QDialog::reject();
    if (close_)
        close_();
}

} // namespace tumblers
