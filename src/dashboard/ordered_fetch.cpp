#include "dashboard/ordered_fetch.h"

#include <QTimer>

#include <algorithm>

TdcOrderedFetch::Sender TdcOrderedFetch::ClientSender(RestClient &client)
{
    return [&client](const RestRequest &request, QObject *context, std::function<void(const RestReply &)> done,
                     std::function<void(const QString &)> failed) {
        client.executeInBackground(request, context, std::move(done), std::move(failed));
    };
}

TdcOrderedFetch::TdcOrderedFetch(RestClient &client, QList<RestRequest> requests, int maxInFlight, QObject *parent)
    : TdcOrderedFetch(ClientSender(client), std::move(requests), maxInFlight, parent)
{
}

TdcOrderedFetch::TdcOrderedFetch(Sender send, QList<RestRequest> requests, int maxInFlight, QObject *parent)
    : QObject(parent)
    , m_send(std::move(send))
    , m_requests(std::move(requests))
    , m_slots(m_requests.size())
    , m_maxInFlight(std::max(1, maxInFlight))
    , m_context(new QObject(this))
{
}

void TdcOrderedFetch::start(Consumer consume, std::function<void()> finished)
{
    m_consume = std::move(consume);
    m_finished = std::move(finished);
    if (m_requests.isEmpty()) {
        QTimer::singleShot(0, m_context, [this] { drain(); });
        return;
    }
    sendMore();
}

void TdcOrderedFetch::stop()
{
    if (m_stopped)
        return;
    m_stopped = true;
    // The relays of the requests still out die with their context; we may be inside one
    // of their callbacks right now, so the context goes on the next turn.
    m_context->deleteLater();
    m_context = nullptr;
}

void TdcOrderedFetch::sendMore()
{
    // Sending runs ahead of building by at most the bound, so a slow builder cannot make
    // replies pile up unboundedly.
    while (!m_stopped && m_inFlight < m_maxInFlight && m_nextToSend < m_requests.size()
           && m_nextToSend - m_nextToConsume < 2 * m_maxInFlight) {
        const int index = m_nextToSend++;
        ++m_inFlight;
        m_send(
            m_requests[index], m_context,
            [this, index](const RestReply &reply) { arrived(index, Outcome{true, reply, {}}); },
            [this, index](const QString &error) { arrived(index, Outcome{false, {}, error}); });
    }
}

void TdcOrderedFetch::arrived(int index, Outcome outcome)
{
    --m_inFlight;
    if (m_stopped)
        return;
    m_slots[index] = std::move(outcome);
    // The next request goes out before this reply is built, so the wait overlaps the work.
    sendMore();
    drain();
}

void TdcOrderedFetch::drain()
{
    // A consumer never re-enters (it does not run the event loop), but be safe against it.
    if (m_draining)
        return;
    m_draining = true;
    while (!m_stopped && m_nextToConsume < int(m_slots.size()) && m_slots[m_nextToConsume]) {
        const int index = m_nextToConsume++;
        const Outcome outcome = std::move(*m_slots[index]);
        m_slots[index].reset();
        if (!m_consume(index, outcome)) {
            stop();
            break;
        }
        sendMore();
    }
    m_draining = false;
    if (m_stopped)
        return;
    if (m_nextToConsume == int(m_slots.size())) {
        stop();
        if (m_finished)
            m_finished();
        return;
    }
    sendMore();
}
