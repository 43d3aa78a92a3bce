#include "platform/rest_client.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QStringDecoder>
#include <QThread>
#include <QUrl>

#include <curl/curl.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr milliseconds defaultTimeout{30'000};
constexpr milliseconds defaultTotalDeadline{120'000};
constexpr qint64 defaultMaxReplyBytes = 64 * 1024 * 1024;
constexpr long maxRedirects = 10;

void initCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
            throw TransportError(QStringLiteral("The HTTP library could not be initialised."));
    });
}

// The cookie store every connection of one client shares.
class CookieShare
{
public:
    CookieShare()
        : m_handle(curl_share_init())
    {
        if (!m_handle)
            throw TransportError(QStringLiteral("The HTTP library could not create a cookie store."));
        curl_share_setopt(m_handle, CURLSHOPT_LOCKFUNC, &CookieShare::lock);
        curl_share_setopt(m_handle, CURLSHOPT_UNLOCKFUNC, &CookieShare::unlock);
        curl_share_setopt(m_handle, CURLSHOPT_USERDATA, this);
        curl_share_setopt(m_handle, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
    }
    ~CookieShare() { curl_share_cleanup(m_handle); }
    CookieShare(const CookieShare &) = delete;
    CookieShare &operator=(const CookieShare &) = delete;

    CURLSH *handle() const { return m_handle; }

private:
    static void lock(CURL *, curl_lock_data data, curl_lock_access, void *self)
    {
        static_cast<CookieShare *>(self)->m_locks[static_cast<std::size_t>(data)].lock();
    }
    static void unlock(CURL *, curl_lock_data data, void *self)
    {
        static_cast<CookieShare *>(self)->m_locks[static_cast<std::size_t>(data)].unlock();
    }

    CURLSH *m_handle;
    std::array<std::mutex, CURL_LOCK_DATA_LAST> m_locks;
};

// One easy handle inside a multi handle of its own: the multi handle keeps the
// connection alive between requests and lets another thread wake a waiting transfer.
class Connection
{
public:
    Connection()
        : m_easy(curl_easy_init())
        , m_multi(curl_multi_init())
    {
        if (!m_easy || !m_multi) {
            cleanup();
            throw TransportError(QStringLiteral("The HTTP library could not create a connection."));
        }
    }
    ~Connection() { cleanup(); }
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    CURL *easy() const { return m_easy; }
    CURLM *multi() const { return m_multi; }

private:
    void cleanup()
    {
        if (m_multi)
            curl_multi_cleanup(m_multi);
        if (m_easy)
            curl_easy_cleanup(m_easy);
    }

    CURL *m_easy;
    CURLM *m_multi;
};

struct TransferSettings
{
    QString baseUrl;
    milliseconds connectTimeout = defaultTimeout;
    milliseconds readTimeout = defaultTimeout;
    milliseconds totalDeadline = defaultTotalDeadline;
    qint64 maxReplyBytes = defaultMaxReplyBytes;
};

struct Cancelled
{
};

QByteArray encodeParams(const QList<std::pair<QString, QString>> &params)
{
    QByteArray out;
    for (qsizetype i = 0; i < params.size(); ++i) {
        if (i > 0)
            out += '&';
        out += QUrl::toPercentEncoding(params[i].first) + '=' + QUrl::toPercentEncoding(params[i].second);
    }
    return out;
}

QString durationText(milliseconds duration)
{
    if (duration.count() % 1000 == 0)
        return QStringLiteral("%1 seconds").arg(duration.count() / 1000);
    return QStringLiteral("%1 ms").arg(duration.count());
}

QString sizeText(qint64 bytes)
{
    constexpr qint64 mebibyte = 1024 * 1024;
    if (bytes % mebibyte == 0)
        return QStringLiteral("%1 MB").arg(bytes / mebibyte);
    return QStringLiteral("%1 bytes").arg(bytes);
}

struct Origin
{
    QByteArray scheme;
    QByteArray host;
    QByteArray port;

