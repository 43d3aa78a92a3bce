#include "platform/rest_client.h"

#include "platform/network_engine.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QThread>
#include <QUrl>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

namespace {

using netengine::Outcome;
using netengine::RequestId;

class OutcomeEvent : public QEvent
{
public:
    OutcomeEvent(RequestId id, Outcome outcome)
        : QEvent(eventType())
        , id(id)
        , outcome(std::move(outcome))
    {
    }
    static QEvent::Type eventType()
    {
        static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
        return type;
    }

    RequestId id;
    Outcome outcome;
};

class RequestGroup;

// Where the network thread leaves the outcomes of one group. The group unregisters itself
// when it dies, so nothing is ever posted to a destroyed object; the lock spans the post.
struct Mailbox
{
    std::mutex mutex;
    RequestGroup *group = nullptr;
    bool released = false;

    void deliver(RequestId id, Outcome outcome);
    // The client is gone: the group has nothing more to wait for, and an outcome posted
    // before is not delivered.
    void release();
    bool isReleased()
    {
        std::lock_guard lock(mutex);
        return released;
    }
};

// What the client and the groups of its callers share; it outlives whichever goes last.
struct Hub
{
    std::mutex mutex;
    netengine::Engine *engine = nullptr; // null once the client is gone
    std::unordered_map<const QObject *, RequestGroup *> groups;
};

// The pending background requests of one context, as one child of it: it dies with the
// context, on the context's own thread, and with it every callback and, in one go, every
// transfer still running.
class RequestGroup : public QObject
{
public:
    struct Callbacks
    {
        std::function<void(const RestReply &)> done;
        std::function<void(const QString &)> failed;
    };

    RequestGroup(std::shared_ptr<Hub> hub, QObject *context)
        : m_hub(std::move(hub))
        , m_context(context)
        , m_mailbox(std::make_shared<Mailbox>())
    {
        m_mailbox->group = this;
        setParent(context);
    }

    ~RequestGroup() override
    {
        {
            std::lock_guard lock(m_mailbox->mutex);
            m_mailbox->group = nullptr;
        }
        std::vector<RequestId> ids;
        ids.reserve(m_calls.size());
        for (auto it = m_calls.cbegin(); it != m_calls.cend(); ++it)
            ids.push_back(it.key());
        std::lock_guard lock(m_hub->mutex);
        forget();
        if (m_hub->engine)
            m_hub->engine->cancel(std::move(ids));
    }

    const std::shared_ptr<Mailbox> &mailbox() const { return m_mailbox; }

    void add(RequestId id, Callbacks callbacks) { m_calls.insert(id, std::move(callbacks)); }
    void remove(RequestId id) { m_calls.remove(id); }

    // Cancels every request of the group and leaves the context.
    void cancelAll()
    {
        std::vector<RequestId> ids;
        for (auto it = m_calls.cbegin(); it != m_calls.cend(); ++it)
            ids.push_back(it.key());
        m_calls.clear();
        {
            std::lock_guard lock(m_hub->mutex);
            if (m_hub->engine)
                m_hub->engine->cancel(std::move(ids));
        }
        retire();
    }

protected:
    bool event(QEvent *event) override
    {
        if (event->type() != OutcomeEvent::eventType())
            return QObject::event(event);
        auto *arrived = static_cast<OutcomeEvent *>(event);
        if (m_mailbox->isReleased())
            return true;
        const auto it = m_calls.find(arrived->id);
        if (it == m_calls.end())
            return true; // cancelled after it ended
        // Taken out first: the callback may send the next request, or destroy the context
        // and this group with it.
        const Callbacks callbacks = std::move(*it);
        m_calls.erase(it);
        const QPointer<RequestGroup> self(this);
        if (arrived->outcome.ok) {
            if (callbacks.done)
                callbacks.done(arrived->outcome.reply);
        } else if (callbacks.failed) {
            callbacks.failed(arrived->outcome.error);
        }
        if (self && m_calls.isEmpty())
            retire();
        return true;
    }

private:
    // Leaves the hub at once, so the next request of the context starts a new group, and
    // goes when the event loop next turns.
    void retire()
    {
        {
            std::lock_guard lock(m_hub->mutex);
            forget();
        }
        deleteLater();
    }

