#pragma once

#include "platform/updates/updater.h"

#include <QPointer>
#include <QWidget>

class QAbstractButton;
class QHBoxLayout;
class QLabel;
class QScrollArea;

namespace tumblers {

class Spinner;
class UpdateProgress;

// The updater's one window: checking, the update found with its notes, the download and its checks,
// the update ready for quit, or what went wrong. Its buttons answer the updater; Return presses the
// main one, Escape and the close button dismiss it.
class UpdateWindow : public QWidget {
    Q_OBJECT
public:
    explicit UpdateWindow(QWidget* parent = nullptr);

    // Shows `content`; the buttons answer `updater`.
    void setContent(const platform::UpdateWindowContent& content, platform::UpdaterController* updater);
    const platform::UpdateWindowContent& content() const { return content_; }
    // Closes the window without answering the updater (it closed the session itself).
    void closeQuietly();

    QString title() const;
    QString body() const;
    QString notes() const;
    QString status() const;
    // The buttons shown, leading first; the main one is the last.
    QList<QAbstractButton*> buttons() const;
    QAbstractButton* button(const QString& text) const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void setButtons(const QList<std::pair<QString, std::function<void(platform::UpdaterController&)>>>& leading,
                    const QList<std::pair<QString, std::function<void(platform::UpdaterController&)>>>& trailing,
                    bool mainIsFilled);
    void answer(const std::function<void(platform::UpdaterController&)>& action);

    platform::UpdateWindowContent content_;
    QPointer<platform::UpdaterController> updater_;
    QLabel* icon_;
    QLabel* title_;
    QLabel* body_;
    QWidget* notesBox_;
    QLabel* notesCaption_;
    QLabel* notes_;
    QScrollArea* notesScroll_;
    QWidget* progressRow_;
    Spinner* spinner_;
    UpdateProgress* bar_;
    QLabel* status_;
    QHBoxLayout* buttonRow_;
    QList<QAbstractButton*> buttons_;
    QAbstractButton* main_ = nullptr;
    bool closingQuietly_ = false;
};

// Installs the updater's window for the app (at launch) and for tests.
void installUpdateWindows();

} // namespace tumblers