    bool operator==(const Origin &other) const
    {
        return scheme.compare(other.scheme, Qt::CaseInsensitive) == 0
               && host.compare(other.host, Qt::CaseInsensitive) == 0 && port == other.port;
    }
    QString text() const { return QString::fromUtf8(scheme + "://" + host + ':' + port); }
};

// Resolves `location` against `base` with the flags the transfer itself uses when it
// follows a redirect, so the check and the hop agree on where it leads.
std::optional<Origin> resolveOrigin(const QByteArray &base, const QByteArray &location = {})
{
    std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> url(curl_url(), &curl_url_cleanup);
    if (!url || curl_url_set(url.get(), CURLUPART_URL, base.constData(), 0) != CURLUE_OK)
        return std::nullopt;
    if (!location.isNull()
        && curl_url_set(url.get(), CURLUPART_URL, location.constData(), CURLU_URLENCODE | CURLU_ALLOW_SPACE)
               != CURLUE_OK)
        return std::nullopt;
    Origin origin;
    const std::pair<CURLUPart, QByteArray *> parts[] = {
        {CURLUPART_SCHEME, &origin.scheme}, {CURLUPART_HOST, &origin.host}, {CURLUPART_PORT, &origin.port}};
    for (const auto &[part, out] : parts) {
        char *text = nullptr;
        if (curl_url_get(url.get(), part, &text, part == CURLUPART_PORT ? CURLU_DEFAULT_PORT : 0) != CURLUE_OK)
            return std::nullopt;
        *out = QByteArray(text);
        curl_free(text);
    }
    return origin;
}

QString decodeReason(const QByteArray &raw)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(raw);
    if (utf8.hasError())
        text = QString::fromLatin1(raw);
    return text;
}

struct CurlSlist
{
    curl_slist *list = nullptr;
    ~CurlSlist() { curl_slist_free_all(list); }
    void append(const char *line)
    {
        curl_slist *next = curl_slist_append(list, line);
        if (!next)
            throw TransportError(QStringLiteral("Out of memory while building a request."));
        list = next;
    }
};

// What the curl callbacks see of one transfer.
struct TransferState
{
    CURL *easy = nullptr;
    const std::atomic<bool> *cancel = nullptr;
    milliseconds readTimeout{};
    Clock::time_point deadline;
    qint64 maxReplyBytes = 0;
    std::optional<Origin> onlyOrigin; // set when redirects must stay within the request's origin

    RestReply reply;
    int currentStatus = 0;
    bool requestStarted = false;
    Clock::time_point lastActivity = Clock::now();
    curl_off_t downloaded = 0;
    curl_off_t uploaded = 0;

    bool timedOut = false;
    bool deadlinePassed = false;
    bool tooLarge = false;
    bool downgradeRefused = false;
    std::optional<QString> refusedOrigin; // the origin a POST was redirected to
    bool failed = false; // a callback could not take the data (out of memory)

    bool cancelled() const { return cancel && cancel->load(); }
    // True once the transfer must stop: idle for the read time-out, or past the deadline.
    bool outOfTime()
    {
        const auto now = Clock::now();
        if (now >= deadline)
            deadlinePassed = true;
        else if (requestStarted && now - lastActivity >= readTimeout)
            timedOut = true;
        return deadlinePassed || timedOut;
    }
    milliseconds untilNextLimit() const
    {
        const auto now = Clock::now();
        auto left = std::chrono::duration_cast<milliseconds>(deadline - now);
        if (requestStarted)
            left = std::min(left, readTimeout - std::chrono::duration_cast<milliseconds>(now - lastActivity));
        return std::clamp(left + milliseconds(1), milliseconds(1), milliseconds(1000));
    }

    static size_t onHeader(char *buffer, size_t size, size_t count, void *self)
    {
        auto *state = static_cast<TransferState *>(self);
        const size_t length = size * count;
        state->lastActivity = Clock::now();
        try {
            QByteArray line(buffer, static_cast<qsizetype>(length));
            while (line.endsWith('\n') || line.endsWith('\r'))
                line.chop(1);
            if (line.startsWith("HTTP/")) {
                // A new response begins (after a redirect or an interim reply): forget the last.
                const qsizetype codeStart = line.indexOf(' ');
                const QByteArray rest = codeStart < 0 ? QByteArray() : line.mid(codeStart + 1);
                const qsizetype reasonStart = rest.indexOf(' ');
                state->currentStatus = rest.left(reasonStart < 0 ? rest.size() : reasonStart).toInt();
                state->reply.statusText = reasonStart < 0 ? QString() : decodeReason(rest.mid(reasonStart + 1));
                state->reply.body.clear();
            } else if (state->currentStatus >= 300 && state->currentStatus < 400
                       && line.size() > 9 && qstrnicmp(line.constData(), "location:", 9) == 0) {
                const char *current = nullptr;
                curl_easy_getinfo(state->easy, CURLINFO_EFFECTIVE_URL, &current);
                const QByteArray location = line.mid(9).trimmed();
                if (current && isHttpsDowngrade(QString::fromUtf8(current), location)) {
                    state->downgradeRefused = true;
                    return 0;
                }
                if (state->onlyOrigin && !location.isEmpty()) {
                    const std::optional<Origin> target = current ? resolveOrigin(current, location) : std::nullopt;
                    if (!target || !(*target == *state->onlyOrigin)) {
                        // The server's own text is not echoed: only what the URL parser vouches for.
                        state->refusedOrigin = target ? target->text() : QStringLiteral("an unreadable address");
                        return 0;
                    }
                }
            }
        } catch (...) {
            state->failed = true;
            return 0;
        }
        return length;
    }

