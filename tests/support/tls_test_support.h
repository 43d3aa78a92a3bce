#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <chrono>
#include <memory>
#include <optional>

class QProcess;
class QThread;

// A certificate authority and server certificates made for one test run with the
// `openssl` command, in a temporary folder. Throws std::runtime_error, with openssl's own
// words, when they cannot be made.
class TestCertificates
{
public:
    struct Identity
    {
        QString keyFile;
        QString certFile;
    };

    TestCertificates();

    QString caFile() const; // the authority's certificate, PEM
    Identity server() const;   // for 127.0.0.1 and localhost, signed by the authority
    Identity expired() const;  // as server(), valid only in January 2020
    Identity wrongHost() const; // for other.example only, signed by the authority
    Identity selfSigned() const; // for 127.0.0.1, signed by nobody the client knows
    QString folder() const { return m_dir.path(); }

private:
    void run(const QStringList &arguments);
    Identity issue(const QString &name, const QString &altNames, const QStringList &validity);

    QTemporaryDir m_dir;
    Identity m_server;
    Identity m_expired;
    Identity m_wrongHost;
    Identity m_selfSigned;
};

// TLS in front of a plain server (the test API server, or nghttpd without TLS): every
// connection is taken over TLS with the given identity and its bytes are passed through to
// `backendPort` on 127.0.0.1. It offers the ALPN protocols given and nothing else, so with
// "http/1.1" alone a client must fall back from HTTP/2. With a latency, what the backend
// sends reaches the client that much later, like a distant server. Serves from a thread of
// its own. Throws std::runtime_error when it cannot listen or Qt has no TLS backend.
class TlsTestFrontend
{
public:
    TlsTestFrontend(quint16 backendPort, const TestCertificates::Identity &identity,
                    QList<QByteArray> protocols = {QByteArrayLiteral("http/1.1")},
                    std::chrono::milliseconds latency = {});
    ~TlsTestFrontend();
    TlsTestFrontend(const TlsTestFrontend &) = delete;
    TlsTestFrontend &operator=(const TlsTestFrontend &) = delete;

    QString baseUrl() const; // "https://127.0.0.1:<port>"
    quint16 port() const;
    int connectionCount() const;         // TCP connections accepted, handshake or not
    int secureConnectionCount() const;   // handshakes completed
    qint64 bytesReceived() const;        // application bytes that came through TLS
    QList<QByteArray> negotiatedProtocols() const; // one per completed handshake

private:
    struct Shared;
    class Core;
    std::shared_ptr<Shared> m_shared;
    std::unique_ptr<QThread> m_thread;
    Core *m_core = nullptr;
    quint16 m_port = 0;
};

// A real HTTP/2 server: the `nghttpd` program of nghttp2 on a free loopback port, over TLS
// with the identity given, or without TLS (HTTP/2 from the first byte, for a TLS front to
// pass through), serving the files under htdocs(). Its log tells the connections and
// streams apart. Throws std::runtime_error when the program is missing or does not start.
class Http2TestPeer
{
public:
    struct Stream
    {
        int connection = 0; // nghttpd's session id: one per connection
        int stream = 0;
        QByteArray path;
    };

    explicit Http2TestPeer(std::optional<TestCertificates::Identity> identity);
    ~Http2TestPeer();
    Http2TestPeer(const Http2TestPeer &) = delete;
    Http2TestPeer &operator=(const Http2TestPeer &) = delete;

    QString baseUrl() const; // "https://127.0.0.1:<port>", or "http://" without TLS
    quint16 port() const { return m_port; }
    QString htdocs() const;
    // Writes a file under htdocs(); `path` like "api/about".
    void serve(const QString &path, const QByteArray &content) const;

    QList<Stream> streams() const; // requests received so far, from the log
    int connectionCount() const;   // sessions opened so far, from the log
    QByteArray log() const;        // nghttpd's verbose log: frames and headers as received

private:
    QTemporaryDir m_dir;
    std::unique_ptr<QProcess> m_process;
    quint16 m_port = 0;
    bool m_tls = true;
};
