// The system's own errors: one base class whose message is UTF-8 text, ready to show or print.
#pragma once

#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>

namespace zarn {

// Base of every error the system raises itself. what() is the message in UTF-8; only EKeyNotFound keeps
// code page 932 bytes there, as the dictionary's contract asks, and gives its UTF-8 form through
// Utf8Message().
class EZarnError : public std::runtime_error {
public:
    explicit EZarnError(const std::string& message) : std::runtime_error(message) {}
    virtual std::string Utf8Message() const { return what(); }
};

// A failure a window reports to its user and then carries on: a file that cannot be read or written, a
// clipboard that refuses the text. The message is UTF-8, built from the shared window texts. Both windows
// raise it (or a class of theirs derived from it).
class UiError : public EZarnError {
public:
    using EZarnError::EZarnError;
};

// The message that names a file or another subject: "「" + subject + "」" + reason (all UTF-8).
std::string QuotedMessage(std::string_view subject, std::string_view reason);

// The text to show for any exception: an EZarnError's UTF-8 message; any other exception's what() is
// read as code page 932, the system's byte form.
std::string ErrorMessage(const std::exception& error);

// The text a window shows for the exception in flight (call inside a catch block only): ErrorMessage for
// an exception, the lack-of-memory text for std::bad_alloc, the unknown-error text for anything else; UTF-8.
std::string CurrentErrorMessage();

}  // namespace zarn
