#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>

class QAbstractButton;

namespace tumblers {

class TextView;

// The checklist of the two shortcuts the Focus tumbler runs: each ticked once the user's shortcuts
// hold that exact name; a button to the Shortcuts app and one that reads the shortcuts again.
class FocusSetup : public QWidget {
    Q_OBJECT
public:
    explicit FocusSetup(QWidget* parent = nullptr);
    static const QStringList& names();

    // Whether step `index` shows as added.
    bool isAdded(int index) const;
    // The word of a step: "Added" or "Not yet".
    QString status(int index) const;
    TextView* hint() const { return hint_; }
    QAbstractButton* openButton() const { return open_; }
    QAbstractButton* checkButton() const { return check_; }
    // Says that Shortcuts could not be opened; shown after "Open Shortcuts" found no app.
    TextView* notOpened() const { return notOpened_; }

private:
    void follow();

    QList<QWidget*> steps_;
    TextView* hint_;
    QAbstractButton* open_;
    QAbstractButton* check_;
    TextView* notOpened_;
};

} // namespace tumblers
