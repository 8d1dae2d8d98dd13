/*
 * Shows a dark rounded panel with a title and a line edit, and keeps the edit and a PanelSearch in
 * step. Typing and Return go to the search; its text changes and focus requests come back to the
 * field, and an event filter reports the field's focus. The search is held by reference, so it
 * must outlive this widget.
 */
#include "views/menubar/placeholder_content.h"

#include "model/search/panel_search.h"
#include "support/localization.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace tumblers {

PlaceholderContent::PlaceholderContent(PanelSearch& search, QWidget* parent) : QWidget(parent), search_(search)
{
    setFixedWidth(440);
    // paintEvent fills just the rounded shape; this keeps the corners outside it see-through.
    setAttribute(Qt::WA_TranslucentBackground);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 16);
    layout->setSpacing(10);
    auto* title = new QLabel(QStringLiteral("Tumblers"), this);
    QFont font = title->font();
    font.setBold(true);
    title->setFont(font);
    title->setStyleSheet(QStringLiteral("color: white;"));
    layout->addWidget(title);
    field_ = new QLineEdit(this);
    field_->setPlaceholderText(L("Search"));
    field_->setAccessibleName(L("Search"));
    field_->setStyleSheet(QStringLiteral("QLineEdit { background: rgba(255,255,255,30); color: white; border: none;"
                                         " border-radius: 8px; padding: 6px 10px; }"));
    layout->addWidget(field_);
    layout->addSpacing(120);

    search_.setAvailable(true);
    // textEdited fires for the user's edits but not for setText, so text written back from the
    // search does not return to it.
    connect(field_, &QLineEdit::textEdited, &search_, &PanelSearch::setText);
    connect(field_, &QLineEdit::returnPressed, &search_, &PanelSearch::submit);
    connect(&search_, &PanelSearch::textChanged, this, [this] {
        // setText moves the cursor to the end, so equal text is left alone while the user types
        // mid-line.
        if (field_->text() != search_.text())
            field_->setText(search_.text());
    });
    connect(&search_, &PanelSearch::focusRequested, this, [this] { field_->setFocus(); });
    field_->installEventFilter(this);
}

bool PlaceholderContent::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == field_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        search_.setFocused(event->type() == QEvent::FocusIn);
    // The focus event is observed, not consumed; the field still has to handle it.
    return QWidget::eventFilter(watched, event);
}

void PlaceholderContent::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The half-pixel inset centres the one-pixel outline on whole pixels inside the widget.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
    painter.fillPath(shape, QColor(28, 28, 30, 245));
    painter.setPen(QColor(255, 255, 255, 40));
    painter.drawPath(shape);
}

} // namespace tumblers
