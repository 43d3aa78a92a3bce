#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QLocalServer;
class QLocalSocket;
class QLockFile;

// The user's runtime folder for the lock and the socket: $XDG_RUNTIME_DIR, or a folder of
// the user's own in the temporary folder when that is not set. A folder that others could
// enter or that belongs to someone else is refused: empty, and `problem` says why.
QString UserRuntimeFolder(QString *problem = nullptr);

// What a later start asks of the running one, on one line. The version lets a newer start
// talk to an older window: any version asks at least to show the window, and fields a
// reader does not know are passed over.
struct InstanceRequest
{
    static constexpr int currentVersion = 1;
    // Longer messages are not read: the arguments of a command line are a few words.
    static constexpr qsizetype maxSize = 16 * 1024;

    int version = currentVersion;
    QStringList arguments; // the command line of the later start, without the program

    QByteArray encode() const; // ends with a newline
    // Empty for anything that is not a request: no JSON object, no version of at least 1,
    // arguments that are not all text.
    static std::optional<InstanceRequest> decode(const QByteArray &line);
};

// One window per user and display. The first start takes the lock file and listens on a
// local socket beside it; a later start finds the lock taken, hands its arguments over
// through the socket and ends. A lock left by a process that no longer runs is taken over.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    enum class Role {
        Primary,   // this run holds the lock and listens: it shows the window
        Forwarded, // the running window has the request: this run ends with success
        Alone,     // no safe folder, or the running window did not answer: `problem` says why
    };

    // `folder` must be the user's own (see UserRuntimeFolder); `name` names the lock and the
    // socket in it.
    SingleInstance(const QString &folder, const QString &name, QObject *parent = nullptr);
    ~SingleInstance() override;

    // Waits at most a few seconds, and only when another start holds the lock.
    Role start(const InstanceRequest &request);
    QString problem() const { return m_problem; }
    QString socketPath() const;
    QString lockPath() const;

    // How long a started process may take to answer; tests shorten it.
    void setAnswerTimeout(int milliseconds) { m_answerTimeout = milliseconds; }

Q_SIGNALS:
    // A later start asked for the window. Nothing but showing the window (and what a later
    // version of the request names) may follow from it.
    void requested(const InstanceRequest &request);

private:
    bool listen();
    Role forward(const InstanceRequest &request);
    void accept();
    void serve(QLocalSocket *socket);

    QString m_folder;
    QString m_name;
    QString m_problem;
    int m_answerTimeout = 10000;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer *m_server = nullptr;
};
