#pragma once

#include "ConnectData.h"
#include "ConnectResponse.h"
#include "HttpClient.h"
#include "TaskData.h"
#include "TaskResponse.h"

#include <memory>

// The terminals service: component registration and the task protocol.
class TerminalsRestClient {
public:
    explicit TerminalsRestClient(std::shared_ptr<HttpClient> client)
        : m_client(std::move(client)) {}

    // Bearer token, compact log, token healing, reporting; at the deployment's terminalsBaseUrl.
    static std::shared_ptr<TerminalsRestClient> create();

    QCoro::Task<ConnectResponse> sendConnect(QString componentKey, ConnectData data, QString terminalId);
    QCoro::Task<TaskResponse> sendTask(QString componentKey, TaskData data, QString terminalId);
    QCoro::Task<TaskResponse> getTask(QString id);
    // A multipart form with the text fields "status" and "result", in this order.
    QCoro::Task<TaskResponse> completeTask(QString result, QString status, QString id);

private:
    QCoro::Task<TaskResponse> fetchTask(HttpRequest request);

    std::shared_ptr<HttpClient> m_client;
};
