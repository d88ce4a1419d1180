#pragma once

#include <QDesktopServices>
#include <QList>
#include <QObject>
#include <QUrl>

namespace orve::test {

// Catches the local files the program hands to the desktop to open (the help's pages), so no
// test starts a real browser.
class AbridorDeAyuda : public QObject {
    Q_OBJECT
  public:
    AbridorDeAyuda() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "abrir"); }
    ~AbridorDeAyuda() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QList<QUrl> abiertas;
  public slots:
    void abrir(const QUrl& url) { abiertas.push_back(url); }
};

}  // namespace orve::test
