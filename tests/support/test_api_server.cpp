/*
 * Runs a scripted HTTP/1.1 server on a thread of its own and logs the requests clients send it.
 * Core owns the listening socket and lives on that thread with a Connection per accepted socket; a
 * Connection cuts requests out of its byte stream, hands each to Shared::answer and writes the
 * Response back. Shared holds routes, session and log, which the public methods reach from other
 * threads under its mutex. Work on the sockets themselves is posted to Core with a blocking queued
 * call, which needs the server's event loop running and would deadlock if made from that thread.
 */
#include "test_api_server.h"

#include <QHash>
#include <QHostAddress>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <memory>
#include <mutex>
#include <stdexcept>

namespace {

// Applies only while the blank line that ends the headers is still missing, so a long body does
// not count against it.
constexpr qsizetype maxHeaderBytes = 64 * 1024;

QByteArray standardReason(int status)
{
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 411: return "Length Required";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    default: return "Unknown";
    }
}

// Splits first and decodes afterwards, so an encoded "&" or "=" stays inside its name or value:
// "a=1&b=x%26y+z&c" gives (a, "1"), (b, "x&y z") and (c, ""). Duplicate names are kept.
QList<std::pair<QString, QString>> decodePairs(const QByteArray &encoded)
{
    QList<std::pair<QString, QString>> pairs;
    // Splitting an empty array yields one empty part, which would turn up as a pair without name
    // or value.
    if (encoded.isEmpty())
        return pairs;
    for (QByteArray part : encoded.split('&')) {
        // Must come before percent-decoding, which turns "%2B" into a plus sign that has to stay
        // one.
        part.replace('+', ' ');
        const qsizetype eq = part.indexOf('=');
        const QByteArray name = eq < 0 ? part : part.left(eq);
        const QByteArray value = eq < 0 ? QByteArray() : part.mid(eq + 1);
        pairs.append({QString::fromUtf8(QByteArray::fromPercentEncoding(name)),
                      QString::fromUtf8(QByteArray::fromPercentEncoding(value))});
    }
    return pairs;
}

// A parsed method or path cannot contain a space, because takeRequest splits the request line
// there, so two different routes cannot share a key. Matching is exact and case-sensitive.
QByteArray routeKey(QByteArrayView method, QByteArrayView path)
{
    return method.toByteArray() + ' ' + path.toByteArray();
}

} // namespace

// Request ------------------------------------------------------------------------------

QByteArray TestApiServer::Request::header(QByteArrayView lowerName) const
{
    // The comparison is exact and takeRequest stores names in lower case, so "Content-Type" would
    // find nothing.
    for (const auto &[name, value] : headers)
        if (name == lowerName)
            return value;
    return {};
}

// Tells an absent header from one sent with an empty value; header() returns an empty array for
// both.
bool TestApiServer::Request::hasHeader(QByteArrayView lowerName) const
{
    for (const auto &entry : headers)
        if (entry.first == lowerName)
            return true;
    return false;
}

QList<QByteArray> TestApiServer::Request::headerNames() const
{
    QList<QByteArray> names;
    for (const auto &entry : headers)
        names.append(entry.first);
    return names;
}

QList<std::pair<QString, QString>> TestApiServer::Request::queryItems() const
{
    return decodePairs(query);
}

// The Content-Type is not looked at: a body in another format is split at "&" and "=" just the
// same.
QList<std::pair<QString, QString>> TestApiServer::Request::formFields() const
{
    return decodePairs(body);
}

// Looks through every Cookie header and returns the first match. Only the first "=" separates, so
// "a=1; t=x=y" gives "x=y" for t.
QByteArray TestApiServer::Request::cookie(QByteArrayView wanted) const
{
    for (const auto &[name, value] : headers) {
        if (name != "cookie")
            continue;
        for (const QByteArray &pair : value.split(';')) {
            const QByteArray item = pair.trimmed();
            const qsizetype eq = item.indexOf('=');
            // A position of 0 means an empty name and -1 no "=" at all; both are skipped.
            if (eq > 0 && item.left(eq) == wanted)
                return item.mid(eq + 1);
        }
    }
    return {};
}

