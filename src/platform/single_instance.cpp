/*
 * Lets the first start of a program become the one that listens, and later starts hand their
 * command line to it. start() tries the lock file: the winner goes on to listen(), a loser to
 * forward(), which blocks while it sends one line of JSON and waits for one line back. In the
 * listening process accept() and serve() run from the event loop, check each peer and its message,
 * answer, and emit requested(). Where neither role works out, the start is Alone and m_problem
 * holds the reason. The lock is taken before the socket is touched and given up after it.
 */
#include "platform/single_instance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QLoggingCategory>
#include <QThread>
#include <QTimer>

#include <cmath>
#include <memory>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace {

Q_LOGGING_CATEGORY(lcInstance, "tdc.instance")

// How long a connected peer may take to say what it wants.
constexpr int kReadTimeout = 3000;
// How long a lock holder that is still starting may take to listen.
constexpr int kListenWait = 3000;

// The newline matters: forward() reads until it sees one, then compares the beginning of the
// answer with this text.
const QByteArray kAccepted = "ok\n"_ba;

#ifdef Q_OS_UNIX
// Only the user may enter: anyone else could plant a socket there, or read what goes
// through ours.
QString FolderProblem(const QString &folder, bool followLink)
{
    const QByteArray path = QFile::encodeName(folder);
    struct stat info {};
    // With followLink a link is judged by the folder it points to; without it the link itself is
    // examined and fails the folder test below.
    if ((followLink ? ::stat(path.constData(), &info) : ::lstat(path.constData(), &info)) != 0)
        return folder + u": "_s + QString::fromLocal8Bit(std::strerror(errno));
    if (!S_ISDIR(info.st_mode))
        return folder + u" is not a folder"_s;
    if (info.st_uid != ::geteuid())
        return folder + u" belongs to another user"_s;
    // Any permission bit for group or others is enough to refuse: 0750 leaves 050 and is refused,
    // 0700 leaves nothing and passes.
    if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        return folder + u" is open to other users"_s;
    return {};
}
#endif

} // namespace

QString UserRuntimeFolder(QString *problem)
{
    QString why;
    QString folder;
#ifdef Q_OS_UNIX
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // An unset or relative path is passed over without a problem text; one that fails the check
    // also leads to the fallback, whose own result then replaces the text.
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime)) {
        why = FolderProblem(runtime, true);
        if (why.isEmpty())
            folder = runtime;
    }
    if (folder.isEmpty()) {
        // Made here with no access for others; one that already stands must be a real
        // folder of ours, not a link somebody left in the shared temporary folder.
        const QString own = QDir::tempPath() + u"/tallymere-runtime-"_s + QString::number(::geteuid());
        // An existing folder is no failure here, because it goes through the same check as a new
        // one.
        if (::mkdir(QFile::encodeName(own).constData(), S_IRWXU) != 0 && errno != EEXIST) {
            why = own + u": "_s + QString::fromLocal8Bit(std::strerror(errno));
        } else {
            why = FolderProblem(own, false);
            if (why.isEmpty())
                folder = own;
        }
    }
#else
    folder = QDir::tempPath();
#endif
    // A success clears the caller's text, even when the first folder was refused and the fallback
    // was used.
    if (problem)
        *problem = folder.isEmpty() ? why : QString();
    return folder;
}

QByteArray InstanceRequest::encode() const
{
    const QJsonObject message{{u"version"_s, version}, {u"arguments"_s, QJsonArray::fromStringList(arguments)}};
    // JSON escapes line breaks inside strings and the compact form adds none, so the newline at
    // the end is the only one and serve() can cut the message there.
    return QJsonDocument(message).toJson(QJsonDocument::Compact) + '\n';
}

