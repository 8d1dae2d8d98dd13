#include "views/pages/tumbler_page.h"

#include "model/modes/modes.h"
#include "views/kit/text_view.h"
#include "views/kit/theme.h"
#include "views/pages/page_header.h"

#include <QVBoxLayout>

namespace tumblers {

namespace {
QVBoxLayout* column(QWidget* page, std::function<void()> back, bool hasHeader)
{
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    if (hasHeader)
        layout->addWidget(new PageHeader(std::move(back), page));
    return layout;
}
} // namespace

TumblerPage::TumblerPage(const TumblerID& id, std::function<void()> back, bool hasHeader, QWidget* parent)
    : QWidget(parent), id_(id)
{
    QVBoxLayout* layout = column(this, std::move(back), hasHeader);
    layout->addWidget(new TextView(id.title(), Theme::font(17, QFont::Bold), TextView::Style::primary, true, this));
    layout->addWidget(new TextView(id.summary(), Theme::font(12, QFont::Medium), TextView::Style::secondary, true, this));
}

ModePage::ModePage(const QUuid& id, std::function<void()> back, bool hasHeader, QWidget* parent)
    : QWidget(parent), id_(id)
{
    QVBoxLayout* layout = column(this, std::move(back), hasHeader);
    const auto mode = Modes::shared().mode(id);
    layout->addWidget(new TextView(mode ? mode->name : QString(), Theme::font(17, QFont::Bold),
                                   TextView::Style::primary, true, this));
}

} // namespace tumblers