// Response -----------------------------------------------------------------------------

TestApiServer::Response TestApiServer::Response::json(QByteArray body, int status)
{
    Response response;
    response.status = status;
    response.body = std::move(body);
    response.headers.emplaceBack("Content-Type", "application/json");
    return response;
}

TestApiServer::Response TestApiServer::Response::text(int status, QByteArray body, QByteArray contentType)
{
    Response response;
    response.status = status;
    response.body = std::move(body);
    response.headers.emplaceBack("Content-Type", std::move(contentType));
    return response;
}

TestApiServer::Response TestApiServer::Response::redirect(QByteArray location, int status)
{
    Response response;
    response.status = status;
    response.headers.emplaceBack("Location", std::move(location));
    return response;
}

TestApiServer::Response TestApiServer::Response::silent()
{
    Response response;
    response.neverAnswer = true;
    return response;
}

// With totalBytes at zero or below, send() does not stream and the chunk goes out once as an
// ordinary body.
TestApiServer::Response TestApiServer::Response::stream(QByteArray chunk, qint64 totalBytes)
{
    Response response;
    // sendStream divides by the size of the body, so it must not be empty.
    response.body = chunk.isEmpty() ? QByteArray("x") : std::move(chunk);
    response.streamBytes = totalBytes;
    return response;
}

// Has no effect on a streamed response, because send() checks streamBytes first.
TestApiServer::Response &TestApiServer::Response::withDrip(std::chrono::milliseconds interval)
{
    drip = interval;
    return *this;
}

TestApiServer::Response &TestApiServer::Response::withHeader(QByteArray name, QByteArray value)
{
    headers.emplaceBack(std::move(name), std::move(value));
    return *this;
}

TestApiServer::Response &TestApiServer::Response::withReason(QByteArray phrase)
{
    reason = std::move(phrase);
    return *this;
}

// The wait comes before send(), so it combines with a drip or a stream; a response with
// neverAnswer set ignores it.
TestApiServer::Response &TestApiServer::Response::withDelay(std::chrono::milliseconds wait)
{
    delay = wait;
    return *this;
}

// Shared state -------------------------------------------------------------------------

struct TestApiServer::Shared
{
    struct Route
    {
        Handler handler;
        Access access = Access::Session;
    };

    // Guards all the fields below. It is not recursive, so code that holds it must not call a
    // method that locks it again.
    mutable std::mutex mutex;
    QHash<QByteArray, Route> routes;
    bool requireSession = false;
    QByteArray session;
    QList<Request> requests;
    int connections = 0;

    // Copies what it needs under the lock and decides after releasing it. An unknown route is
    // tested before the session, so it gives 404 even to a client that is not signed in.
    Response answer(const Request &request)
    {
        Route route;
        bool found = false;
        bool sessionNeeded = false;
        QByteArray currentSession;
        {
            std::lock_guard lock(mutex);
            // Logged before the lookup, so requests that end in 404 or 401 are recorded too.
            requests.append(request);
            auto it = routes.constFind(routeKey(request.method, request.path));
            found = it != routes.cend();
            if (found)
                route = *it;
            sessionNeeded = requireSession && route.access == Access::Session;
            currentSession = session;
        }
        if (!found)
            return Response::json(R"({"message":"No such resource."})", 404);
        // The test for an empty session matters: without a session, a request without the cookie
        // would compare empty with empty and pass.
        if (sessionNeeded && (currentSession.isEmpty() || request.cookie(sessionCookieName) != currentSession))
            return Response::json(R"({"message":"Not signed in."})", 401);
        try {
            // Called without the lock, so a handler may use startSession(), route() and others
            // that take the mutex themselves.
            return route.handler(request);
        } catch (const std::exception &error) {
            // Turns the exception into a reply, so that the client sees the cause and the
            // exception does not travel into Qt's event loop.
            return Response::text(500, QByteArray("Handler failed: ") + error.what());
        }
    }
};

