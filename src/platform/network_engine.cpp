#include "platform/network_engine.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QUrl>

#include <curl/curl.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace netengine {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr long maxRedirects = 10;
// Per host over HTTP/1.1; requests beyond it wait in the multi handle's queue. Over
// HTTP/2 one connection carries them all.
constexpr long maxHostConnections = 6;
// Idle connections kept for the next refresh. libcurl's default scales with the number of
// transfers running, so it would close most of them once a refresh ends.
constexpr long connectionCacheSize = 4 * maxHostConnections;
// Each transfer's receive buffer. libcurl's default of 16 KiB holds one HTTP/2 frame, so
// frames of a stream that arrive while another is served soon fill it, and the stream
// waits for a nudge (see Engine::Private::nudge); with replies of tens of KiB and more
// that halved the speed of a refresh.
constexpr long receiveBufferBytes = 256 * 1024;
// An idle transfer is nudged this long after its last activity, then at twice the gap
// each time up to the longest.
constexpr milliseconds firstNudge{10};
constexpr milliseconds longestNudgeGap{1000};

// OpenSSL's verify results (X509_V_ERR_*), as libcurl hands them on.
enum VerifyResult : long {
    verifyOk = 0,
    verifyNoIssuer = 2,
    verifyNotYetValid = 9,
    verifyExpired = 10,
    verifySelfSignedLeaf = 18,
    verifySelfSignedInChain = 19,
    verifyNoLocalIssuer = 20,
    verifyLeafUnverifiable = 21,
    verifyUntrusted = 27,
    verifyRejected = 28,
    verifyHostMismatch = 62,
    verifyIpMismatch = 64,
};

void initCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
            throw TransportError(QStringLiteral("The HTTP library could not be initialised."));
    });
}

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

// Cookies, DNS answers and TLS sessions shared by every transfer of the client. The
// locks matter because cookies are also read and cleared from the caller's thread.
class Share
{
public:
    Share()
        : m_handle(curl_share_init())
    {
        if (!m_handle)
            throw TransportError(QStringLiteral("The HTTP library could not create a cookie store."));
        curl_share_setopt(m_handle, CURLSHOPT_LOCKFUNC, &Share::lock);
        curl_share_setopt(m_handle, CURLSHOPT_UNLOCKFUNC, &Share::unlock);
        curl_share_setopt(m_handle, CURLSHOPT_USERDATA, this);
        for (curl_lock_data data : {CURL_LOCK_DATA_COOKIE, CURL_LOCK_DATA_DNS, CURL_LOCK_DATA_SSL_SESSION})
            if (curl_share_setopt(m_handle, CURLSHOPT_SHARE, data) != CURLSHE_OK) {
                curl_share_cleanup(m_handle);
                throw TransportError(QStringLiteral("The HTTP library could not share its caches."));
            }
    }
    ~Share() { curl_share_cleanup(m_handle); }
    Share(const Share &) = delete;
    Share &operator=(const Share &) = delete;

    CURLSH *handle() const { return m_handle; }

private:
    static void lock(CURL *, curl_lock_data data, curl_lock_access, void *self)
    {
        static_cast<Share *>(self)->m_locks[static_cast<std::size_t>(data)].lock();
    }
    static void unlock(CURL *, curl_lock_data data, void *self)
    {
        static_cast<Share *>(self)->m_locks[static_cast<std::size_t>(data)].unlock();
    }

    CURLSH *m_handle;
    std::array<std::mutex, CURL_LOCK_DATA_LAST> m_locks;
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

QString decodeReason(const QByteArray &raw)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(raw);
    if (utf8.hasError())
        text = QString::fromLatin1(raw);
    return text;
}

