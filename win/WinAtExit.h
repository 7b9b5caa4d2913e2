// What must happen when a scope is left, said once where the scope begins.
#pragma once

#include <utility>

namespace zarn::win {

// Runs a function when the scope is left, by its end or by an exception.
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

}  // namespace zarn::win