    // Under the hub's lock.
    void forget()
    {
        const auto it = m_hub->groups.find(m_context);
        if (it != m_hub->groups.end() && it->second == this)
            m_hub->groups.erase(it);
    }

    std::shared_ptr<Hub> m_hub;
    const QObject *m_context;
    std::shared_ptr<Mailbox> m_mailbox;
    QHash<RequestId, Callbacks> m_calls;
};

void Mailbox::deliver(RequestId id, Outcome outcome)
{
    std::lock_guard lock(mutex);
    if (group)
        QCoreApplication::postEvent(group, new OutcomeEvent(id, std::move(outcome)));
}

void Mailbox::release()
{
    std::lock_guard lock(mutex);
    released = true;
    if (group)
        group->deleteLater();
}

void checkShape(const RestRequest &request)
{
    if (!request.jsonBody.isEmpty() && (request.method != HttpMethod::Post || !request.params.isEmpty()))
        throw std::invalid_argument("a JSON body needs a POST without params");
}

bool hasScheme(QByteArrayView url, QByteArrayView scheme)
{
    return url.size() > scheme.size() && url[scheme.size()] == ':'
           && qstrnicmp(url.data(), scheme.size(), scheme.data(), scheme.size()) == 0;
}

// The end of one blocking request, handed from the network thread to the caller.
struct BlockingWait
{
    std::mutex mutex;
    std::condition_variable ready;
    std::optional<Outcome> outcome;
};

} // namespace

TransportError::TransportError(const QString &message)
    : std::runtime_error(message.toStdString())
{
}

RestRequest &RestRequest::addParam(const QString &name, const QString &value)
{
    params.append({name, value});
    return *this;
}

QString resourceWithId(const QString &resource, const QString &id)
{
    QByteArray segment = QUrl::toPercentEncoding(id);
    // "." and ".." are path steps, not names: spelled out, no URL normaliser resolves them.
    if (segment == "." || segment == "..")
        segment.replace(".", "%2E");
    return resource + QString::fromLatin1(segment);
}

QByteArray redirectProtocolsFor(const QString &url)
{
    return hasScheme(url.trimmed().toUtf8(), "https") ? QByteArray("https") : QByteArray("http,https");
}

bool isHttpsDowngrade(const QString &currentUrl, const QByteArray &location)
{
    return hasScheme(currentUrl.trimmed().toUtf8(), "https") && hasScheme(location.trimmed(), "http");
}

bool redirectStaysInOrigin(const QString &originUrl, const QString &currentUrl, const QByteArray &location)
{
    const std::optional<netengine::Origin> origin = netengine::resolveOrigin(originUrl.toUtf8());
    const std::optional<netengine::Origin> target = netengine::resolveOrigin(currentUrl.toUtf8(), location.trimmed());
    return origin && target && *origin == *target;
}

struct RestClient::Private
{
    mutable std::mutex settingsMutex;
    netengine::TransferSettings settings;
    QString caFile;

    std::shared_ptr<Hub> hub = std::make_shared<Hub>();
    std::unique_ptr<netengine::Engine> engine = std::make_unique<netengine::Engine>();

    netengine::TransferSettings snapshot() const
    {
        std::lock_guard lock(settingsMutex);
        return settings;
    }
};

RestClient::RestClient()
    : d(std::make_unique<Private>())
{
    d->hub->engine = d->engine.get();
}

RestClient::~RestClient()
{
    std::vector<std::shared_ptr<Mailbox>> mailboxes;
    {
        std::lock_guard lock(d->hub->mutex);
        d->hub->engine = nullptr;
        for (const auto &[context, group] : d->hub->groups)
            mailboxes.push_back(group->mailbox());
        d->hub->groups.clear();
    }
    // The groups left on living contexts go with the next turn of their event loop.
    for (const std::shared_ptr<Mailbox> &mailbox : mailboxes)
        mailbox->release();
    d->engine.reset();
}

void RestClient::setBaseUrl(const QString &url)
{
    std::lock_guard lock(d->settingsMutex);
    d->settings.baseUrl = url;
}

QString RestClient::baseUrl() const
{
    std::lock_guard lock(d->settingsMutex);
    return d->settings.baseUrl;
}

