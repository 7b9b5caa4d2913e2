/*
 * Turns exceptions and subject-reason pairs into UTF-8 display text; the handler for the exception
 * in flight recovers its type, then hands ordinary exceptions to the general converter.
 */
#include "ZarnError.h"

#include <new>

#include "ZarnMessages.h"
#include "ZarnTextCodec.h"
#include "ZarnWindowTexts.h"

namespace zarn {

std::string QuotedMessage(std::string_view subject, std::string_view reason)
{
    std::string message(messages::kPathOpen);
    message.append(subject).append(messages::kPathClose).append(reason);
    return message;
}

std::string ErrorMessage(const std::exception& error)
{
    if (const auto* own = dynamic_cast<const EZarnError*>(&error)) {
        return own->Utf8Message();
    }
    return DecodeCp932(error.what());
}

std::string CurrentErrorMessage()
{
    try {
        // Rethrowing recovers the type; with no exception in flight this calls std::terminate,
        // which catch (...) cannot stop.
        throw;
    } catch (const std::bad_alloc&) {
        // Caught ahead of its base std::exception, whose handler would otherwise show what()
        // instead.
        return window_texts::kOutOfMemory;
    } catch (const std::exception& e) {
        return ErrorMessage(e);
    } catch (...) {
        return window_texts::kUnknownError;
    }
}

}  // namespace zarn
