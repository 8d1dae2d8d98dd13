#pragma once

#include "model/catalog/tumbler_id.h"

#include <QWidget>

class QVBoxLayout;

#include <functional>

namespace tumblers {

class BreakFace;
class ChimeFace;
class CornerRow;
class ErrorCard;
class HelperCard;
class IconBadge;
class LookPicker;
class OptionRow;
class SessionTimer;
class SwitchToggle;
class TurnOffRow;

// The page of one tumbler. For now: its badge, title and switch (or action button), what it does,
// keep-awake's session timer, a switch's turn-off row and the clocks' faces and corner rows; the
// other options come with the pages.
class TumblerPage : public QWidget {
    Q_OBJECT
public:
    TumblerPage(const TumblerID& id, std::function<void()> back, bool hasHeader, QWidget* parent = nullptr);
    const TumblerID& id() const { return id_; }

    SwitchToggle* toggle() const { return switch_; }
    SessionTimer* sessionTimer() const { return sessionTimer_; }
    TurnOffRow* turnOffRow() const { return turnOffRow_; }
    OptionRow* inModesRow() const { return inModesRow_; }
    ErrorCard* errorCard() const { return errorCard_; }
    HelperCard* helperCard() const { return helperCard_; }
    // Whether a switch tumbler's page has a turn-off row (the clocks and keep-awake plan otherwise).
    static bool hasTurnOffRow(const TumblerID& id);
    // The clock tumblers' faces and corner rows, where the page has them.
    BreakFace* breakFace() const { return breakFace_; }
    ChimeFace* chimeFace() const { return chimeFace_; }
    CornerRow* cornerRow() const { return cornerRow_; }
    // The look picker of the backdrop's page and of the desktop-icons page while the icons hide
    // under the cover; none for other pages.
    static LookPicker* lookPicker(const TumblerID& id, QWidget* page);

private:
    void follow();
    void followSession();
    void addClockRows(QVBoxLayout* layout);
    void followError();

    TumblerID id_;
    IconBadge* badge_ = nullptr;
    SwitchToggle* switch_ = nullptr;
    SessionTimer* sessionTimer_ = nullptr;
    TurnOffRow* turnOffRow_ = nullptr;
    BreakFace* breakFace_ = nullptr;
    ChimeFace* chimeFace_ = nullptr;
    CornerRow* cornerRow_ = nullptr;
    OptionRow* inModesRow_ = nullptr;
    QVBoxLayout* errorSlot_ = nullptr;
    ErrorCard* errorCard_ = nullptr;
    HelperCard* helperCard_ = nullptr;
};

} // namespace tumblers