void RestClient::setTotalDeadline(std::chrono::milliseconds deadline)
{
    if (deadline.count() <= 0)
        throw std::invalid_argument("the total deadline must be positive");
    std::lock_guard lock(d->settingsMutex);
    d->settings.totalDeadline = deadline;
}

std::chrono::milliseconds RestClient::totalDeadline() const
{
    std::lock_guard lock(d->settingsMutex);
    return d->settings.totalDeadline;
}

void RestClient::setMaxReplyBytes(qint64 bytes)
{
    if (bytes <= 0)
        throw std::invalid_argument("the reply size cap must be positive");
    std::lock_guard lock(d->settingsMutex);
    d->settings.maxReplyBytes = bytes;
}

qint64 RestClient::maxReplyBytes() const
{
    std::lock_guard lock(d->settingsMutex);
    return d->settings.maxReplyBytes;
}

void RestClient::setCaFile(const QString &path)
{
    netengine::ExtraTrust trust = netengine::loadExtraTrust(path);
    std::lock_guard lock(d->settingsMutex);
    d->caFile = path;
    d->settings.extraCaPem = std::move(trust.pem);
    d->settings.caProblem = std::move(trust.problem);
}

QString RestClient::caFile() const
{
    std::lock_guard lock(d->settingsMutex);
    return d->caFile;
}

void RestClient::setTimeouts(std::chrono::milliseconds connect, std::chrono::milliseconds read)
{
    if (connect.count() <= 0 || read.count() <= 0)
        throw std::invalid_argument("time-outs must be positive");
    std::lock_guard lock(d->settingsMutex);
    d->settings.connectTimeout = connect;
    d->settings.readTimeout = read;
}

RestReply RestClient::execute(const RestRequest &request)
{
    checkShape(request);
    auto wait = std::make_shared<BlockingWait>();
    d->engine->submit(
        d->engine->newId(), request, d->snapshot(),
        [wait](Outcome &&outcome) {
            std::lock_guard lock(wait->mutex);
            wait->outcome = std::move(outcome);
            wait->ready.notify_all();
        },
        false);
    std::unique_lock lock(wait->mutex);
    wait->ready.wait(lock, [&] { return wait->outcome.has_value(); });
    Outcome &outcome = *wait->outcome;
    if (outcome.cancelled)
        throw TransportError(QStringLiteral("The request was cancelled."));
    if (!outcome.ok)
        throw TransportError(outcome.error);
    return std::move(outcome.reply);
}

void RestClient::executeInBackground(const RestRequest &request, QObject *context,
                                     std::function<void(const RestReply &)> done,
                                     std::function<void(const QString &error)> failed)
{
    if (!context || context->thread() != QThread::currentThread())
        throw std::invalid_argument("executeInBackground needs a context on the calling thread");
    checkShape(request);

    RequestGroup *group = nullptr;
    {
        std::lock_guard lock(d->hub->mutex);
        const auto it = d->hub->groups.find(context);
        if (it != d->hub->groups.end())
            group = it->second;
    }
    if (!group) {
        group = new RequestGroup(d->hub, context);
        std::lock_guard lock(d->hub->mutex);
        d->hub->groups.emplace(context, group);
    }
    // The outcome is handled on this thread, so the callbacks are in place before it can
    // arrive, whenever the network thread ends the transfer.
    const RequestId id = d->engine->newId();
    group->add(id, {std::move(done), std::move(failed)});
    try {
        d->engine->submit(
            id, request, d->snapshot(),
            [mailbox = group->mailbox(), id](Outcome &&outcome) {
                if (!outcome.cancelled)
                    mailbox->deliver(id, std::move(outcome));
            },
            true);
    } catch (...) {
        group->remove(id);
        throw;
    }
}

void RestClient::cancelRequests(QObject *context)
{
    RequestGroup *group = nullptr;
    {
        std::lock_guard lock(d->hub->mutex);
        const auto it = d->hub->groups.find(context);
        if (it != d->hub->groups.end())
            group = it->second;
    }
    if (group)
        group->cancelAll();
}

void RestClient::waitForBackgroundWork()
{
    d->engine->waitForBackground();
}

int RestClient::pendingBackgroundRequests() const
{
    return d->engine->pendingBackground();
}

QList<QByteArray> RestClient::cookies() const
{
    return d->engine->cookies();
}

void RestClient::clearCookies()
{
    d->engine->clearCookies();
}
