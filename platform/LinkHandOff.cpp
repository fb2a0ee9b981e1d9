/*
 * Passes one request from a second process to the first over a local socket. The sending half is
 * static and blocking: it connects, writes the message and waits for the one-byte answer. The
 * receiving half runs from the event loop: listen() claims the path, serve() vets each connection,
 * and readRequest() answers and then emits a signal. Bytes are only peeked at until a request is
 * whole, so readRequest() can run again on each arrival with no state kept between calls.
 */
#include "platform/LinkHandOff.h"

#include "platform/StandardFolders.h"

#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStringDecoder>
#include <QTimer>
#include <QtDebug>
#include <QtEndian>

#include <sys/socket.h>
#include <unistd.h>

namespace {

const char LinkRequest = 'L';
const char RaiseRequest = 'R';
const int KindBytes = 1;
const int HeaderBytes = 4;
const char Accepted = 'K';
// A peer that has not sent its request by then is dropped, so a stuck client cannot hold a slot.
const int ConnectionTimeoutMs = 3000;

QString decodeLink(const QByteArray &bytes)
{
    // Stateless makes a sequence cut off at the end an error instead of a remainder kept for a
    // next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoding runs on conversion to QString, so hasError() means something only after this
    // line.
    const QString text = decoder.decode(bytes);
    if (decoder.hasError() || text.isEmpty())
        return {};
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control)
            return {};
    }
    return text;
}

// Asks the kernel for the user id of the process at the other end; a failure to find out counts as
// another user.
bool peerIsThisUser(QLocalSocket *socket)
{
    struct ucred credentials
    {};
    socklen_t length = sizeof credentials;
    const int fd = static_cast<int>(socket->socketDescriptor());
    if (fd < 0 || ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return false;
    return credentials.uid == ::getuid();
}

// Deletion is deferred because callers may be running inside one of this socket's own signals.
void drop(QLocalSocket *socket)
{
    socket->abort();
    socket->deleteLater();
}

bool somebodyListens(const QString &path)
{
    QLocalSocket probe;
    probe.connectToServer(path);
    const bool connected = probe.waitForConnected(500);
    probe.abort();
    return connected;
}

} // namespace

LinkHandOff::LinkHandOff(QObject *parent)
    : QObject(parent)
{}

LinkHandOff::~LinkHandOff()
{
    if (m_server)
        m_server->close(); // removes the socket file
}

QString LinkHandOff::socketPath()
{
    const QString folder = StandardFolders::privateTemporaryFolder();
    return folder.isEmpty() ? QString() : folder + "/orvandale-link";
}

LinkHandOff::Reply LinkHandOff::sendToRunning(const QString &link, int timeoutMs)
{
    // The limit counts UTF-8 bytes, not characters: a Chinese character usually takes three.
    const QByteArray payload = link.toUtf8();
    // A link the running program would refuse is not sent, but whether a program runs is still
    // asked: a refusal must not pass for nobody running.
    if (payload.isEmpty() || payload.size() > MaximumLinkBytes)
        return request({}, timeoutMs);
    QByteArray message(KindBytes + HeaderBytes, '\0');
    message[0] = LinkRequest;
    // A 300-byte link gives 'L', 00 00 01 2C, then the text: 305 bytes in all.
    qToBigEndian<quint32>(static_cast<quint32>(payload.size()), message.data() + KindBytes);
    return request(message + payload, timeoutMs);
}

LinkHandOff::Reply LinkHandOff::raiseRunning(int timeoutMs)
{
    return request(QByteArray(1, RaiseRequest), timeoutMs);
}

// An empty message only asks whether a program listens: Refused if so, NobodyRunning if not.
// timeoutMs bounds each wait separately, so a call can last longer than that in total.
LinkHandOff::Reply LinkHandOff::request(const QByteArray &message, int timeoutMs)
{
    const QString path = socketPath();
    if (path.isEmpty())
        return Reply::NobodyRunning;
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(timeoutMs))
        return Reply::NobodyRunning;
    if (message.isEmpty())
        return Reply::Refused;
    socket.write(message);
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(timeoutMs))
            return Reply::Refused;
    }
    if (!socket.waitForReadyRead(timeoutMs))
        return Reply::Refused;
    char answer = 0;
    return socket.getChar(&answer) && answer == Accepted ? Reply::Taken : Reply::Refused;
}

