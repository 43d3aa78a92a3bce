/*
 * Gives tests real TLS and HTTP/2 peers. TestCertificates has openssl make a throwaway CA and
 * several identities, whose file paths the other two classes take; the files must still exist when
 * those are constructed. TlsTestFrontend runs its Core on a thread of its own, where each finished
 * handshake gets a Pipe that carries bytes between the client and a plain backend, with counters
 * kept in Shared under a mutex. Http2TestPeer starts nghttpd as a separate process and derives its
 * streams and connections from the log that process writes.
 */
#include "tls_test_support.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <deque>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Replaces existing content. A short write counts as a failure, so no truncated file goes
// unnoticed.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    return file.readAll();
}

} // namespace

// Certificates ---------------------------------------------------------------------------

TestCertificates::TestCertificates()
{
    if (!m_dir.isValid())
        throw std::runtime_error("no temporary folder for the test certificates");
    // The CA comes first because issue() signs with its files. It needs CA:TRUE and keyCertSign
    // for clients to accept what it signs, and -nodes leaves the key unencrypted so that openssl
    // asks for no password.
    run({u"req"_s, u"-x509"_s, u"-newkey"_s, u"ec"_s, u"-pkeyopt"_s, u"ec_paramgen_curve:P-256"_s,
         u"-nodes"_s, u"-keyout"_s, u"ca.key"_s, u"-out"_s, u"ca.pem"_s, u"-days"_s, u"30"_s, u"-subj"_s,
         u"/CN=Tallymere Test CA"_s, u"-addext"_s, u"basicConstraints=critical,CA:TRUE"_s, u"-addext"_s,
         u"keyUsage=critical,keyCertSign,cRLSign"_s});
    // `openssl ca` is the one that takes explicit validity dates, which the expired
    // certificate needs.
    writeFile(m_dir.filePath(u"ca.cnf"_s), "[ ca ]\n"
                                             "default_ca = test_ca\n"
                                             "[ test_ca ]\n"
                                             "database = index.txt\n"
                                             "new_certs_dir = .\n"
                                             "serial = serial\n"
                                             "default_md = sha256\n"
                                             "policy = any_name\n"
                                             "unique_subject = no\n"
                                             "[ any_name ]\n"
                                             "commonName = supplied\n");
    // `openssl ca` expects its database to exist, though it may be empty.
    writeFile(m_dir.filePath(u"index.txt"_s), {});
    // The next serial number in hex, which openssl counts up: the three issued certificates get
    // 1000, 1001 and 1002.
    writeFile(m_dir.filePath(u"serial"_s), "1000\n");
    const QStringList days = {u"-days"_s, u"30"_s};
    m_server = issue(u"server"_s, u"IP:127.0.0.1,DNS:localhost"_s, days);
    // Same issuer and names as the server identity, so the dates are the only thing for a client
    // to reject.
    m_expired = issue(u"expired"_s, u"IP:127.0.0.1,DNS:localhost"_s,
                      {u"-startdate"_s, u"20200101000000Z"_s, u"-enddate"_s, u"20200201000000Z"_s});
    m_wrongHost = issue(u"wronghost"_s, u"DNS:other.example"_s, days);
    // Names and dates would do, but no CA stands behind it, so it fails for a client that trusts
    // only caFile().
    run({u"req"_s, u"-x509"_s, u"-newkey"_s, u"ec"_s, u"-pkeyopt"_s, u"ec_paramgen_curve:P-256"_s,
         u"-nodes"_s, u"-keyout"_s, u"selfsigned.key"_s, u"-out"_s, u"selfsigned.pem"_s, u"-days"_s, u"30"_s,
         u"-subj"_s, u"/CN=127.0.0.1"_s, u"-addext"_s, u"subjectAltName=IP:127.0.0.1,DNS:localhost"_s});
    m_selfSigned = {m_dir.filePath(u"selfsigned.key"_s), m_dir.filePath(u"selfsigned.pem"_s)};
}

// The certificate a client has to trust in order to accept server().
QString TestCertificates::caFile() const
{
    return m_dir.filePath(u"ca.pem"_s);
}

TestCertificates::Identity TestCertificates::server() const
{
    return m_server;
}

TestCertificates::Identity TestCertificates::expired() const
{
    return m_expired;
}

TestCertificates::Identity TestCertificates::wrongHost() const
{
    return m_wrongHost;
}

TestCertificates::Identity TestCertificates::selfSigned() const
{
    return m_selfSigned;
}

