// Prints every Java member the library reaches, from the library's own descriptions (cpp/jni/java_names.h), in one
// of two forms:
//   (no argument)   the table DescriptorCheck reads: "class kind name descriptor", and "class extends superclass";
//   --keep-rules    the keep rules of the app's minifier (R8 or ProGuard) that the Android library ships
//                   (android/proguard-rules.pro): each class by its JNI name, each member by name and descriptor.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>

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
void printTableOf() {
  if (C::kExtends != nullptr) std::printf("%s extends %s\n", C::kName, C::kExtends);
  for (const java::Member& m : C::kMembers)
    std::printf("%s %s %s %s\n", C::kName, kindName(m.kind), m.name, m.descriptor);
}

[[noreturn]] void badDescriptor(const char* descriptor) {
  std::fprintf(stderr, "describe_java_members: not a JNI descriptor: %s\n", descriptor);
  std::exit(1);
}

// The Java type of the JNI type at `at` in `descriptor` ("[Ljava/lang/String;" is "java.lang.String[]"); moves
// `at` past it.
std::string javaType(const char* descriptor, std::size_t& at) {
  const std::string_view d(descriptor);
  if (at >= d.size()) badDescriptor(descriptor);
  switch (d[at++]) {
    case '[':
      return javaType(descriptor, at) + "[]";
    case 'L': {
      const std::size_t end = d.find(';', at);
      if (end == std::string_view::npos || end == at) badDescriptor(descriptor);
      std::string name(d.substr(at, end - at));
      for (char& c : name) c = c == '/' ? '.' : c;
      at = end + 1;
      return name;
    }
    case 'Z':
      return "boolean";
    case 'B':
      return "byte";
    case 'C':
      return "char";
    case 'S':
      return "short";
    case 'I':
      return "int";
    case 'J':
      return "long";
    case 'F':
      return "float";
    case 'D':
      return "double";
    case 'V':
      return "void";
    default:
      badDescriptor(descriptor);
  }
}

// A member as the rule language writes it: "int width;", "static java.lang.String getISA(java.lang.String);",
// "<init>(int,int);".
std::string memberRule(const java::Member& m) {
  std::size_t at = 0;
  if (m.kind == java::Kind::kField) {
    std::string type = javaType(m.descriptor, at);
    if (m.descriptor[at] != '\0') badDescriptor(m.descriptor);
    return type + " " + m.name + ";";
  }
  if (m.descriptor[at++] != '(') badDescriptor(m.descriptor);
  std::string arguments;
  while (m.descriptor[at] != ')') {
    if (!arguments.empty()) arguments += ",";
    arguments += javaType(m.descriptor, at);
  }
  ++at;
  std::string returned = javaType(m.descriptor, at);
  if (m.descriptor[at] != '\0') badDescriptor(m.descriptor);
  const std::string call = std::string(m.name) + "(" + arguments + ");";
  if (std::strcmp(m.name, "<init>") == 0) return call;
  const char* modifier = m.kind == java::Kind::kStaticMethod ? "static "
                         : m.kind == java::Kind::kNative     ? "native "
                                                             : "";
  return modifier + returned + " " + call;
}

// The JDK's and Android's classes are the system's, never part of the app, and the minifier leaves them as they are.
template <typename C>
constexpr bool systemClass() {
  return C::kFound == java::Found::kBootstrap || std::string_view(C::kName).starts_with("android/");
}

// "includedescriptorclasses": a class named in a kept member's descriptor keeps its name too, or the descriptor
// the library looks the member up by would change.
template <typename C>
void printRuleOf() {
  if constexpr (!systemClass<C>()) {
    std::string name(C::kName);
    for (char& c : name) c = c == '/' ? '.' : c;
    std::printf("-keep,includedescriptorclasses class %s", name.c_str());
    if (std::size(C::kMembers) == 0) {
      std::printf("\n");
      return;
    }
    std::printf(" {\n");
    for (const java::Member& m : C::kMembers) std::printf("    %s\n", memberRule(m).c_str());
    std::printf("}\n");
  }
}

template <typename... C>
void printTable(java::ClassList<C...>) {
  std::printf("# Generated from cpp/jni/java_names.h: every Java member the native library reaches.\n");
  (printTableOf<C>(), ...);
}

template <typename... C>
void printRules(java::ClassList<C...>) {
  std::printf(
      "# Keep rules for the app's minifier (R8 or ProGuard), the Android library's consumer rules. librn_zel.so\n"
      "# reaches these classes and members by name through JNI, where the minifier sees no use of them: each class\n"
      "# by its name, each member by its name and descriptor, and the classes those descriptors name by their names.\n"
      "# Generated from cpp/jni/java_names.h (tests/java/describe_java_members.cpp --keep-rules); CTest's\n"
      "# java_keep_rules checks that this file is what it prints.\n");
  (printRuleOf<C>(), ...);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--keep-rules") == 0) {
    printRules(java::AllClasses{});
  } else if (argc == 1) {
    printTable(java::AllClasses{});
  } else {
    std::fprintf(stderr, "usage: describe_java_members [--keep-rules]\n");
    return 2;
  }
  return 0;
}
