#pragma once

#include "model/feedback/review_client.h"

#include <QCoro/QCoroTask>
#include <QDialog>

#include <functional>
#include <optional>

class QAbstractButton;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace tumblers {

class ReviewStars;

// The review form, a 440-point sheet over the settings window: a rating, the review and optional
// credits, sent as one request; then a thanks page. Each sheet starts empty.
class ReviewForm : public QDialog {
    Q_OBJECT
public:
    enum class Phase { loading, editing, sending, sent };

    ReviewForm(ReviewClient client, std::function<void()> close, QWidget* parent = nullptr);

    Phase phase() const { return phase_; }
    const ReviewClient::Review& review() const { return review_; }
    const std::optional<QString>& failure() const { return failure_; }
    // A feedback service, a rating, a text that is more than white space, and the form editing.
    bool canSend() const;

    // Moves a loading form to editing; runs once the form appears.
    QCoro::Task<> load();
    // Sends the review; a failure returns to editing with everything kept.
    QCoro::Task<> send();

    ReviewStars* stars() const { return stars_; }
    QPlainTextEdit* bodyField() const { return body_; }
    QLineEdit* nameField() const { return name_; }
    QLineEdit* roleField() const { return role_; }
    QLineEdit* profileField() const { return profile_; }
    QCheckBox* consentBox() const { return consent_; }
    QString bodyLabel() const;
    QString placeholder() const;
    QLabel* failureLabel() const { return failureLabel_; }
    // Shown, in place of the send, when the build names no feedback service.
    QLabel* serviceNote() const { return serviceNote_; }
    QAbstractButton* sendButton() const { return send_; }
    QAbstractButton* cancelButton() const { return cancel_; }
    QAbstractButton* doneButton() const { return done_; }
    QString thanksMessage() const;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;

private:
    void setPhase(Phase phase);
    void refresh();

    ReviewClient client_;
    std::function<void()> close_;
    ReviewClient::Review review_;
    Phase phase_ = Phase::loading;
    std::optional<QString> failure_;
    bool loadStarted_ = false;

    QWidget* formPage_;
    QWidget* thanksPage_;
    QWidget* fields_;
    ReviewStars* stars_;
    QLabel* bodyLabel_;
    QPlainTextEdit* body_;
    QLineEdit* name_;
    QLineEdit* role_;
    QLineEdit* profile_;
    QCheckBox* consent_;
    QLabel* failureLabel_;
    QLabel* serviceNote_;
    QAbstractButton* send_;
    QAbstractButton* cancel_;
    QAbstractButton* done_;
    QLabel* thanks_;
};

} // namespace tumblers
