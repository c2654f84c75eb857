// One authoring window per user and display: the first start listens on a local socket, a second start
// on the same display hands its command line to it and ends.
//
// The socket lies in the user's private runtime folder ($XDG_RUNTIME_DIR) and is made under a lock
// file: only the process that holds the lock listens, and only it removes a socket left behind by an
// owner that died. A connection counts only when its peer runs as the same user (SO_PEERCRED) and sends
// one well-formed message: the magic "VTLH", a 32-bit big-endian byte count and that many bytes of UTF-8
// holding the parameters separated by NUL characters, and then ends its sending (shuts down its writing
// side). Anything else, a message followed by more bytes too, is dropped and logged.
//
// The listener outlives floods: a connection that does not deliver within the timeout is dropped, at most
// MaxConnections wait at a time (more are refused at once), and no failed connection, nor running out of
// descriptors, ends the listening.
#pragma once

#include <QObject>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace vtl {

// The largest hand-over a running instance takes by default.
inline constexpr int DefaultMaxHandOverBytes = 64 * 1024 * 1024;

struct TOneInstanceOptions
{
    // Folder of the socket and its lock; empty: the user's runtime folder.
    QString Folder;
    // Name of the socket; empty: the name for this process's display (NameForDisplay), so that each
    // display has a running instance of its own.
    QString Name;
    // Largest message body accepted, in bytes: more than the longest command line Linux passes to a
    // program (a few megabytes), with its relative names made absolute.
    int MaxMessageBytes = DefaultMaxHandOverBytes;
    // How long a second start tries to reach the running instance, and how long the running instance
    // waits for a connected peer to send its whole message.
    int TimeoutMs = 5000;
    // Connections that may wait for their message at one time.
    int MaxConnections = 8;
    // Where dropped connections and other troubles are reported; empty: the Qt warning log.
    std::function<void(const QString &)> Log;
};

class TOneInstance : public QObject
{
    Q_OBJECT
public:
    enum class TStartResult
    {
        Primary,    // this process is the running instance and listens
        HandedOver, // a running instance took the parameters: this start ends
        Alone,      // neither: this process runs on its own (no lock, no socket)
    };

    explicit TOneInstance(TOneInstanceOptions options = {}, QObject *parent = nullptr);
    ~TOneInstance() override;
    TOneInstance(const TOneInstance &) = delete;
    TOneInstance &operator=(const TOneInstance &) = delete;

    // Whether this start may run beside a running instance: an automatic burn ("/AUTO" as
    // parameter 2) does.
    [[nodiscard]] static bool OneInstance2CheckInstances(const QStringList &parameters);

    // Becomes the running instance, or hands the parameters to the one that runs.
    [[nodiscard]] TStartResult Start(const QStringList &parameters);
    // Hands the parameters to the running instance only; true once it confirmed them.
    [[nodiscard]] bool HandOver(const QStringList &parameters);
    // Stops listening and gives up the lock, so that an instance which is ending confirms no hand-over
    // it would never act on, and the next start becomes the running instance at once.
    void Stop();

    [[nodiscard]] bool IsListening() const;
    [[nodiscard]] QString ServerPath() const;
    [[nodiscard]] QString LockPath() const;
    [[nodiscard]] static QString DefaultFolder();
    // The socket's name for the display that a process of this environment shows its windows on: the X
    // display (its screen number dropped, so ":0.0" is ":0"), else the Wayland display, with every
    // character but ASCII letters, digits and "-" made "_"; "vantelo-editor" alone without a display.
    [[nodiscard]] static QString NameForDisplay(const QProcessEnvironment &environment);

    // The message that carries parameters (also for tests that speak the protocol by hand).
    [[nodiscard]] static QByteArray EncodeParameters(const QStringList &parameters);

    enum class TMessageParse
    {
        Incomplete,
        Complete,
        Invalid,
    };
    // Reads one message from the bytes received so far (at most maxBytes of body); why it is invalid
    // goes to reason.
    [[nodiscard]] static TMessageParse ParseMessage(const QByteArray &data, int maxBytes,
                                                    QStringList &parameters, QString &reason);

signals:
    // A second start handed over its parameters (first parameter first).
    void InstanceStarted(const QStringList &parameters);

private:
    class TConnection;

    // Takes the connections waiting on the listening socket.
    void TakeConnections();
    // Takes one connection: checks its peer and starts reading its message.
    void Accept(int descriptor);
    // Reads what a connection's peer sent; at its end the message is taken or dropped.
    void Read(TConnection *connection);
    void Drop(TConnection *connection, const QString &reason);
    void Forget(TConnection *connection);

    struct TPrivate;
    std::unique_ptr<TPrivate> d;
};

} // namespace vtl
