#pragma once

#include "support/clock.h"
#include "system/overlays/clock_windows.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <optional>

namespace tumblers {

// The clocks' one fading notice: a dark card at the bottom centre of the main screen. A new notice
// fades the old one out; one that does not stay closes itself 10 s after it came.
class NoticePanel : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~NoticePanel() override;

    // Texts come localised. Without a main screen nothing is shown (a notice up still closes).
    void show(const QString& symbol, const QColor& tint, const QString& title, const std::optional<QString>& line,
              bool stays);
    // Fades the visible notice out and cancels a pending auto-close.
    void close();

    // The visible notice's window, else null (also while nothing is installed to show it).
    QObject* window() const { return panel_; }
    // The visible notice's content; none once it fades out.
    const std::optional<NoticeContent>& content() const { return content_; }
    bool autoClosePending() const { return hide_.has_value(); }

    // The card's frame in the Mac's coordinates on a visible frame.
    static QRectF frame(const QRectF& visibleFrame, bool hasLine);

private:
    QPointer<QObject> panel_;
    // Notices closed, while they fade out.
    QList<QPointer<QObject>> fading_;
    std::optional<NoticeContent> content_;
    std::optional<CancelToken> hide_;
};

} // namespace tumblers
