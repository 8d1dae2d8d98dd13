#pragma once

#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <optional>

class QAbstractButton;
class QLabel;

namespace tumblers {

class GroupedForm;
class ReviewForm;
class SettingsButton;
class SettingsSwitch;

// The About pane: who the app is, its updates, and the ways to get help, with the review section
// as the last row of Help. It stores nothing of its own: updates belong to the updater, the tour to
// the onboarding window and the report to the diagnostic report.
class AboutSettings : public QWidget {
    Q_OBJECT
public:
    explicit AboutSettings(QWidget* parent = nullptr);
    ~AboutSettings() override;

    // The bundle's short version and build, each an en dash when missing; read once per run.
    static const QString& version();
    static const QString& build();
    // The support address, as the build's information property list names it: one plain address,
    // none when the build names none or names something else.
    static std::optional<QString> supportAddress();
    // The feedback mail's address: "mailto:", the support address, "?subject=Tumblers%20" and the
    // version. None without a support address.
    static std::optional<QUrl> feedbackURL();
    // Opens the feedback mail in the user's mail app; nothing without a support address. False when
    // no mail app opened it.
    static bool writeFeedback();
    // Opens `text` as a URL in its default handler; a text that forms no URL does nothing. False when
    // nothing could open it.
    static bool open(const QString& text);
    // The address of the web site's page at `path` ("/" or "/…") in the user's language.
    static QString site(const QString& path);

    GroupedForm* form() const { return form_; }
    bool reportCopied() const { return reportCopied_; }
    bool writingReview() const { return !review_.isNull(); }
    // Opens the form when the panel's review row asked for it, and takes the request.
    void openRequestedReview();
    ReviewForm* reviewForm() const;

    QLabel* versionLabel() const { return versionLabel_; }
    SettingsButton* checkButton() const { return check_; }
    SettingsSwitch* checksSwitch() const { return checks_; }
    SettingsSwitch* installsSwitch() const { return installs_; }
    SettingsButton* reportButton() const { return report_; }
    // A button of the pane by its title.
    QAbstractButton* button(const QString& title) const;
    // Says under the feedback row that no mail app took the feedback mail, as its Write… button does.
    void sayCouldNotWrite();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showAvailable();
    void showInstalls();
    void setReportCopied(bool copied);
    void setWritingReview(bool writing);
    QWidget* hero();

    GroupedForm* form_;
    bool automaticallyChecks_;
    bool automaticallyInstalls_;
    bool reportCopied_ = false;
    bool appeared_ = false;
    QWidget* availableMark_ = nullptr;
    QLabel* versionLabel_ = nullptr;
    SettingsButton* check_ = nullptr;
    SettingsSwitch* checks_ = nullptr;
    SettingsSwitch* installs_ = nullptr;
    SettingsButton* report_ = nullptr;
    QWidget* writeRow_ = nullptr;
    QPointer<ReviewForm> review_;
};

} // namespace tumblers
