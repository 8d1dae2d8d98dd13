#include "views/settings/settings_kit.h"

#include "views/kit/shapes.h"
#include "views/kit/switch_toggle.h"
#include "views/kit/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace tumblers {

namespace {

const char* const tintProperty = "tumblers.settingsTint";

// The platform's accent colour.
QColor accent()
{
    return QColor(0x0A, 0x84, 0xFF);
}

// The card behind a section's rows, with a hairline between rows.
class FormCard : public QWidget {
public:
    explicit FormCard(QWidget* parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        const bool dark = Environment::isDark(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.fillPath(continuousRect(box, 10), Theme::primary(dark, dark ? 0.05 : 0.035));
        painter.setPen(QPen(Theme::primary(dark, 0.08), 1));
        painter.drawPath(continuousRect(box, 10));
        const QList<QWidget*> rows = findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
        QWidget* previous = nullptr;
        for (QWidget* row : rows) {
            if (!row->isVisible())
                continue;
            if (previous) {
                const qreal y = (previous->geometry().bottom() + row->geometry().top() + 1) / 2.0;
                painter.fillRect(QRectF(12, y, width() - 24, 1), Theme::primary(dark, 0.08));
            }
            previous = row;
        }
    }
};

} // namespace

std::optional<QColor> settingsTint(const QWidget* widget)
{
    for (const QWidget* at = widget; at; at = at->parentWidget()) {
        const QVariant value = at->property(tintProperty);
        if (value.isValid())
            return value.value<QColor>();
    }
    return std::nullopt;
}

void setSettingsTint(QWidget* host, std::optional<QColor> tint)
{
    host->setProperty(tintProperty, tint ? QVariant(*tint) : QVariant());
}

QColor settingsTintOrAccent(const QWidget* widget)
{
    return settingsTint(widget).value_or(accent());
}

SettingsSwitch::SettingsSwitch(const QString& label, Binding<bool> isOn, QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    label_ = new QLabel(label, this);
    toggle_ = new SwitchToggle(std::move(isOn), 32, settingsTint(parent), this);
    toggle_->setAccessibleName(label);
    layout->addWidget(label_);
    layout->addStretch(1);
    layout->addWidget(toggle_);
}

QString SettingsSwitch::label() const
{
    return label_->text();
}

SettingsButton::SettingsButton(const QString& title, qreal height, QWidget* parent) : KitButton(parent), height_(height)
{
    setText(title);
    setAccessibleName(title);
    setFont(Theme::font(13, QFont::Medium, Theme::Design::standard));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize SettingsButton::sizeHint() const
{
    const int width = fontMetrics().horizontalAdvance(text());
    return {width + 28, int(height_)};
}

void SettingsButton::paintEvent(QPaintEvent*)
{
    const bool dark = isDark();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(isEnabled() ? 1.0 : 0.4);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal fill = isDown() ? 0.18 : 0.09 + 0.04 * hoverFraction();
    painter.fillPath(continuousRect(box, std::min(box.height() / 2, 8.0)), Theme::primary(dark, fill));
    painter.setPen(Theme::primary(dark));
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter, text());
}

FormSection::FormSection(const QString& header, const QString& footer, QWidget* parent)
    : QWidget(parent), header_(header), footer_(footer)
{
    const bool dark = Environment::isDark(parent);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    if (!header.isEmpty()) {
        auto* title = new QLabel(header, this);
        title->setObjectName(QStringLiteral("FormHeader"));
        title->setFont(Theme::font(13, QFont::Bold, Theme::Design::standard));
        title->setContentsMargins(4, 0, 0, 0);
        QPalette colors = title->palette();
        colors.setColor(QPalette::WindowText, Theme::primary(dark));
        title->setPalette(colors);
        layout->addWidget(title);
    }
    card_ = new FormCard(this);
    rows_ = new QVBoxLayout(card_);
    rows_->setContentsMargins(12, 4, 12, 4);
    rows_->setSpacing(1);
    layout->addWidget(card_);
    if (!footer.isEmpty()) {
        auto* note = new QLabel(footer, this);
        note->setObjectName(QStringLiteral("FormFooter"));
        note->setWordWrap(true);
        note->setFont(Theme::font(11.5, QFont::Normal, Theme::Design::standard));
        note->setContentsMargins(4, 0, 4, 0);
        QPalette colors = note->palette();
        colors.setColor(QPalette::WindowText, Theme::secondary(dark));
        note->setPalette(colors);
        layout->addWidget(note);
    }
}

void FormSection::addRow(QWidget* row)
{
    row->setParent(card_);
    row->setMinimumHeight(std::max(row->minimumHeight(), 36));
    rows_->addWidget(row);
}

void FormSection::addLabeledRow(const QString& label, QWidget* control)
{
    auto* row = new QWidget(card_);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 6, 0, 6);
    layout->setSpacing(12);
    auto* text = new QLabel(label, row);
    // Beside a tall control the label stays by its first line.
    const bool tall = control->sizeHint().height() > 40;
    layout->addWidget(text, 0, (tall ? Qt::AlignTop : Qt::AlignVCenter) | Qt::AlignLeft);
    layout->addStretch(1);
    control->setParent(row);
    layout->addWidget(control, 0, Qt::AlignRight | Qt::AlignVCenter);
    addRow(row);
}

int FormSection::rowCount() const
{
    return rows_->count();
}

QWidget* FormSection::row(int index) const
{
    QLayoutItem* item = rows_->itemAt(index);
    return item ? item->widget() : nullptr;
}

GroupedForm::GroupedForm(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->viewport()->setAutoFillBackground(false);
    layout->addWidget(scroll_);
    content_ = new QWidget;
    content_->setAutoFillBackground(false);
    layout_ = new QVBoxLayout(content_);
    layout_->setContentsMargins(20, 16, 20, 16);
    layout_->setSpacing(18);
    layout_->addStretch(1);
    scroll_->setWidget(content_);
}

void GroupedForm::clear(int keep)
{
    const QList<FormSection*> all = sections();
    for (qsizetype i = keep; i < all.size(); ++i) {
        FormSection* section = all.at(i);
        layout_->removeWidget(section);
        section->hide();
        section->setParent(nullptr);
        section->deleteLater();
    }
}

FormSection* GroupedForm::addSection(const QString& header, const QString& footer)
{
    auto* section = new FormSection(header, footer, content_);
    layout_->insertWidget(layout_->count() - 1, section);
    return section;
}

QList<FormSection*> GroupedForm::sections() const
{
    QList<FormSection*> all;
    for (int i = 0; i < layout_->count(); ++i) {
        if (auto* section = qobject_cast<FormSection*>(layout_->itemAt(i)->widget()))
            all.append(section);
    }
    return all;
}

int GroupedForm::scrollPosition() const
{
    return scroll_->verticalScrollBar()->value();
}

void GroupedForm::setScrollPosition(int position)
{
    scroll_->verticalScrollBar()->setValue(position);
}

} // namespace tumblers
