#pragma once

#include "model/catalog/tumbler_id.h"

#include <QUuid>
#include <QWidget>

#include <functional>

namespace tumblers {

// The page of one tumbler. For now it names the tumbler and says what it does; its options come
// with the tumbler pages.
class TumblerPage : public QWidget {
    Q_OBJECT
public:
    TumblerPage(const TumblerID& id, std::function<void()> back, bool hasHeader, QWidget* parent = nullptr);
    const TumblerID& id() const { return id_; }

private:
    TumblerID id_;
};

// The page of one mode, by its identifier. For now it names the mode.
class ModePage : public QWidget {
    Q_OBJECT
public:
    ModePage(const QUuid& id, std::function<void()> back, bool hasHeader, QWidget* parent = nullptr);
    const QUuid& id() const { return id_; }

private:
    QUuid id_;
};

} // namespace tumblers
