#pragma once

#include "model/catalog/tumbler_group.h"
#include "model/catalog/tumbler_id.h"
#include "model/catalog/tumbler_methods.h"

#include <QColor>
#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

namespace tumblers {

class Modes;
class TumblerStore;

// The guided tour: the tumblers it lets a new user try, noted when the tour begins and put back when
// the user moves on, and a five-second demonstration of a recording mode.
class Tour : public QObject {
    Q_OBJECT
public:
    // Where the demonstration stands.
    struct Demo {
        enum class Stage { holding, idle, starting, restoring, finished };
        Stage stage = Stage::idle;
        // The number the countdown shows while holding, 5 down to 1.
        int count = 0;

        static Demo holding(int n) { return {Stage::holding, n}; }
        static Demo of(Stage stage) { return {stage, 0}; }
        // Starting, holding or restoring.
        bool isRunning() const { return stage == Stage::starting || stage == Stage::holding || stage == Stage::restoring; }
        bool operator==(const Demo&) const = default;
    };

    // One chapter page of the tour: three tumblers found in the panel's `tabs`.
    struct Chapter {
        int id = 0;
        QList<TumblerGroup> tabs;
        QColor tint;
        QString title;
        QString text;
        QList<TumblerID> tumblers;
        QString hint;
        QString tip;
    };

    // What the demonstration does with the onboarding window; set by the app, empty in tests.
    struct Window {
        std::function<bool()> exists;
        // 0 the normal tier, 3 the floating one.
        std::function<void(int level)> setLevel;
        // Activates the app and makes the window key, in front.
        std::function<void()> bringForward;
    };
    static inline Window window;

    static Tour& shared();
    Tour();
    ~Tour() override;

    // --- Fixed content ----------------------------------------------------------------------------
    static QList<Chapter> chapters();
    // Whether the tour has its menu-bar page: the menu-bar hiding facility is there.
    static bool hasMenuBarStep();
    // Tour pages in front of the first chapter: 1 with the menu-bar page, else 0.
    static int lead();
    // The number of tour pages: 10 with the menu-bar page, 9 without.
    static int stepCount();
    static const QList<TumblerID>& actions();
    // Every chapter's tumblers in chapter order: what the tour notes and puts back.
    static QList<TumblerID> toys();
    static const QList<TumblerID>& demoTumblers();
    static QUuid demoID();
    // The line under a tumbler on the tour's tiles.
    static QString line(const TumblerID& id);

    // --- State ------------------------------------------------------------------------------------
    Demo demo() const { return demo_; }
    bool isReady() const { return isReady_; }
    bool isPuttingBack() const { return isPuttingBack_; }
    // Asks the running demonstration to stop counting down.
    bool endsNow() const { return endsNow_; }
    void setEndsNow(bool value);
    // The state noted for a toy when the tour began.
    std::optional<bool> noted(const TumblerID& id) const;
    std::optional<MenuBarMethod> notedMenuBarMethod() const { return menuBarMethod_; }

    // --- Operations -------------------------------------------------------------------------------
    // Notes the state of every toy, once per tour.
    QCoro::Task<> begin();
    // Switches a chapter tumbler as a click on its tile asks.
    void toggle(const TumblerID& id);
    // Ends a running demonstration and returns every toy, and the menu-bar method, to what was noted.
    QCoro::Task<> putBack();
    // Records the completed tour, puts everything back and forgets what was noted.
    QCoro::Task<> end();
    // Starts the demonstration unless one runs or a put-back is under way; it runs in a task.
    void runDemo();

    // The small file that holds the noted states while the tour has changed something: written before
    // each change, removed once everything is back, so that a run that ends early (a crash, a kill)
    // leaves them to the next launch.
    static QString notesPath();
    static bool hasLeftNotes();
    // At launch: puts back what an earlier run's tour left changed, then removes its file. A file that
    // does not read is moved aside.
    QCoro::Task<> recoverIfNeeded();

    // How a put-back sets one toy: the store's set. Tests hold it open.
    std::function<QCoro::Task<>(TumblerID, bool)> setToy;

Q_SIGNALS:
    void demoChanged();
    void isReadyChanged();
    void isPuttingBackChanged();
    void endsNowChanged();

private:
    void setDemo(Demo demo);
    void setReady(bool ready);
    void setPuttingBack(bool value);
    QCoro::Task<> demonstrate();
    bool storeState(const TumblerID& id) const;
    void writeNotes() const;

    TumblerStore& store_;
    Modes& modes_;
    Demo demo_;
    bool isReady_ = false;
    bool isPuttingBack_ = false;
    bool endsNow_ = false;
    QHash<TumblerID, bool> before_;
    std::optional<MenuBarMethod> menuBarMethod_;
};

} // namespace tumblers