// HTTP/2 carries no reason phrase; callers show the status text (a failed logout does),
// so it gets the standard one.
QString standardReason(int status)
{
    static const std::unordered_map<int, const char *> phrases = {
        {200, "OK"}, {201, "Created"}, {202, "Accepted"}, {204, "No Content"},
        {301, "Moved Permanently"}, {302, "Found"}, {303, "See Other"}, {304, "Not Modified"},
        {307, "Temporary Redirect"}, {308, "Permanent Redirect"}, {400, "Bad Request"},
        {401, "Unauthorized"}, {403, "Forbidden"}, {404, "Not Found"}, {405, "Method Not Allowed"},
        {408, "Request Timeout"}, {409, "Conflict"}, {410, "Gone"}, {413, "Content Too Large"},
        {415, "Unsupported Media Type"}, {422, "Unprocessable Content"}, {429, "Too Many Requests"},
        {500, "Internal Server Error"}, {501, "Not Implemented"}, {502, "Bad Gateway"},
        {503, "Service Unavailable"}, {504, "Gateway Timeout"}};
    const auto it = phrases.find(status);
    return it == phrases.end() ? QString() : QString::fromLatin1(it->second);
}

struct CurlSlist
{
    curl_slist *list = nullptr;
    CurlSlist() = default;
    CurlSlist(const CurlSlist &) = delete;
    CurlSlist &operator=(const CurlSlist &) = delete;
    ~CurlSlist() { curl_slist_free_all(list); }
    void append(const char *line)
    {
        curl_slist *next = curl_slist_append(list, line);
        if (!next)
            throw TransportError(QStringLiteral("Out of memory while building a request."));
        list = next;
    }
};

// What the curl callbacks see of one transfer. Touched on the network thread only.
struct TransferState
{
    CURL *easy = nullptr;
    milliseconds readTimeout{};
    Clock::time_point deadline;
    qint64 maxReplyBytes = 0;
    std::optional<Origin> onlyOrigin; // set when redirects must stay within the request's origin

    RestReply reply;
    int currentStatus = 0;
    bool statusFromHttp2 = false;
    bool requestStarted = false;
    Clock::time_point lastActivity = Clock::now();
    curl_off_t downloaded = 0;
    curl_off_t uploaded = 0;

    // When this transfer is next to be nudged (see Engine::Private::nudge), and the
    // activity that schedule counts from.
    Clock::time_point nudgeFrom;
    Clock::time_point nextNudge;
    milliseconds nudgeGap{};

    bool timedOut = false;
    bool deadlinePassed = false;
    bool tooLarge = false;
    bool downgradeRefused = false;
    std::optional<QString> refusedOrigin; // the origin a POST was redirected to
    bool failed = false; // a callback could not take the data (out of memory)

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
        return std::max(left + milliseconds(1), milliseconds(1));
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
                state->statusFromHttp2 = !line.startsWith("HTTP/1.");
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

struct Transfer
{
    RequestId id = 0;
    bool background = false;
    Completion completion;
    CURL *easy = nullptr;
    TransferSettings settings;
    TransferState state;
    CurlSlist headers;
    QByteArray url;
    QByteArray body;
    char errorText[CURL_ERROR_SIZE] = {};

    Transfer() = default;
    Transfer(const Transfer &) = delete;
    Transfer &operator=(const Transfer &) = delete;
    ~Transfer()
    {
        if (easy)
            curl_easy_cleanup(easy);
    }
};

// Submitted, not yet taken by the network thread.
struct Submission
{
    RequestId id = 0;
    RestRequest request;
    TransferSettings settings;
    Completion completion;
    bool background = false;
};

QString hostOf(CURL *easy, const QByteArray &fallbackUrl)
{
    const char *current = nullptr;
    curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &current);
    const std::optional<Origin> origin = resolveOrigin(current ? QByteArray(current) : fallbackUrl);
    return origin ? QString::fromUtf8(origin->host) : QString();
}

