#pragma once

#include "model/onboarding/welcome_step.h"

#include <QPointer>
#include <QWidget>

namespace tumblers {

// The onboarding window's content: one page at a time, from the welcome page through the tour to the
// closing page. Every page change goes through go().
class WelcomeView : public QWidget {
    Q_OBJECT
public:
    explicit WelcomeView(bool startsOnTour, QWidget* parent = nullptr);

    WelcomeStep step() const { return step_; }
    QWidget* page() const { return page_; }
    // Changes the page at once; leaving a tour page puts the tour back in a task of its own (ends it
    // on the way to the closing page).
    void go(const WelcomeStep& step);
    // Return presses the page's main button.
    void pressMainButton();

    QSize sizeHint() const override { return QSize(820, 580); }

Q_SIGNALS:
    void stepChanged();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* makePage(const WelcomeStep& step);

    WelcomeStep step_;
    QPointer<QWidget> page_;
};

} // namespace tumblers