bool LinkHandOff::listen()
{
    if (m_server && m_server->isListening())
        return true;
    const QString path = socketPath();
    if (path.isEmpty())
        return false;
    // Two starts at the same moment must not both take the socket for stale and remove the
    // other's.
    QLockFile lock(path + ".lock");
    // Held until the function returns, so the probe, the removal and the new listen() count as one
    // step to other starts.
    if (!lock.tryLock(2000))
        return false;
    // exists() follows symbolic links and is false for a dangling one, hence the second test.
    if (QFileInfo::exists(path) || QFileInfo(path).isSymLink()) {
        if (somebodyListens(path))
            return false;
        qWarning().noquote() << "[LinkHandOff] removing the stale socket" << path;
        QLocalServer::removeServer(path);
    }
    if (!m_server) {
        m_server = new QLocalServer(this);
        connect(m_server, &QLocalServer::newConnection, this, [this] {
            // One signal may stand for several waiting connections, so the queue is emptied.
            while (QLocalSocket *socket = m_server->nextPendingConnection())
                serve(socket);
        });
    }
    // No socket options: Qt would then create the socket elsewhere and rename it over the
    // path. The private folder already keeps other users out.
    if (!m_server->listen(path)) {
        qWarning().noquote() << "[LinkHandOff] cannot listen on" << path << m_server->errorString();
        return false;
    }
    return true;
}

bool LinkHandOff::isListening() const
{
    return m_server && m_server->isListening();
}

void LinkHandOff::serve(QLocalSocket *socket)
{
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    if (!peerIsThisUser(socket)) {
        drop(socket);
        return;
    }
    // Exactly the largest request, 1 + 4 + 8192 bytes; with a smaller buffer a link of full length
    // would never be seen whole.
    socket->setReadBufferSize(KindBytes + HeaderBytes + MaximumLinkBytes);
    // With the socket as context, the timer dies with it and cannot fire on a deleted socket.
    QTimer::singleShot(ConnectionTimeoutMs, socket, [socket] { drop(socket); });
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readRequest(socket); });
    // Bytes that came before the connect above have already had their readyRead, so they are
    // looked for here.
    if (socket->bytesAvailable() > 0)
        readRequest(socket);
}

void LinkHandOff::readRequest(QLocalSocket *socket)
{
    char start[KindBytes + HeaderBytes];
    const qint64 peeked = socket->peek(start, sizeof start);
    // Also covers the -1 that peek() returns on an error.
    if (peeked < KindBytes)
        return;
    QString link;
    if (start[0] == LinkRequest) {
        if (peeked < KindBytes + HeaderBytes)
            return;
        const quint32 length = qFromBigEndian<quint32>(start + KindBytes);
        if (length == 0 || length > static_cast<quint32>(MaximumLinkBytes)) {
            drop(socket);
            return;
        }
        // With a length of 5 this waits for 10 bytes; until then nothing is consumed and the next
        // readyRead starts again from the kind byte.
        if (socket->bytesAvailable() < KindBytes + HeaderBytes + static_cast<qint64>(length))
            return;
        socket->skip(KindBytes + HeaderBytes);
        link = decodeLink(socket->read(length));
        if (link.isEmpty()) {
            drop(socket);
            return;
        }
    } else if (start[0] != RaiseRequest) {
        drop(socket);
        return;
    }
    // Only one request per connection: stop reading before telling anybody.
    disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
    // The answer goes out before the signals, so a slow receiver cannot use up the sender's
    // timeout.
    socket->putChar(Accepted);
    socket->flush();
    socket->disconnectFromServer();
    // An empty link can only mean a raise request here, as an empty or undecodable one was dropped
    // above.
    if (link.isEmpty())
        emit raiseRequested();
    else
        emit linkReceived(link);
}
