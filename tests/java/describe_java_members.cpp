// Prints every Java member the library reaches, from the library's own descriptions (cpp/jni/java_names.h), as
// the table DescriptorCheck reads: "class kind name descriptor", and "class extends superclass".

#include <cstdio>

#include "jni/java_names.h"

namespace java = zel::java;

namespace {

const char* kindName(java::Kind kind) {
  switch (kind) {
    case java::Kind::kMethod:
      return "method";
    case java::Kind::kStaticMethod:
      return "static-method";
    case java::Kind::kField:
      return "field";
    case java::Kind::kNative:
      return "native-method";
  }
  return "?";
}

template <typename C>
void print() {
  if (C::kExtends != nullptr) std::printf("%s extends %s\n", C::kName, C::kExtends);
  for (const java::Member& m : C::kMembers)
    std::printf("%s %s %s %s\n", C::kName, kindName(m.kind), m.name, m.descriptor);
}

template <typename... C>
void printAll(java::ClassList<C...>) {
  (print<C>(), ...);
}

}  // namespace

int main() {
  std::printf("# Generated from cpp/jni/java_names.h: every Java member the native library reaches.\n");
  printAll(java::AllClasses{});
  return 0;
}
