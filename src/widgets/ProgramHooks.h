#pragma once

#include <functional>

namespace rs {

class AppContext;
struct Session;

// A window low in the program opens the windows above it (a picker, the
// window behind a row) through a struct of hooks. It cannot make the hooks
// itself without importing those windows, so the shell installs one factory
// per kind of hooks at start and the window asks for a set here. Before that
// (or in a test that installs nothing) every hook is empty.
template <class Hooks>
class ProgramHooks {
  public:
    using Factory = std::function<Hooks(AppContext&, Session&)>;
    static void install(Factory f) { factory() = std::move(f); }
    static Hooks make(AppContext& ctx, Session& session) {
        return factory() ? factory()(ctx, session) : Hooks{};
    }

  private:
    static Factory& factory() {
        static Factory f;
        return f;
    }
};

}  // namespace rs
