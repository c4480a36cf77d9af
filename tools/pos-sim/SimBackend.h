#pragma once

#include "JsonReader.h"
#include "PayloadData.h"
#include "TaskResponse.h"

#include <QDateTime>
#include <QHash>
#include <QHttpServer>
#include <QSet>

class PictureLibrary;
class ScreenQueues;
class SimPlugin;
class TaskStore;
struct PosSimOptions;

// The back end of a guest screen on 127.0.0.1: the token service (password grant of the component
// account), the terminals service (registration, tasks) and the payloads service (pairing codes),
// and the pictures the contexts show. Every request is logged as one line: method, path, status.
class SimBackend : public QObject {
    Q_OBJECT
public:
    SimBackend(const PosSimOptions& options, TaskStore& tasks, ScreenQueues& queues, SimPlugin& plugin,
               const PictureLibrary& pictures);

    // Listens on 127.0.0.1; answers the port, 0 when it cannot.
    quint16 listen(quint16 port);
    QString baseUrl() const;
    // The pictures' address as the screens reach it (`PosSimOptions::publicHost`).
    QString picturesUrl() const;
    const QString& pairingCode() const { return m_pairingCode; }
    // A new pairing code, valid for the code lifetime from now.
    void renewPairingCode(QString code = QString());
    // What the POS shows for pairing: the payload of the pairing code, also accepted by the screen
    // on its command line.
    const PayloadData& pairing() const { return m_pairing; }

private:
    struct Registration {
        QString id;
        qint64 number = 0;
    };

    void addRoutes();
    QHttpServerResponse token(const QString& realm, const QHttpServerRequest& request);
    QHttpServerResponse connect(const QString& terminalId, const QString& componentKey,
                                const QHttpServerRequest& request);
    QHttpServerResponse createTask(const QString& terminalId, const QString& componentKey,
                                   const QHttpServerRequest& request);
    QHttpServerResponse readTask(const QString& id, const QHttpServerRequest& request);
    QHttpServerResponse completeTask(const QString& id, const QHttpServerRequest& request);
    QHttpServerResponse answerTask(const TaskResponse& task);
    QHttpServerResponse payload(const QString& code, const QHttpServerRequest& request);
    bool authorised(const QHttpServerRequest& request) const;

    const PosSimOptions& m_options;
    TaskStore& m_tasks;
    ScreenQueues& m_queues;
    SimPlugin& m_plugin;
    const PictureLibrary& m_pictures;
    QHttpServer m_server;
    quint16 m_port = 0;
    QSet<QString> m_tokens;
    QHash<QString, Registration> m_registrations; // by terminal id and component key
    QString m_pairingCode;
    QDateTime m_pairingCodeExpires;
    QString m_settingsPin;
    PayloadData m_pairing;
};