// The user-facing text of a failed TLS handshake or certificate check; empty when the
// failure was not one.
QString tlsFailureText(const Transfer &transfer, CURLcode result, const QString &detail)
{
    switch (result) {
    case CURLE_PEER_FAILED_VERIFICATION: {
        long verify = verifyOk;
        curl_easy_getinfo(transfer.easy, CURLINFO_SSL_VERIFYRESULT, &verify);
        switch (verify) {
        case verifyExpired:
            return QStringLiteral("The server's certificate has expired.");
        case verifyNotYetValid:
            return QStringLiteral("The server's certificate is not valid yet.");
        case verifyNoIssuer:
        case verifySelfSignedLeaf:
        case verifySelfSignedInChain:
        case verifyNoLocalIssuer:
        case verifyLeafUnverifiable:
        case verifyUntrusted:
        case verifyRejected:
            return QStringLiteral("The server's certificate is not trusted.");
        default:
            break;
        }
        // libcurl checks the name itself once the chain is good; its words are the sign.
        if (verify == verifyHostMismatch || verify == verifyIpMismatch || detail.contains(u"host name"))
            return QStringLiteral("The server's certificate does not match the host name %1.")
                .arg(hostOf(transfer.easy, transfer.url));
        return QStringLiteral("The server's certificate could not be verified: %1").arg(detail);
    }
    case CURLE_SSL_CACERT_BADFILE:
        return QStringLiteral("The trusted certificates could not be loaded: %1").arg(detail);
    case CURLE_SSL_CONNECT_ERROR:
        return QStringLiteral("No secure connection to %1 could be made: %2").arg(hostOf(transfer.easy, transfer.url), detail);
    default:
        return {};
    }
}

} // namespace

ExtraTrust loadExtraTrust(const QString &path)
{
    ExtraTrust trust;
    if (path.isEmpty())
        return trust;
    constexpr qint64 maxCaFileBytes = 16 * 1024 * 1024;
    QFile file(path);
    if (!file.exists()) {
        trust.problem = QStringLiteral("The CA file %1 does not exist.").arg(QDir::toNativeSeparators(path));
        return trust;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        trust.problem = QStringLiteral("The CA file %1 cannot be read: %2.")
                            .arg(QDir::toNativeSeparators(path), file.errorString());
        return trust;
    }
    if (file.size() > maxCaFileBytes) {
        trust.problem = QStringLiteral("The CA file %1 is too large for a certificate file.")
                            .arg(QDir::toNativeSeparators(path));
        return trust;
    }
    const QByteArray own = file.readAll();
    if (!own.contains("-----BEGIN CERTIFICATE-----")) {
        trust.problem = QStringLiteral("The CA file %1 holds no certificate in PEM form.")
                            .arg(QDir::toNativeSeparators(path));
        return trust;
    }
    // Certificates given as text replace libcurl's bundle file but not its folder of
    // certificates, which is looked up only for an issuer not found here. Without such a
    // folder the bundle comes along, parsed for every new connection.
    static const QByteArray systemBundle = [] {
        const curl_version_info_data *info = curl_version_info(CURLVERSION_NOW);
        if (!info || info->capath || !info->cainfo)
            return QByteArray();
        QFile bundle(QString::fromLocal8Bit(info->cainfo));
        return bundle.size() <= maxCaFileBytes && bundle.open(QIODevice::ReadOnly) ? bundle.readAll() : QByteArray();
    }();
    trust.pem = systemBundle.isEmpty() ? own : own + '\n' + systemBundle;
    return trust;
}

bool Origin::operator==(const Origin &other) const
{
    return scheme.compare(other.scheme, Qt::CaseInsensitive) == 0 && host.compare(other.host, Qt::CaseInsensitive) == 0
           && port == other.port;
}

QString Origin::text() const
{
    return QString::fromUtf8(scheme + "://" + host + ':' + port);
}

std::optional<Origin> resolveOrigin(const QByteArray &base, const QByteArray &location)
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

struct Engine::Private
{
    Share share;
    CURLM *multi = nullptr;
    std::atomic<RequestId> nextId{1};

    // Reads and clears cookies from the caller's thread; the share's locks keep it apart
    // from the transfers.
    mutable std::mutex controlMutex;
    CURL *control = nullptr;

