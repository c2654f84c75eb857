// Work a window hands to a pool thread without ever waiting for it (a folder on a stalled disk holds
// a pool thread, never the window); its answer comes back on the window's thread.
#pragma once

#include <QFutureWatcher>
#include <QObject>
#include <QPromise>
#include <QThreadPool>
#include <memory>
#include <utility>

namespace vtl {

// Runs work on a pool thread and hands its result to done on receiver's thread. Nothing arrives once
// receiver is gone.
template <typename T, typename Work, typename Done> void RunOffWindow(QObject *receiver, Work work, Done done)
{
    auto promise = std::make_shared<QPromise<T>>();
    auto *watcher = new QFutureWatcher<T>(receiver);
    QObject::connect(watcher, &QFutureWatcher<T>::finished, receiver, [watcher, done = std::move(done)] {
        watcher->deleteLater();
        const QFuture<T> future = watcher->future();
        if (future.resultCount() > 0)
            done(future.result());
    });
    watcher->setFuture(promise->future());
    QThreadPool::globalInstance()->start([promise, work = std::move(work)]() mutable {
        promise->start();
        promise->addResult(work());
        promise->finish();
    });
}

} // namespace vtl