// Runs openssl from the PATH and blocks until it ends. The working directory is the temporary
// folder, which is why callers can pass bare file names.
void TestCertificates::run(const QStringList &arguments)
{
    QProcess process;
    process.setWorkingDirectory(m_dir.path());
    process.start(u"openssl"_s, arguments);
    // Covers a program that cannot be started, one that takes over a minute, a crash and a
    // non-zero exit code; the message carries what openssl wrote to its error output.
    if (!process.waitForFinished(60'000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw std::runtime_error("openssl " + arguments.join(u' ').toStdString() + " failed: "
                                 + process.errorString().toStdString() + "\n"
                                 + process.readAllStandardError().toStdString());
}

// Makes a key and a signing request, writes the extensions, then has the CA sign. It needs ca.key,
// ca.pem, ca.cnf, index.txt and serial in place. The validity arguments go to `openssl ca`
// unchanged.
TestCertificates::Identity TestCertificates::issue(const QString &name, const QString &altNames,
                                                   const QStringList &validity)
{
    // The common name is required by the any_name policy in ca.cnf.
    run({u"req"_s, u"-new"_s, u"-newkey"_s, u"ec"_s, u"-pkeyopt"_s, u"ec_paramgen_curve:P-256"_s, u"-nodes"_s,
         u"-keyout"_s, name + u".key", u"-out"_s, name + u".csr", u"-subj"_s, u"/CN=" + name});
    // `openssl ca` does not copy extensions from a request unless configured to, so the
    // alternative names are supplied at signing.
    writeFile(m_dir.filePath(name + u".ext"),
              "subjectAltName=" + altNames.toUtf8() + "\nextendedKeyUsage=serverAuth\n");
    // With -batch it signs without asking for confirmation, which nobody could give here.
    run(QStringList{u"ca"_s, u"-batch"_s, u"-notext"_s, u"-config"_s, u"ca.cnf"_s, u"-cert"_s, u"ca.pem"_s,
                    u"-keyfile"_s, u"ca.key"_s, u"-in"_s, name + u".csr", u"-out"_s, name + u".pem",
                    u"-extfile"_s, name + u".ext"}
        + validity);
    return {m_dir.filePath(name + u".key"), m_dir.filePath(name + u".pem")};
}

// TLS front -----------------------------------------------------------------------------

struct TlsTestFrontend::Shared
{
    // The front's thread writes the fields below while a test reads them from its own.
    mutable std::mutex mutex;
    // Counts handshakes begun and the next field those completed. If a client refuses the
    // certificate in 1 of 3 attempts, they read 3 and 2 at most.
    int connections = 0;
    int secureConnections = 0;
    qint64 bytesReceived = 0;
    // One entry per completed handshake, empty when no protocol was negotiated.
    QList<QByteArray> protocols;
};

namespace {

// One client connection and its twin towards the backend.
class Pipe : public QObject
{
public:
    // Takes over the client socket. The backend connection is opened at once, and what the client
    // sends before it stands waits in m_pending.
    Pipe(QSslSocket *client, quint16 backendPort, std::chrono::milliseconds latency,
         std::function<void(qint64)> received, QObject *parent)
        : QObject(parent)
        , m_client(client)
        , m_backend(new QTcpSocket(this))
        , m_latency(latency)
        , m_received(std::move(received))
    {
        m_client->setParent(this);
        // Fires once per start; releaseDue() sets it again for the next entry.
        m_delay.setSingleShot(true);
        // Qt's default timers may be off by some percent, which would blur the latency a test asks
        // for.
        m_delay.setTimerType(Qt::PreciseTimer);
        connect(&m_delay, &QTimer::timeout, this, &Pipe::releaseDue);
        connect(m_client, &QSslSocket::readyRead, this, &Pipe::fromClient);
        connect(m_backend, &QTcpSocket::readyRead, this, &Pipe::fromBackend);
        connect(m_backend, &QTcpSocket::connected, this, [this] {
            // Sends everything held back in one piece and empties the buffer, so nothing goes out
            // twice.
            m_backend->write(std::exchange(m_pending, {}));
        });
        // The pipe ends with its client. A backend that closes first gets here too, through the
        // disconnect of the client below.
        connect(m_client, &QSslSocket::disconnected, this, [this] {
            m_backend->disconnectFromHost();
            deleteLater();
        });
        connect(m_backend, &QTcpSocket::disconnected, this, [this] { m_client->disconnectFromHost(); });
        m_backend->connectToHost(QHostAddress::LocalHost, backendPort);
        // Picks up data that was decrypted before readyRead was connected and might bring no
        // further signal.
        fromClient();
    }

private:
    // Only this direction is delayed; bytes from the client go on at once. A latency of zero or
    // less skips the queue.
    void fromBackend()
    {
        const QByteArray data = m_backend->readAll();
        if (m_latency.count() <= 0) {
            m_client->write(data);
            return;
        }
        m_delayed.push_back({std::chrono::steady_clock::now() + m_latency, data});
        // A running timer is already set for the front entry. The latency is the same for all
        // entries, so a later one cannot be due earlier.
        if (!m_delay.isActive())
            m_delay.start(m_latency);
    }

    // In order of arrival, each as soon as its latency has passed.
    void releaseDue()
    {
        const auto now = std::chrono::steady_clock::now();
        while (!m_delayed.empty() && m_delayed.front().first <= now) {
            m_client->write(m_delayed.front().second);
            m_delayed.pop_front();
        }
        // Rounded up because the timer takes whole milliseconds: with 3.2 ms left it waits 4.
        // Rounding down would wake it before the entry is due.
        if (!m_delayed.empty())
            m_delay.start(std::chrono::ceil<std::chrono::milliseconds>(m_delayed.front().first - now));
    }

    void fromClient()
    {
        const QByteArray data = m_client->readAll();
        if (data.isEmpty())
            return;
        // Counts decrypted bytes, without the overhead of TLS and whether or not the backend is
        // connected yet.
        m_received(data.size());
        // Before the connection stands, data is appended in order of arrival, and the connected
        // handler sends it ahead of anything written later.
        if (m_backend->state() == QAbstractSocket::ConnectedState)
            m_backend->write(data);
        else
            m_pending += data;
    }

    QSslSocket *m_client;
    QTcpSocket *m_backend;
    std::chrono::milliseconds m_latency;
    QTimer m_delay;
    std::deque<std::pair<std::chrono::steady_clock::time_point, QByteArray>> m_delayed;
    std::function<void(qint64)> m_received;
    QByteArray m_pending;
};

} // namespace

class TlsTestFrontend::Core : public QObject
{
public:
    Core(std::shared_ptr<Shared> shared, quint16 backendPort, std::chrono::milliseconds latency,
         const QSslConfiguration &configuration)
        : m_shared(std::move(shared))
        , m_backendPort(backendPort)
        , m_latency(latency)
        , m_server(new QSslServer(this))
    {
        // Set before listen(), so that the first handshake already uses this certificate and key.
        m_server->setSslConfiguration(configuration);
        // Fires when a handshake begins, so clients that go on to refuse the certificate are
        // counted as well.
        connect(m_server, &QSslServer::startedEncryptionHandshake, this, [this] {
            std::lock_guard lock(m_shared->mutex);
            ++m_shared->connections;
        });
        // QSslServer queues a connection once its handshake has succeeded, so accept() sees only
        // encrypted sockets.
        connect(m_server, &QTcpServer::pendingConnectionAvailable, this, &Core::accept);
    }

    quint16 listen() { return m_server->listen(QHostAddress::LocalHost, 0) ? m_server->serverPort() : 0; }

private:
    void accept()
    {
        while (QTcpSocket *next = m_server->nextPendingConnection()) {
            auto *socket = qobject_cast<QSslSocket *>(next);
            if (!socket) {
                next->deleteLater();
                continue;
            }
            {
                std::lock_guard lock(m_shared->mutex);
                ++m_shared->secureConnections;
                // The protocol is agreed during the handshake and is therefore known by now.
                m_shared->protocols.append(socket->sslConfiguration().nextNegotiatedProtocol());
            }
            // The callback holds the counters through its own reference and does not depend on
            // Core.
            const std::shared_ptr<Shared> shared = m_shared;
            new Pipe(socket, m_backendPort, m_latency, [shared](qint64 bytes) {
                std::lock_guard lock(shared->mutex);
                shared->bytesReceived += bytes;
            }, this);
        }
    }

    std::shared_ptr<Shared> m_shared;
    quint16 m_backendPort;
    std::chrono::milliseconds m_latency;
    QSslServer *m_server;
};

TlsTestFrontend::TlsTestFrontend(quint16 backendPort, const TestCertificates::Identity &identity,
                                 QList<QByteArray> protocols, std::chrono::milliseconds latency)
    : m_shared(std::make_shared<Shared>())
    , m_thread(std::make_unique<QThread>())
{
    // Checked first, since without a TLS backend the key could not be loaded and the error would
    // point at the identity.
    if (!QSslSocket::supportsSsl())
        throw std::runtime_error("Qt has no TLS backend here: install Qt's OpenSSL plugin (libqt6network6)");
    // The algorithm has to match the file; TestCertificates makes elliptic curve keys.
    const QSslKey key(readFile(identity.keyFile), QSsl::Ec);
    const QList<QSslCertificate> chain = QSslCertificate::fromData(readFile(identity.certFile));
    if (key.isNull() || chain.isEmpty())
        throw std::runtime_error("the test identity cannot be loaded from " + identity.certFile.toStdString());
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificateChain(chain);
    configuration.setPrivateKey(key);
    // The client is not asked for a certificate of its own.
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    configuration.setAllowedNextProtocols(protocols);

    m_thread->setObjectName(u"TlsTestFrontend"_s);
    m_core = new Core(m_shared, backendPort, latency, configuration);
    // Core has no parent, which Qt requires for a move to another thread; its QSslServer is a
    // child and moves along.
    m_core->moveToThread(m_thread.get());
    m_thread->start();
    // Waits for the lambda, so m_port is valid on the next line and the listener is opened on the
    // front's thread.
    QMetaObject::invokeMethod(m_core, [this] { m_port = m_core->listen(); }, Qt::BlockingQueuedConnection);
    if (m_port == 0) {
        // A constructor that throws gets no destructor call, so Core and the thread are wound up
        // here.
        QMetaObject::invokeMethod(m_core, [this] { delete m_core; }, Qt::BlockingQueuedConnection);
        m_thread->quit();
        m_thread->wait();
        throw std::runtime_error("the TLS test front cannot listen on 127.0.0.1");
    }
}

// Core goes first, on its own thread and while the event loop still runs; only then can the thread
// be stopped and waited for.
TlsTestFrontend::~TlsTestFrontend()
{
    QMetaObject::invokeMethod(m_core, [this] { delete m_core; }, Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
}

QString TlsTestFrontend::baseUrl() const
{
    return u"https://127.0.0.1:%1"_s.arg(m_port);
}

quint16 TlsTestFrontend::port() const
{
    return m_port;
}

int TlsTestFrontend::connectionCount() const
{
    std::lock_guard lock(m_shared->mutex);
    return m_shared->connections;
}

int TlsTestFrontend::secureConnectionCount() const
{
    std::lock_guard lock(m_shared->mutex);
    return m_shared->secureConnections;
}

// What clients sent through the pipes; replies from the backend are not included.
qint64 TlsTestFrontend::bytesReceived() const
{
    std::lock_guard lock(m_shared->mutex);
    return m_shared->bytesReceived;
}

QList<QByteArray> TlsTestFrontend::negotiatedProtocols() const
{
    std::lock_guard lock(m_shared->mutex);
    return m_shared->protocols;
}

// HTTP/2 peer ---------------------------------------------------------------------------

Http2TestPeer::Http2TestPeer(std::optional<TestCertificates::Identity> identity)
    : m_tls(identity.has_value())
{
    if (!m_dir.isValid())
        throw std::runtime_error("no temporary folder for the HTTP/2 peer");
    // An empty list makes the next call search the PATH. Only when nghttpd is not there are fixed
    // folders tried, as the PATH of an ordinary user often lacks the sbin ones.
    QStringList path = QStandardPaths::findExecutable(u"nghttpd"_s).isEmpty()
                           ? QStringList{u"/usr/sbin"_s, u"/usr/bin"_s, u"/usr/local/sbin"_s, u"/usr/local/bin"_s}
                           : QStringList{};
    const QString program = QStandardPaths::findExecutable(u"nghttpd"_s, path);
    if (program.isEmpty())
        throw std::runtime_error("nghttpd is missing: install the Debian package nghttp2-server");
    QDir(m_dir.path()).mkpath(u"htdocs"_s);

    // Goes after the port on the command line, where nghttpd expects the key and then the
    // certificate.
    QStringList tail;
    if (identity)
        tail << identity->keyFile << identity->certFile;
    else
        tail << u"--no-tls"_s;
    // A port that was free a moment ago (nghttpd tells nothing when it picks one itself);
    // should somebody take it meanwhile, nghttpd ends and another port is tried.
    for (int attempt = 1;; ++attempt) {
        {
            // The inner scope closes the probe and so frees the port before nghttpd tries to bind
            // it.
            QTcpServer probe;
            if (!probe.listen(QHostAddress::LocalHost, 0))
                throw std::runtime_error("no free loopback port for nghttpd");
            m_port = probe.serverPort();
        }
        // A further attempt is made only after the previous process has ended, so none is replaced
        // while it runs.
        m_process = std::make_unique<QProcess>();
        // To a file, not a pipe: the test's thread may be blocked in a request while
        // nghttpd writes, and a full pipe would stall the server.
        m_process->setProcessChannelMode(QProcess::MergedChannels);
        // The file is truncated at each start, so the log holds the latest attempt only, with the
        // error output merged in.
        m_process->setStandardOutputFile(m_dir.filePath(u"nghttpd.log"_s));
        m_process->start(program, QStringList{u"--verbose"_s, u"--address=127.0.0.1"_s, u"--htdocs="_s + htdocs(),
                                              QString::number(m_port)}
                                      + tail);
        if (!m_process->waitForStarted(10'000))
            throw std::runtime_error("nghttpd does not start: " + m_process->errorString().toStdString());
        // The server counts as ready when a plain TCP connection succeeds. The wait ends early if
        // the process exits, for instance because the port was taken.
        const QDeadlineTimer deadline(10'000);
        while (m_process->state() == QProcess::Running && !deadline.hasExpired()) {
            QTcpSocket probe;
            probe.connectToHost(QHostAddress::LocalHost, m_port);
            if (probe.waitForConnected(200))
                return;
            // Pauses for 20 ms and also lets QProcess notice an exit, as no event loop runs here
            // to update state().
            m_process->waitForFinished(20);
        }
        // A process still running has had its ten seconds, and another port would not help, so
        // this throws at once. One that ended is retried, up to three attempts in all.
        if (attempt == 3 || m_process->state() == QProcess::Running)
            throw std::runtime_error("nghttpd does not listen on port " + std::to_string(m_port) + ": "
                                     + log().toStdString());
    }
}

// Asks nghttpd to end and kills it if it has not done so after five seconds.
Http2TestPeer::~Http2TestPeer()
{
    m_process->terminate();
    if (!m_process->waitForFinished(5000)) {
        m_process->kill();
        m_process->waitForFinished(5000);
    }
}

QString Http2TestPeer::baseUrl() const
{
    return (m_tls ? u"https://127.0.0.1:%1"_s : u"http://127.0.0.1:%1"_s).arg(m_port);
}

QString Http2TestPeer::htdocs() const
{
    return m_dir.filePath(u"htdocs"_s);
}

// The path must be relative, such as "api/list.json": QDir::filePath() returns an absolute one
// unchanged, which would lead out of htdocs. Missing folders are created.
void Http2TestPeer::serve(const QString &path, const QByteArray &content) const
{
    const QString file = QDir(htdocs()).filePath(path);
    QDir().mkpath(QFileInfo(file).absolutePath());
    writeFile(file, content);
}

// Reads the file anew on each call, while nghttpd may still be writing, so the last line can be
// incomplete. A file that cannot be opened gives an empty log.
QByteArray Http2TestPeer::log() const
{
    QFile file(m_dir.filePath(u"nghttpd.log"_s));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Finds the requests by their :path header, in the order of the log. A line "[id=2] [  0.512] recv
// (stream_id=13) :path: /a" gives connection 2, stream 13 and path "/a".
QList<Http2TestPeer::Stream> Http2TestPeer::streams() const
{
    static const QRegularExpression request(uR"(^\[id=(\d+)\] \[[ 0-9.]+\] recv \(stream_id=(\d+)\) :path: (.*)$)"_s,
                                            QRegularExpression::MultilineOption);
    QList<Stream> found;
    const QString text = QString::fromUtf8(log());
    for (auto it = request.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        found.append({match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).trimmed().toUtf8()});
    }
    return found;
}

int Http2TestPeer::connectionCount() const
{
    // Every HTTP/2 session opens with the server's SETTINGS; the readiness probe above,
    // which never speaks TLS, logs only its closing.
    static const QRegularExpression session(uR"(^\[id=(\d+)\] \[[ 0-9.]+\] send SETTINGS frame)"_s,
                                            QRegularExpression::MultilineOption);
    // A set, because a session may send SETTINGS frames more than once, for example to acknowledge
    // the client's; two lines with id=3 are one connection.
    QSet<int> ids;
    const QString text = QString::fromUtf8(log());
    for (auto it = session.globalMatch(text); it.hasNext();)
        ids.insert(it.next().captured(1).toInt());
    return int(ids.size());
}