// One client connection: parses requests one after the other (keep-alive) and answers
// each before it reads the next.
class TestApiServer::Connection : public QObject
{
public:
    // Takes over the socket as a child. The connection deletes itself when the socket disconnects,
    // or goes with its parent if that is destroyed first.
    Connection(QTcpSocket *socket, std::shared_ptr<Shared> shared, QObject *parent)
        : QObject(parent)
        , m_socket(socket)
        , m_shared(std::move(shared))
    {
        m_socket->setParent(this);
        connect(m_socket, &QTcpSocket::readyRead, this, &Connection::readMore);
        connect(m_socket, &QTcpSocket::disconnected, this, &QObject::deleteLater);
        // Bytes that arrived before readyRead was connected may bring no further signal, so they
        // are read here.
        readMore();
    }

private:
    // Appends what has arrived and answers as many complete requests as the buffer holds. It also
    // runs after a delayed or dripped answer, to take up requests that came in meanwhile.
    void readMore()
    {
        m_buffer += m_socket->readAll();
        // Input is still read and dropped, so it does not pile up on a connection that gives no
        // more answers.
        if (m_silent) {
            m_buffer.clear();
            return;
        }
        // Each round may change these conditions: a delay or drip sets m_busy, a failure sets
        // m_silent, and a close takes the socket out of ConnectedState.
        while (!m_busy && !m_silent && m_socket->state() == QAbstractSocket::ConnectedState) {
            std::optional<TestApiServer::Request> request = takeRequest();
            if (!request)
                return;
            TestApiServer::Response response = m_shared->answer(*request);
            const bool close = request->header("connection").toLower() == "close";
            if (response.neverAnswer) {
                m_silent = true;
                m_buffer.clear();
            } else if (response.delay.count() > 0) {
                m_busy = true;
                // The response is captured by copy because the local one is gone when the timer
                // fires. With this as context, the call is dropped if the connection is deleted
                // first.
                QTimer::singleShot(response.delay, this, [this, response, close] {
                    // Cleared before send(), because a dripped response sets it again; readMore()
                    // then finds it set and leaves the buffer alone.
                    m_busy = false;
                    send(response, close);
                    readMore();
                });
            } else {
                send(response, close);
            }
        }
    }

    // Returns nothing in two cases: more bytes are needed, with the buffer left as it is and
    // parsed again from its start next time, or the request was refused through fail().
    std::optional<TestApiServer::Request> takeRequest()
    {
        const qsizetype headerEnd = m_buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0) {
            if (m_buffer.size() > maxHeaderBytes)
                fail(431);
            return std::nullopt;
        }
        // Splitting at the line feed leaves a carriage return on each line, which trimmed()
        // removes.
        const QList<QByteArray> lines = m_buffer.left(headerEnd).split('\n');
        const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
        // Exactly three parts, as in "GET /a?b=1 HTTP/1.1"; a doubled space adds an empty part and
        // ends in 400.
        if (requestLine.size() != 3 || !requestLine[2].startsWith("HTTP/1.")) {
            fail(400);
            return std::nullopt;
        }
        TestApiServer::Request request;
        request.method = requestLine[0];
        const QByteArray &target = requestLine[1];
        const qsizetype question = target.indexOf('?');
        request.path = question < 0 ? target : target.left(question);
        request.hasQuery = question >= 0;
        request.query = question < 0 ? QByteArray() : target.mid(question + 1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            const qsizetype colon = line.indexOf(':');
            // Refuses a line without a colon as well as one with nothing before it.
            if (colon <= 0) {
                fail(400);
                return std::nullopt;
            }
            request.headers.emplaceBack(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
        }
        // Bodies are delimited by Content-Length alone, so the end of a chunked one could not be
        // found.
        if (request.hasHeader("transfer-encoding")) {
            fail(501);
            return std::nullopt;
        }
        // Without a Content-Length the body counts as empty, and bytes after the headers belong to
        // the next request.
        qsizetype length = 0;
        if (request.hasHeader("content-length")) {
            bool ok = false;
            length = request.header("content-length").toLongLong(&ok);
            if (!ok || length < 0) {
                fail(400);
                return std::nullopt;
            }
        }
        const qsizetype bodyStart = headerEnd + 4;
        // Nothing has been removed yet, so the whole request is parsed again once more arrives.
        // With the headers ending at 50 and a length of 10, the body starts at 54 and 64 bytes are
        // needed.
        if (m_buffer.size() - bodyStart < length)
            return std::nullopt;
        request.body = m_buffer.mid(bodyStart, length);
        // Leaves the buffer at the start of the next request, which a client may have sent
        // already.
        m_buffer.remove(0, bodyStart + length);
        return request;
    }

