#pragma once

#include "system/overlays/spotlight.h"
#include "views/kit/binding.h"
#include "views/pages/kit/pick_row.h"

#include <QColor>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace tumblers {

// A row of capsule segments 4 points apart, one of which is chosen (lit in the tint, its text bold).
// The segment under the pointer brightens; a click chooses a segment, and the colours follow the
// choice with a spring. A chosen value that matches no segment lights none.
class PillPicksBase : public PickRow {
    Q_OBJECT
public:
    std::optional<int> chosenIndex() const { return chosen_.current(); }

    QSize itemSize(int index) const override;
    void paintItem(QPainter& painter, int index, const QRectF& rect) override;

protected:
    PillPicksBase(const QColor& tint, QWidget* parent);
    void setTexts(const QStringList& texts, const QStringList& names);
    void showChosen(std::optional<int> index, bool animated);
    // What a segment shows, in `ink`; text by default.
    virtual QSizeF contentSize(int index) const;
    virtual void paintContent(QPainter& painter, int index, const QRectF& rect, const QColor& ink, bool chosen);

private:
    QStringList texts_;
    QColor tint_;
    Handoff chosen_;
};

template <class Tag>
class PillPicks : public PillPicksBase {
public:
    using Pick = std::pair<Tag, QString>;

    PillPicks(QList<Pick> picks, Binding<Tag> chosen, const QColor& tint, QWidget* parent = nullptr)
        : PillPicksBase(tint, parent), picks_(std::move(picks)), chosen_(std::move(chosen))
    {
        QStringList texts;
        for (const Pick& pick : picks_)
            texts.append(pick.second);
        setTexts(texts, texts);
        showChosen(indexOf(chosen_.get()), false);
    }

    // Reads the chosen value again (after a change made elsewhere).
    void refresh() { showChosen(indexOf(chosen_.get()), true); }

    void clicked(int index) override
    {
        if (index < 0 || index >= picks_.size())
            return;
        chosen_.set(picks_[index].first);
        refresh();
    }

private:
    std::optional<int> indexOf(const Tag& tag) const
    {
        for (int i = 0; i < picks_.size(); ++i) {
            if (picks_[i].first == tag)
                return i;
        }
        return std::nullopt;
    }

    QList<Pick> picks_;
    Binding<Tag> chosen_;
};

// The same row for the four spotlight shapes, each segment a small drawing of its shape, always all
// four in the order circle, square, rectangle, band.
class ShapePicks : public PillPicksBase {
    Q_OBJECT
public:
    ShapePicks(Binding<Spotlight::Shape> chosen, const QColor& tint, QWidget* parent = nullptr);

    void refresh();
    void clicked(int index) override;

    // The drawing of one shape, filled with `color`, centred on `centre`.
    static void glyph(QPainter& painter, Spotlight::Shape shape, const QPointF& centre, const QColor& color);

protected:
    QSizeF contentSize(int index) const override;
    void paintContent(QPainter& painter, int index, const QRectF& rect, const QColor& ink, bool chosen) override;

private:
    Binding<Spotlight::Shape> chosen_;
};

} // namespace tumblers
