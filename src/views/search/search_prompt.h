#pragma once

#include <QFont>
#include <QPointer>
#include <QWidget>

namespace tumblers {

class PanelVisibility;

// A search field's placeholder: the text in the tertiary style and, while `blinking`, a caret "_"
// that is shown during the even and hidden during the odd whole 0.55 s steps since 2001-01-01 UTC. The
// caret stands still under Reduce motion and while the hosting panel says it is hidden. The text
// stands inside the widget's contents margins.
class SearchPrompt : public QWidget {
    Q_OBJECT
public:
    SearchPrompt(const QString& text, bool blinking, QWidget* parent = nullptr);
    QString text() const { return text_; }
    void setText(const QString& text);
    void setBlinking(bool blinking);
    bool isBlinking() const { return blinking_; }
    bool caretShown() const { return caretShown_; }
    // The font of the field the prompt stands in; 13 pt by default.
    void setPromptFont(const QFont& font);
    QSize sizeHint() const override;

    // Whether the caret is shown at a moment, by the 0.55 s steps since the reference date.
    static bool caretPhase(const QDateTime& now);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void follow();
    void tick(quint64 generation);
    bool steady() const;

    QString text_;
    bool blinking_;
    bool caretShown_ = true;
    QFont font_;
    QPointer<PanelVisibility> visibility_;
    // Counts restarts, so that a tick scheduled before one is dropped.
    quint64 generation_ = 0;
};

} // namespace tumblers
