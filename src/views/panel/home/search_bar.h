#pragma once

#include "model/catalog/tumbler_id.h"
#include "views/panel/panel_page.h"

#include <QAbstractButton>
#include <QHash>
#include <QWidget>

#include <functional>

class QLineEdit;

namespace tumblers {

class CellGrid;
class SearchPrompt;
class TumblerRow;

// The search bar of the Overview: magnifier, the field over its prompt, and at its end either the
// clear button (while searching) or the summary of switches on and off. Up and down move the
// highlight among `count` results, wrapping; Return submits.
class SearchBar : public QWidget {
    Q_OBJECT
public:
    SearchBar(const QString& summary, int count, QWidget* parent = nullptr);

    void setSummary(const QString& summary);
    QString summary() const { return summary_; }
    void setCount(int count) { count_ = count; }
    int count() const { return count_; }
    QLineEdit* field() const { return field_; }
    SearchPrompt* prompt() const { return prompt_; }
    QAbstractButton* clearButton() const { return clear_; }
    bool isFocused() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow();
    void setFocusFraction(bool focused);

    QString summary_;
    int count_;
    QLineEdit* field_;
    SearchPrompt* prompt_;
    QAbstractButton* clear_;
    qreal focus_ = 0;
};

// A line of secondary text centred across its lines, at least 56 pt high: the "Nothing called" line.
class CenteredText : public QWidget {
    Q_OBJECT
public:
    explicit CenteredText(QWidget* parent = nullptr);
    QString text() const { return text_; }
    void setText(const QString& text);
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
};

// What the Overview shows while searching: the matching tumblers as rows with the highlight, and the
// key hints; or "Nothing called “…”".
class SearchResults : public QWidget {
    Q_OBJECT
public:
    SearchResults(std::function<void(const PanelPage&)> open, QWidget* parent = nullptr);

    // Shows these results, reusing the rows of tumblers already shown.
    void setResults(const QList<TumblerID>& results);
    const QList<TumblerID>& results() const { return results_; }
    QList<TumblerRow*> rows() const;
    // The "Nothing called" line, when shown.
    CenteredText* emptyText() const { return empty_; }

private:
    void highlight();

    std::function<void(const PanelPage&)> open_;
    QList<TumblerID> results_;
    QHash<TumblerID, TumblerRow*> rows_;
    CellGrid* card_;
    QWidget* hints_;
    CenteredText* empty_;
};

} // namespace tumblers
