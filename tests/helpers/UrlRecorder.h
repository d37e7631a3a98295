// Stands in for the desktop's browser in a test: installed as the handler of file URLs, it records
// what it was asked to open.
#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

namespace tamble::testing {

class UrlRecorder : public QObject {
  Q_OBJECT
 public:
  QList<QUrl> opened;
 public slots:
  void Open(const QUrl& url) { opened << url; }
};

}  // namespace tamble::testing
