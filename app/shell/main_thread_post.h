// Hands the results of work done on other threads back to the main thread.
// Work posted after the owner is gone is dropped, so a worker that outlives
// the object it reports to never touches it.
#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <mutex>

namespace travik::app {

class MainThreadPost {
 public:
  using Work = std::function<void()>;
  using Poster = std::function<void(Work)>;

  // Construct on the main thread: posted work runs on the thread that
  // constructed this object.
  MainThreadPost();
  ~MainThreadPost();
  MainThreadPost(const MainThreadPost&) = delete;
  MainThreadPost& operator=(const MainThreadPost&) = delete;

  // A function that any thread may call, as long as it likes.
  Poster poster() const;

 private:
  struct Target {
    std::mutex mutex;
    QObject* receiver = nullptr;
  };
  QObject receiver_;
  std::shared_ptr<Target> target_;
};

}  // namespace travik::app
