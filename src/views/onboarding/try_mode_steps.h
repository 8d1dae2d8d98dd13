#pragma once

#include "model/modes/mode.h"
#include "views/onboarding/tour_pieces.h"

#include <QList>
#include <QSet>
#include <QUuid>

#include <optional>

class QLabel;

namespace tumblers {

class PillButton;
class Spinner;

// A mode's tile on the tour: its mark, a corner, the name and a line.
class TourModeTile : public TourCardButton {
    Q_OBJECT
public:
    // What the corner shows.
    struct Corner {
        enum class Kind { pill, spinner, count, check };
        Kind kind = Kind::pill;
        QString title; // a pill's
        bool filled = false;
        int count = 0;
        bool operator==(const Corner&) const = default;
    };

    // A mark drawn from the mode (the recording sign for "record.circle").
    TourModeTile(const Mode& mark, const QString& name, const QString& line, const QColor& tint,
                 QWidget* parent = nullptr);
    void set(bool lit, const Corner& corner);
    const Corner& corner() const { return corner_; }
    QString name() const { return name_; }
    QString line() const { return line_; }
    QSize sizeHint() const override { return QSize(220, 184); }

protected:
    void paintContent(QPainter& painter, const QRectF& card, bool isDark) override;

private:
    Mode mark_;
    QString name_;
    QString line_;
    Corner corner_;
    Spinner* spinner_;
};

// The modes page: a five-second demonstration of Recording Mode and up to three ideas to add.
class TryModesStep : public TourFrame {
    Q_OBJECT
public:
    TryModesStep(Actions actions, QWidget* parent = nullptr);

    const QList<Mode>& ideas() const { return ideas_; }
    const QSet<QUuid>& kept() const { return kept_; }
    bool added() const { return added_; }
    TourModeTile* recording() const { return recording_; }
    QList<TourModeTile*> ideaTiles() const { return ideaTiles_; }
    // The status line: a note, or the countdown beside "Put It Back Now".
    QString statusText() const;
    bool statusGood() const;
    PillButton* putBackButton() const { return putBack_; }

private:
    void refresh();
    void clickIdea(int index);

    QList<Mode> ideas_;
    QSet<QUuid> kept_;
    bool added_ = false;
    TourModeTile* recording_;
    QList<TourModeTile*> ideaTiles_;
    TourNote* note_;
    QWidget* countdown_;
    QLabel* back_;
    PillButton* putBack_;
};

// A key of a combination drawn large; lit once the palette opened.
class BigKey : public QWidget {
    Q_OBJECT
public:
    BigKey(const QString& key, const QColor& tint, QWidget* parent = nullptr);
    void setLit(bool lit);
    bool isLit() const { return lit_; }
    QString key() const { return key_; }
    QSize sizeHint() const override;
    // The key's shadow or glow, which its page paints under it, with the key's top-left at `origin`.
    void paintShadow(QPainter& painter, const QPointF& origin) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString key_;
    QColor tint_;
    bool lit_ = false;
    qreal litFraction_ = 0;
};

// The palette page: the palette's hotkey as key caps, a button that opens it, and notes that follow
// the palette opening and Dark Mode changing.
class TryPaletteStep : public TourFrame {
    Q_OBJECT
public:
    TryPaletteStep(Actions actions, QWidget* parent = nullptr);

    static QColor tint() { return QColor(110, 108, 242); }
    // The palette hotkey's parts; empty without one.
    static QStringList keyParts();

    bool opened() const { return opened_; }
    bool thrown() const { return thrown_; }
    QList<BigKey*> keys() const { return keys_; }
    TourNote* note() const { return note_; }
    PillButton* openButton() const { return open_; }

private:
    void refresh();

    QList<BigKey*> keys_;
    TourNote* note_;
    PillButton* open_;
    bool opened_ = false;
    bool thrown_ = false;
    bool darkMode_;
};

} // namespace tumblers
