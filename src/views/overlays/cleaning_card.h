#pragma once

#include <QPointer>
#include <QWidget>

namespace tumblers {

class CleaningMode;

// The card on the main screen's black panel: how to finish, and five dots for the Escape presses.
class CleaningCard : public QWidget {
    Q_OBJECT
public:
    explicit CleaningCard(CleaningMode& mode, QWidget* parent = nullptr);
    QStringList texts() const;
    int litDots() const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QPointer<CleaningMode> mode_;
};

// A black panel over a whole screen, above everything; the main screen's holds the card.
QWidget* makeCleaningPanel(CleaningMode& mode, bool withCard);

} // namespace tumblers
