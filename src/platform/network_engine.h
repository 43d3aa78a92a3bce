#pragma once

// The transport under RestClient: one network thread that owns one libcurl multi handle
// for the whole client. Private to the platform layer.

#include "platform/rest_client.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace netengine {

// What a request is sent with; copied when it is submitted, so a later change of the
// client's settings leaves it alone.
struct TransferSettings
{
    QString baseUrl;
    std::chrono::milliseconds connectTimeout{30'000};
    std::chrono::milliseconds readTimeout{30'000};
    std::chrono::milliseconds totalDeadline{120'000};
    qint64 maxReplyBytes = 64 * 1024 * 1024;
    // Trusted besides the system's store: PEM text, or why the file could not be taken.
    QByteArray extraCaPem;
    QString caProblem;
};

struct Outcome
{
    bool cancelled = false; // aborted by its owner or by the engine's end: nobody waits for it
    bool ok = false;
    RestReply reply;
    QString error; // the TransportError text when not ok
};

// Runs on the network thread, once per request, also for a cancelled one. It must not
// block and must not call back into the engine.
using Completion = std::function<void(Outcome &&)>;

using RequestId = quint64;

class Engine
{
public:
    Engine();  // starts the network thread; throws TransportError when it cannot
    ~Engine(); // aborts every transfer and joins the thread, waiting on no server
    Engine(const Engine &) = delete;
    Engine &operator=(const Engine &) = delete;

    // Ids are never reused, so a late cancel of a finished request is harmless.
    RequestId newId();
    // Callable from any thread; the request starts on the network thread's next turn.
    // A background request counts as pending until its completion has returned.
    void submit(RequestId id, const RestRequest &request, TransferSettings settings, Completion completion,
                bool background);
    // Callable from any thread: one lock and one wake-up however many ids. Each
    // transfer is removed at once and its completion runs as cancelled.
    void cancel(std::vector<RequestId> ids);

    void waitForBackground();
    int pendingBackground() const;

    QList<QByteArray> cookies() const;
    void clearCookies();

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// Certificates to trust besides the system's store, read from a PEM file: the text to
// hand to each transfer, or why the file cannot give it.
struct ExtraTrust
{
    QByteArray pem;
    QString problem;
};
ExtraTrust loadExtraTrust(const QString &path);

struct Origin
{
    QByteArray scheme;
    QByteArray host;
    QByteArray port;

    bool operator==(const Origin &other) const;
    QString text() const;
};

// Resolves `location` against `base` with the flags the transfer itself uses when it
// follows a redirect, so the check and the hop agree on where it leads.
std::optional<Origin> resolveOrigin(const QByteArray &base, const QByteArray &location = {});

} // namespace netengine