    // Picks the way of writing: stream, then drip, then everything in a single write. A stream
    // ignores the close flag because it ends the connection anyway.
    void send(const TestApiServer::Response &response, bool close)
    {
        if (response.streamBytes > 0) {
            sendStream(response);
            return;
        }
        if (response.drip.count() > 0) {
            sendDrip(response, close);
            return;
        }
        QByteArray out = "HTTP/1.1 " + QByteArray::number(response.status) + ' '
                         + response.reason.value_or(standardReason(response.status)) + "\r\n";
        // Taken from the body, so that a client on a kept connection knows where the reply ends.
        out += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
        for (const auto &[name, value] : response.headers)
            out += name + ": " + value + "\r\n";
        if (close)
            out += "Connection: close\r\n";
        out += "\r\n";
        out += response.body;
        m_socket->write(out);
        // Qt closes only after the bytes still queued have been written.
        if (close)
            m_socket->disconnectFromHost();
    }

    // Leaves out the empty line that ends the headers, so callers can add their own framing header
    // first.
    static QByteArray statusAndHeaders(const TestApiServer::Response &response)
    {
        QByteArray out = "HTTP/1.1 " + QByteArray::number(response.status) + ' '
                         + response.reason.value_or(standardReason(response.status)) + "\r\n";
        for (const auto &[name, value] : response.headers)
            out += name + ": " + value + "\r\n";
        return out;
    }

    // One byte per interval; the connection takes no other request meanwhile.
    void sendDrip(const TestApiServer::Response &response, bool close)
    {
        m_busy = true;
        m_socket->write(statusAndHeaders(response) + "Content-Length: " + QByteArray::number(response.body.size())
                        + "\r\n\r\n");
        auto *timer = new QTimer(this);
        // Shared, because the lambda's own captures are constant while the count has to grow from
        // one timeout to the next.
        auto sent = std::make_shared<qsizetype>(0);
        connect(timer, &QTimer::timeout, this, [this, timer, sent, body = response.body, close] {
            // The end is noticed one interval after the last byte: 3 bytes at 100 ms go out at
            // 100, 200 and 300, and the connection is free again at 400.
            if (*sent < body.size()) {
                m_socket->write(body.mid((*sent)++, 1));
                return;
            }
            // The timer is still emitting its signal, so it cannot be deleted on the spot.
            timer->deleteLater();
            m_busy = false;
            if (close)
                m_socket->disconnectFromHost();
            else
                readMore();
        });
        timer->start(response.drip);
    }

