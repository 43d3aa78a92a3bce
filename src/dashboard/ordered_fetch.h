#pragma once

#include "platform/rest_client.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

// Fetches a list of requests in the background, a few at a time, and hands each outcome to
// the consumer on the user-interface thread strictly in list order, as soon as it and every
// earlier one are in. A slot whose reply arrives early waits for the ones before it.
//
// Callbacks run only while this object lives: destroying it abandons every request still
// out. Never destroy it from inside its own consumer; call stop() there and let the owner
// delete it later (deleteLater).
class TdcOrderedFetch : public QObject
{
public:
    struct Outcome
    {
        bool ok = false;   // false: the transport failed and `error` says why
        RestReply reply;   // when ok
        QString error;     // when not ok
    };

    // Returns false to stop: nothing more is consumed and no further request is sent.
    using Consumer = std::function<bool(int index, const Outcome &outcome)>;
    // Sends one request in the background, as RestClient::executeInBackground does.
    using Sender = std::function<void(const RestRequest &request, QObject *context,
                                      std::function<void(const RestReply &)> done,
                                      std::function<void(const QString &error)> failed)>;

    // Sends straight through the client.
    static Sender ClientSender(RestClient &client);

    TdcOrderedFetch(RestClient &client, QList<RestRequest> requests, int maxInFlight, QObject *parent);
    TdcOrderedFetch(Sender send, QList<RestRequest> requests, int maxInFlight, QObject *parent);

    // Sends the first requests; `finished` runs once every slot has been consumed (not
    // after a stop). An empty list finishes on the next turn of the event loop.
    void start(Consumer consume, std::function<void()> finished);
    void stop();
    bool stopped() const { return m_stopped; }
    int inFlight() const { return m_inFlight; }

private:
    void sendMore();
    void arrived(int index, Outcome outcome);
    void drain();

    Sender m_send;
    QList<RestRequest> m_requests;
    std::vector<std::optional<Outcome>> m_slots;
    int m_maxInFlight;
    int m_nextToSend = 0;
    int m_nextToConsume = 0;
    int m_inFlight = 0;
    bool m_stopped = false;
    bool m_draining = false;
    QObject *m_context = nullptr; // parent of the request relays; goes at stop()
    Consumer m_consume;
    std::function<void()> m_finished;
};
