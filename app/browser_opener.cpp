#include "app/browser_opener.h"

#include <QCoreApplication>
#include <QProcess>

namespace app {

namespace {

constexpr std::chrono::milliseconds kWaitingSlice{50};

}  // namespace

bool open_in_browser(const QUrl& url, const std::function<bool()>& wait_a_moment) {
  // An opener that outlives the wait belongs to the application, and goes once it has ended.
  auto* opener = new QProcess(QCoreApplication::instance());
  opener->setProgram(QStringLiteral("xdg-open"));
  opener->setArguments({url.toString(QUrl::FullyEncoded)});
  opener->setStandardInputFile(QProcess::nullDevice());
  opener->setStandardOutputFile(QProcess::nullDevice());
  opener->setProcessChannelMode(QProcess::ForwardedErrorChannel);
  opener->start();
  if (!opener->waitForStarted()) {
    delete opener;
    return false;
  }
  const auto deadline = std::chrono::steady_clock::now() + kOpenerVerdictTime;
  while (!opener->waitForFinished(kWaitingSlice.count())) {
    if (std::chrono::steady_clock::now() >= deadline || !wait_a_moment()) {
      QObject::connect(opener, &QProcess::finished, opener, &QObject::deleteLater);
      return true;
    }
  }
  const bool opened = opener->exitStatus() == QProcess::NormalExit && opener->exitCode() == 0;
  delete opener;
  return opened;
}

}  // namespace app
