#pragma once
// Large working memory of a stage, one per thread, made on the thread's first use: as a
// thread_local object it would be copied or zeroed into every thread the program starts (the
// sound thread of the window too), whether it ever unpacks a file or not.

#include <memory>

namespace projector::packing {

// The one T of this thread, value-initialised and then handed to `prepare` once. Each caller
// names a type of its own, so that no two stages share one.
template <class T>
T& threadScratch(void (*prepare)(T&) = nullptr) {
  thread_local std::unique_ptr<T> made;
  if (!made) [[unlikely]] {
    made = std::make_unique<T>();
    if (prepare != nullptr) prepare(*made);
  }
  return *made;
}

}  // namespace projector::packing
