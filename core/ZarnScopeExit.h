// What must happen when a scope is left, however it is left (normally or by an exception): said once,
// where the scope starts. The one scope guard of the system; the windows, the loader and the session
// all use it.
#pragma once

#include <utility>

namespace zarn {

template <class F>
class AtExit {
public:
    explicit AtExit(F done) : FDone(std::move(done)) {}
    ~AtExit() { FDone(); }
    AtExit(const AtExit&) = delete;
    AtExit& operator=(const AtExit&) = delete;

private:
    F FDone;
};

}  // namespace zarn
