#pragma once

#include "views/kit/binding.h"
#include "views/kit/buttons.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <optional>

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace tumblers {

class SwitchToggle;

// The tint of the settings section shown, handed down to the widgets inside a host: read by the
// panes' switches and menus. None where no host sets it.
std::optional<QColor> settingsTint(const QWidget* widget);
void setSettingsTint(QWidget* host, std::optional<QColor> tint);
// The settings tint, or the platform's accent colour without one.
QColor settingsTintOrAccent(const QWidget* widget);

// The settings panes' switch: its label, then the app's switch in the settings tint of `parent`.
class SettingsSwitch : public QWidget {
    Q_OBJECT
public:
    SettingsSwitch(const QString& label, Binding<bool> isOn, QWidget* parent);
    SwitchToggle* toggle() const { return toggle_; }
    QString label() const;

private:
    QLabel* label_;
    SwitchToggle* toggle_;
};

// The settings panes' button: a quiet rounded capsule `height` points tall; dimmed when disabled.
class SettingsButton : public KitButton {
    Q_OBJECT
public:
    SettingsButton(const QString& title, qreal height, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal height_;
};

// A choice among a few texts. Shows the bound index; a choice writes the index and then shows
// whatever the binding holds.
class SettingsPicker : public QWidget {
    Q_OBJECT
public:
    enum class Style { segmented, menu };
    SettingsPicker(Style style, const QStringList& options, Binding<int> index, QWidget* parent = nullptr);
    Style style() const { return style_; }
    QStringList options() const { return options_; }
    // The shown option's index.
    int current() const { return shown_; }
    // Chooses as the user does.
    void choose(int index);
    // Reads the bound index again.
    void refresh();
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QRectF segment(int index) const;
    void openMenu();

    Style style_;
    QStringList options_;
    Binding<int> index_;
    int shown_;
};

// One section of a grouped form: an optional header, rows on a rounded card with hairlines between
// them, and an optional footer.
class FormSection : public QWidget {
    Q_OBJECT
public:
    FormSection(const QString& header, const QString& footer, QWidget* parent = nullptr);
    // Adds a row; it takes the card's width.
    void addRow(QWidget* row);
    // Puts a row before the one at `index`.
    void insertRow(int index, QWidget* row);
    // A row of a label at the leading edge and `control` after it.
    void addLabeledRow(const QString& label, QWidget* control);
    // Puts a symbol before the header's title and a quieter detail after it.
    void setHeader(const QString& symbol, const QString& detail);
    int rowCount() const;
    QWidget* row(int index) const;
    QString header() const { return header_; }
    QString footer() const { return footer_; }

private:
    QString header_;
    QString footer_;
    QWidget* title_ = nullptr;
    QWidget* card_;
    QVBoxLayout* rows_;
};

// The settings panes' form in the grouped style: sections one under the other in a scroll area whose
// scroll bars stay hidden. Scrolled, its top edge is a hairline under which the content passes into
// the ground of the window, so that nothing shows cut off under what stands above the form. Tab
// reaches the form's controls alone.
class GroupedForm : public QWidget {
    Q_OBJECT
public:
    explicit GroupedForm(QWidget* parent = nullptr);
    FormSection* addSection(const QString& header, const QString& footer = {});
    // A section built elsewhere (with its own header and footer), placed after the others.
    void addSectionWidget(QWidget* section);
    QList<FormSection*> sections() const;
    QWidget* content() const { return content_; }
    // Removes the sections after the first `keep`; they are deleted once the event that asked for it
    // has run, so a control may ask from its own signal.
    void clear(int keep = 0);
    int scrollPosition() const;
    void setScrollPosition(int position);
    // The hairline and fade at the top, shown while the form is scrolled.
    QWidget* scrollEdge() const { return edge_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QScrollArea* scroll_;
    QWidget* content_;
    QVBoxLayout* layout_;
    QWidget* edge_;
};

} // namespace tumblers
