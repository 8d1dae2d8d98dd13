#pragma once

#include "model/search/palette_model.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

namespace tumblers {

class Modes;
class TumblerID;
class TumblerStore;
struct Mode;

// The state behind a search field: the query, the highlighted result and the requests the field
// answers. Two shared instances: the drop-down panel's and the palette's. Main actor.
class PanelSearch : public QObject {
    Q_OBJECT
public:
    static PanelSearch& dropdown();
    static PanelSearch& palette();

    const QString& text() const { return text_; }
    // A different text also puts the highlight back on the first result.
    void setText(const QString& text);
    // The text holds something besides white space.
    bool isActive() const { return !text_.trimmed().isEmpty(); }

    int selection() const { return selection_; }
    void setSelection(int selection);
    // Moves the highlight by `step` among `count` results, wrapping; nothing without results.
    void move(int step, int count);

    // Counts Returns in the field; the list acts on each change.
    int submitted() const { return submitted_; }
    void submit();

    // Whether typed characters in the panel may go to this search.
    bool isAvailable() const { return available_; }
    void setAvailable(bool available);

    // Each change asks the field to take the focus.
    int focusRequest() const { return focusRequest_; }
    void requestFocus();
    bool isFocused() const { return focused_; }
    void setFocused(bool focused);

    // Appends typed characters and asks for the focus.
    void type(const QString& characters);

    // The available tumblers that match every word of the query, best first: a word of the name
    // beginning with the first word, then a match inside the name, then the name's initials, then the
    // summary, group name and keywords; ties in the panel's order. Empty without words.
    QList<TumblerID> results(TumblerStore& store) const;
    // The modes whose name holds every word of the query (Recording Mode by its own localized name,
    // whatever it is stored as): those with a name word beginning with the first word first, then the
    // rest; ties in the user's order. The same rule ranks shortcut names and menu-bar icon titles.
    QList<Mode> modeResults(const Modes& modes) const;
    QStringList shortcutResults(const QStringList& names) const;
    QList<PaletteModel::Icon> iconResults(const QList<PaletteModel::Icon>& icons) const;

    // The query folded (case, diacritics and width) and split at spaces.
    QStringList words() const;
    static QString fold(const QString& text);

Q_SIGNALS:
    void textChanged();
    void selectionChanged();
    void submittedChanged();
    void availableChanged();
    void focusRequested();
    void focusedChanged();

private:
    QString text_;
    int selection_ = 0;
    int submitted_ = 0;
    bool available_ = false;
    int focusRequest_ = 0;
    bool focused_ = false;
};

} // namespace tumblers
