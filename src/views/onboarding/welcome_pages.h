#pragma once

#include "model/catalog/tumbler_id.h"

#include <QList>
#include <QWidget>

#include <functional>

class QLabel;

namespace tumblers {

class SwitchToggle;
class WelcomePill;

// The welcome page: the app's icon, what it does, a row of badges and Continue.
class MeetStep : public QWidget {
    Q_OBJECT
public:
    explicit MeetStep(std::function<void()> next, QWidget* parent = nullptr);

    // The tumblers whose badges follow the fixed ones.
    static QList<TumblerID> shown();
    // The sentence under the title.
    static QString description();

    WelcomePill* continueButton() const { return continue_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QList<QWidget*> badges_;
    WelcomePill* continue_;
    QLabel* title_;
    QLabel* description_;
    QLabel* foot_;
    bool appeared_ = false;
};

// The closing page: the app is ready, the login item, and a button that opens the panel.
class DoneStep : public QWidget {
    Q_OBJECT
public:
    explicit DoneStep(QWidget* parent = nullptr);

    bool opensAtLogin() const { return opensAtLogin_; }
    SwitchToggle* loginSwitch() const { return switch_; }
    QLabel* loginError() const { return error_; }
    WelcomePill* openButton() const { return open_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void setOpensAtLogin(bool on);
    void showError();

    bool opensAtLogin_;
    bool appeared_ = false;
    SwitchToggle* switch_;
    QLabel* error_;
    WelcomePill* open_;
    QList<QLabel*> texts_;
};

} // namespace tumblers
