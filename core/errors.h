#pragma once
// The program's exception classes. Every error that reaches the user carries
// the name of its class and a message; the error dialog and the few places
// that catch errors show both ("Exception class name = ...").
#include <exception>
#include <string>

// The general exception: the base of every error the program raises itself.
class Exception : public std::exception {
public:
  explicit Exception(std::string message) : FMessage(std::move(message)) {}
  const std::string& Message() const noexcept { return FMessage; }
  virtual const char* ClassName() const noexcept { return "Exception"; }
  const char* what() const noexcept override { return FMessage.c_str(); }

private:
  std::string FMessage;
};

// A text that is not a number ("\"%s\" is an invalid float").
class EConvertError : public Exception {
public:
  using Exception::Exception;
  const char* ClassName() const noexcept override { return "EConvertError"; }
};

// A field index outside a field list ("List index (%d) out of bounds").
class EStringListError : public Exception {
public:
  using Exception::Exception;
  const char* ClassName() const noexcept override { return "EStringListError"; }
};

// A failed read or write of a text file.
class EInOutError : public Exception {
public:
  using Exception::Exception;
  const char* ClassName() const noexcept override { return "EInOutError"; }
};

// A file that cannot be created ("Unable to create file \"%s\": %s").
class EFCreateError : public Exception {
public:
  using Exception::Exception;
  const char* ClassName() const noexcept override { return "EFCreateError"; }
};

// A file stream that cannot open its file ("Unable to open file \"%s\"").
class EFOpenError : public Exception {
public:
  using Exception::Exception;
  const char* ClassName() const noexcept override { return "EFOpenError"; }
};
