#include "views/kit/sheet.h"

#include "views/kit/shapes.h"
#include "views/kit/theme.h"
#include "views/kit/window_edge.h"

#include <QDialog>
#include <QEvent>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <optional>

namespace tumblers {

namespace {

// Points of the window left below a sheet that would reach further.
constexpr int sheetRoomBelow = 24;

// The veil over the window behind a sheet: it mutes the window so that none of it reads as part of
// the sheet, carries the sheet's shadow and takes the clicks meant for the window. It places the
// sheet, and goes when the sheet closes.
class SheetVeil : public QWidget {
public:
    SheetVeil(QDialog* sheet, QWidget* window) : QWidget(window), sheet_(sheet), window_(window)
    {
        // A sheet of a fixed size keeps its height where the window has room for it; one that its
        // layout sizes keeps the layout's.
        const QLayout* layout = sheet->layout();
        if (sheet->minimumHeight() == sheet->maximumHeight() && !(layout && layout->sizeConstraint() == QLayout::SetFixedSize))
            wanted_ = sheet->height();
        setObjectName(QStringLiteral("SheetVeil"));
        setGeometry(window->rect());
        window->installEventFilter(this);
        sheet->installEventFilter(this);
        Environment::follow(this, [this](bool) { update(); });
        place();
        show();
        raise();
    }

    // The sheet while it is whole: a sheet being destroyed is no dialog any more.
    QDialog* sheet() const { return qobject_cast<QDialog*>(sheet_.data()); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!sheet_)
            return false;
        if (watched == window_.data()) {
            switch (event->type()) {
            case QEvent::Resize:
                setGeometry(window_->rect());
                place();
                break;
            case QEvent::Move:
                place();
                break;
            case QEvent::Hide:
                if (QDialog* dialog = sheet())
                    dialog->reject();
                break;
            case QEvent::ZOrderChange:
                // The window was raised, whatever holds the keyboard (a menu of the app's own takes
                // the window's activation): the sheet stays above it.
                if (QDialog* dialog = sheet(); dialog && dialog->isVisible())
                    dialog->raise();
                break;
            case QEvent::WindowActivate:
            case QEvent::Show:
                // The window came forward: the sheet comes with it, above it.
                if (QDialog* dialog = sheet()) {
                    QTimer::singleShot(0, dialog, [sheet = QPointer<QDialog>(dialog)] {
                        if (sheet && sheet->isVisible()) {
                            sheet->raise();
                            sheet->activateWindow();
                        }
                    });
                }
                break;
            default:
                break;
            }
        } else if (watched == sheet_.data()) {
            switch (event->type()) {
            case QEvent::Show:
            case QEvent::Resize:
                place();
                break;
            case QEvent::Move:
                update();
                break;
            case QEvent::Hide:
                // A sheet hides before it is destroyed (a dialog's destructor hides it first): the veil
                // stops watching it here, so that none of its later events reaches a half-destroyed sheet.
                watched->removeEventFilter(this);
                sheet_.clear();
                hide();
                deleteLater();
                break;
            default:
                break;
            }
        }
        return false;
    }

    void paintEvent(QPaintEvent*) override
    {
        const bool dark = Environment::isDark(this);
        QPainter painter(this);
        painter.fillRect(rect(), dark ? QColor(0, 0, 0, 204) : QColor(150, 150, 154, 204));
        if (const QDialog* dialog = sheet()) {
            const QRect over(mapFromGlobal(dialog->geometry().topLeft()), dialog->size());
            painter.setRenderHint(QPainter::Antialiasing);
            paintGlow(painter, over, 0, QColor(0, 0, 0, dark ? 200 : 110), 16, QPointF(0, 6));
        }
    }

    // The window's clicks and scrolls end here while the sheet is up.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override { event->accept(); }
    void wheelEvent(QWheelEvent* event) override { event->accept(); }

private:
    // At the top of the window, centred across it, and no taller than the window leaves room for.
    void place()
    {
        QDialog* sheet = this->sheet();
        if (!sheet || !window_)
            return;
        const QRect frame = window_->geometry();
        if (wanted_) {
            const int height = std::max(1, std::min(*wanted_, frame.height() - sheetRoomBelow));
            if (sheet->height() != height)
                sheet->setFixedHeight(height);
        }
        sheet->move(frame.left() + (frame.width() - sheet->width()) / 2, frame.top());
        update();
    }

    // Held as a plain object: read as a dialog only through sheet(), which asks whether it still is one.
    QPointer<QObject> sheet_;
    QPointer<QWidget> window_;
    std::optional<int> wanted_;
};

} // namespace

void presentSheet(QDialog* sheet, QWidget* window)
{
    if (!sheet)
        return;
    if (!window) {
        sheet->open();
        return;
    }
    if (sheet->parentWidget() != window || !(sheet->windowFlags() & Qt::FramelessWindowHint))
        sheet->setParent(window, Qt::Dialog | Qt::FramelessWindowHint);
    sheet->setWindowModality(Qt::WindowModal);
    addWindowEdge(sheet);
    // Its size before it shows, so that it opens in its place.
    sheet->ensurePolished();
    if (QLayout* layout = sheet->layout())
        layout->activate();
    new SheetVeil(sheet, window);
    sheet->open();
}

QDialog* sheetOver(const QWidget* window)
{
    if (!window)
        return nullptr;
    for (QObject* child : window->children()) {
        if (auto* veil = dynamic_cast<SheetVeil*>(child); veil && veil->sheet() && veil->sheet()->isVisible())
            return veil->sheet();
    }
    return nullptr;
}

} // namespace tumblers
