#pragma once

#include "model/onboarding/tour.h"
#include "support/tumbler_error.h"
#include "views/onboarding/tour_pieces.h"

#include <QList>
#include <QSet>
#include <QUrl>
#include <QWidget>

#include <optional>

class QLabel;

namespace tumblers {

class BrandLink;
class Spinner;

// One chapter tumbler as the tour shows it: badge, a switch drawing in the corner, name and line. A
// click goes through the tour, which notes what it changes.
class TourSwitchTile : public TourCardButton {
    Q_OBJECT
public:
    explicit TourSwitchTile(const TumblerID& id, QWidget* parent = nullptr);
    TumblerID id() const { return id_; }
    QSize sizeHint() const override { return QSize(200, 184); }

protected:
    void paintContent(QPainter& painter, const QRectF& card, bool isDark) override;

private:
    void refresh();
    TumblerID id_;
    bool on_ = false;
    bool busy_ = false;
    Spinner* spinner_;
};

// One action as the tour shows it: badge, name, its line or the store's note, and a play mark.
class TourActionTile : public TourCardButton {
    Q_OBJECT
public:
    explicit TourActionTile(const TumblerID& id, QWidget* parent = nullptr);
    TumblerID id() const { return id_; }
    QSize sizeHint() const override { return QSize(300, 72); }
    // The tile's second line: the store's note, else the tour's line.
    QString detail() const;

protected:
    void paintContent(QPainter& painter, const QRectF& card, bool isDark) override;

private:
    void refresh();
    TumblerID id_;
    bool busy_ = false;
    Spinner* spinner_;
};

// A chapter page: the chapter's tumblers to try, and a line with the hint, the tip or a problem.
class TrySwitchesStep : public TourFrame {
    Q_OBJECT
public:
    TrySwitchesStep(const Tour::Chapter& chapter, Actions actions, QWidget* parent = nullptr);

    // The chapter's tumblers this Mac can run.
    QList<TumblerID> shown() const { return shown_; }
    // The first error among the shown tumblers.
    std::optional<TumblerError> problem() const;
    bool tried() const { return tried_; }
    QList<TourSwitchTile*> tiles() const { return tiles_; }
    TourNote* note() const { return note_; }
    QWidget* problemRow() const { return problemRow_; }
    BrandLink* problemLink() const { return link_; }
    QWidget* tileRow() const { return row_; }

private:
    QList<bool> states() const;
    void refresh();
    Tour::Chapter chapter_;
    QList<TumblerID> shown_;
    QList<TourSwitchTile*> tiles_;
    QWidget* row_;
    TourNote* note_;
    QWidget* problemRow_;
    QLabel* problemText_;
    BrandLink* link_ = nullptr;
    QList<bool> lastStates_;
    bool tried_ = false;
};

// The actions page: the tour's six actions in two columns, and a note.
class TryActionsStep : public TourFrame {
    Q_OBJECT
public:
    explicit TryActionsStep(Actions actions, QWidget* parent = nullptr);
    bool tried() const { return tried_; }
    QList<TourActionTile*> tiles() const { return tiles_; }
    TourNote* note() const { return note_; }
    QWidget* grid() const { return grid_; }

private:
    QSet<TumblerID> busyActions() const;
    QList<std::optional<QString>> notes() const;
    void setTried();
    QList<TourActionTile*> tiles_;
    QWidget* grid_;
    TourNote* note_;
    QSet<TumblerID> lastBusy_;
    QList<std::optional<QString>> lastNotes_;
    bool tried_ = false;
};

// The link of a problem the privacy settings can fix; nothing for the others.
std::optional<QUrl> privacyLink(TumblerError::Kind kind);

} // namespace tumblers
