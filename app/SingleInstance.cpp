#include "app/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

namespace tamble {

namespace {

// The requests, one line each: come to the front; or come to the front and open a file, whose
// path follows percent-encoded (so that no character of it can end the line). Anything else that
// reaches the socket is ignored.
constexpr char kShowRequest[] = "show\n";
constexpr char kOpenRequest[] = "open ";
// A request longer than this is no request: the connection is dropped.
constexpr qint64 kLongestRequest = 64 * 1024;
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

bool AskRunningCopyToShow(const QString& model_file, int timeout_ms) {
  QLocalSocket socket;
  socket.connectToServer(RunningCopySocketName(), QIODevice::WriteOnly);
  if (!socket.waitForConnected(timeout_ms)) return false;
  const QByteArray request = model_file.isEmpty()
                                 ? QByteArray(kShowRequest)
                                 : kOpenRequest + QUrl::toPercentEncoding(model_file) + '\n';
  socket.write(request);
  const bool sent = socket.waitForBytesWritten(timeout_ms);
  socket.disconnectFromServer();
  return sent;
}

RunningCopyListener::RunningCopyListener(std::function<void()> show,
                                         std::function<void(const QString&)> open)
    : show_(std::move(show)), open_(std::move(open)), server_(new QLocalServer(this)) {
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
  if (!socket->canReadLine()) {
    if (socket->bytesAvailable() > kLongestRequest) {
      socket->abort();
      socket->deleteLater();
    }
    return;
  }
  const QByteArray request = socket->readLine(kLongestRequest + 1);
  socket->abort();
  socket->deleteLater();
  if (request == kShowRequest) {
    if (show_) show_();
  } else if (request.startsWith(kOpenRequest) && request.endsWith('\n')) {
    const QByteArray encoded = request.mid(int(sizeof kOpenRequest) - 1).chopped(1);
    const QString path = QUrl::fromPercentEncoding(encoded);
    // Only a full path names one file whatever the running copy's working folder.
    if (path.isEmpty() || QDir::isRelativePath(path)) return;
    if (open_) {
      open_(path);
    } else if (show_) {
      show_();
    }
  }
}

}  // namespace tamble
