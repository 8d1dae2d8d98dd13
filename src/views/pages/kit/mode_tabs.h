#pragma once

#include "views/kit/binding.h"
#include "views/pages/kit/pick_row.h"

#include <QList>
#include <QString>

#include <optional>

namespace tumblers {

// A tab strip: equal-width tabs (a symbol and a title) on a faint capsule track, with a brighter
// capsule behind the selected tab that slides to a newly selected one with a spring. The tab under
// the pointer is lit faintly unless it is the selected one. A selection that matches no tab shows no
// capsule.
class ModeTabsBase : public PickRow {
    Q_OBJECT
public:
    std::optional<int> selectedIndex() const { return selection_.current(); }
    // Whether tab `index` shows the faint hover capsule.
    bool isHoverLit(int index) const { return hovered() == index && selectedIndex() != index; }

    QSize itemSize(int index) const override;
    void paintItem(QPainter& painter, int index, const QRectF& rect) override;

protected:
    ModeTabsBase(QWidget* parent);
    void setTabs(const QStringList& symbols, const QStringList& titles);
    // Shows the selected tab; `animated` slides the capsule over.
    void showSelection(std::optional<int> index, bool animated);
    void paintEvent(QPaintEvent* event) override;

private:
    QStringList symbols_;
    QStringList titles_;
    Handoff selection_;
};

template <class Tag>
class ModeTabs : public ModeTabsBase {
public:
    struct Tab {
        Tag tag;
        QString symbol;
        QString title;
    };

    ModeTabs(Binding<Tag> selection, QList<Tab> tabs, QWidget* parent = nullptr)
        : ModeTabsBase(parent), selection_(std::move(selection)), tabs_(std::move(tabs))
    {
        QStringList symbols, titles;
        for (const Tab& tab : tabs_) {
            symbols.append(tab.symbol);
            titles.append(tab.title);
        }
        setTabs(symbols, titles);
        showSelection(indexOf(selection_.get()), false);
    }

    // Reads the selection again; a changed one slides the capsule over.
    void refresh() { showSelection(indexOf(selection_.get()), true); }
    const QList<Tab>& tabs() const { return tabs_; }

    void clicked(int index) override
    {
        if (index < 0 || index >= tabs_.size())
            return;
        // The same tab again writes the same value: the owner sees no change.
        selection_.set(tabs_[index].tag);
        refresh();
    }

private:
    std::optional<int> indexOf(const Tag& tag) const
    {
        for (int i = 0; i < tabs_.size(); ++i) {
            if (tabs_[i].tag == tag)
                return i;
        }
        return std::nullopt;
    }

    Binding<Tag> selection_;
    QList<Tab> tabs_;
};

} // namespace tumblers
