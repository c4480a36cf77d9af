/*
 * Implements the shared request behaviour: registering rules by kind, the progress overlay with
 * its callbacks, cancelling, and sorting a failed call. classify turns a thrown exception into a
 * ResponseFailure through the virtual catch methods. dispatchFailure later runs the rules of that
 * kind and falls back to the unhandled rules. The overlay and display helpers look up their
 * services in the registry and skip the step when a service is absent.
 */
#include "RequestHandling.h"

#include "Log.h"
#include "Registry.h"
#include "ToolsFlushbar.h"
#include "ToolsProgressIndicator.h"

namespace {
template <typename List>
void callAll(const List& callbacks) {
    const List copy = callbacks; // a callback may add to the list
    for (const auto& callback : copy)
        callback();
}
} // namespace

RequestHandling::RequestHandling() {
    // Shows nothing when the text is null or the message-bar service is not registered.
    displayErrorFunction = [](const std::optional<QString>& text) {
        if (text && di.isRegistered<ToolsFlushbar>())
            di.get<ToolsFlushbar>().showError(*text);
    };
}

void RequestHandling::onErrorApi(std::function<void(const RequestException&)> handler,
                                 std::optional<int> forCode) {
    apiRules.push_back(ErrorExecutor::api(std::move(handler), forCode, false));
}

void RequestHandling::onErrorApiDefault(std::function<void(const RequestException&)> handler) {
    apiRules.push_back(ErrorExecutor::api(std::move(handler), std::nullopt, true));
}

void RequestHandling::onErrorNetworkDefault(std::function<void(const Failure&)> handler) {
    networkRules.push_back(ErrorExecutor::any(std::move(handler), true));
}

void RequestHandling::onErrorUnhandledDefault(std::function<void(const Failure&)> handler) {
    unhandledRules.push_back(ErrorExecutor::any(std::move(handler), true));
}

void RequestHandling::withProgressDialog() {
    withProgress = true;
    isProgressCancelable = true;
}

void RequestHandling::cancel() {
    hideProgress();
    // send checks this flag only after the call returns and then swaps the outcome for a "Was
    // Skip" failure, so no callbacks or rules run.
    isCanceled = true;
    callAll(onCancel);
}

void RequestHandling::showProgress() {
    // Hiding first keeps a repeated show from leaving an earlier overlay key behind; it also fires
    // onHideProgress before onShowProgress.
    hideProgress();
    if (withProgress && di.isRegistered<ToolsProgressIndicator>()) {
        // A weak pointer keeps the overlay's button from holding the request alive; a request
        // already freed is not cancelled.
        std::weak_ptr<RequestHandling> self = weak_from_this();
        progressKey = di.get<ToolsProgressIndicator>().show(isProgressCancelable, [self] {
            if (const auto request = self.lock())
                request->cancel();
        });
    }
    callAll(onShowProgress);
}

void RequestHandling::hideProgress() {
    if (progressKey) {
        if (di.isRegistered<ToolsProgressIndicator>())
            di.get<ToolsProgressIndicator>().hide(*progressKey);
        progressKey.reset();
    }
    // onHideProgress fires on every call, even when no overlay was shown.
    callAll(onHideProgress);
}

void RequestHandling::displayError(const std::optional<QString>& text) {
    // A null text shows nothing, whatever display function is set.
    if (text && displayErrorFunction)
        displayErrorFunction(text);
}

ResponseFailure RequestHandling::classify(std::exception_ptr error) {
    try {
        try {
            std::rethrow_exception(error);
        } catch (const RequestException& exception) {
            return ResponseFailure::api(exception);
        } catch (const HttpError& httpError) {
            // An HttpError without an answer falls out of the inner try and is treated as a
            // network failure.
            if (httpError.response())
                return catchErrorApiResponse(httpError);
        } catch (...) {
        }
        return catchErrorNetwork(Failure(error));
    } catch (...) {
        return catchInternalError(Failure(std::current_exception()), QString());
    }
}

void RequestHandling::dispatchFailure(const ResponseFailure& failure) {
    if (failure.networkError) {
        if (!callOnErrorWithFlagCheck(networkRules, *failure.networkError))
            callOnErrorWithFlagCheck(unhandledRules, *failure.networkError);
    } else if (failure.apiError) {
        // API rules receive the error as a Failure, so an ErrorExecutor::api rule finds the
        // RequestException through as().
        const Failure error = *failure.error();
        if (!callOnErrorWithFlagCheck(apiRules, error))
            callOnErrorWithFlagCheck(unhandledRules, error);
    } else if (failure.unhandledError) {
        callOnErrorWithFlagCheck(unhandledRules, *failure.unhandledError);
    }
}

ResponseFailure RequestHandling::catchErrorNetwork(const Failure& error) {
    return ResponseFailure::network(error);
}

ResponseFailure RequestHandling::catchErrorApiResponse(const HttpError& error) {
    return ResponseFailure::api(mapper.instanceException(*error.response()));
}

// Programming faults log their text and stack trace; other errors log their type name and text.
ResponseFailure RequestHandling::catchInternalError(const Failure& error, const QString& trace) {
    const QString message =
        error.isProgrammingFault()
            ? QStringLiteral("\n\nException[\n%1\n]\n%2\n\n").arg(error.toString(), error.stackTrace())
            : QStringLiteral("\n\nException[%1][\n%2\n]").arg(error.typeName(), error.toString());
    TaggedLogger::error(QStringLiteral("RequestBase catchInternalError"), message);
    return ResponseFailure::unhandled(error);
}
