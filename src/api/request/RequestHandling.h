#pragma once

#include "ErrorExecutor.h"
#include "HttpError.h"
#include "RequestExceptionMapper.h"
#include "ResponseDetails.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// What every request does apart from its result type: sorting a failure, the error rules, the
// progress overlay and the error display. RequestBase adds the typed call and callbacks.
class RequestHandling : public std::enable_shared_from_this<RequestHandling> {
public:
    using DisplayErrorFunction = std::function<void(const std::optional<QString>&)>;

    virtual ~RequestHandling() = default;

    RequestExceptionMapper mapper;
    bool isCanceled = false;
    bool withProgress = false;
    bool isProgressCancelable = false;
    std::optional<QString> progressKey;
    // Default: the text, when present, in the message bar.
    DisplayErrorFunction displayErrorFunction;
    std::vector<std::function<void()>> onShowProgress;
    std::vector<std::function<void()>> onHideProgress;
    // Called at the moment of cancelling, so that a waiting caller need not wait for the call.
    std::vector<std::function<void()>> onCancel;
    std::vector<ErrorExecutor> unhandledRules;
    std::vector<ErrorExecutor> apiRules;
    std::vector<ErrorExecutor> networkRules;

    void onErrorApi(std::function<void(const RequestException&)> handler,
                    std::optional<int> forCode = std::nullopt);
    void onErrorApiDefault(std::function<void(const RequestException&)> handler);
    void onErrorNetworkDefault(std::function<void(const Failure&)> handler);
    void onErrorUnhandledDefault(std::function<void(const Failure&)> handler);
    void withProgressDialog();

    // Hides the overlay and discards the outcome; the call itself runs on.
    void cancel();
    void showProgress();
    void hideProgress();
    void displayError(const std::optional<QString>& text);

protected:
    RequestHandling();

    // Sorts a failed call into network, API or internal failure; never throws.
    ResponseFailure classify(std::exception_ptr error);
    // Runs the rules of the failure's kind (unhandled rules when none of them handled it).
    void dispatchFailure(const ResponseFailure& failure);

    virtual ResponseFailure catchErrorNetwork(const Failure& error);
    virtual ResponseFailure catchErrorApiResponse(const HttpError& error);
    virtual ResponseFailure catchInternalError(const Failure& error, const QString& trace);
};