    static size_t onBody(char *data, size_t size, size_t count, void *self)
    {
        auto *state = static_cast<TransferState *>(self);
        const size_t length = size * count;
        state->lastActivity = Clock::now();
        if (state->reply.body.size() + static_cast<qint64>(length) > state->maxReplyBytes) {
            state->tooLarge = true;
            return 0;
        }
        try {
            state->reply.body.append(data, static_cast<qsizetype>(length));
        } catch (...) {
            state->failed = true;
            return 0;
        }
        return length;
    }

    static int onProgress(void *self, curl_off_t, curl_off_t downloaded, curl_off_t, curl_off_t uploaded)
    {
        auto *state = static_cast<TransferState *>(self);
        if (state->cancelled())
            return 1;
        if (downloaded != state->downloaded || uploaded != state->uploaded) {
            state->downloaded = downloaded;
            state->uploaded = uploaded;
            state->lastActivity = Clock::now();
        }
        return state->outOfTime() ? 1 : 0;
    }

    // Runs once the connection is up (new or reused), right before the request goes out:
    // from here on the read time-out counts, before it only the connect time-out.
    static int onRequestStart(void *self, char *, char *, int, int)
    {
        auto *state = static_cast<TransferState *>(self);
        state->requestStarted = true;
        state->lastActivity = Clock::now();
        return CURL_PREREQFUNC_OK;
    }
};

void check(CURLcode code)
{
    if (code != CURLE_OK)
        throw TransportError(QString::fromUtf8(curl_easy_strerror(code)));
}

template<typename T>
void setOption(CURL *easy, CURLoption option, T value)
{
    check(curl_easy_setopt(easy, option, value));
}

void checkShape(const RestRequest &request)
{
    if (!request.jsonBody.isEmpty() && (request.method != HttpMethod::Post || !request.params.isEmpty()))
        throw std::invalid_argument("a JSON body needs a POST without params");
}

