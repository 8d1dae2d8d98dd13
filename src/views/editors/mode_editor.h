#pragma once

#include "model/modes/mode.h"
#include "system/display/display_size.h"

#include <QDialog>
#include <QList>
#include <QStringList>

#include <functional>

namespace tumblers {

class EditorFooter;
class EditorHeader;
class FormSection;
class GroupedForm;
class ModeMark;
class SymbolGrid;
class TintDots;

// The sheet that makes or changes a mode. It edits a copy: only the save button hands the copy to
// `save`; Cancel, Escape and closing store nothing. Window-modal, 520 × 680 points.
class ModeEditor : public QDialog {
    Q_OBJECT
public:
    ModeEditor(const Mode& mode, bool isNew, std::function<void(Mode)> save, std::function<void()> remove,
               QWidget* parent = nullptr);

    const Mode& mode() const { return mode_; }
    bool isNew() const { return isNew_; }
    bool canSave() const;
    // The app start triggers' (bundle identifier, name), in trigger order.
    QList<QPair<QString, QString>> starters() const;

    EditorHeader* header() const { return header_; }
    EditorFooter* footer() const { return footer_; }
    GroupedForm* form() const { return form_; }
    // The form's section with this header; none when it is not shown.
    FormSection* section(const QString& header) const;

    // The symbols a mode may wear, the trigger kinds it may start with, and a new time trigger's days.
    static const QStringList& symbols();
    static QList<Trigger::Kind> starts();
    static QList<qint64> morning();

    // What the "Something Else" entry of a kind adds.
    static Trigger startFor(Trigger::Kind kind);

    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Takes a changed copy; `rebuild` redraws the sections below the colour and symbol.
    void apply(Mode next, bool rebuild);
    void build();
    void buildSteps();
    void buildKept();
    void buildStarts();
    void buildWhileOn();
    QWidget* triggerRow(int index);
    void doSave();
    void doDelete();

    Mode mode_;
    bool isNew_;
    std::function<void(Mode)> save_;
    std::function<void()> remove_;
    QList<RecordingSize> sizes_;
    EditorHeader* header_;
    ModeMark* mark_;
    GroupedForm* form_;
    TintDots* dots_;
    SymbolGrid* grid_;
    EditorFooter* footer_;
    bool focused_ = false;
};

} // namespace tumblers
