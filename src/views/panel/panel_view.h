#pragma once

#include "views/panel/panel_page.h"

#include <QPixmap>
#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <optional>

class QPainter;
class QScrollArea;
class QVBoxLayout;

namespace tumblers {

class HomeFooter;
class ReviewAskRow;

// The root of the drop-down panel: a fixed header, a scrolling page area capped by the screen's
// height, the review row and the footer on the home page; the surface, the glow of a running mode and
// the outline behind them. It shows the home page, a tumbler's page or a mode's page and slides
// between them.
class PanelView : public QWidget {
    Q_OBJECT
public:
    static constexpr int panelWidth = 440;
    static constexpr qreal cornerRadius = 22;

    explicit PanelView(QWidget* parent = nullptr);
    ~PanelView() override;

    const PanelPage& page() const { return page_; }
    // Slides forward to a page.
    void open(const PanelPage& page);
    // Slides back to the home page.
    void back();

    // The host says whether the panel is on screen; a panel closed on another page is home again
    // when it next shows.
    void setShown(bool shown);

    // The cap of the page area's height.
    qreal maxHeight() const;
    qreal contentHeight() const { return contentHeight_; }
    qreal topHeight() const { return topHeight_; }
    bool scrolls() const { return contentHeight_ > maxHeight(); }
    bool asksForReview() const;
    // Whether the last navigation went into a page (true) or back (false).
    bool forward() const { return forward_; }

    QWidget* header() const { return header_; }
    QWidget* pageWidget() const { return pageWidget_; }
    QScrollArea* pageArea() const { return scroll_; }
    HomeFooter* footer() const { return footer_; }
    ReviewAskRow* reviewRow() const { return review_; }
    // The band over the bottom of a page that scrolls, where the page fades out; hidden while it fits.
    QWidget* pageFade() const;
    // The colour of the running mode's glow; nothing when no mode runs.
    std::optional<QColor> glowColor() const;

Q_SIGNALS:
    void pageChanged();
    // The footer's buttons.
    void settingsRequested();
    void quitRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Slide;
    class Indicator;
    class Fade;

    void setPage(const PanelPage& page, bool animated);
    void rebuildHeader();
    void rebuildPage();
    void rebuildFoot();
    void relayout();
    void applyEnvironment();
    void followMode();
    // The surface, the glow and the outline.
    void paintBackground(QPainter& painter) const;

    PanelPage page_;
    bool forward_ = true;
    bool shown_ = true;
    bool started_ = false;
    qreal contentHeight_ = 400;
    qreal topHeight_ = 70;

    QVBoxLayout* column_;
    QWidget* header_;
    QWidget* headerContent_ = nullptr;
    QScrollArea* scroll_;
    QWidget* pages_;
    QWidget* pageWidget_ = nullptr;
    QWidget* reviewBox_ = nullptr;
    ReviewAskRow* review_ = nullptr;
    HomeFooter* footer_ = nullptr;
    Slide* slide_;
    Fade* fade_;
    Indicator* indicator_;

    // The glow: the mode shown and the one fading out.
    std::optional<QUuid> glowMode_;
    QColor glowIn_;
    QColor glowOut_;
    qreal glowMix_ = 1; // 0 all `glowOut_`, 1 all `glowIn_`
};

} // namespace tumblers
