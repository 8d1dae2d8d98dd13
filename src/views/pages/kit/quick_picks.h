#pragma once

#include "views/pages/kit/pick_row.h"

#include <QColor>
#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

namespace tumblers {

// A row of preset pills, each a short text shown as given. A pill is lit (in the tint) when its value
// is the chosen one, or every pill is when `allLit`; with `fills` the pills share the row's width,
// otherwise they keep their natural widths, centred in the row. A click calls back with the value;
// the control never changes `chosen` itself: the caller passes the new choice in.
class QuickPicksBase : public PickRow {
    Q_OBJECT
public:
    bool isLit(int index) const { return lit_.value(index, false); }
    QString text(int index) const { return texts_.value(index); }
    bool allLit() const { return allLit_; }
    bool fills() const { return fills_; }

    QSize itemSize(int index) const override;
    void paintItem(QPainter& painter, int index, const QRectF& rect) override;

protected:
    QuickPicksBase(const QColor& tint, bool allLit, bool fills, QWidget* parent);
    void setTexts(const QStringList& texts);
    void setLit(const QList<bool>& lit);

private:
    QStringList texts_;
    QList<bool> lit_;
    QColor tint_;
    bool allLit_;
    bool fills_;
};

template <class V>
class QuickPicks : public QuickPicksBase {
public:
    using Pick = std::pair<V, QString>;

    QuickPicks(QList<Pick> picks, std::optional<V> chosen, const QColor& tint, bool allLit, bool fills,
               std::function<void(const V&)> pick, QWidget* parent = nullptr)
        : QuickPicksBase(tint, allLit, fills, parent), pick_(std::move(pick))
    {
        setPicks(std::move(picks), std::move(chosen));
    }

    // New pills (the row is built again only when their texts or values change).
    void setPicks(QList<Pick> picks, std::optional<V> chosen)
    {
        if (picks != picks_) {
            picks_ = std::move(picks);
            QStringList texts;
            for (const Pick& p : picks_)
                texts.append(p.second);
            setTexts(texts);
        }
        setChosen(std::move(chosen));
    }
    void setChosen(std::optional<V> chosen)
    {
        chosen_ = std::move(chosen);
        QList<bool> lit;
        for (const Pick& p : picks_)
            lit.append(allLit() || (chosen_ && *chosen_ == p.first));
        setLit(lit);
    }
    const QList<Pick>& picks() const { return picks_; }
    const std::optional<V>& chosen() const { return chosen_; }

    void clicked(int index) override
    {
        if (index >= 0 && index < picks_.size())
            pick_(picks_[index].first);
    }

private:
    QList<Pick> picks_;
    std::optional<V> chosen_;
    std::function<void(const V&)> pick_;
};

} // namespace tumblers
