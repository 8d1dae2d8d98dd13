#pragma once

#include "support/tumbler_error.h"

#include <QString>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;

namespace tumblers {

class TextView;

// The look the three cards share: a warning symbol, the message (wrapping) with an optional small
// button under it, on a faint warning-coloured rounded card.
class WarningCard : public QWidget {
    Q_OBJECT
public:
    WarningCard(const QString& symbol, QWidget* parent = nullptr);
    QString symbol() const { return symbol_; }
    QString text() const;
    // The button, or none.
    QAbstractButton* button() const { return button_; }

protected:
    void set(const QString& text, const std::optional<QString>& button, std::function<void()> action);
    void paintEvent(QPaintEvent* event) override;

private:
    QString symbol_;
    TextView* text_;
    QAbstractButton* button_ = nullptr;
    std::function<void()> action_;
};

// Asks the user to install or allow the privileged helper; follows the helper's state and reads it
// again each time it comes on screen.
class HelperCard : public WarningCard {
    Q_OBJECT
public:
    explicit HelperCard(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void follow();
};

// A caller's message with "Open System Settings", which calls the caller's action.
class AccessCard : public WarningCard {
    Q_OBJECT
public:
    AccessCard(const QString& text, std::function<void()> open, QWidget* parent = nullptr);
};

// A tumbler's last error; for the errors a privacy setting causes, a button to that privacy pane.
class ErrorCard : public WarningCard {
    Q_OBJECT
public:
    explicit ErrorCard(const TumblerError& error, QWidget* parent = nullptr);
    // The privacy pane that fixes an error of this kind; none for the others.
    static std::optional<QUrl> link(TumblerError::Kind kind);
};

} // namespace tumblers