    // Between the callers and the network thread.
    mutable std::mutex mutex;
    std::condition_variable backgroundIdle;
    std::vector<Submission> submissions;
    std::vector<RequestId> cancellations;
    bool stopping = false;
    int pendingBackground = 0;

    // The network thread's own.
    std::unordered_map<RequestId, std::unique_ptr<Transfer>> active;

    std::thread thread;

    ~Private()
    {
        if (control)
            curl_easy_cleanup(control);
        if (multi)
            curl_multi_cleanup(multi);
    }

    void wake() { curl_multi_wakeup(multi); }

    void run();
    void start(Submission submission);
    void prepare(Transfer &transfer, const RestRequest &request);
    void finish(Transfer &transfer, CURLcode result, bool stopped);
    void abort(RequestId id);
    milliseconds nudge(Transfer &transfer);
    void complete(std::unique_ptr<Transfer> transfer, Outcome outcome);
    void completeSubmission(Submission &submission, Outcome outcome);
};

void Engine::Private::run()
{
    for (;;) {
        std::vector<Submission> fresh;
        std::vector<RequestId> cancelled;
        {
            std::lock_guard lock(mutex);
            if (stopping)
                break;
            fresh.swap(submissions);
            cancelled.swap(cancellations);
        }
        for (Submission &submission : fresh)
            start(std::move(submission));
        for (RequestId id : cancelled)
            abort(id);

        int running = 0;
        const CURLMcode code = curl_multi_perform(multi, &running);
        if (code != CURLM_OK) {
            // The multi handle is unusable: every transfer fails rather than hang.
            const QString text = QString::fromUtf8(curl_multi_strerror(code));
            std::vector<RequestId> ids;
            for (const auto &entry : active)
                ids.push_back(entry.first);
            for (RequestId id : ids) {
                auto node = active.extract(id);
                curl_multi_remove_handle(multi, node.mapped()->easy);
                complete(std::move(node.mapped()), Outcome{false, false, {}, text});
            }
        }
        int queued = 0;
        while (CURLMsg *message = curl_multi_info_read(multi, &queued)) {
            if (message->msg != CURLMSG_DONE)
                continue;
            Transfer *transfer = nullptr;
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
            if (transfer)
                finish(*transfer, message->data.result, false);
        }

        // Idle, only a submission or libcurl's own timers end the wait.
        milliseconds wait = active.empty() ? milliseconds(10'000) : milliseconds(1000);
        std::vector<Transfer *> late;
        for (const auto &entry : active) {
            if (entry.second->state.outOfTime())
                late.push_back(entry.second.get());
            else
                wait = std::min({wait, entry.second->state.untilNextLimit(), nudge(*entry.second)});
        }
        for (Transfer *transfer : late)
            finish(*transfer, CURLE_OPERATION_TIMEDOUT, true);
        if (!late.empty())
            continue; // the freed connections may serve queued transfers at once
        // libcurl shortens the wait further when its own timers are due sooner.
        curl_multi_poll(multi, nullptr, 0, static_cast<int>(wait.count()), nullptr);
    }

    // The end: nothing more is sent or awaited; every owner hears that its request was
    // cancelled.
    std::vector<Submission> left;
    {
        std::lock_guard lock(mutex);
        left.swap(submissions);
        cancellations.clear();
    }
    for (Submission &submission : left)
        completeSubmission(submission, Outcome{true, false, {}, {}});
    std::vector<RequestId> ids;
    for (const auto &entry : active)
        ids.push_back(entry.first);
    for (RequestId id : ids)
        abort(id);
}

void Engine::Private::completeSubmission(Submission &submission, Outcome outcome)
{
    submission.completion(std::move(outcome));
    if (submission.background) {
        std::lock_guard lock(mutex);
        --pendingBackground;
    }
    backgroundIdle.notify_all();
}

void Engine::Private::start(Submission submission)
{
    auto transfer = std::make_unique<Transfer>();
    transfer->id = submission.id;
    transfer->background = submission.background;
    transfer->completion = std::move(submission.completion);
    transfer->settings = std::move(submission.settings);
    try {
        prepare(*transfer, submission.request);
        if (curl_multi_add_handle(multi, transfer->easy) != CURLM_OK)
            throw TransportError(QStringLiteral("The HTTP library could not start the request."));
    } catch (const std::exception &error) {
        complete(std::move(transfer), Outcome{false, false, {}, QString::fromUtf8(error.what())});
        return;
    }
    const RequestId id = transfer->id;
    active.emplace(id, std::move(transfer));
}

void Engine::Private::prepare(Transfer &transfer, const RestRequest &request)
{
    const TransferSettings &settings = transfer.settings;
    if (!settings.caProblem.isEmpty())
        throw TransportError(settings.caProblem);
    const bool isPost = request.method == HttpMethod::Post;

    transfer.url = settings.baseUrl.toUtf8() + '/' + request.resource.toUtf8();
    const char *contentType = nullptr;
    if (isPost) {
        if (!request.jsonBody.isEmpty()) {
            transfer.body = request.jsonBody;
            contentType = "Content-Type: application/json";
        } else if (!request.params.isEmpty()) {
            transfer.body = encodeParams(request.params);
            contentType = "Content-Type: application/x-www-form-urlencoded";
        }
    } else if (!request.params.isEmpty()) {
        transfer.url += '?' + encodeParams(request.params);
    }

    CurlSlist &headers = transfer.headers;
    headers.append("Accept: application/json, text/plain; q=0.9, text/html;q=0.8,");
    headers.append("Accept-Charset: UTF-8, *;q=0.8");
    headers.append("Accept-Encoding: identity");
    headers.append("Expect:");
    // An empty POST carries no content type rather than curl's form default.
    headers.append(contentType ? contentType : "Content-Type:");

    TransferState &state = transfer.state;
    state.readTimeout = settings.readTimeout;
    state.deadline = Clock::now() + settings.totalDeadline;
    state.maxReplyBytes = settings.maxReplyBytes;
    if (isPost) {
        state.onlyOrigin = resolveOrigin(transfer.url);
        if (!state.onlyOrigin)
            throw TransportError(
                QStringLiteral("The address %1 is not a valid URL.").arg(QString::fromUtf8(transfer.url)));
    }

    transfer.easy = curl_easy_init();
    if (!transfer.easy)
        throw TransportError(QStringLiteral("The HTTP library could not create a request."));
    CURL *easy = transfer.easy;
    state.easy = easy;
    const bool secure = transfer.url.size() > 6 && qstrnicmp(transfer.url.constData(), "https:", 6) == 0;

    setOption(easy, CURLOPT_PRIVATE, static_cast<void *>(&transfer));
    setOption(easy, CURLOPT_SHARE, share.handle());
    setOption(easy, CURLOPT_COOKIEFILE, "");
    setOption(easy, CURLOPT_URL, transfer.url.constData());
    setOption(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    setOption(easy, CURLOPT_REDIR_PROTOCOLS_STR, redirectProtocolsFor(settings.baseUrl).constData());
    setOption(easy, CURLOPT_FOLLOWLOCATION, 1L);
    setOption(easy, CURLOPT_MAXREDIRS, maxRedirects);
    // HTTP/2 where the server offers it in the TLS handshake, HTTP/1.1 otherwise.
    setOption(easy, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_2TLS));
    // Over TLS a request waits for a connection being set up rather than open another, in
    // case that one multiplexes. Plain http never does, so it does not wait.
    setOption(easy, CURLOPT_PIPEWAIT, secure ? 1L : 0L);
    setOption(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    setOption(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!settings.extraCaPem.isEmpty()) {
        curl_blob blob{const_cast<char *>(settings.extraCaPem.constData()),
                       static_cast<size_t>(settings.extraCaPem.size()), CURL_BLOB_NOCOPY};
        setOption(easy, CURLOPT_CAINFO_BLOB, &blob);
    }
    setOption(easy, CURLOPT_NOSIGNAL, 1L);
    setOption(easy, CURLOPT_BUFFERSIZE, receiveBufferBytes);
    // Removing a transfer that is still resolving a name must not wait for the resolver.
    setOption(easy, CURLOPT_QUICK_EXIT, 1L);
    setOption(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(settings.connectTimeout.count()));
    // Refuses a declared length over the cap before any of the body arrives.
    setOption(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(settings.maxReplyBytes));
    setOption(easy, CURLOPT_HTTPHEADER, headers.list);
    setOption(easy, CURLOPT_ERRORBUFFER, transfer.errorText);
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
        setOption(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(transfer.body.size()));
        setOption(easy, CURLOPT_POSTFIELDS, transfer.body.constData());
        break;
    case HttpMethod::Delete:
        setOption(easy, CURLOPT_HTTPGET, 1L);
        setOption(easy, CURLOPT_CUSTOMREQUEST, "DELETE");
        break;
    }
}

void Engine::Private::finish(Transfer &transfer, CURLcode result, bool stopped)
{
    auto node = active.extract(transfer.id);
    if (node.empty())
        return;
    std::unique_ptr<Transfer> owned = std::move(node.mapped());
    curl_multi_remove_handle(multi, owned->easy);

    const TransferSettings &settings = owned->settings;
    TransferState &state = owned->state;
    Outcome outcome;
    if (state.deadlinePassed)
        outcome.error = QStringLiteral("The server did not complete its reply within %1.")
                            .arg(durationText(settings.totalDeadline));
    else if (state.timedOut)
        outcome.error = QStringLiteral("The server sent no reply for %1.").arg(durationText(settings.readTimeout));
    else if (state.tooLarge || result == CURLE_FILESIZE_EXCEEDED)
        outcome.error = QStringLiteral("The server's reply is larger than %1.").arg(sizeText(settings.maxReplyBytes));
    else if (state.downgradeRefused)
        outcome.error = QStringLiteral("A redirect from https to http was refused.");
    else if (state.refusedOrigin)
        outcome.error =
            QStringLiteral("A redirect to %1 was refused: data sent to one server is never passed on to another.")
                .arg(*state.refusedOrigin);
    else if (state.failed)
        outcome.error = QStringLiteral("Out of memory while receiving the reply.");
    else if (stopped || result != CURLE_OK) {
        const QString detail = owned->errorText[0] ? QString::fromUtf8(owned->errorText)
                                                   : QString::fromUtf8(curl_easy_strerror(result));
        const QString tls = tlsFailureText(*owned, result, detail);
        outcome.error = tls.isEmpty() ? detail : tls;
    } else {
        long status = 0;
        curl_easy_getinfo(owned->easy, CURLINFO_RESPONSE_CODE, &status);
        outcome.ok = true;
        outcome.reply = std::move(state.reply);
        outcome.reply.statusCode = static_cast<int>(status);
        if (state.statusFromHttp2 && outcome.reply.statusText.isEmpty())
            outcome.reply.statusText = standardReason(outcome.reply.statusCode);
    }
    complete(std::move(owned), std::move(outcome));
}

void Engine::Private::abort(RequestId id)
{
    auto node = active.extract(id);
    if (node.empty())
        return;
    std::unique_ptr<Transfer> transfer = std::move(node.mapped());
    // Mid-transfer this closes an HTTP/1.1 connection or resets an HTTP/2 stream; the
    // other transfers go on.
    curl_multi_remove_handle(multi, transfer->easy);
    complete(std::move(transfer), Outcome{true, false, {}, {}});
}

// Over HTTP/2, libcurl (seen with 7.88) can take a stream's frames off the socket while it
// serves another stream and then never hand them on: the transfer waits for a socket that
// has nothing more to tell, until the read time-out. Pausing and resuming it makes libcurl
// look at the connection's buffered data for it again. An idle transfer is nudged so, soon
// at first and then ever less often, which costs a transfer that merely waits for a slow
// server a few window updates (and nothing over HTTP/1.1). Returns the time until its
// next nudge.
milliseconds Engine::Private::nudge(Transfer &transfer)
{
    TransferState &state = transfer.state;
    if (!state.requestStarted)
        return milliseconds::max();
    if (state.nudgeFrom != state.lastActivity) {
        state.nudgeFrom = state.lastActivity;
        state.nudgeGap = firstNudge;
        state.nextNudge = state.lastActivity + firstNudge;
    }
    const auto now = Clock::now();
    if (now < state.nextNudge)
        return std::chrono::ceil<milliseconds>(state.nextNudge - now);
    curl_easy_pause(transfer.easy, CURLPAUSE_RECV);
    curl_easy_pause(transfer.easy, CURLPAUSE_CONT);
    state.nudgeGap = std::min(state.nudgeGap * 2, longestNudgeGap);
    state.nextNudge = now + state.nudgeGap;
    return state.nudgeGap;
}

void Engine::Private::complete(std::unique_ptr<Transfer> transfer, Outcome outcome)
{
    Completion completion = std::move(transfer->completion);
    const bool background = transfer->background;
    transfer.reset();
    completion(std::move(outcome));
    if (background) {
        std::lock_guard lock(mutex);
        --pendingBackground;
    }
    backgroundIdle.notify_all();
}

Engine::Engine()
    : d((initCurlOnce(), std::make_unique<Private>()))
{
    d->multi = curl_multi_init();
    d->control = curl_easy_init();
    if (!d->multi || !d->control)
        throw TransportError(QStringLiteral("The HTTP library could not start its network engine."));
    curl_multi_setopt(d->multi, CURLMOPT_PIPELINING, CURLPIPE_MULTIPLEX);
    curl_multi_setopt(d->multi, CURLMOPT_MAX_HOST_CONNECTIONS, maxHostConnections);
    curl_multi_setopt(d->multi, CURLMOPT_MAXCONNECTS, connectionCacheSize);
    check(curl_easy_setopt(d->control, CURLOPT_SHARE, d->share.handle()));
    check(curl_easy_setopt(d->control, CURLOPT_COOKIEFILE, ""));
    d->thread = std::thread([p = d.get()] { p->run(); });
}

Engine::~Engine()
{
    {
        std::lock_guard lock(d->mutex);
        d->stopping = true;
    }
    d->wake();
    d->thread.join();
}

RequestId Engine::newId()
{
    return d->nextId.fetch_add(1);
}

void Engine::submit(RequestId id, const RestRequest &request, TransferSettings settings, Completion completion,
                    bool background)
{
    {
        std::lock_guard lock(d->mutex);
        d->submissions.push_back(Submission{id, request, std::move(settings), std::move(completion), background});
        if (background)
            ++d->pendingBackground;
    }
    d->wake();
}

void Engine::cancel(std::vector<RequestId> ids)
{
    if (ids.empty())
        return;
    {
        std::lock_guard lock(d->mutex);
        d->cancellations.insert(d->cancellations.end(), ids.begin(), ids.end());
    }
    d->wake();
}

void Engine::waitForBackground()
{
    std::unique_lock lock(d->mutex);
    d->backgroundIdle.wait(lock, [this] { return d->pendingBackground == 0; });
}

int Engine::pendingBackground() const
{
    std::lock_guard lock(d->mutex);
    return d->pendingBackground;
}

QList<QByteArray> Engine::cookies() const
{
    std::lock_guard lock(d->controlMutex);
    curl_slist *list = nullptr;
    check(curl_easy_getinfo(d->control, CURLINFO_COOKIELIST, &list));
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

void Engine::clearCookies()
{
    std::lock_guard lock(d->controlMutex);
    check(curl_easy_setopt(d->control, CURLOPT_COOKIELIST, "ALL"));
}

} // namespace netengine