    // A body whose end is the end of the connection, written as fast as the client reads.
    void sendStream(const TestApiServer::Response &response)
    {
        // The body ends with the connection, so no later request on it can be answered.
        m_silent = true;
        m_buffer.clear();
        m_socket->write(statusAndHeaders(response) + "Connection: close\r\n\r\n");
        auto left = std::make_shared<qint64>(response.streamBytes);
        // Repeats the chunk up to about 64 KiB to save small writes: 1000 bytes are repeated 65
        // times, while a chunk above 64 KiB is used once.
        const QByteArray block = response.body.repeated(std::max<qsizetype>(1, 64 * 1024 / response.body.size()));
        auto refill = [this, left, block] {
            // Tops up the queue only while it is below 256 KiB, so a huge total is not held in
            // memory. Each bytesWritten signal calls this again.
            while (*left > 0 && m_socket->bytesToWrite() < 256 * 1024) {
                // Cuts the last block so that the total is exact: 150000 bytes in blocks of 65000
                // go out as 65000, 65000 and 20000.
                const qint64 size = std::min<qint64>(*left, block.size());
                m_socket->write(block.constData(), size);
                *left -= size;
            }
            if (*left == 0 && m_socket->bytesToWrite() == 0)
                m_socket->disconnectFromHost();
        };
        connect(m_socket, &QTcpSocket::bytesWritten, this, refill);
        refill();
    }

    // Answers with an empty body and closes. Setting m_silent first ends the loop in readMore(),
    // and clearing the buffer drops the bytes that could not be parsed.
    void fail(int status)
    {
        m_silent = true;
        m_buffer.clear();
        TestApiServer::Response response;
        response.status = status;
        send(response, true);
    }

    QTcpSocket *m_socket;
    std::shared_ptr<Shared> m_shared;
    QByteArray m_buffer;
    bool m_busy = false;   // a delayed answer is pending
    bool m_silent = false; // never answers again on this connection
};

// Lives on the server's thread. It is created without a parent, since Qt does not move an object
// that has one to another thread.
class TestApiServer::Core : public QObject
{
public:
    explicit Core(std::shared_ptr<Shared> shared)
        : m_shared(std::move(shared))
    {
        // Being a child, the server moves along when Core is moved to its thread.
        m_server = new QTcpServer(this);
        connect(m_server, &QTcpServer::newConnection, this, &Core::accept);
    }

    // Returns the port, or 0 on failure. Port 0 lets the system choose a free one.
    quint16 listen(quint16 port = 0)
    {
        return m_server->listen(QHostAddress::LocalHost, port) ? m_server->serverPort() : 0;
    }

    void stopListening()
    {
        m_server->close();
        // Closing the listener leaves accepted sockets open. The search is recursive and so finds
        // them below their connections; abort() drops them without sending what is queued.
        for (QTcpSocket *socket : findChildren<QTcpSocket *>())
            socket->abort();
    }

private:
    void accept()
    {
        while (QTcpSocket *socket = m_server->nextPendingConnection()) {
            {
                std::lock_guard lock(m_shared->mutex);
                // Counted before the Connection exists, because its constructor may already answer
                // a first request.
                ++m_shared->connections;
            }
            new Connection(socket, m_shared, this);
        }
    }

    std::shared_ptr<Shared> m_shared;
    QTcpServer *m_server = nullptr;
};

// Server -------------------------------------------------------------------------------

TestApiServer::TestApiServer()
    : m_shared(std::make_shared<Shared>())
    , m_thread(std::make_unique<QThread>())
{
    m_thread->setObjectName(QStringLiteral("TestApiServer"));
    m_core = new Core(m_shared);
    m_core->moveToThread(m_thread.get());
    m_thread->start();
    // Blocks until the lambda has run, so m_port is set when it is read below and the listener is
    // started on its own thread.
    QMetaObject::invokeMethod(m_core, [this] { m_port = m_core->listen(); }, Qt::BlockingQueuedConnection);
    if (m_port == 0) {
        // The destructor does not run when a constructor throws, so the cleanup happens here, with
        // Core deleted on the thread its sockets belong to.
        QMetaObject::invokeMethod(m_core, [this] { delete m_core; }, Qt::BlockingQueuedConnection);
        m_thread->quit();
        m_thread->wait();
        throw std::runtime_error("the test API server cannot listen on 127.0.0.1");
    }
}

