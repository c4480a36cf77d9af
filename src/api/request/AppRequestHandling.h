#pragma once

#include "FailedRequestInterceptor.h"
#include "RequestHandling.h"

// How the program's requests differ from the generic ones: failures are reported, a 401 after the
// token service refused the account drops token and pairing, and the default rules show one alert.
struct RequestOptions {
    bool isAutoCatchTokenError = true;
    bool isShowDefaultErrors = true;
};

class AppRequestHandling : public RequestHandling {
public:
    explicit AppRequestHandling(RequestOptions options = {});

    const bool isAutoCatchTokenError;
    const bool isShowDefaultErrors;
    const QString errorConnectionText;
    const QString errorUnknownText;
    const FailedRequestInterceptor failedRequestReporter{FailedRequestInterceptor::MaxBodySize::small,
                                                         FailedRequestInterceptor::MaxBodySize::small};
    // Technical detail for the error alert.
    QString debugMessage;

protected:
    ResponseFailure catchErrorNetwork(const Failure& error) override;
    ResponseFailure catchErrorApiResponse(const HttpError& error) override;
    ResponseFailure catchInternalError(const Failure& error, const QString& trace) override;

private:
    void installDefaultRules();
};