RestReply perform(const Connection &connection, CURLSH *share, const RestRequest &request,
                  const TransferSettings &settings, const std::atomic<bool> *cancel)
{
    checkShape(request);
    const bool isPost = request.method == HttpMethod::Post;

    QByteArray url = settings.baseUrl.toUtf8() + '/' + request.resource.toUtf8();
    QByteArray body;
    const char *contentType = nullptr;
    if (isPost) {
        if (!request.jsonBody.isEmpty()) {
            body = request.jsonBody;
            contentType = "Content-Type: application/json";
        } else if (!request.params.isEmpty()) {
            body = encodeParams(request.params);
            contentType = "Content-Type: application/x-www-form-urlencoded";
        }
    } else if (!request.params.isEmpty()) {
        url += '?' + encodeParams(request.params);
    }

    CurlSlist headers;
    headers.append("Accept: application/json, text/plain; q=0.9, text/html;q=0.8,");
    headers.append("Accept-Charset: UTF-8, *;q=0.8");
    headers.append("Accept-Encoding: identity");
    headers.append("Expect:");
    // An empty POST carries no content type rather than curl's form default.
    headers.append(contentType ? contentType : "Content-Type:");

    CURL *easy = connection.easy();
    // curl_easy_reset forgets the list of cookie files without freeing it; emptying the
    // list first stops that leak. Shared cookies are untouched and come back with the share.
    curl_easy_setopt(easy, CURLOPT_COOKIEFILE, static_cast<const char *>(nullptr));
    curl_easy_reset(easy);
    TransferState state;
    state.easy = easy;
    state.cancel = cancel;
    state.readTimeout = settings.readTimeout;
    state.deadline = Clock::now() + settings.totalDeadline;
    state.maxReplyBytes = settings.maxReplyBytes;
    if (isPost) {
        state.onlyOrigin = resolveOrigin(url);
        if (!state.onlyOrigin)
            throw TransportError(QStringLiteral("The address %1 is not a valid URL.").arg(QString::fromUtf8(url)));
    }
    char errorText[CURL_ERROR_SIZE] = {};

    setOption(easy, CURLOPT_SHARE, share);
    setOption(easy, CURLOPT_COOKIEFILE, "");
    setOption(easy, CURLOPT_URL, url.constData());
    setOption(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    setOption(easy, CURLOPT_REDIR_PROTOCOLS_STR, redirectProtocolsFor(settings.baseUrl).constData());
    setOption(easy, CURLOPT_FOLLOWLOCATION, 1L);
    setOption(easy, CURLOPT_MAXREDIRS, maxRedirects);
    setOption(easy, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    setOption(easy, CURLOPT_NOSIGNAL, 1L);
    setOption(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(settings.connectTimeout.count()));
    // Refuses a declared length over the cap before any of the body arrives.
    setOption(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(settings.maxReplyBytes));
    setOption(easy, CURLOPT_HTTPHEADER, headers.list);
    setOption(easy, CURLOPT_ERRORBUFFER, errorText);
    setOption(easy, CURLOPT_HEADERFUNCTION, &TransferState::onHeader);
    setOption(easy, CURLOPT_HEADERDATA, &state);
    setOption(easy, CURLOPT_WRITEFUNCTION, &TransferState::onBody);
    setOption(easy, CURLOPT_WRITEDATA, &state);
    setOption(easy, CURLOPT_NOPROGRESS, 0L);
    setOption(easy, CURLOPT_XFERINFOFUNCTION, &TransferState::onProgress);
    setOption(easy, CURLOPT_XFERINFODATA, &state);
    setOption(easy, CURLOPT_PREREQFUNCTION, &TransferState::onRequestStart);
    setOption(easy, CURLOPT_PREREQDATA, &state);
    switch (request.method) {
    case HttpMethod::Get:
        setOption(easy, CURLOPT_HTTPGET, 1L);
        break;
    case HttpMethod::Post:
        setOption(easy, CURLOPT_POST, 1L);
        setOption(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        setOption(easy, CURLOPT_POSTFIELDS, body.constData());
        break;
    case HttpMethod::Delete:
        setOption(easy, CURLOPT_HTTPGET, 1L);
        setOption(easy, CURLOPT_CUSTOMREQUEST, "DELETE");
        break;
    }

    CURLM *multi = connection.multi();
    if (curl_multi_add_handle(multi, easy) != CURLM_OK)
        throw TransportError(QStringLiteral("The HTTP library could not start the request."));
    CURLcode result = CURLE_OK;
    bool done = false;
    bool stopped = false;
    while (!done) {
        int running = 0;
        const CURLMcode code = curl_multi_perform(multi, &running);
        if (code != CURLM_OK) {
            curl_multi_remove_handle(multi, easy);
            throw TransportError(QString::fromUtf8(curl_multi_strerror(code)));
        }
        int queued = 0;
        while (CURLMsg *message = curl_multi_info_read(multi, &queued)) {
            if (message->msg == CURLMSG_DONE && message->easy_handle == easy) {
                result = message->data.result;
                done = true;
            }
        }
        if (done)
            break;
        if (state.cancelled() || state.outOfTime()) {
            stopped = true;
            break;
        }
        curl_multi_poll(multi, nullptr, 0, static_cast<int>(state.untilNextLimit().count()), nullptr);
    }
    curl_multi_remove_handle(multi, easy);

    if (state.cancelled())
        throw Cancelled();
    if (state.deadlinePassed)
        throw TransportError(QStringLiteral("The server did not complete its reply within %1.")
                                 .arg(durationText(settings.totalDeadline)));
    if (state.timedOut)
        throw TransportError(QStringLiteral("The server sent no reply for %1.").arg(durationText(settings.readTimeout)));
    if (state.tooLarge || result == CURLE_FILESIZE_EXCEEDED)
        throw TransportError(QStringLiteral("The server's reply is larger than %1.").arg(sizeText(settings.maxReplyBytes)));
    if (state.downgradeRefused)
        throw TransportError(QStringLiteral("A redirect from https to http was refused."));
    if (state.refusedOrigin)
        throw TransportError(
            QStringLiteral("A redirect to %1 was refused: data sent to one server is never passed on to another.")
                .arg(*state.refusedOrigin));
    if (state.failed)
        throw TransportError(QStringLiteral("Out of memory while receiving the reply."));
    if (stopped || result != CURLE_OK) {
        const QString detail = errorText[0] ? QString::fromUtf8(errorText) : QString::fromUtf8(curl_easy_strerror(result));
        throw TransportError(detail);
    }

    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    state.reply.statusCode = static_cast<int>(status);
    return std::move(state.reply);
}

struct BackgroundOutcome
{
    bool ok = false;
    RestReply reply;
    QString error;
};

class OutcomeEvent : public QEvent
{
public:
    explicit OutcomeEvent(BackgroundOutcome outcome)
        : QEvent(eventType())
        , outcome(std::move(outcome))
    {
    }
    static QEvent::Type eventType()
    {
        static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
        return type;
    }

    BackgroundOutcome outcome;
};

struct BackgroundJob
{
    std::shared_ptr<CookieShare> share; // declared first: the share outlives the connection
    Connection connection;
    std::atomic<bool> cancel{false};
    std::atomic<bool> finished{false};

    // Callable from any thread: the transfer notices within one turn of its loop.
    void abandon()
    {
        cancel = true;
        curl_multi_wakeup(connection.multi());
    }
};

class ReplyRelay;

// Where a worker leaves its outcome. The relay unregisters itself when it dies, so a
// worker never posts to a destroyed object; the lock spans the post.
struct Mailbox
{
    std::mutex mutex;
    ReplyRelay *relay = nullptr;
    std::weak_ptr<BackgroundJob> job; // abandoned when the relay dies first

    void deliver(BackgroundOutcome outcome);
    void discard();
};

// A child of the caller's context: it dies with the context, taking any undelivered
// outcome and the callbacks with it, on the context's own thread.
class ReplyRelay : public QObject
{
public:
    ReplyRelay(std::shared_ptr<Mailbox> mailbox, std::function<void(const RestReply &)> done,
               std::function<void(const QString &)> failed)
        : m_mailbox(std::move(mailbox))
        , m_done(std::move(done))
        , m_failed(std::move(failed))
    {
        std::lock_guard lock(m_mailbox->mutex);
        m_mailbox->relay = this;
    }
    // Nobody is left to hear the outcome, so the transfer stops rather than run on
    // until the server is done with it.
    ~ReplyRelay() override
    {
        std::shared_ptr<BackgroundJob> job;
        {
            std::lock_guard lock(m_mailbox->mutex);
            m_mailbox->relay = nullptr;
            job = m_mailbox->job.lock();
        }
        if (job && !job->finished)
            job->abandon();
    }

protected:
    bool event(QEvent *event) override
    {
        if (event->type() != OutcomeEvent::eventType())
            return QObject::event(event);
        deleteLater();
        const BackgroundOutcome &outcome = static_cast<OutcomeEvent *>(event)->outcome;
        if (outcome.ok) {
            if (m_done)
                m_done(outcome.reply);
        } else if (m_failed) {
            m_failed(outcome.error);
        }
        return true;
    }

private:
    std::shared_ptr<Mailbox> m_mailbox;
    std::function<void(const RestReply &)> m_done;
    std::function<void(const QString &)> m_failed;
};

void Mailbox::deliver(BackgroundOutcome outcome)
{
    std::lock_guard lock(mutex);
    if (relay)
        QCoreApplication::postEvent(relay, new OutcomeEvent(std::move(outcome)));
}

void Mailbox::discard()
{
    std::lock_guard lock(mutex);
    if (relay)
        relay->deleteLater();
}

void runInBackground(const std::shared_ptr<BackgroundJob> &job, const RestRequest &request,
                     const TransferSettings &settings, const std::shared_ptr<Mailbox> &mailbox)
{
    BackgroundOutcome outcome;
    bool cancelled = false;
    try {
        outcome.reply = perform(job->connection, job->share->handle(), request, settings, &job->cancel);
        outcome.ok = true;
    } catch (const Cancelled &) {
        cancelled = true;
    } catch (const std::exception &error) {
        outcome.error = QString::fromUtf8(error.what());
    } catch (...) {
        outcome.error = QStringLiteral("The request failed.");
    }
    if (cancelled)
        mailbox->discard();
    else
        mailbox->deliver(std::move(outcome));
}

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

static bool hasScheme(QByteArrayView url, QByteArrayView scheme)
{
    return url.size() > scheme.size() && url[scheme.size()] == ':'
           && qstrnicmp(url.data(), scheme.size(), scheme.data(), scheme.size()) == 0;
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
    const std::optional<Origin> origin = resolveOrigin(originUrl.toUtf8());
    const std::optional<Origin> target = resolveOrigin(currentUrl.toUtf8(), location.trimmed());
    return origin && target && *origin == *target;
}

struct RestClient::Private
{
    std::shared_ptr<CookieShare> share;

    mutable std::mutex settingsMutex;
    TransferSettings settings;

    mutable std::mutex connectionMutex;
    std::unique_ptr<Connection> connection; // the blocking calls' own, kept for keep-alive

    struct Worker
    {
        std::shared_ptr<BackgroundJob> job;
        std::thread thread;
    };
    mutable std::mutex workersMutex;
    std::vector<Worker> workers;

    TransferSettings snapshot() const
    {
        std::lock_guard lock(settingsMutex);
        return settings;
    }

    void joinFinishedWorkers()
    {
        std::lock_guard lock(workersMutex);
        for (auto it = workers.begin(); it != workers.end();) {
            if (it->job->finished) {
                it->thread.join();
                it = workers.erase(it);
            } else {
                ++it;
            }
        }
    }
};

RestClient::RestClient()
    : d(std::make_unique<Private>())
{
    initCurlOnce();
    d->share = std::make_shared<CookieShare>();
    d->connection = std::make_unique<Connection>();
    check(curl_easy_setopt(d->connection->easy(), CURLOPT_SHARE, d->share->handle()));
}

RestClient::~RestClient()
{
    std::vector<Private::Worker> workers;
    {
        std::lock_guard lock(d->workersMutex);
        workers.swap(d->workers);
    }
    for (Private::Worker &worker : workers)
        worker.job->abandon();
    for (Private::Worker &worker : workers)
        worker.thread.join();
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
    const TransferSettings settings = d->snapshot();
    std::lock_guard lock(d->connectionMutex);
    return perform(*d->connection, d->share->handle(), request, settings, nullptr);
}

void RestClient::executeInBackground(const RestRequest &request, QObject *context,
                                     std::function<void(const RestReply &)> done,
                                     std::function<void(const QString &error)> failed)
{
    if (!context || context->thread() != QThread::currentThread())
        throw std::invalid_argument("executeInBackground needs a context on the calling thread");
    checkShape(request);
    d->joinFinishedWorkers();

    auto job = std::make_shared<BackgroundJob>();
    job->share = d->share;
    auto mailbox = std::make_shared<Mailbox>();
    mailbox->job = job;
    auto *relay = new ReplyRelay(mailbox, std::move(done), std::move(failed));
    relay->setParent(context);

    std::lock_guard lock(d->workersMutex);
    try {
        std::thread thread([job, request, settings = d->snapshot(), mailbox] {
            runInBackground(job, request, settings, mailbox);
            job->finished = true;
        });
        d->workers.push_back({std::move(job), std::move(thread)});
    } catch (...) {
        delete relay;
        throw;
    }
}

void RestClient::waitForBackgroundWork()
{
    std::vector<Private::Worker> workers;
    {
        std::lock_guard lock(d->workersMutex);
        workers.swap(d->workers);
    }
    for (Private::Worker &worker : workers)
        worker.thread.join();
}

int RestClient::pendingBackgroundRequests() const
{
    std::lock_guard lock(d->workersMutex);
    return static_cast<int>(std::count_if(d->workers.cbegin(), d->workers.cend(),
                                          [](const Private::Worker &worker) { return !worker.job->finished; }));
}

QList<QByteArray> RestClient::cookies() const
{
    std::lock_guard lock(d->connectionMutex);
    curl_slist *list = nullptr;
    check(curl_easy_getinfo(d->connection->easy(), CURLINFO_COOKIELIST, &list));
    QList<QByteArray> result;
    for (curl_slist *line = list; line; line = line->next) {
        // domain, subdomains, path, secure, expiry, name, value - separated by tabs.
        const QList<QByteArray> fields = QByteArray(line->data).split('\t');
        if (fields.size() == 7)
            result.append(fields[5] + '=' + fields[6]);
    }
    curl_slist_free_all(list);
    return result;
}

void RestClient::clearCookies()
{
    std::lock_guard lock(d->connectionMutex);
    check(curl_easy_setopt(d->connection->easy(), CURLOPT_COOKIELIST, "ALL"));
}
