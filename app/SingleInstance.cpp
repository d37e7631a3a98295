#include "app/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTimer>

namespace tamble {

namespace {

// The one request there is. Anything else that reaches the socket is ignored.
constexpr char kShowRequest[] = "show\n";
constexpr qint64 kShowRequestSize = sizeof kShowRequest - 1;
// A connection that has not sent the request by then is dropped.
constexpr int kRequestTimeoutMs = 2000;

QString RuntimeFolder() {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (folder.isEmpty()) folder = QDir::tempPath();
  return folder;
}

}  // namespace

bool SingleInstanceLock::TryAcquire() {
  lock_ = std::make_unique<QLockFile>(RuntimeFolder() + QLatin1Char('/') + QLatin1String(kName));
  // A lock is stale only when its process is gone, however long a copy has been running.
  lock_->setStaleLockTime(0);
  if (lock_->tryLock(0)) return true;
  const bool held_by_another = lock_->error() == QLockFile::LockFailedError;
  lock_.reset();
  return !held_by_another;
}

QString RunningCopySocketName() {
#ifdef Q_OS_WIN
  // Pipe names are not paths; the runtime folder is the user's own, so its hash names the user.
  const QByteArray folder = RuntimeFolder().toUtf8();
  const QByteArray hash = QCryptographicHash::hash(folder, QCryptographicHash::Sha1).toHex();
  return QStringLiteral("%1-%2").arg(QLatin1String(SingleInstanceLock::kName),
                                     QString::fromLatin1(hash.left(16)));
#else
  return RuntimeFolder() + QLatin1Char('/') + QLatin1String(SingleInstanceLock::kName) +
         QStringLiteral(".socket");
#endif
}

bool AskRunningCopyToShow(int timeout_ms) {
  QLocalSocket socket;
  socket.connectToServer(RunningCopySocketName(), QIODevice::WriteOnly);
  if (!socket.waitForConnected(timeout_ms)) return false;
  socket.write(kShowRequest, kShowRequestSize);
  const bool sent = socket.waitForBytesWritten(timeout_ms);
  socket.disconnectFromServer();
  return sent;
}

RunningCopyListener::RunningCopyListener(std::function<void()> show)
    : show_(std::move(show)), server_(new QLocalServer(this)) {
  // Only this user's processes may ask.
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  const QString name = RunningCopySocketName();
  // This copy holds the lock, so a socket of that name is left over from a copy that crashed.
  QLocalServer::removeServer(name);
  if (!server_->listen(name)) return;  // the program runs on; a later copy only ends
  connect(server_, &QLocalServer::newConnection, this, &RunningCopyListener::Accept);
}

RunningCopyListener::~RunningCopyListener() { server_->close(); }

bool RunningCopyListener::Listening() const { return server_->isListening(); }

void RunningCopyListener::Accept() {
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { Read(socket); });
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    QTimer::singleShot(kRequestTimeoutMs, socket, [socket] { socket->abort(); });
    // The request may have come with the connection.
    if (socket->bytesAvailable() > 0) Read(socket);
  }
}

void RunningCopyListener::Read(QLocalSocket* socket) {
  if (socket->bytesAvailable() < kShowRequestSize) return;
  const QByteArray request = socket->read(kShowRequestSize);
  socket->abort();
  socket->deleteLater();
  if (request == QByteArray(kShowRequest, kShowRequestSize) && show_) show_();
}

}  // namespace tamble
