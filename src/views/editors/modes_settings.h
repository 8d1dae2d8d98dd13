#pragma once

#include "model/modes/mode.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QLabel;

namespace tumblers {

class GroupedForm;
class ModeEditor;
class ModeMark;

// One mode's label: its mark (lit while it runs), its name with "On" while it runs, and one line of
// what it does and what starts it, read out as `detail`.
class ModeLabel : public QWidget {
    Q_OBJECT
public:
    explicit ModeLabel(const Mode& mode, QWidget* parent = nullptr);
    // "6 things · with Zoom and FaceTime", "Does nothing yet".
    static QString detail(const Mode& mode);
    // The name a row shows: Recording Mode keeps its own name whatever is stored.
    static QString shownName(const Mode& mode);
    QWidget* detailLine() const { return detailLine_; }
    // What the second line shows: what it does, then what starts it.
    static QString line(const Mode& mode);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    Mode mode_;
    bool runs_;
    QString name_;
    QString line_;
    QSize hint_;
    QWidget* detailLine_;
};

// The Modes pane: the user's modes to edit, duplicate, delete and add, and the suggested modes not
// added yet. It keeps no modes of its own: every change goes to Modes, and the pane follows it.
class ModesSettings : public QWidget {
    Q_OBJECT
public:
    explicit ModesSettings(QWidget* parent = nullptr);

    // Opens the editor on a new mode in the first tint no mode wears (blue when all are worn).
    void add();
    void edit(const Mode& mode);
    void duplicate(const Mode& mode);
    void remove(const QUuid& id);
    // The editor sheet while it is open.
    ModeEditor* editor() const;
    GroupedForm* form() const { return form_; }

    // The tint a new mode gets beside modes wearing `worn`.
    static ModeTint newTint(const QList<Mode>& modes);

private:
    void build();
    void open(const Mode& mode, bool isNew);
    QWidget* modeRow(const Mode& mode);
    QWidget* ideaRow(const Mode& mode);
    // Lets a row that a suggestion's "Add" made grow into the list.
    void slideIn(QWidget* row);

    GroupedForm* form_;
    QPointer<ModeEditor> editor_;
    std::optional<Mode> editing_;
    bool isNew_ = false;
    // The suggestion just added, whose row slides in at the next build.
    QUuid arriving_;
};

} // namespace tumblers
