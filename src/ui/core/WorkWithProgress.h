#pragma once

#include <QEventLoop>
#include <QProgressDialog>
#include <QString>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <exception>
#include <memory>
#include <optional>
#include <utility>

namespace ui {

// Runs `work` on a thread of its own while the window stays painted, and shows a progress box
// with `label` when the work takes longer than a second. The user's clicks and keys wait until
// the work ends (nothing can be started on top of it). `work` must not touch widgets or the
// data module's connection: it opens what it needs itself. Its exception is rethrown here.
template <typename Work>
auto runWithProgress(QWidget* parent, const QString& label, Work work) -> decltype(work())
{
    using Result = decltype(work());
    std::optional<Result> result;
    std::exception_ptr failure;
    const std::unique_ptr<QThread> thread(QThread::create([&] {
        try {
            result.emplace(work());
        } catch (...) {
            failure = std::current_exception();
        }
    }));
    QEventLoop loop;
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
    QProgressDialog progress(label, QString(), 0, 0, parent);
    progress.setWindowModality(Qt::WindowModal);
    progress.setCancelButton(nullptr);
    progress.reset();  // hidden until the timer below finds the work still running
    QTimer::singleShot(1000, &progress, [&progress] {
        progress.setRange(0, 0);
        progress.show();
    });
    thread->start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    thread->wait();
    if (failure)
        std::rethrow_exception(failure);
    return std::move(*result);
}

}  // namespace ui
