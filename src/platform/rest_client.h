#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>

class QObject;

// The transport failed: no connection, name resolution, TLS, time-out, refused redirect.
// Its text is shown to the user by whoever catches it.
class TransportError : public std::runtime_error
{
public:
    explicit TransportError(const QString &message);
};

enum class HttpMethod { Get, Post, Delete };

struct RestRequest
{
    HttpMethod method = HttpMethod::Get;
    QString resource; // relative to the base URL, no leading slash
    // Query on GET and DELETE; an application/x-www-form-urlencoded body on POST.
    QList<std::pair<QString, QString>> params;
    // A POST with a JSON body is sent as application/json; params must be empty then
    // (execute throws std::invalid_argument for any other use of it).
    QByteArray jsonBody;

    RestRequest &addParam(const QString &name, const QString &value);
};

// resource + id, the id percent-encoded as one path segment ("api/store/" + "17").
QString resourceWithId(const QString &resource, const QString &id);

// The protocols a redirect may lead to from a request to `url`: "https" alone from an
// https URL, so no redirect ever downgrades the connection.
QByteArray redirectProtocolsFor(const QString &url);

// True when a redirect from `currentUrl` to the Location value `location` would leave
// https for http.
bool isHttpsDowngrade(const QString &currentUrl, const QByteArray &location);

struct RestReply
{
    int statusCode = 0;
    QString statusText; // the reason phrase of the status line
    QByteArray body;

    QString bodyText() const { return QString::fromUtf8(body); }
};

// True when a redirect from `currentUrl` to the Location value `location` stays within
// the origin (scheme, host and port) of `originUrl`. The Location is resolved the way the
// transfer itself resolves it; one that cannot be resolved stays nowhere.
bool redirectStaysInOrigin(const QString &originUrl, const QString &currentUrl, const QByteArray &location);

// The one HTTP client of a run. Every request goes to baseUrl + "/" + resource with the
// service's three Accept headers and no User-Agent or credential header of ours; cookies
// set by the server are kept for the run and sent back; a status 500 is a status like any
// other.
//
// All requests, blocking and background, go through one network thread that keeps the
// connections open between requests: at most six per server over HTTP/1.1 (more requests
// wait their turn), one carrying every request over HTTP/2, which is used wherever the
// server offers it in the TLS handshake. Cookies, name lookups and TLS sessions are shared
// by every request.
//
// Promises, for blocking and background requests alike:
// - Certificates and host names are always verified, against the system's trusted
//   certificates and the CA file when one is set.
// - Redirects are followed, never from https to http. A POST (its body may carry a
//   password) follows redirects only within the origin of the request.
// - A request fails with a TransportError when the server sends nothing for the read
//   time-out, when it has not completed within the total deadline however steadily it
//   trickles, and as soon as a reply body passes the size cap.
// - A background request whose context is destroyed is abandoned: its transfer is
//   aborted at once and no callback runs. Destroying the client aborts every background
//   transfer and returns without waiting for any server.
class RestClient
{
public:
    RestClient();
    ~RestClient();
    RestClient(const RestClient &) = delete;
    RestClient &operator=(const RestClient &) = delete;

    void setBaseUrl(const QString &url);
    QString baseUrl() const;

    // Both 30 s unless set; tests set them short. Read = no byte received for that long.
    // Throws std::invalid_argument for a time-out that is not positive.
    void setTimeouts(std::chrono::milliseconds connect, std::chrono::milliseconds read);

    // The longest a request may take from start to complete reply, redirects included;
    // 120 s unless set. Throws std::invalid_argument for a deadline that is not positive.
    void setTotalDeadline(std::chrono::milliseconds deadline);
    std::chrono::milliseconds totalDeadline() const;

    // The largest reply body taken; 64 MiB unless set, far above any report. Throws
    // std::invalid_argument for a cap that is not positive.
    void setMaxReplyBytes(qint64 bytes);
    qint64 maxReplyBytes() const;

    // A PEM file of certificates trusted besides the system's own (a company that runs its
    // own certificate authority); empty for none. The file is read here; when it cannot be
    // read or holds no certificate, every later request fails with a TransportError that
    // says so, until another file (or none) is set.
    void setCaFile(const QString &path);
    QString caFile() const;

    // Blocks the calling thread until the reply is complete: no event loop runs meanwhile.
    // Background requests go on meanwhile. Throws TransportError.
    RestReply execute(const RestRequest &request);

    // Runs the request on the network thread with the same base URL, cookies and
    // connections. Exactly one of the callbacks runs, on the thread of `context`, and only
    // while `context` is alive; none runs once the client is destroyed. Call it on the
    // thread of `context`; throws std::invalid_argument otherwise.
    void executeInBackground(const RestRequest &request, QObject *context,
                             std::function<void(const RestReply &)> done,
                             std::function<void(const QString &error)> failed = {});

    // Abandons every background request bound to `context`, as its destruction would, and
    // keeps the context: their transfers are aborted and none of their callbacks runs.
    // Call it on the thread of `context`.
    void cancelRequests(QObject *context);

    // Blocks until every background request has ended; their callbacks are then queued on
    // their context's thread but not yet run.
    void waitForBackgroundWork();

    // Background requests whose transfer has not ended yet.
    int pendingBackgroundRequests() const;

    // Cookies currently held, as "name=value" pairs; for tests and diagnostics.
    QList<QByteArray> cookies() const;
    void clearCookies();

private:
    struct Private;
    std::unique_ptr<Private> d;
};
