// The engine a process runs is the one ZEL_ENGINE names, and its promise jobs run when the host drains them.
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>

#include "engine_fixture.h"

namespace zel::engine::testing {
namespace {

using EngineChoiceTest = EngineTest;

// Sets ZEL_ENGINE (unset for nullptr) for the scope, then restores it.
class ScopedEngineVariable {
 public:
  explicit ScopedEngineVariable(const char* value) {
    if (const char* old = std::getenv("ZEL_ENGINE")) old_ = old;
    value == nullptr ? unsetenv("ZEL_ENGINE") : setenv("ZEL_ENGINE", value, 1);
  }
  ScopedEngineVariable(const ScopedEngineVariable&) = delete;
  ScopedEngineVariable& operator=(const ScopedEngineVariable&) = delete;
  ~ScopedEngineVariable() { old_ ? setenv("ZEL_ENGINE", old_->c_str(), 1) : unsetenv("ZEL_ENGINE"); }

 private:
  std::optional<std::string> old_;
};

TEST_F(EngineChoiceTest, TheRuntimeIsOfTheEngineTheProcessNames) {
  const Kind kind = processEngine();
  EXPECT_EQ(kindOf(rt), kind);
  // Only Hermes has HermesInternal: the engine is the one named, not only labelled so.
  EXPECT_EQ(eval("typeof HermesInternal === 'object'").getBool(), kind == Kind::hermes);
}

TEST_F(EngineChoiceTest, ZelEngineNamesTheEngine) {
  struct Case {
    const char* value;
    std::optional<Kind> kind;  // nothing: refused
  };
  for (const Case& c : {Case{nullptr, Kind::hermes}, Case{"", Kind::hermes}, Case{"hermes", Kind::hermes},
                        Case{"jsc", Kind::jsc}, Case{"JSC", std::nullopt}, Case{"v8", std::nullopt}}) {
    SCOPED_TRACE(c.value == nullptr ? "(unset)" : c.value);
    ScopedEngineVariable variable(c.value);
    if (c.kind) {
      EXPECT_EQ(processEngine(), *c.kind);
      EXPECT_EQ(kindOf(*makeRuntime()), *c.kind);
    } else {
      try {
        processEngine();
        ADD_FAILURE() << "accepted";
      } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find(std::string("\"") + c.value + "\""), std::string::npos) << e.what();
      }
    }
  }
}

TEST_F(EngineChoiceTest, PromiseJobsRunWhenDrained) {
  eval(
      "globalThis.log = []; Promise.resolve(1).then((v) => { log.push(v); Promise.resolve(2).then((w) => log.push(w)); "
      "});");
  drainMicrotasks(rt);
  EXPECT_EQ(eval("log.join(',')").asString(rt).utf8(rt), "1,2");
}

}  // namespace
}  // namespace zel::engine::testing
