#pragma once

#include "model/catalog/custom_switches.h"

#include <QDialog>
#include <QHash>
#include <QStringList>

#include <functional>
#include <optional>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace tumblers {

class EditorFooter;
class EditorHeader;
class FormSection;
class GroupedForm;
class IconBadge;
class SettingsButton;
class SymbolGrid;
class TintDots;

// One command of a user-defined tumbler: its title, a monospaced field that grows from one to four
// lines, Try, and under the field what the last Try of this text gave.
class CommandField : public QWidget {
    Q_OBJECT
public:
    CommandField(const QString& title, const QString& text, const QString& prompt,
                 std::function<void(QString)> change, std::function<void(QString)> tryIt,
                 std::function<std::optional<QString>(QString)> result, QWidget* parent = nullptr);
    QPlainTextEdit* field() const { return field_; }
    QAbstractButton* tryButton() const;
    QLabel* resultLabel() const { return result_; }
    QString title() const { return title_; }
    // Reads the result of the field's text again.
    void refresh();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fit();

    QString title_;
    std::function<void(QString)> change_;
    std::function<std::optional<QString>(QString)> resultOf_;
    QPlainTextEdit* field_;
    SettingsButton* try_;
    QLabel* result_;
};

// The sheet that makes or changes a user-defined tumbler. It edits a copy: only the save button hands
// the copy to `save`; Cancel, Escape and closing store nothing. Window-modal, 520 × 640 points.
class CustomSwitchEditor : public QDialog {
    Q_OBJECT
public:
    CustomSwitchEditor(const CustomSwitch& item, bool isNew, std::function<void(CustomSwitch)> save,
                       std::function<void()> remove, QWidget* parent = nullptr);

    static const QStringList& switchSymbols();
    // What Try shows for a command's exit status and output: "Exit 0 · hello", "Exit 3".
    static QString triedText(qint32 status, const QByteArray& out, const QString& err);

    const CustomSwitch& item() const { return item_; }
    bool canSave() const { return item_.isComplete(); }
    EditorHeader* header() const { return header_; }
    EditorFooter* footer() const { return footer_; }
    GroupedForm* form() const { return form_; }
    QLineEdit* detailField() const { return detail_; }
    // The command row with this title ("On", "Off", "State", "Runs"); none when not shown.
    CommandField* command(const QString& title) const;
    // Runs a command for its field's Try.
    void tryCommand(const QString& command);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void apply(CustomSwitch next, bool rebuild);
    void buildDoes();
    void refreshTried();
    void doSave();
    void doDelete();

    CustomSwitch item_;
    bool isNew_;
    std::function<void(CustomSwitch)> save_;
    std::function<void()> remove_;
    QHash<QString, QString> tried_;
    EditorHeader* header_;
    IconBadge* mark_;
    GroupedForm* form_;
    QLineEdit* detail_;
    TintDots* dots_;
    SymbolGrid* grid_;
    EditorFooter* footer_;
    bool focused_ = false;
};

} // namespace tumblers
