#pragma once

#include "support/clock.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>

#include <functional>

class QNetworkAccessManager;

namespace tumblers::platform::updates {

struct Fetched {
    QByteArray data;
    QString problem;        // why nothing came, in a sentence; empty when it came
    bool cancelled = false;
};

// Reads a file: or https: address: no more than `limit` bytes (more is a failure), telling `progress`
// the bytes received so far. Over https: no cookies, no cache, redirects only to https:, and a
// transfer that stalls for 30 s fails.
QCoro::Task<Fetched> fetch(QNetworkAccessManager& network, QUrl url, qint64 limit, CancelToken cancel,
                           std::function<void(qint64)> progress = {});

} // namespace tumblers::platform::updates
