#pragma once

#include "model/catalog/off_timer.h"
#include "model/catalog/tumbler_id.h"

#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>
#include <utility>

class QAbstractButton;

namespace tumblers {

class StepPill;
class TextView;
template <class V>
class QuickPicks;

// The "Turn off" row of a switch tumbler's page. It chooses the tumbler's off-timer in the store (a
// preset span, a custom span, tomorrow morning, midnight or never) and, while the tumbler runs
// towards an off-time, says when it goes off and offers "+15m", "+1h" and "Keep it on". Its only view
// state is whether the further choices are open and the custom entry's minutes.
class TurnOffRow : public QWidget {
    Q_OBJECT
public:
    // What a pill of the row stands for.
    struct Pick {
        enum class Kind { span, more, morning, midnight, never };
        Kind kind = Kind::never;
        qint64 minutes = 0; // of a span

        static Pick span(qint64 minutes) { return {Kind::span, minutes}; }
        static Pick more() { return {Kind::more, 0}; }
        static Pick morning() { return {Kind::morning, 0}; }
        static Pick midnight() { return {Kind::midnight, 0}; }
        static Pick never() { return {Kind::never, 0}; }
        bool operator==(const Pick& other) const
        {
            return kind == other.kind && (kind != Kind::span || minutes == other.minutes);
        }
    };
    using PickEntry = std::pair<Pick, QString>;

    explicit TurnOffRow(const TumblerID& id, QWidget* parent = nullptr);

    // The planning pills for a plan: the presets, then the `more` pill labelled for the plan.
    static QList<PickEntry> picks(const OffTimer& plan);
    // The pill to light for a plan, with the further choices open or closed.
    static std::optional<Pick> chosen(const OffTimer& plan, bool more);
    std::optional<Pick> chosen(const OffTimer& plan) const { return chosen(plan, more_); }
    // A click on a planning pill, with the plan the row showed.
    void tapped(const Pick& pick, const OffTimer& plan);
    // "Set": stores the custom span and closes the further choices.
    void setCustom();

    // Reads the store again.
    void refresh();

    bool more() const { return more_; }
    qint64 custom() const { return custom_; }
    const OffTimer& plan() const { return plan_; }
    QString statusText() const;
    bool showsRunning() const;

    QuickPicks<Pick>* planPicks() const { return planPicks_; }
    QuickPicks<Pick>* morePicks() const { return morePicks_; }
    StepPill* customPill() const { return customPill_; }
    QAbstractButton* setButton() const { return setButton_; }
    QuickPicks<int>* runningPicks() const { return runningPicks_; }
    QAbstractButton* keepOnButton() const { return keepOn_; }

private:
    void setMore(bool more);
    void redraw();
    void showMore();
    void fadeStatus(const QPixmap& before);

    TumblerID id_;
    bool more_ = false;
    qint64 custom_ = 45;
    OffTimer plan_;
    std::optional<QDateTime> deadline_;

    TextView* status_;
    QWidget* planning_;
    QuickPicks<Pick>* planPicks_;
    QWidget* moreRows_;
    StepPill* customPill_;
    QAbstractButton* setButton_;
    QuickPicks<Pick>* morePicks_;
    QWidget* running_;
    QuickPicks<int>* runningPicks_;
    QAbstractButton* keepOn_;
    // How far the further choices are open (0 to 1, past 1 while the spring overshoots).
    qreal moreShown_ = 0;
    // The old status line's picture while it fades out.
    QPointer<QWidget> fading_;
};

} // namespace tumblers
