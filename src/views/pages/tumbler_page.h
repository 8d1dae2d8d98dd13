#pragma once

#include "model/catalog/tumbler_id.h"

#include <QPointer>
#include <QWidget>

class QAbstractButton;
class QVBoxLayout;

#include <functional>
#include <optional>

namespace tumblers {

class AccessCard;
class BreakFace;
class ChimeFace;
class CornerRow;
class ErrorCard;
class HelperCard;
class IconBadge;
class LookPicker;
class MicFace;
class PomodoroFace;
class SoundPicker;
class SpotlightFace;
class OptionRow;
class RowCard;
class SessionTimer;
class SwitchToggle;
class TextView;
class TurnOffRow;

// The page of one tumbler: the title row with its switch or action button, what it does, a note,
// then only the cards, faces, lists and option rows that belong to this tumbler and its present
// state. It keeps no state of its own: each item reads the store, the modes, the helper or the
// clocks and follows the signals of what it read, so one change refreshes only its item.
class TumblerPage : public QWidget {
    Q_OBJECT
public:
    TumblerPage(const TumblerID& id, std::function<void()> back, bool hasHeader, QWidget* parent = nullptr);
    const TumblerID& id() const { return id_; }

    // The title row's badge.
    IconBadge* badge() const { return badge_; }
    // The title row's switch, or its action button; none for the choice tumblers.
    SwitchToggle* toggle() const { return switch_; }
    QAbstractButton* actionButton() const { return action_; }
    SessionTimer* sessionTimer() const { return sessionTimer_; }
    TurnOffRow* turnOffRow() const { return turnOffRow_; }
    OptionRow* inModesRow() const { return inModesRow_; }
    // The options card; none for actions and choices without options.
    RowCard* optionsCard() const { return optionsCard_; }
    ErrorCard* errorCard() const { return errorCard_; }
    HelperCard* helperCard() const { return helperCard_; }
    AccessCard* accessCard() const { return accessCard_; }
    // The note's text while the store holds one, else none.
    std::optional<QString> note() const;
    // Whether a switch tumbler's page has a turn-off row (the clocks and keep-awake plan otherwise).
    static bool hasTurnOffRow(const TumblerID& id);
    // The sentence of the Accessibility card, by tumbler and the store's methods; none where the
    // tumbler does not need Accessibility.
    static std::optional<QString> accessibilityNeed(const TumblerID& id);
    // The clock tumblers' faces and corner rows, where the page has them.
    BreakFace* breakFace() const { return breakFace_; }
    ChimeFace* chimeFace() const { return chimeFace_; }
    CornerRow* cornerRow() const;
    // The look picker of the backdrop's page and of the desktop-icons page while the icons hide
    // under the cover; none for other pages.
    static LookPicker* lookPicker(const TumblerID& id, QWidget* page);
    LookPicker* coverPicker() const { return coverPicker_; }
    MicFace* micFace() const { return micFace_; }
    SpotlightFace* spotlightFace() const { return spotlightFace_; }
    PomodoroFace* pomodoroFace() const { return pomodoroFace_; }
    SoundPicker* soundPicker() const { return soundPicker_; }

    // Checks Accessibility again (the app became active, or the page shows): its card, and whether
    // the title row's control is usable where setting up needs it.
    void followTrust();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void follow();
    void followUsable();
    void followLook();
    void followSession();
    void followError();
    void followNote();
    void followCover();
    void addOptions(QVBoxLayout* layout);

    TumblerID id_;
    IconBadge* badge_ = nullptr;
    SwitchToggle* switch_ = nullptr;
    QAbstractButton* action_ = nullptr;
    QWidget* note_ = nullptr;
    TextView* noteText_ = nullptr;
    SessionTimer* sessionTimer_ = nullptr;
    TurnOffRow* turnOffRow_ = nullptr;
    BreakFace* breakFace_ = nullptr;
    ChimeFace* chimeFace_ = nullptr;
    OptionRow* inModesRow_ = nullptr;
    RowCard* optionsCard_ = nullptr;
    QVBoxLayout* errorSlot_ = nullptr;
    ErrorCard* errorCard_ = nullptr;
    HelperCard* helperCard_ = nullptr;
    QVBoxLayout* accessSlot_ = nullptr;
    AccessCard* accessCard_ = nullptr;
    QVBoxLayout* coverSlot_ = nullptr;
    LookPicker* coverPicker_ = nullptr;
    MicFace* micFace_ = nullptr;
    SpotlightFace* spotlightFace_ = nullptr;
    PomodoroFace* pomodoroFace_ = nullptr;
    SoundPicker* soundPicker_ = nullptr;
};

} // namespace tumblers
