#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QThread;

// A real HTTP/1.1 server on 127.0.0.1 with an ephemeral port, serving from a thread of its
// own: the client under test blocks the test's thread while it waits for a reply, so the
// server must never need that thread. It records every request and answers from routes
// set by the test (method + exact path); unknown routes get 404.
class TestApiServer
{
public:
    using HeaderList = QList<std::pair<QByteArray, QByteArray>>;

    struct Request
    {
        QByteArray method;
        QByteArray path;        // as sent, still percent-encoded, without the query
        QByteArray query;       // the raw text after "?"
        bool hasQuery = false;  // a "?" was sent, even with nothing after it
        HeaderList headers;     // names in lower case, in the order sent
        QByteArray body;

        QByteArray header(QByteArrayView lowerName) const; // the first value; empty when absent
        bool hasHeader(QByteArrayView lowerName) const;
        QList<QByteArray> headerNames() const;
        QList<std::pair<QString, QString>> queryItems() const; // decoded, in order
        QList<std::pair<QString, QString>> formFields() const; // the decoded urlencoded body
        QByteArray cookie(QByteArrayView name) const;           // empty when absent
    };

    struct Response
    {
        int status = 200;
        std::optional<QByteArray> reason; // the standard phrase of the status when unset
        QByteArray body;
        HeaderList headers; // e.g. Set-Cookie, Location, Content-Type
        bool neverAnswer = false; // read the request, then stay silent on that connection
        std::chrono::milliseconds delay{0};
        // With drip set, the body goes out one byte per interval after the headers.
        std::chrono::milliseconds drip{0};
        // With streamBytes set, the body is `body` repeated without a declared length
        // until that many bytes are sent or the client goes away; then the server closes.
        qint64 streamBytes = 0;

        static Response json(QByteArray body, int status = 200);
        static Response text(int status, QByteArray body, QByteArray contentType = "text/plain");
        static Response redirect(QByteArray location, int status = 302);
        static Response silent();
        static Response stream(QByteArray chunk, qint64 totalBytes);

        Response &withHeader(QByteArray name, QByteArray value);
        Response &withReason(QByteArray phrase);
        Response &withDelay(std::chrono::milliseconds wait);
        Response &withDrip(std::chrono::milliseconds interval);
    };

    // Runs on the server's thread: capture by value, or guard what the test shares with it.
    using Handler = std::function<Response(const Request &)>;

    // Public routes answer without a session even under setRequireSession(true).
    enum class Access { Session, Public };

    static constexpr const char *sessionCookieName = "tdcsession";

    // Listening when the constructor returns; throws std::runtime_error when it cannot.
    TestApiServer();
    ~TestApiServer();
    TestApiServer(const TestApiServer &) = delete;
    TestApiServer &operator=(const TestApiServer &) = delete;

    QString baseUrl() const; // "http://127.0.0.1:<port>"
    // Off: stops listening and drops every open connection, so the port refuses, as a
    // server that is down; on: listens on the same port again. Throws std::runtime_error
    // when the port cannot be taken back.
    void setListening(bool listening);
    quint16 port() const;

    // Paths as on the wire: "/api/login". A later route for the same method and path
    // replaces the earlier one.
    void route(QByteArrayView method, QByteArrayView path, Handler handler, Access access = Access::Session);
    void route(QByteArrayView method, QByteArrayView path, Response response, Access access = Access::Session);
    void removeRoute(QByteArrayView method, QByteArrayView path);

    // With this on, every route but the public ones answers 401 to a request that lacks
    // the current session cookie.
    void setRequireSession(bool require);
    // Starts a new session (a fresh random id) and returns the value of the Set-Cookie
    // header that hands it to the client. Callable from a handler.
    QByteArray startSession();
    void endSession();
    QByteArray sessionId() const; // empty when there is none
    bool hasSession(const Request &request) const;

    // Everything received, in order; safe to call while the server runs.
    QList<Request> requests() const;
    qsizetype requestCount() const;
    std::optional<Request> lastRequest() const;
    QList<Request> requestsTo(QByteArrayView path) const;
    void clearRequests();
    int connectionCount() const; // connections accepted so far

private:
    struct Shared;
    class Connection;
    class Core;
    std::shared_ptr<Shared> m_shared;
    std::unique_ptr<QThread> m_thread;
    Core *m_core = nullptr;
    quint16 m_port = 0;
};
