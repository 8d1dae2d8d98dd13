#pragma once

#include "views/kit/theme.h"

#include <QWidget>

class QAbstractButton;

namespace tumblers {

// The slim row at the bottom of the panel's home page that asks for a review: "Write a review"
// opens the form in the settings window's About pane, the cross puts the ask off until the next
// major version.
class ReviewAskRow : public QWidget {
    Q_OBJECT
public:
    explicit ReviewAskRow(QWidget* parent = nullptr);

    // The row's link colour in each appearance.
    static DynamicColor link();

    // Asks the review section for the form, closes the panel and opens the settings window there.
    static void write();

    QAbstractButton* writeButton() const { return write_; }
    QAbstractButton* closeButton() const { return close_; }

private:
    QAbstractButton* write_;
    QAbstractButton* close_;
};

} // namespace tumblers