// The order matters: deleting Core needs the event loop, so quit() comes after it, and a QThread
// must have finished before it is destroyed.
TestApiServer::~TestApiServer()
{
    QMetaObject::invokeMethod(m_core, [this] { delete m_core; }, Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
}

QString TestApiServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

// Not for use in a handler, which runs on the server's thread. Qt refuses to listen twice on one
// server, so turning it on is meant to follow turning it off.
void TestApiServer::setListening(bool listening)
{
    bool ok = true;
    QMetaObject::invokeMethod(
        m_core,
        [&] {
            if (listening)
                ok = m_core->listen(m_port) == m_port;
            else
                m_core->stopListening();
        },
        Qt::BlockingQueuedConnection);
    // Thrown here on the caller's thread; from inside the lambda it would go into the server's
    // event loop.
    if (!ok)
        throw std::runtime_error("the test API server cannot listen on its port again");
}

quint16 TestApiServer::port() const
{
    return m_port;
}

void TestApiServer::route(QByteArrayView method, QByteArrayView path, Handler handler, Access access)
{
    // A request that answer() has already looked up keeps its own copy of the old route.
    std::lock_guard lock(m_shared->mutex);
    m_shared->routes.insert(routeKey(method, path), Shared::Route{std::move(handler), access});
}

void TestApiServer::route(QByteArrayView method, QByteArrayView path, Response response, Access access)
{
    route(method, path, [response](const Request &) { return response; }, access);
}

void TestApiServer::removeRoute(QByteArrayView method, QByteArrayView path)
{
    std::lock_guard lock(m_shared->mutex);
    m_shared->routes.remove(routeKey(method, path));
}

void TestApiServer::setRequireSession(bool require)
{
    std::lock_guard lock(m_shared->mutex);
    m_shared->requireSession = require;
}

// Four 32-bit words make 16 bytes, written as 32 hex digits. There is one session at a time, so
// the cookie of the previous one stops matching.
QByteArray TestApiServer::startSession()
{
    quint32 words[4];
    QRandomGenerator::global()->generate(std::begin(words), std::end(words));
    const QByteArray id = QByteArray(reinterpret_cast<const char *>(words), sizeof words).toHex();
    std::lock_guard lock(m_shared->mutex);
    m_shared->session = id;
    return QByteArray(sessionCookieName) + '=' + id + "; Path=/; HttpOnly";
}

void TestApiServer::endSession()
{
    std::lock_guard lock(m_shared->mutex);
    m_shared->session.clear();
}

QByteArray TestApiServer::sessionId() const
{
    std::lock_guard lock(m_shared->mutex);
    return m_shared->session;
}

// Must be called without the mutex held, since sessionId() takes it.
bool TestApiServer::hasSession(const Request &request) const
{
    const QByteArray current = sessionId();
    return !current.isEmpty() && request.cookie(sessionCookieName) == current;
}

QList<TestApiServer::Request> TestApiServer::requests() const
{
    std::lock_guard lock(m_shared->mutex);
    return m_shared->requests;
}

qsizetype TestApiServer::requestCount() const
{
    std::lock_guard lock(m_shared->mutex);
    return m_shared->requests.size();
}

std::optional<TestApiServer::Request> TestApiServer::lastRequest() const
{
    std::lock_guard lock(m_shared->mutex);
    if (m_shared->requests.isEmpty())
        return std::nullopt;
    return m_shared->requests.last();
}

// Compares with the path as received: still percent-encoded and without its query.
QList<TestApiServer::Request> TestApiServer::requestsTo(QByteArrayView path) const
{
    std::lock_guard lock(m_shared->mutex);
    QList<Request> matching;
    for (const Request &request : m_shared->requests)
        if (request.path == path)
            matching.append(request);
    return matching;
}

void TestApiServer::clearRequests()
{
    std::lock_guard lock(m_shared->mutex);
    m_shared->requests.clear();
}

// Does not go down when connections close, and clearRequests() leaves it alone.
int TestApiServer::connectionCount() const
{
    std::lock_guard lock(m_shared->mutex);
    return m_shared->connections;
}
