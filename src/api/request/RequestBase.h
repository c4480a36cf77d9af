#pragma once

#include "RequestHandling.h"
#include "UnhandledErrors.h"

#include <QCoro/QCoroTask>

// One request around a started back-end call yielding T; used once. Outcomes reach the callbacks
// and error rules and are returned by `send`; no failure is ever thrown at the caller. Requests
// are held by shared pointers (see Request::create), so that a send nobody awaits keeps its
// request alive.
template <typename T, typename Handling = RequestHandling>
class RequestBase : public Handling {
public:
    template <typename... Args>
    explicit RequestBase(QCoro::Task<T> future, Args&&... handlingArgs)
        : Handling(std::forward<Args>(handlingArgs)...)
        , m_future(std::move(future)) {}

    std::vector<std::function<void(const T&)>> onResponse;
    std::vector<std::function<void(const ResponseDetails<T>&)>> onFinish;
    std::vector<std::function<void(const ResponseDetails<T>&)>> onFinishWithError;

    QCoro::Task<ResponseDetails<T>> send() {
        const auto keepAlive = this->weak_from_this().lock();
        this->isCanceled = false;
        if (this->withProgress)
            this->showProgress();
        ResponseDetails<T> details = co_await _execute();
        if (this->isCanceled)
            co_return ResponseDetails<T>::failed(
                ResponseFailure::unhandled(Failure::fromText(QStringLiteral("Was Skip"))));
        this->hideProgress();
        _notifyCallbacks(details);
        co_return details;
    }

    // Sends without waiting; the outcome reaches the callbacks only.
    void sendWithoutWaiting() { launchGuarded(discard(send())); }

private:
    static QCoro::Task<void> discard(QCoro::Task<ResponseDetails<T>> task) { co_await std::move(task); }

    QCoro::Task<ResponseDetails<T>> _execute() {
        if (!m_future)
            co_return ResponseDetails<T>::failed(
                this->classify(std::make_exception_ptr(std::logic_error("a request is sent only once"))));
        QCoro::Task<T> future = std::move(*m_future);
        m_future.reset();
        std::exception_ptr error;
        std::optional<ResponseDetails<T>> thrownDetails;
        try {
            co_return ResponseDetails<T>::success(co_await std::move(future));
        } catch (const ResponseDetails<T>& details) {
            thrownDetails = details; // already sorted by a nested request
        } catch (...) {
            error = std::current_exception();
        }
        co_return thrownDetails ? std::move(*thrownDetails)
                                : ResponseDetails<T>::failed(this->classify(error));
    }

    void _notifyCallbacks(const ResponseDetails<T>& details) {
        if (details.data) {
            for (const auto& callback : std::vector(onResponse))
                callback(*details.data);
        }
        this->dispatchFailure(details);
        if (details.isError) {
            for (const auto& callback : std::vector(onFinishWithError))
                callback(details);
        }
        for (const auto& callback : std::vector(onFinish))
            callback(details);
    }

    std::optional<QCoro::Task<T>> m_future;
};
