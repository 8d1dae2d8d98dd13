#pragma once

#include <QWidget>

namespace tumblers {

// The row at the panel's foot that asks for a review: write one, or not now. The review prompt's
// own view comes with the feedback form; this one only records the answer.
class ReviewAskRow : public QWidget {
    Q_OBJECT
public:
    explicit ReviewAskRow(QWidget* parent = nullptr);

Q_SIGNALS:
    void answered();
};

} // namespace tumblers