std::optional<InstanceRequest> InstanceRequest::decode(const QByteArray &line)
{
    if (line.size() > maxSize)
        return std::nullopt;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(line.trimmed(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject message = document.object();
    const double version = message.value(u"version"_s).toDouble(0);
    // A missing or non-numeric version reads as 0 and is refused, as is 1.5. The upper bound keeps
    // the conversion to int below in range.
    if (!(version >= 1 && version <= 1e6) || std::trunc(version) != version)
        return std::nullopt;
    InstanceRequest request;
    request.version = int(version);
    const QJsonValue arguments = message.value(u"arguments"_s);
    // Missing arguments are accepted and give an empty list; a present value of another type, null
    // included, refuses the whole message.
    if (!arguments.isUndefined() && !arguments.isArray())
        return std::nullopt;
    for (const QJsonValue &argument : arguments.toArray()) {
        if (!argument.isString())
            return std::nullopt;
        request.arguments.append(argument.toString());
    }
    return request;
}

SingleInstance::SingleInstance(const QString &folder, const QString &name, QObject *parent)
    : QObject(parent)
    , m_folder(folder)
    , m_name(name)
{
}

SingleInstance::~SingleInstance()
{
    // The socket goes first: a start that finds the lock free never meets a socket nobody
    // answers.
    if (m_server)
        m_server->close();
    if (m_lock)
        m_lock->unlock();
}

QString SingleInstance::socketPath() const
{
    return m_folder + u'/' + m_name + u".socket"_s;
}

QString SingleInstance::lockPath() const
{
    return m_folder + u'/' + m_name + u".lock"_s;
}

SingleInstance::Role SingleInstance::start(const InstanceRequest &request)
{
    if (m_folder.isEmpty()) {
        m_problem = u"no folder of the user's own for the lock"_s;
        return Role::Alone;
    }
    m_lock = std::make_unique<QLockFile>(lockPath());
    // Only a holder that no longer runs makes the lock stale, however old it is.
    m_lock->setStaleLockTime(0);
    // A timeout of 0 makes one attempt without waiting, so a taken lock leads straight to
    // forward().
    if (m_lock->tryLock(0))
        return listen() ? Role::Primary : Role::Alone;
    // Read before the reset, which destroys the object that holds it. Only LockFailedError means
    // that another process has the lock; other errors leave nobody to forward to.
    const QLockFile::LockError error = m_lock->error();
    m_lock.reset();
    if (error != QLockFile::LockFailedError) {
        m_problem = lockPath() + u" cannot be made"_s;
        return Role::Alone;
    }
    return forward(request);
}

bool SingleInstance::listen()
{
    // Holding the lock, nobody else may listen here: what is left is a crashed run's.
    QLocalServer::removeServer(socketPath());
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::accept);
    if (m_server->listen(socketPath()))
        return true;
    m_problem = socketPath() + u": "_s + m_server->errorString();
    delete m_server;
    m_server = nullptr;
    // Giving the lock back lets a later start try to become primary, instead of waiting for a
    // socket that this run does not serve.
    m_lock->unlock();
    m_lock.reset();
    return false;
}

SingleInstance::Role SingleInstance::forward(const InstanceRequest &request)
{
    const QDeadlineTimer deadline(m_answerTimeout);
    // Both deadlines run from now. With the default 10000 ms, connecting may take 3000, which
    // leaves about 7000 for the answer; a timeout of 500 limits both to 500.
    const QDeadlineTimer listenDeadline(std::min(kListenWait, m_answerTimeout));
    QLocalSocket socket;
    for (;;) {
        socket.connectToServer(socketPath());
        if (socket.waitForConnected(int(listenDeadline.remainingTime())))
            break;
        if (listenDeadline.hasExpired()) {
            m_problem = u"the running window does not listen on "_s + socketPath() + u": "_s + socket.errorString();
            return Role::Alone;
        }
        // The holder takes its lock before it listens, so a failed connection may just be early;
        // the pause keeps the retries from spinning.
        QThread::msleep(50);
    }
    socket.write(request.encode());
    QByteArray answer;
    while (!answer.contains('\n') && socket.state() == QLocalSocket::ConnectedState && !deadline.hasExpired()) {
        if (socket.bytesToWrite() > 0)
            socket.waitForBytesWritten(int(deadline.remainingTime()));
        else
            socket.waitForReadyRead(int(deadline.remainingTime()));
        answer += socket.readAll();
    }
    // The other side disconnects right after answering, so the loop can end on the changed state
    // with bytes still unread.
    answer += socket.readAll();
    if (answer.startsWith(kAccepted))
        return Role::Forwarded;
    m_problem = u"the running window did not answer"_s;
    return Role::Alone;
}

void SingleInstance::accept()
{
    // Several connections may be waiting by the time this runs, so the queue is emptied until it
    // returns null.
    while (QLocalSocket *socket = m_server->nextPendingConnection())
        serve(socket);
}

void SingleInstance::serve(QLocalSocket *socket)
{
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
#ifdef Q_OS_LINUX
    // The folder keeps others out already; a peer of another user (root aside) is refused
    // all the same.
    ucred peer{};
    socklen_t size = sizeof(peer);
    if (::getsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0
        || (peer.uid != ::geteuid() && peer.uid != 0)) {
        qCWarning(lcInstance) << "A start of another user was refused";
        socket->abort();
        socket->deleteLater();
        return;
    }
#endif
    // As a child of the socket the timer goes with it, so it cannot fire for a peer that has
    // already been deleted.
    auto *timeout = new QTimer(socket);
    timeout->setSingleShot(true);
    connect(timeout, &QTimer::timeout, socket, [socket] {
        socket->abort();
        socket->deleteLater();
    });
    timeout->start(kReadTimeout);
    // A message may arrive in pieces; the shared buffer lives as long as the handler and collects
    // them between signals.
    auto received = std::make_shared<QByteArray>();
    connect(socket, &QLocalSocket::readyRead, this, [this, socket, timeout, received] {
        // Whatever comes after the first line is not read.
        *received += socket->readAll();
        const qsizetype end = received->indexOf('\n');
        // Without a newline it waits for more only up to maxSize; beyond that the message counts
        // as no request, which bounds what a peer can make this process hold.
        if (end < 0 && received->size() <= InstanceRequest::maxSize)
            return;
        timeout->stop();
        const std::optional<InstanceRequest> request =
            end < 0 ? std::nullopt : InstanceRequest::decode(received->left(end));
        if (!request) {
            qCWarning(lcInstance) << "A message that is not a start's request was refused";
            socket->abort();
            socket->deleteLater();
            return;
        }
        socket->write(kAccepted);
        // Unlike abort(), this lets the answer written above go out before the connection closes.
        socket->disconnectFromServer();
        qCInfo(lcInstance).noquote() << "Another start asks for the window, request version" << request->version;
        Q_EMIT requested(*request);
    });
}
