/*
 * Binds the generic request to AppRequestHandling, so that every Request reports failures and
 * takes RequestOptions.
 */
#pragma once

#include "AppRequestHandling.h"
#include "RequestBase.h"

// The program's request: `Request<T>::create(call, {.isShowDefaultErrors = false})`.
template <typename T>
class Request : public RequestBase<T, AppRequestHandling> {
public:
    explicit Request(QCoro::Task<T> future, RequestOptions options = {})
        : RequestBase<T, AppRequestHandling>(std::move(future), options) {}

    // Use this rather than the constructor: send and the overlay's cancel button rely on
    // weak_from_this, which is empty unless a shared_ptr owns the request.
    static std::shared_ptr<Request> create(QCoro::Task<T> future, RequestOptions options = {}) {
        return std::make_shared<Request>(std::move(future), options);
    }
};
