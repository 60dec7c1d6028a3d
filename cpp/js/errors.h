#pragma once
// Errors raised by native code on its way to JS. Host functions turn them into JS errors at one place (`invoke`, in
// js/install.cpp, which puts the function's name first), and the module exports into Java exceptions
// (entry.cpp), so no C++ exception leaves the library.

#include <stdexcept>
#include <string>

namespace zel {

class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A Java method threw: the message carries the Java exception's class and message.
class JavaError : public Error {
 public:
  using Error::Error;
};

}  // namespace zel
